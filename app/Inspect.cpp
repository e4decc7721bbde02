// kivqr inspect: a report's components with their published properties as the property
// editors of the design-time library show them.

#include <cstdio>
#include <memory>
#include <string>

#include "app/DesignCommands.h"
#include "app/DesignSession.h"
#include "engine/base/Exception.h"

namespace kivqr {

namespace {

// One line per value: line breaks and backslashes are written as \n and \\.
std::string OneLine(const kiv::String& value) {
  // Backslashes are doubled so that a real line break, written as \n, differs from a backslash
  // followed by n in the value. Carriage returns are dropped, so CR LF and LF look the same.
  // Printable runs last and leaves these backslashes alone, since they are plain ASCII.
  std::string out;
  for (char c : kiv::ToUtf8(value)) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c != '\r') {
      out += c;
    }
  }
  return Printable(out);
}

// Calls itself for the parts of an object property with a longer prefix: "Label1." and Font give
// "Label1.Font", whose parts then start with "Label1.Font.".
void PrintEditor(kiv::TPropertyEditor& e, const std::string& prefix) {
  const std::string name = prefix + e.GetName();
  std::printf("%s = %s\n", Printable(name).c_str(), OneLine(e.GetValue()).c_str());
  // A set's elements repeat what its value says; objects' parts are shown dotted.
  if ((e.GetAttributes() & kiv::paSubProperties) == 0 ||
      e.GetPropInfo().Kind != kiv::TPropKind::Class)
    return;
  e.GetProperties(
      [&name](std::unique_ptr<kiv::TPropertyEditor> sub) { PrintEditor(*sub, name + "."); });
}

void PrintComponent(kiv::TFormDesigner& d, kiv::TComponent& c) {
  // Without a name the lines would start with a bare dot and could not be addressed as
  // Component.Property.
  if (c.GetName().empty()) return;
  for (auto& e : d.GetPropertyEditors(c))
    PrintEditor(*e, c.GetName() + ".");
}

}  // namespace

int Inspect(const std::vector<std::string>& args, const TGlobalOptions& global) {
  std::string report_path, component, values_of;
  TReportInputs inputs;
  bool lenient = global.Lenient;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--values") {
      if (i + 1 >= args.size()) throw UsageError{"--values needs Component.Property"};
      // A repeated --values replaces the one before it.
      values_of = args[++i];
    } else if (ParseDesignOption(args, i, inputs, lenient)) {
    } else if (!a.empty() && a[0] == '-') {
      throw UsageError{"unknown option " + a};
    } else if (report_path.empty()) {
      report_path = a;
    } else if (component.empty()) {
      component = a;
    } else {
      throw UsageError{"inspect takes one report and one component"};
    }
  }
  if (report_path.empty()) throw UsageError{"inspect needs a report file"};
  // Checked after the loop because the two may come in either order.
  if (!values_of.empty() && !component.empty())
    throw UsageError{"give a COMPONENT or --values, not both"};

  TDesignSession session(report_path, inputs, lenient);
  kiv::TFormDesigner& d = session.Designer();
  if (!values_of.empty()) {
    std::unique_ptr<kiv::TPropertyEditor> e = d.FindPropertyEditor(values_of);
    const kiv::TPropertyAttributes attrs = e->GetAttributes();
    // A value list takes precedence over a dialog when an editor has both. An editor with neither
    // prints nothing, and the command still succeeds.
    if ((attrs & kiv::paValueList) != 0) {
      e->GetValues([](const kiv::String& v) { std::printf("%s\n", OneLine(v).c_str()); });
    } else if ((attrs & kiv::paDialog) != 0) {
      e->Edit();  // the builder lists what the value may use
    }
    return 0;
  }
  if (!component.empty()) {
    kiv::TComponent* c = d.GetComponent(component);
    // An unknown component is a failure of the run, not a UsageError, because it shows up after
    // the report is loaded.
    if (c == nullptr) throw kiv::Exception(report_path + ": no component named " + component);
    PrintComponent(d, *c);
    return 0;
  }
  kiv::TComponent& root = d.Root();
  PrintComponent(d, root);
  // Visits the components the root owns directly, in their order, after the root itself.
  for (int i = 0; i < root.ComponentCount(); ++i)
    PrintComponent(d, *root.Components(i));
  return 0;
}

}  // namespace kivqr
