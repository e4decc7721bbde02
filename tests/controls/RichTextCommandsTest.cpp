// Rich text through `kivqr render`: data-aware rich text over the rows of an SQLite table, the
// engine's own rich text controls, and the runs of the JSON page dump with their fonts and
// places.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ShapeTestSupport.h"
#include "app/Commands.h"

namespace kiv {
namespace {

// One text op read back from the JSON dump. A test writes a form file, Render runs the command on
// it, Runs turns the dump into these records in dump order, and Texts joins them so that a whole
// print can be compared as one string.
struct TRun {
  int page = 0;
  int x = 0;
  int y = 0;
  std::string text;
  std::string style;
  std::string color;
};

// The text ops of a dump (one op a line), with their page.
std::vector<TRun> Runs(const std::string& json) {
  std::vector<TRun> out;
  std::istringstream in(json);
  std::string line;
  int page = 0;
  const std::regex page_re(R"(^\{"number": (\d+))");
  // Key order and spacing must match the dump exactly, as a line that differs is skipped without
  // an error. Escapes in the text stay as written, and an escaped quote does not end it. The raw
  // string needs its own delimiter because the pattern itself contains a parenthesis followed by a
  // quote.
  const std::regex text_re(
      R"re("op": "text", "x": (-?\d+), "y": (-?\d+), "text": "((?:[^"\\]|\\.)*)", "font": "[^"]*", "size": \d+, "style": "([^"]*)", "color": "([^"]*)")re");
  std::smatch m;
  while (std::getline(in, line)) {
    // A text line does not carry its page number, so it takes the one from the last page line
    // above it.
    if (std::regex_search(line, m, page_re)) page = std::stoi(m[1]);
    if (std::regex_search(line, m, text_re))
      out.push_back({page, std::stoi(m[1]), std::stoi(m[2]), m[3], m[4], m[5]});
  }
  return out;
}

std::string Texts(const std::vector<TRun>& runs) {
  std::string out;
  // The bar goes in only once out holds something, so an empty first run would leave no trace.
  for (const TRun& r : runs)
    out += (out.empty() ? "" : "|") + r.text;
  return out;
}

void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  // A failed ASSERT leaves this function only; SetUp carries on with its next statement.
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
}

struct TLetterFixture : testing::Test {
  test::TShapeScratch dir;
  // Members are initialised in declaration order, so dir has to stay above db_path, which is built
  // from it.
  std::string db_path = dir.path + "/letters.db";

  void SetUp() override {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(db_path.c_str(), &db), SQLITE_OK);
    // MEMO is not one of SQLite's own type names, but SQLite accepts it, and these values stay
    // text because none of them looks like a number.
    Exec(db, "CREATE TABLE t (id INTEGER, body MEMO)");
    Exec(
        db,
        R"(INSERT INTO t VALUES (1, '{\rtf1{\colortbl;\red255\green0\blue0;}{\b Bold} {\cf1 red}}'))");
    Exec(db, "INSERT INTO t VALUES (2, 'plain')");
    Exec(db, "INSERT INTO t VALUES (3, NULL)");
    Exec(db, "INSERT INTO t VALUES (4, '')");
    // 300 groups opened and not closed make this the broken row. The good row after it shows that
    // the report carries on past it.
    Exec(db, "INSERT INTO t VALUES (5, '{\\rtf1 " + std::string(300, '{') + "')");
    Exec(db, "INSERT INTO t VALUES (6, '{\\rtf1 last}')");
    sqlite3_close(db);
  }

  // Detail band at (100, 100) native; the controls given in form-file text.
  std::string Report(const std::string& controls) const {
    // The band is 1900 wide: the page's 2100 less a margin of 100 on each side. The controls go in
    // just before the band's end, so they must be complete objects that finish with a line break.
    return R"(object R: TQuickRep
  DataSet = Q
  Page.Values = (
    100.0
    2970.0
    100.0
    2100.0
    100.0
    100.0
    0.0)
  Units = MM
  object Q: TSQLiteQuery
    DatabaseName = ')" +
           db_path + R"('
    SQL.Strings = (
      'select id, body from t order by id')
  end
  object Detail: TQRBand
    BandType = rbDetail
    Size.Values = (
      50.0
      1900.0)
)" + controls +
           R"(  end
end
)";
  }

