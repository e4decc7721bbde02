/*
 * Turns the arguments of `render` into one set of render options and runs the engine with them. A
 * single pass collects the options and checks each value as it is read; checks that involve two
 * options wait until the pass is over, since options may come in any order. The format is settled
 * before the output name, because a default name takes its extension from the format. Wrong usage
 * leaves as a UsageError before the renderer starts.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Commands.h"
#include "app/Progress.h"
#include "app/ReportInputs.h"
#include "engine/base/String.h"
#include "engine/library/ReportRenderer.h"

namespace kivqr {

namespace {

using TFormatKind = kiv::TRenderFormat;

// Gives the text after the last dot of the file name, or "" when there is none. A dot before the
// last slash belongs to a folder: "out.d/report" gives "", "a/b.pdf" gives "pdf".
std::string Extension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(dot + 1);
}

// The extra 1 is the dot: "list.txt" keeps 8 - 3 - 1 = 4 characters, "list". A name ending in a
// bare dot has an empty extension and stays whole.
std::string StripExtension(const std::string& path) {
  const std::string ext = Extension(path);
  return ext.empty() ? path : path.substr(0, path.size() - ext.size() - 1);
}

}  // namespace

int Render(const std::vector<std::string>& args, const TGlobalOptions& global) {
  std::string report_path, out, format_name;
  std::vector<std::string> sets;
  TReportInputs inputs;
  std::vector<std::pair<std::string, std::string>> params;
  int dpi = 0, max_pages = 0, first_page = 0, last_page = 0;
  bool progress = false;
  bool lenient = global.Lenient;
  bool strict = false;
  std::string locale;
  // Moves the caller's i onto the value, so the loop's own increment goes on to the next option.
  // The value is taken even when it begins with a dash, which lets "-o -" through.
  auto need = [&](size_t& i) -> const std::string& {
    if (i + 1 >= args.size()) throw UsageError{args[i] + " needs a value"};
    return args[++i];
  };
  // Accepts 1 to 1000000, so 0 stays free to mean "not given". The end check refuses "12x", and a
  // number too large for long is clamped by strtol and then fails the upper limit.
  auto number = [](const std::string& opt, const std::string& v) {
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end != '\0' || n <= 0 || n > 1000000)
      throw UsageError{opt + " needs a positive number"};
    return static_cast<int>(n);
  };
  for (size_t i = 0; i < args.size(); ++i) {
    // Refers to the element, not to i, so it still names the option after need has moved i.
    const std::string& a = args[i];
    if (a == "-o" || a == "--output") {
      out = need(i);
    } else if (a == "--format") {
      format_name = need(i);
    } else if (a == "--dpi") {
      dpi = number(a, need(i));
    } else if (a == "--set") {
      sets.push_back(need(i));
    } else if (a == "--param") {
      // A report parameter: a value every expression of the report can name.
      const std::string& p = need(i);
      // Splits at the first '=', so "A=b=c" gives A the value "b=c", and "A=" gives it an empty
      // one.
      const size_t eq = p.find('=');
      if (eq == std::string::npos || eq == 0 ||
          !kiv::IsValidIdent(std::string_view(p).substr(0, eq)))
        throw UsageError{"--param needs NAME=VALUE with NAME an identifier, not '" + p + "'"};
      params.emplace_back(p.substr(0, eq), p.substr(eq + 1));
    } else if (a == "--max-pages") {
      max_pages = number(a, need(i));
    } else if (a == "--pages") {
      const std::string& v = need(i);
      const size_t dash = v.find('-');
      // Without a dash the whole text is both ends: "7" means 7 to 7. "3-" leaves the last page 0,
      // an open end, and "-5" starts at 1.
      const std::string from = v.substr(0, dash);
      const std::string to = dash == std::string::npos ? from : v.substr(dash + 1);
      if (from.empty() && to.empty()) throw UsageError{"--pages needs FROM-TO"};
      first_page = from.empty() ? 1 : number(a, from);
      last_page = to.empty() ? 0 : number(a, to);
      if (last_page > 0 && last_page < first_page)
        throw UsageError{"--pages " + v + " holds no page"};
    } else if (a == "--progress") {
      progress = true;
    } else if (a == "--lenient") {
      lenient = true;
    } else if (a == "--strict") {
      strict = true;
    } else if (a == "--locale") {
      locale = need(i);
    } else if (ParseReportInput(args, i, inputs)) {
    } else if (!a.empty() && a[0] == '-') {
      throw UsageError{"unknown option " + a};
    } else if (report_path.empty()) {
      report_path = a;
    } else {
      throw UsageError{"more than one report given"};
    }
  }
  if (report_path.empty()) throw UsageError{"render needs a report file"};
  // PDF stands when neither --format nor an extension decides. --format wins over the extension.
  TFormatKind kind = TFormatKind::Pdf;
  if (!format_name.empty()) {
    if (!kiv::ParseRenderFormat(format_name, kind))
      throw UsageError{"unknown format " + format_name};
  } else if (!out.empty() && !Extension(out).empty()) {
    if (!kiv::ParseRenderFormat(Extension(out), kind))
      throw UsageError{"cannot tell the format of " + out + "; give --format"};
  }
  if ((first_page > 0 || last_page > 0) &&
      (kind == TFormatKind::Txt || kind == TFormatKind::Csv || kind == TFormatKind::Html))
    throw UsageError{"--pages applies to pdf, png, svg and json"};
  if (out == "-" && (kind == TFormatKind::Png || kind == TFormatKind::Svg))
    throw UsageError{"PNG and SVG write a file per page: -o needs a file name"};
  if (out.empty()) {
    // Drops the report's folder, so the default output lands in the working folder: "in/sales.txt"
    // rendered as PDF becomes "sales.pdf".
    const size_t slash = report_path.find_last_of('/');
    out = StripExtension(slash == std::string::npos ? report_path : report_path.substr(slash + 1)) +
          "." + kiv::RenderFormatExtension(kind);
  }

  // Must outlive the RenderReport call, since the Progress callback holds a reference to it.
  TProgress bar(progress, isatty(STDERR_FILENO) != 0);
  kiv::TRenderOptions options;
  options.FormatGiven = true;
  options.Format = kind;
  options.Dpi = dpi;
  options.MaxPages = max_pages;
  options.FirstPage = first_page;
  options.LastPage = last_page;
  options.Sets = sets;
  options.Params = params;
  options.Lenient = lenient;
  options.Strict = strict;
  options.Locale = locale;
  options.SearchFolders = inputs.SearchFolders;
  options.StandIns = inputs.StandIns;
  options.Progress = [&bar](int p, int r, int t) { bar.Update(p, r, t); };
  options.Warn = [](const std::string& w) { Warn(w); };
  kiv::RenderReport(report_path, out, options);
  return 0;
}

}  // namespace kivqr
