// Every rich text file of the shared corpus loads, survives being written and read again, and
// lays out page after page to its end; the pages are drawn to PNG files in the build tree
// (corpus-rtf/) for a look.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "RichTextDescribe.h"
#include "engine/graphics/Canvas.h"
#include "engine/graphics/Document.h"
#include "engine/graphics/Picture.h"
#include "engine/richedit/RichEdit.h"
#include "engine/richedit/RichEditMessages.h"
#include "engine/richedit/RtfReader.h"
#include "engine/richedit/RtfWriter.h"

namespace kiv {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(RichEditCorpus, EveryFileLoadsAndLaysOutToItsEnd) {
  const fs::path dir = fs::path(KIV_SHARED_DIR) / "corpus" / "rtf";
  if (!fs::exists(dir)) GTEST_SKIP() << "no corpus at " << dir;
  // Beside the test program, wherever it runs from.
  const fs::path out = fs::read_symlink("/proc/self/exe").parent_path() / "corpus-rtf";
  fs::create_directories(out);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".rtf") continue;
    ++files;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    TOwned<TRichEdit> edit = MakeOwned<TRichEdit>();
    ASSERT_NO_THROW(edit->LoadFromBytes(ReadFile(entry.path()))) << name;
    const int len = edit->TextLength();
    EXPECT_GT(len, 0);
    // Every picture reads, but the ten bytes of junk that stand for one in testBinControlWord.
    for (const TRichParagraph& b : edit->Document().blocks) {
      for (const TRichRun& r : b.runs) {
        if (!r.picture || name == "testBinControlWord") continue;
        EXPECT_NO_THROW(GraphicFromBytes(r.picture->bytes)) << r.picture->blip;
      }
    }
    EXPECT_EQ(test::Describe(ReadRtf(edit->SaveToRtf(), edit->DefaultCharFormat())),
              test::Describe(edit->Document()));

    // A4 at 96 dpi with 2 cm margins, page after page.
    const int dpi = 96;
    auto doc = TPageDocument::Open(TOutputFormat::Png, (out / (name + ".png")).string());
    int pos = 0;
    int pages = 0;
    while (pos < len && pages < 200) {
      TCanvas& canvas = doc->BeginPage(794, 1123, dpi, dpi);
      FORMATRANGE fr;
      fr.hdc = fr.hdcTarget = canvas.Handle();
      fr.rc = Rect(1134, 1134, 11906 - 1134, 16838 - 1134);
      fr.rcPage = fr.rc;
      fr.chrg = {pos, -1};
      const int next =
          static_cast<int>(edit->Perform(EM_FORMATRANGE, 1, reinterpret_cast<intptr_t>(&fr)));
      doc->EndPage();
      ++pages;
      ASSERT_GT(next, pos) << "no progress on page " << pages;
      pos = next;
    }
    edit->Perform(EM_FORMATRANGE, 0, 0);
    doc->Commit();
    EXPECT_GE(pos, len);
  }
  EXPECT_EQ(files, 20);
}

}  // namespace
}  // namespace kiv
