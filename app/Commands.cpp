#include "app/Commands.h"

#include <cstdio>

#include "engine/base/Files.h"
#include "engine/base/OutputTarget.h"
#include "engine/streaming/FormErrors.h"
#include "engine/streaming/FormFile.h"
#include "engine/streaming/TextFormWriter.h"

namespace kivqr {

void PrintHelp() {
  std::puts(
      "usage: kivqr [--lenient] COMMAND [ARGS]\n"
      "\n"
      "commands:\n"
      "  render REPORT [-o OUT] [--format pdf|png|svg|json|txt|csv|html] [--dpi N]\n"
      "         [--set Component.Property=Value ...] [--param NAME=VALUE ...]\n"
      "         [--max-pages N] [--progress]\n"
      "         [--search DIR ...] [--data NAME=FILE.csv|NAME=FILE:QUERY ...]\n"
      "                     print a report file with its data; the format comes from OUT's\n"
      "                     extension unless given; PNG and SVG write OUT-1.png, OUT-2.png, ...\n"
      "  design REPORT -o OUT.png [--zoom PERCENT] [--search DIR ...]\n"
      "                     draw the report as its designer shows it, at 96 pixels per inch\n"
      "  convert IN OUT     write any form file (text or binary) as a text form file\n"
      "  --version          print the version\n"
      "  --help             print this help\n"
      "\n"
      "options:\n"
      "  --lenient          skip unknown classes and properties with a warning each\n"
      "\n"
      "options of render and design:\n"
      "  --search DIR       look for the ancestors of inherited report files in DIR too\n"
      "  --data NAME=FILE.csv, --data NAME=DATABASE:QUERY\n"
      "                     (render) read the data set NAME from a CSV file or an SQLite query\n"
      "\n"
      "exit status: 0 success, 1 failure, 2 usage error");
}

int Convert(const std::vector<std::string>& args, const TGlobalOptions&) {
  if (args.size() != 2) throw UsageError{"convert needs IN and OUT"};
  kiv::form::TFormObject tree = kiv::form::ReadFormFile(args[0]);
  std::string text;
  try {
    text = kiv::form::WriteTextForm(tree);
  } catch (const kiv::EWriteError& e) {
    // The writer names the object; the user needs the file too.
    throw kiv::EWriteError(args[0] + ": " + e.what());
  }
  kiv::TInputFiles inputs;
  inputs.Add(args[0]);
  kiv::TAtomicFileOptions options;
  options.inputs = &inputs;
  options.on_wait = [](const std::string& w) { Warn(w); };
  kiv::WriteFileAtomically(args[1], text, options);
  return 0;
}

}  // namespace kivqr
