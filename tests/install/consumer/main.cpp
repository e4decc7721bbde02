// A program built against the installed libraries only.
#include <cstdio>

#include "engine/components/Strings.h"
#include "engine/library/Library.h"

int main() {
  kiv::TStringList lines;
  lines.SetText(U"a\nb");
  const bool ok = lines.Count() == 2 && kiv::RuntimeClasses().Find("TStringList") != nullptr;
  std::printf("KIVQR4 %s %s\n", kiv::LibraryVersion(), ok ? "ok" : "broken");
  return ok ? 0 : 1;
}
