// The facade: load, change, render; warnings and --strict; format settings; page ranges.

#include "engine/library/ReportRenderer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "controls/DBText.h"
#include "engine/base/Exception.h"
#include "engine/format/FormatSettings.h"

namespace kiv {
namespace {

namespace fs = std::filesystem;

// Each instance owns a fresh directory that goes away with it, so files from one test cannot
// satisfy a check in another.
class TFolder {
 public:
  TFolder() {
    // mkdtemp writes the generated name over the X characters, so it needs a modifiable buffer,
    // and path_ is taken from that buffer only after the call.
    std::string tmpl = (fs::temp_directory_path() / "kiv_renderer_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TFolder() {
    // With an error_code, a failed removal is not thrown out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string Write(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the path is returned.
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  std::string Path(const std::string& name) const { return (path_ / name).string(); }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  fs::path path_;
};

// Two records of a CSV file; field is what the data-aware text shows.
std::string Report(const std::string& field) {
  return "object R: TQuickRep\n"
         "  DataSet = Lines\n"
         "  ReportTitle = 'Two lines'\n"
         "  object Lines: TCsvDataSet\n"
         "    FileName = 'lines.csv'\n"
         "  end\n"
         "  object Detail: TQRBand\n"
         "    Height = 20\n"
         "    BandType = rbDetail\n"
         "    object Value: TKivQRDBText\n"
         "      Left = 0\n"
         "      Top = 0\n"
         "      Width = 300\n"
         "      Height = 17\n"
         "      DataSet = Lines\n"
         "      DataField = '" +
         field +
         "'\n"
         "      Mask = '#,##0.00'\n"
         "    end\n"
         "  end\n"
         "end\n";
}

// The Warn callback captures this, so the fixture must outlive every use of its options, copies
// included.
struct Fixture {
  TFolder dir;
  std::vector<std::string> warnings;
  TRenderOptions options;
  Fixture() {
    dir.Write("lines.csv", "name,amount\nA,1234.5\nB,2\n");
    options.Warn = [this](const std::string& w) { warnings.push_back(w); };
  }
};

TEST(ReportRenderer, LoadsChangesAndRenders) {
  Fixture f;
  const std::string report = f.dir.Write("r.dfm", Report("amount"));
  TReportRenderer renderer(report, f.options);
  // The loaded components may be changed before the run.
  auto* value = dynamic_cast<TKivQRDBText*>(renderer.Root().FindComponent("Value"));
  ASSERT_NE(value, nullptr);
  // The file's own mask groups thousands and would split the 1 from 234; finding 1234.5 unbroken
  // shows that the new mask was used.
  value->SetMask(U"0.0");
  const TRenderResult result = renderer.Render(f.dir.Path("r.txt"));
  EXPECT_EQ(result.Pages, 1);
  EXPECT_EQ(result.Files, std::vector<std::string>{f.dir.Path("r.txt")});
  const std::string text = f.dir.Read("r.txt");
  EXPECT_NE(text.find("1234.5"), std::string::npos) << text;
  EXPECT_TRUE(f.warnings.empty());
}

TEST(ReportRenderer, FormatSettingsReachTheDataSets) {
  Fixture f;
  TFormatSettings s = DefaultFormatSettings();
  // The settings replace the signs the mask stands for: 1234.5 under '#,##0.00' comes out as
  // 1'234,50. The CSV's decimal point is still read as one although the separator is now a comma.
  s.DecimalSeparator = U',';
  s.ThousandSeparator = U'\'';
  f.options.FormatSettings = s;
  RenderReport(f.dir.Write("r.dfm", Report("amount")), f.dir.Path("r.txt"), f.options);
  EXPECT_NE(f.dir.Read("r.txt").find("1'234,50"), std::string::npos) << f.dir.Read("r.txt");
}

TEST(ReportRenderer, WarningsAndStrict) {
  Fixture f;
  // The misspelt field leaves the report well formed, so the run finishes with one warning and
  // still writes its output.
  const std::string report = f.dir.Write("r.dfm", Report("amuont"));
  RenderReport(report, f.dir.Path("r.pdf"), f.options);
  ASSERT_EQ(f.warnings.size(), 1u);
  EXPECT_EQ(f.warnings[0],
            "warning: Value.DataField: no field 'amuont' in Lines (its fields: name, amount)");
  EXPECT_TRUE(fs::exists(f.dir.Path("r.pdf")));

  // The same problem now throws. A second output name is needed because r.pdf already exists from
  // the run above.
  f.options.Strict = true;
  EXPECT_THROW(RenderReport(report, f.dir.Path("s.pdf"), f.options), Exception);
  EXPECT_FALSE(fs::exists(f.dir.Path("s.pdf")));
}

TEST(ReportRenderer, RefusedRequests) {
  Fixture f;
  const std::string report = f.dir.Write("r.dfm", Report("amount"));
  struct Case {
    const char* name;
    const char* output;
    int first, last;
    const char* message;
  };
  // Zero leaves an end of the range open: 0, 0 asks for no range at all, and 2, 0 means from page
  // 2 on, which a one-page report cannot meet.
  const Case cases[] = {
      {"unknown extension", "r.jpg", 0, 0, "cannot tell the format of"},
      {"range for an export", "r.txt", 1, 1, "a page range applies to"},
      {"empty range", "r.pdf", 3, 2, "holds no page"},
      {"range after the end", "r.pdf", 2, 0, "the report has 1 page, none from page 2 on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy for each case keeps one range from carrying over into the next.
    TRenderOptions o = f.options;
    o.FirstPage = c.first;
    o.LastPage = c.last;
    try {
      RenderReport(report, f.dir.Path(c.output), o);
      ADD_FAILURE() << "rendered";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // A refused request must leave no output; two later cases share r.pdf, so a file left by one
    // would also fail the other.
    EXPECT_FALSE(fs::exists(f.dir.Path(c.output)));
  }
}

}  // namespace
}  // namespace kiv
