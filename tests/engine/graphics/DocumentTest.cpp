// Documents: temporaries, Commit, Abort and the previous output.

#include "engine/graphics/Document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "GraphicsTestSupport.h"

namespace kiv {
namespace {

using test::ListDir;
using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

// Writes documents in several output formats into scratch folders and checks which files are there
// before and after the document ends. Pages go to dot-named temporaries beside the target; Commit
// puts the results in place under their final names, while Abort or destruction removes them and
// leaves earlier output as it was. The format table holds the file names expected after the two
// pages that TwoPages draws. BeginPage and EndPage have to alternate, and page calls on a finished
// document raise.
struct TFormatCase {
  const char* name;
  TOutputFormat format;
  const char* path;                  // in the scratch folder
  std::vector<const char*> outputs;  // after two pages
};

// Recording and PDF collect both pages in one file. PNG and SVG write a file per page, with the
// page number, counted from 1, put before the extension.
const TFormatCase kFormats[] = {
    {"recording", TOutputFormat::Recording, "out.json", {"out.json"}},
    {"pdf", TOutputFormat::Pdf, "out.pdf", {"out.pdf"}},
    {"png", TOutputFormat::Png, "out.png", {"out-1.png", "out-2.png"}},
    {"svg", TOutputFormat::Svg, "out.svg", {"out-1.svg", "out-2.svg"}},
};

TDocumentOptions Options() {
  TDocumentOptions o;
  o.fonts = test::TestFonts();
  return o;
}

void TwoPages(TPageDocument& doc) {
  for (int p = 0; p < 2; ++p) {
    TCanvas& c = doc.BeginPage(50, 40, 96, 96);
    c.Brush().SetColor(clRed);
    c.FillRect(Rect(5, 5, 20, 20));
    c.TextOut(1, 1, U"page");
    doc.EndPage();
  }
}

std::vector<std::string> Names(const std::vector<const char*>& v) {
  return std::vector<std::string>(v.begin(), v.end());
}

TEST(Document, CommitWritesTheTargetsAndLeavesNoTemporaries) {
  for (const auto& c : kFormats) {
    SCOPED_TRACE(c.name);
    const std::string dir = ScratchDir();
    auto doc = TPageDocument::Open(c.format, dir + "/" + c.path, Options());
    TwoPages(*doc);
    // Temporaries and the output's lock only.
    EXPECT_EQ(ListDir(dir).size(),
              c.format == TOutputFormat::Png || c.format == TOutputFormat::Svg ? 3u : 2u);
    // A leading dot on each name proves that no target appears before Commit. PNG and SVG have one
    // temporary per page plus the lock, 3 in all; the others have 1 + 1.
    for (const auto& name : ListDir(dir))
      EXPECT_EQ(name[0], '.') << name;
    doc->Commit();
    EXPECT_EQ(ListDir(dir), Names(c.outputs));
    std::vector<std::string> expected_files;
    for (const char* o : c.outputs)
      expected_files.push_back(dir + "/" + o);
    EXPECT_EQ(doc->OutputFiles(), expected_files);
    EXPECT_THROW(doc->BeginPage(10, 10), Exception);
  }
}

// One way to end a document without Commit. fail gets the owning pointer by reference so that a
// case can also destroy the document.
struct TFailureCase {
  const char* name;
  std::function<void(std::unique_ptr<TPageDocument>&)> fail;
};

TEST(Document, AFailedDocumentLeavesNoFileAndKeepsTheOldOne) {
  const TFailureCase failures[] = {
      {"abort", [](std::unique_ptr<TPageDocument>& d) { d->Abort(); }},
      {"destroyedWithoutCommit", [](std::unique_ptr<TPageDocument>& d) { d.reset(); }},
      {"exceptionWhileDrawing",
       [](std::unique_ptr<TPageDocument>& d) {
         try {
           d->BeginPage(10, 10, 96, 96);
           throw std::runtime_error("report failed");
         } catch (const std::runtime_error&) {
           d.reset();
         }
       }},
      {"abortInsideAPage",
       [](std::unique_ptr<TPageDocument>& d) {
         d->BeginPage(10, 10, 96, 96);
         d->Abort();
         // Abort also ends the page that was open, so closing it or committing afterwards has to
         // raise.
         EXPECT_THROW(d->EndPage(), Exception);
         EXPECT_THROW(d->Commit(), Exception);
       }},
  };
  for (const auto& c : kFormats) {
    for (const auto& f : failures) {
      SCOPED_TRACE(std::string(c.name) + " " + f.name);
      const std::string dir = ScratchDir();
      // The previous output, and a file that is no part of it.
      for (const char* o : c.outputs)
        WriteFile(dir + "/" + o, std::string("old ") + o);
      WriteFile(dir + "/other.txt", "other");
      auto doc = TPageDocument::Open(c.format, dir + "/" + c.path, Options());
      TwoPages(*doc);
      // Some cases reset the pointer, so doc may be null from here on and must not be used.
      f.fail(doc);
      std::vector<std::string> expected = Names(c.outputs);
      expected.push_back("other.txt");
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(ListDir(dir), expected);
      for (const char* o : c.outputs)
        EXPECT_EQ(ReadFile(dir + "/" + o), std::string("old ") + o);
    }
  }
}

TEST(Document, FreshFolderGetsNothingOnAbort) {
  for (const auto& c : kFormats) {
    SCOPED_TRACE(c.name);
    const std::string dir = ScratchDir();
    auto doc = TPageDocument::Open(c.format, dir + "/" + c.path, Options());
    TwoPages(*doc);
    doc->Abort();
    EXPECT_TRUE(ListDir(dir).empty());
  }
}

TEST(Document, UnwritableFolderRaisesAndWritesNothing) {
  for (const auto& c : kFormats) {
    SCOPED_TRACE(c.name);
    const std::string path = ScratchDir() + "/missing/folder/" + c.path;
    // The formats create their files at different steps, so the whole sequence is inside the try.
    // An exception of another type is not caught and fails the test.
    try {
      auto doc = TPageDocument::Open(c.format, path, Options());
      doc->BeginPage(10, 10, 96, 96);  // PNG and SVG create their files per page
      doc->EndPage();
      doc->Commit();
      ADD_FAILURE() << "no error";
    } catch (const EStreamError& e) {
      EXPECT_NE(std::string(e.what()).find("missing/folder"), std::string::npos) << e.what();
    }
  }
}

TEST(Document, NumberedPagesThisRunDidNotWriteStayAndAreReportedOnce) {
  const std::string dir = ScratchDir();
  std::vector<std::string> warnings;
  TDocumentOptions options = Options();
  options.warn = [&](const std::string& w) { warnings.push_back(w); };
  // The first run writes pages 1 to 3 and has nothing to report. The second writes page 1 alone,
  // so pages 2 and 3 remain from before and are named together, as a range, in a single warning.
  for (int pages : {3, 1}) {
    auto doc = TPageDocument::Open(TOutputFormat::Png, dir + "/report.png", options);
    for (int p = 0; p < pages; ++p) {
      doc->BeginPage(8, 8, 96, 96);
      doc->EndPage();
    }
    doc->Commit();
  }
  EXPECT_EQ(ListDir(dir),
            (std::vector<std::string>{"report-1.png", "report-2.png", "report-3.png"}));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("report-2.png to " + dir + "/report-3.png"), std::string::npos)
      << warnings[0];
}

// Each format refuses a page its backend cannot take before drawing anything, and takes the
// largest one it can.
TEST(Document, PagesLargerThanTheFormatTakesAreRefused) {
  struct TCase {
    TOutputFormat format;
    const char* path;
    int dpi;
    TSize max;
  } cases[] = {
      {TOutputFormat::Png, "out.png", 96, {32767, 32767}},
      {TOutputFormat::Pdf, "out.pdf", 72, {8388607, 8388607}},
      {TOutputFormat::Svg, "out.svg", 600, {69905058, 69905058}},
      {TOutputFormat::Recording, "out.json", 600, {2147483647, 2147483647}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.path);
    // The limit depends on the resolution. The SVG value matches the PDF one carried from 72 to
    // 600 dpi: 8388607 * 600 / 72 = 69905058, with the fraction dropped.
    EXPECT_EQ(TPageDocument::MaxPageSize(c.format, c.dpi, c.dpi), c.max);
    // The recording limit is the largest int, so adding 1 to it below would overflow.
    if (c.format == TOutputFormat::Recording) continue;
    const std::string dir = ScratchDir();
    auto doc = TPageDocument::Open(c.format, dir + "/" + c.path, Options());
    EXPECT_THROW(doc->BeginPage(10, c.max.cy + 1, c.dpi, c.dpi), Exception);
    EXPECT_THROW(doc->BeginPage(c.max.cx + 1, 10, c.dpi, c.dpi), Exception);
    // A refused page must leave the document outside any page, or the BeginPage that follows would
    // raise as well.
    EXPECT_FALSE(doc->InPage());
    if (c.format != TOutputFormat::Png) {  // a PNG page of the largest size is 3 GB
      doc->BeginPage(10, c.max.cy, c.dpi, c.dpi);
      doc->EndPage();
    }
    doc->Abort();
    EXPECT_TRUE(ListDir(dir).empty());
  }
}

TEST(Document, PageCallsOutOfOrderRaise) {
  TRecordingDocument doc(Options());
  EXPECT_THROW(doc.EndPage(), Exception);
  EXPECT_THROW(doc.BeginPage(0, 10), Exception);
  doc.BeginPage(10, 10);
  EXPECT_THROW(doc.BeginPage(10, 10), Exception);
  EXPECT_TRUE(doc.InPage());
  doc.Commit();  // ends the open page
  EXPECT_FALSE(doc.InPage());
  // The two refused BeginPage calls must not have added pages of their own.
  EXPECT_EQ(doc.Pages().size(), 1u);
  EXPECT_EQ(doc.Pages()[0].dpi_x, 600);  // the default resolution
}

}  // namespace
}  // namespace kiv