  std::vector<TRun> Render(const std::string& report, int* status = nullptr) {
    const std::string in = dir.Write("report.dfm", report);
    const std::string out = dir.path + "/report.json";
    // At 254 dpi a pixel is a tenth of a millimetre, so the positions in the dump equal the native
    // sizes in the form.
    const int rc = kivqr::Render({in, "-o", out, "--dpi", "254"}, {});
    // A caller that passes status judges the exit code itself; for the others a nonzero code is a
    // test failure.
    if (status != nullptr) {
      *status = rc;
    } else {
      EXPECT_EQ(rc, 0);
    }
    return rc == 0 ? Runs(test::ReadWhole(out)) : std::vector<TRun>{};
  }
};

TEST_F(TLetterFixture, DataAwareRichTextOverSQLiteRows) {
  for (const char* cls : {"TKivQRDBRichText", "TQRDBRichText"}) {
    SCOPED_TRACE(cls);
    const std::vector<TRun> runs = Render(Report(std::string("    object Body: ") + cls + R"(
      Size.Values = (
        40.0
        0.0
        0.0
        800.0)
      AutoStretch = True
      DataSet = Q
      DataField = 'body'
    end
)"));
    // Rich text formatted, plain text as it is; empty, null and broken rows print nothing.
    EXPECT_EQ(Texts(runs), "Bold| |red|plain|last");
    // Stops here on a wrong count, since the lines below index up to runs[3].
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].style, "bold");
    EXPECT_EQ(runs[2].color, "#ff0000");
    EXPECT_GT(runs[2].x, runs[1].x);
    EXPECT_EQ(runs[0].x, 100);
    // One band height a record.
    EXPECT_EQ(runs[3].y - runs[0].y, 50);
  }
}

TEST_F(TLetterFixture, TextExportsGetTheLines) {
  for (const char* cls : {"TKivQRDBRichText", "TQRDBRichText"}) {
    SCOPED_TRACE(cls);
    const std::string in =
        dir.Write("report.dfm", Report(std::string("    object Body: ") + cls + R"(
      Size.Values = (
        40.0
        0.0
        0.0
        800.0)
      DataSet = Q
      DataField = 'body'
    end
)"));
    const std::string out = dir.path + "/report.txt";
    // Only the .txt ending of the output name asks for text here, as .json asks for the page dump
    // in Render.
    ASSERT_EQ(kivqr::Render({in, "-o", out}, {}), 0);
    const std::string text = test::ReadWhole(out);
    // The runs of a line make one piece of text.
    EXPECT_NE(text.find("Bold red"), std::string::npos) << text;
    EXPECT_NE(text.find("plain"), std::string::npos) << text;
    EXPECT_NE(text.find("last"), std::string::npos) << text;
  }
}

TEST_F(TLetterFixture, LongRichTextContinuesOverPages) {
  std::string rtf = "{\\rtf1 ";
  for (int i = 1; i <= 150; ++i)
    rtf += "Paragraph " + std::to_string(i) + "\\par ";
  rtf += "}";
  for (const char* cls : {"TKivQRRichText", "TQRRichText"}) {
    SCOPED_TRACE(cls);
    std::string report = Report(std::string("    object Body: ") + cls + R"(
      Size.Values = (
        40.0
        0.0
        0.0
        800.0)
      AutoStretch = True
      Lines.Strings = (
        ')" + rtf + R"(')
    end
)");
    // One record only.
    report.replace(report.find("order by id"), 11, "where id = 1");
    const std::vector<TRun> runs = Render(report);
    // Each paragraph is short enough for one line and so gives one run. Over all six records the
    // count would be 900.
    ASSERT_EQ(runs.size(), 150u);
    for (int i = 0; i < 150; ++i)
      EXPECT_EQ(runs[static_cast<size_t>(i)].text, "Paragraph " + std::to_string(i + 1));
    EXPECT_GT(runs.back().page, 1) << runs.front().y << " " << runs.back().y;
    // The page break falls between two lines: nothing lost, nothing repeated.
    for (size_t i = 1; i < runs.size(); ++i) {
      // Heights compare only within a page, because y starts again near the top of the next one.
      if (runs[i].page == runs[i - 1].page) {
        EXPECT_GT(runs[i].y, runs[i - 1].y);
      }
    }
  }
}

}  // namespace
}  // namespace kiv
