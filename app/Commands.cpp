/*
 * Holds the usage texts with the functions that print them, and the command that turns a form file
 * into text. The help functions write constant text to standard output and read no files. Convert
 * runs in one direction: it reads the form into a tree, turns the tree into text in memory, and
 * then replaces the output through an atomic write. Bad arguments are thrown as UsageError, while
 * failures of reading and writing leave as the engine's own exceptions.
 */
#include "app/Commands.h"

#include <cstdio>

#include "engine/base/Files.h"
#include "engine/base/OutputTarget.h"
#include "engine/streaming/FormErrors.h"
#include "engine/streaming/FormFile.h"
#include "engine/streaming/TextFormWriter.h"

namespace kivqr {

namespace {

// Both pointers refer to string literals, which live as long as the program, so nothing is copied
// or freed.
struct TCommandHelp {
  const char* Name;
  const char* Text;
};

// Each text ends with its own newline because PrintCommandHelp writes it with fputs, which adds
// none. The option lists and defaults here are plain text that nothing ties to the parsers, so a
// change to an option's range or default has to be repeated here by hand.
const TCommandHelp kCommandHelp[] = {
    {"render",
     "usage: kivqr render REPORT [-o OUT] [options]\n"
     "\n"
     "Prints a report file with its data. The format comes from OUT's extension unless\n"
     "--format gives it; OUT defaults to the report's name with the format's extension in the\n"
     "working folder. PNG and SVG write one file per page: OUT-1.png, OUT-2.png, ...\n"
     "\n"
     "options:\n"
     "  -o, --output OUT     the output file ('-' for standard output, not PNG or SVG)\n"
     "  --format FORMAT      pdf, png, svg, json (the page dump), txt, csv or html\n"
     "  --dpi N              device resolution (600; PNG 150)\n"
     "  --set Component.Property=Value\n"
     "                       change a published property before the run (repeatable); a\n"
     "                       string list (SQL, Lines, ...) takes its lines split at \\n\n"
     "  --pages FROM-TO      write only pages FROM to TO (FROM-, -TO, or one page N)\n"
     "  --max-pages N        stop with an error past N pages (the report's MaxPages)\n"
     "  --progress           pages, records and the time left on standard error\n"
     "  --lenient            skip unknown classes and properties with a warning each\n"
     "  --strict             fail, writing nothing, on any warning of the load or the checks\n"
     "  --locale NAME        format numbers and dates as the system locale NAME does\n"
     "                       (de_DE.UTF-8); without it the fixed English settings\n"
     "  --search DIR         look for the ancestors of inherited report files in DIR too\n"
     "  --data NAME=FILE.csv, --data NAME=DATABASE:QUERY\n"
     "                       read the data set NAME from a CSV file or an SQLite query\n"},
    {"design",
     "usage: kivqr design REPORT [-o OUT.png|OUT.svg|OUT.pdf] [--zoom PERCENT] [--search DIR ...]\n"
     "\n"
     "Draws the report as its designer shows it, at 96 pixels per inch, into a PNG, SVG or\n"
     "PDF file chosen by OUT's extension (REPORT's name with .png by default).\n"
     "\n"
     "options:\n"
     "  -o, --output OUT     the output file\n"
     "  --zoom PERCENT       10 to 400 (100)\n"
     "  --lenient            skip unknown classes and properties with a warning each\n"
     "  --search DIR         look for the ancestors of inherited report files in DIR too\n"},
    {"convert",
     "usage: kivqr convert IN OUT\n"
     "\n"
     "Writes any form file, text or binary, as a text form file.\n"},
    {"classes",
     "usage: kivqr classes [CLASS] [--markdown]\n"
     "\n"
     "Lists every class a report file may name with the published properties it declares:\n"
     "type, default, whether it is written, and the values of enumerations and sets. With\n"
     "CLASS, that class with everything it inherits. --markdown writes the reference page\n"
     "(docs/classes.md).\n"},
    {"help",
     "usage: kivqr help [COMMAND]\n"
     "\n"
     "Prints the commands, or the usage and options of one command (also COMMAND --help).\n"},
};

}  // namespace

// The last line of the literal has no newline because puts adds one. The adjacent literals join
// into a single string, so each line before it needs its own \n.
void PrintHelp() {
  std::puts(
      "usage: kivqr [--lenient] COMMAND [ARGS]\n"
      "\n"
      "commands:\n"
      "  render REPORT [-o OUT] [--format pdf|png|svg|json|txt|csv|html] [--dpi N]\n"
      "         [--set Component.Property=Value ...] [--param NAME=VALUE ...]\n"
      "         [--pages FROM-TO] [--max-pages N] [--progress] [--strict] [--locale NAME]\n"
      "         [--search DIR ...] [--data NAME=FILE.csv|NAME=FILE:QUERY ...]\n"
      "                     print a report file with its data; the format comes from OUT's\n"
      "                     extension unless given; PNG and SVG write OUT-1.png, OUT-2.png, ...\n"
      "  design REPORT -o OUT.png|OUT.svg|OUT.pdf [--zoom PERCENT] [--search DIR ...]\n"
      "                     draw the report as its designer shows it, at 96 pixels per inch\n"
      "  convert IN OUT     write any form file (text or binary) as a text form file\n"
      "  inspect REPORT [COMPONENT] [--values C.P]  properties as the property editors show them\n"
      "  set REPORT C.P=TEXT ... [-o OUT]  set properties through the editors, keep the format\n"
      "  palette -o DIR     write the palette bitmaps as BMP files and a PNG sheet\n"
      "  classes [CLASS] [--markdown]\n"
      "                     the classes a report file may name with their published properties\n"
      "                     (type, default, written or not, values); CLASS with what it inherits\n"
      "  help [COMMAND]     this help, or a command's usage and options (also COMMAND --help)\n"
      "  --version          print the version\n"
      "  --help             print this help\n"
      "\n"
      "options:\n"
      "  --lenient          skip unknown classes and properties with a warning each\n"
      "  --strict           (render) fail, writing nothing, on any warning of the load or the\n"
      "                     checks before the run\n"
      "\n"
      "options of render and design:\n"
      "  --search DIR       look for the ancestors of inherited report files in DIR too\n"
      "  --data NAME=FILE.csv, --data NAME=DATABASE:QUERY\n"
      "                     (render) read the data set NAME from a CSV file or an SQLite query\n"
      "\n"
      "exit status: 0 success, 1 failure, 2 usage error");
}

// Compares the whole name and its case: "render" finds its entry, while "Render" or "rend" gives
// false and prints nothing. The caller has to handle false, since no message is written here.
bool PrintCommandHelp(const std::string& command) {
  for (const TCommandHelp& h : kCommandHelp) {
    if (command == h.Name) {
      std::fputs(h.Text, stdout);
      return true;
    }
  }
  return false;
}

// The arguments are positional and there are no options: args[0] is read and args[1] is written.
// An argument that starts with a dash is taken as a file name too.
int Convert(const std::vector<std::string>& args, const TGlobalOptions&) {
  if (args.size() != 2) throw UsageError{"convert needs IN and OUT"};
  // The tree and the text are complete before the output is opened, so a form that cannot be read
  // or written as text leaves an existing OUT as it was.
  kiv::form::TFormObject tree = kiv::form::ReadFormFile(args[0]);
  std::string text;
  try {
    text = kiv::form::WriteTextForm(tree);
  } catch (const kiv::EWriteError& e) {
    // The writer names the object; the user needs the file too.
    throw kiv::EWriteError(args[0] + ": " + e.what());
  }
  // The options hold a pointer to this local object, so it has to stay alive until
  // WriteFileAtomically returns.
  kiv::TInputFiles inputs;
  inputs.Add(args[0]);
  kiv::TAtomicFileOptions options;
  options.inputs = &inputs;
  // Messages about waiting go through Warn to standard error, which keeps them out of standard
  // output.
  options.on_wait = [](const std::string& w) { Warn(w); };
  kiv::WriteFileAtomically(args[1], text, options);
  return 0;
}

}  // namespace kivqr
