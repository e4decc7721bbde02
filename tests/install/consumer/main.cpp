// A program built against the installed libraries only: renders a report file through the
// facade. Usage: consumer REPORT OUT.pdf
#include <KIVQR4.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: consumer REPORT OUT.pdf\n");
    return 2;
  }
  int warnings = 0;
  kiv::TRenderOptions options;
  options.Warn = [&warnings](const std::string& w) {
    std::fprintf(stderr, "%s\n", w.c_str());
    ++warnings;
  };
  try {
    const kiv::TRenderResult result = kiv::RenderReport(argv[1], argv[2], options);
    std::printf("KIVQR4 %s: %d pages, %d warnings\n", kiv::LibraryVersion(), result.Pages,
                warnings);
    return result.Pages > 0 ? 0 : 1;
  } catch (const kiv::Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
