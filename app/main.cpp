// kivqr: renders report files, converts form files and draws report layouts.

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "app/DesignCommands.h"
#include "engine/base/Exception.h"
#include "engine/base/TemporaryFiles.h"
#include "engine/graphics/FontEngine.h"
#include "engine/library/Library.h"

// Takes out the global option, hands the remaining arguments to the command named first, and turns
// exceptions into exit codes: 2 for wrong usage, 1 for other failures it catches.
int main(int argc, char** argv) {
  // First, before any thread starts: an interrupted run removes its temporaries.
  kiv::RemoveTemporaryFilesOnInterrupt();
  std::vector<std::string> args(argv + 1, argv + argc);
  kivqr::TGlobalOptions options;
  // Declared outside the try block because the out-of-memory handler reads it.
  std::vector<std::string> rest;
  // --lenient counts before or after the command name, and the commands receive it through
  // options, not in their arguments.
  for (const std::string& a : args) {
    if (a == "--lenient") {
      options.Lenient = true;
    } else {
      rest.push_back(a);
    }
  }
  // The engine tells each font name it had to replace once; the user reads it here.
  if (auto* fonts = dynamic_cast<kiv::TFontEngine*>(kiv::DefaultFontModel().get())) {
    // Reached only when the default model is a TFontEngine; for another type or a null pointer the
    // cast gives null and no notice is set.
    fonts->SetFallbackNotice([](const std::string& notice) { kivqr::Warn("warning: " + notice); });
  }
  try {
    if (rest.empty()) throw kivqr::UsageError{"no command given"};
    const std::string command = rest.front();
    std::vector<std::string> command_args(rest.begin() + 1, rest.end());
    // "help render" is answered here; a bare "help" goes on to the general help below.
    if (command == "help" && !command_args.empty()) {
      if (command_args.size() > 1) throw kivqr::UsageError{"help takes one command"};
      if (!kivqr::PrintCommandHelp(command_args[0]))
        throw kivqr::UsageError{"unknown command '" + command_args[0] + "'"};
      return 0;
    }
    if (command == "--help" || command == "-h" || command == "help") {
      kivqr::PrintHelp();
      return 0;
    }
    // Runs before the dispatch, so "render a.txt -h" prints help and renders nothing. When
    // PrintCommandHelp returns false, control goes on to the dispatch.
    for (const std::string& a : command_args) {
      if ((a == "--help" || a == "-h") && kivqr::PrintCommandHelp(command)) return 0;
    }
    if (command == "--version") {
      std::printf("kivqr %s\n", kiv::LibraryVersion());
      return 0;
    }
    if (command == "convert") return kivqr::Convert(command_args, options);
    if (command == "render") return kivqr::Render(command_args, options);
    if (command == "design") return kivqr::Design(command_args, options);
    if (command == "classes") return kivqr::Classes(command_args, options);
    if (command == "inspect") return kivqr::Inspect(command_args, options);
    if (command == "set") return kivqr::SetProperties(command_args, options);
    if (command == "palette") return kivqr::Palette(command_args, options);
    throw kivqr::UsageError{"unknown command '" + command + "'"};
  } catch (const kivqr::UsageError& e) {
    kivqr::Warn(e.message + " (see kivqr --help)");
    return 2;
  } catch (const kiv::Exception& e) {
    kivqr::Warn(e.Message());
    return 1;
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception, so its handler has to stand before the general one.
    kivqr::Warn(rest.size() > 1 ? "out of memory: " + rest[0] + " " + rest[1]
                                : std::string("out of memory"));
    return 1;
  } catch (const std::exception& e) {
    kivqr::Warn(e.what());
    return 1;
  }
}
