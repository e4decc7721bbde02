#pragma once
// The kivqr commands. Each returns the process exit status: 0 success, 1 failure, 2 usage.

#include <string>
#include <vector>

#include "app/Messages.h"

namespace kivqr {

struct TGlobalOptions {
  bool Lenient = false;
};

/// Thrown for a command line that cannot be understood; the message is shown with the usage.
struct UsageError {
  std::string message;
};

int Convert(const std::vector<std::string>& args, const TGlobalOptions& options);
int Render(const std::vector<std::string>& args, const TGlobalOptions& options);
/// design REPORT [-o OUT.png] [--zoom PERCENT]: the report as its designer shows it.
int Design(const std::vector<std::string>& args, const TGlobalOptions& options);

/// classes [CLASS] [--markdown]: the classes a report file may name, with their properties.
int Classes(const std::vector<std::string>& args, const TGlobalOptions& options);

void PrintHelp();
/// The usage and options of one command; false for a name that is no command.
bool PrintCommandHelp(const std::string& command);

}  // namespace kivqr
