// Report classes in form files: the page values (their order in the stream, the printable area
// they leave, and the stored layout of real report files measured against them) and the band
// properties that place bands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/DataClasses.h"
#include "engine/data/Field.h"
#include "engine/data/MemDataSet.h"
#include "engine/graphics/Document.h"
#include "engine/persistence/FormLoader.h"
#include "engine/persistence/FormSaver.h"
#include "engine/report/DocumentPageSink.h"
#include "engine/report/QuickRep.h"
#include "engine/report/ReportClasses.h"
#include "engine/report/ReportFile.h"
#include "engine/streaming/FormFile.h"
#include "engine/streaming/TextFormReader.h"
#include "engine/typeinfo/PlatformClasses.h"

namespace kiv {
namespace {

namespace fs = std::filesystem;

// Builds the registry on the first call and hands the same one to every test here. It is allocated
// with new and never deleted, so it stays valid for as long as a loaded component might refer to
// it. Freeze comes last, after the platform, data and report classes and TMemDataSet, which the
// label sheet names in its form text.
const TClassRegistry& Classes() {
  static const TClassRegistry* r = [] {
    auto* reg = new TClassRegistry;
    RegisterPlatformClasses(*reg);
    RegisterDataClasses(*reg);
    RegisterReportClasses(*reg);
    reg->Register<TMemDataSet>();
    reg->Freeze();
    return reg;
  }();
  return *r;
}

// Every value different, so that any mix-up of two shows.
const char* kUnequalMargins =
    "object Rep: TQuickRep\r\n"
    "  Page.Values = (\r\n"
    "    11.000000000000000000\r\n"
    "    2970.000000000000000000\r\n"
    "    22.000000000000000000\r\n"
    "    2100.000000000000000000\r\n"
    "    33.000000000000000000\r\n"
    "    44.000000000000000000\r\n"
    "    5.000000000000000000)\r\n"
    "  Units = MM\r\n"
    "end\r\n";

// Parses form text held in memory and creates its components, with "<test>" standing where
// messages would name a file. The caller owns the root, and the root owns the components found
// through it, so raw pointers from FindComponent are good only while the returned value lives.
TOwned<TComponent> LoadText(const std::string& text) {
  const form::TFormSource src{"<test>"};
  return LoadForm(form::ReadTextForm(text, src), src, Classes());
}

}  // namespace

// Each of the seven numbers in kUnequalMargins is looked up by its index name, so a wrong position
// gives a wrong number. The third number, 22, must come back as the top margin and the fifth, 33,
// as the left.
TEST(PageValues, StreamOrderIsBottomLengthTopWidthLeftRightColumnSpace) {
  TOwned<TComponent> root = LoadText(kUnequalMargins);
  const TQRPage& page = *ClassCast<TCustomQuickRep>(root.get())->GetPage();
  struct Case {
    TQRPage::Index index;
    Extended native;
  };
  const Case cases[] = {{TQRPage::BottomMargin, 11}, {TQRPage::Length, 2970},
                        {TQRPage::TopMargin, 22},    {TQRPage::Width, 2100},
                        {TQRPage::LeftMargin, 33},   {TQRPage::RightMargin, 44},
                        {TQRPage::ColumnSpace, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // Exact equality is enough because the values are whole numbers, which a floating-point type
    // of this size holds without rounding.
    EXPECT_EQ(page.Margin(c.index), c.native);
  }
  // The printable width and length, in millimetres.
  EXPECT_NEAR(page.GetValue(1), (2100 - 33 - 44) / 10.0, 1e-9);
  // Native units are tenths of a millimetre and the form sets Units = MM, hence the division by
  // ten: 2970 - 22 - 11 = 2937 native gives 293.7 mm. The width above works out as 2100 - 33 - 44
  // = 2023, or 202.3 mm. Both are derived values, so they are compared with a tolerance.
  EXPECT_NEAR(page.GetValue(3), (2970 - 22 - 11) / 10.0, 1e-9);
}

// Loads the page values, changes one of them in the live object and saves. The saved list
// therefore has to come from the page itself and not from an untouched copy of the text.
TEST(PageValues, WrittenBackInTheOrderRead) {
  TOwned<TComponent> root = LoadText(kUnequalMargins);
  auto* report = ClassCast<TCustomQuickRep>(root.get());
  // 150 appears nowhere else in the list, so it shows which position the left margin is written
  // to: the fifth, where 33 was read.
  report->GetPage()->SetNative(TQRPage::LeftMargin, 150);
  const form::TFormObject tree = SaveForm(*root, Classes());
  // Points into tree, so tree has to outlive it. It stays null when the saver writes no
  // Page.Values, and the assertion after the loop catches that before the pointer is used.
  const form::TFormProperty* values = nullptr;
  for (const auto& p : tree.Properties) {
    if (p.Name == "Page.Values") values = &p;
  }
  ASSERT_NE(values, nullptr);
  std::vector<Extended> written;
  for (const auto& v : values->Value.Items)
    written.push_back(v.Float);
  // Comparing whole vectors checks the count, the order and the six values that were not changed,
  // all at once.
  EXPECT_EQ(written, (std::vector<Extended>{11, 2970, 22, 2100, 150, 44, 5}));
}

// The designer stores every band of a report at the left margin, the first band at the top
// margin and each band as wide as the page between the margins (or as one column of it). A
// report file's own layout therefore says which page value is which margin.
TEST(PageValues, CorpusBandsSitWhereTheMarginsSay) {
  const fs::path corpus = fs::path(KIV_SHARED_DIR) / "corpus" / "dfm";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << corpus << " not present";
  std::vector<fs::path> files;
  // A directory iterator does not descend into subfolders, so the folder of binary forms is listed
  // on its own.
  for (const fs::path& dir : {corpus, corpus / "binary"}) {
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.is_regular_file() && e.path().extension() == ".dfm") files.push_back(e.path());
    }
  }
  // The order of a directory listing is unspecified. Sorting makes the files run, and fail, in the
  // same order everywhere.
  std::sort(files.begin(), files.end());
  int checked_files = 0;
  int unequal_files = 0;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    TReportFileOptions options;
    options.Lenient = true;
    options.Warn = [](const std::string&) {};
    TLoadedReport loaded = LoadReportFile(file.string(), Classes(), options);
    const TCustomQuickRep& report = *loaded.Report;
    const TQRPage& page = *report.GetPage();
    // The file is read a second time as a bare property tree. The test needs Left, Top and
    // Size.Values as the file stores them, and the loaded components might already have adjusted
    // theirs.
    const form::TFormObject tree = form::ReadFormFile(file.string());
    const form::TFormObject* node = nullptr;
    // The report may be the root of the file or sit directly on a form. The root is tried first,
    // then its direct children, and the first match is kept.
    if (tree.Name == report.GetName()) node = &tree;
    for (const auto& c : tree.Children) {
      if (node == nullptr && c.Name == report.GetName()) node = &c;
    }
    ASSERT_NE(node, nullptr);

    const Extended px_per_native = DesignPixelsPerNative(report.GetZoom());
    // The size of one design pixel in native units. It serves as the tolerance for band widths,
    // which are stored in native units but were laid out on whole pixels.
    const Extended native_per_px = 1 / px_per_native;
    const int columns = page.GetColumns();
    // The page width less both side margins and the gaps between columns, shared out among the
    // columns. With kLabelSheet's numbers that is (2100 - 60 - 40 - 2 * 50) / 3 = 633.3, the width
    // its label band stores. With a single column the gap term is zero and the whole printable
    // width remains.
    const Extended column_width =
        (page.WidthNative() - page.Margin(TQRPage::LeftMargin) - page.Margin(TQRPage::RightMargin) -
         (columns - 1) * page.Margin(TQRPage::ColumnSpace)) /
        columns;
    // -1 means that no stored top has been seen yet. The loop lowers it to the smallest one, since
    // the bands need not be stored from top to bottom.
    int first_top = -1;
    bool all_tops = true;  // an inherited form stores only the tops that moved
    int bands = 0;
    for (const form::TFormObject& band : node->Children) {
      const form::TFormProperty* size = nullptr;
      const form::TFormProperty* left = nullptr;
      const form::TFormProperty* top = nullptr;
      for (const auto& p : band.Properties) {
        // A band is recognised by a Size.Values of exactly two numbers, height and width.
        // Printable controls store four, as PersonName in kLabelSheet does, so the count tells
        // them apart without a list of class names.
        if (p.Name == "Size.Values" && p.Value.Items.size() == 2) size = &p;
        if (p.Name == "Left") left = &p;
        if (p.Name == "Top") top = &p;
      }
      if (size == nullptr) continue;  // not a band
      SCOPED_TRACE(band.Name);
      ++bands;
      // Stored pixels are rounded, so one pixel either way.
      if (left != nullptr) {
        EXPECT_NEAR(static_cast<Extended>(left->Value.Int),
                    page.Margin(TQRPage::LeftMargin) * px_per_native, 1.0);
      }
      // One missing top is enough to drop the check of the top margin, because the band without it
      // could be the topmost one.
      if (top == nullptr) all_tops = false;
      if (top != nullptr && (first_top < 0 || top->Value.Int < first_top))
        first_top = static_cast<int>(top->Value.Int);
      // Item 1 is the width, after the height in item 0. The extra 0.01 allows for decimals
      // rounded in the stored text.
      EXPECT_NEAR(size->Value.Items[1].Float, column_width, native_per_px + 0.01);
    }
    // A report without bands measures nothing, so it counts neither as checked nor as unequal.
    if (bands == 0) continue;
    if (all_tops) {
      EXPECT_NEAR(static_cast<Extended>(first_top), page.Margin(TQRPage::TopMargin) * px_per_native,
                  1.0);
    }
    ++checked_files;
    const Extended m[] = {page.Margin(TQRPage::TopMargin), page.Margin(TQRPage::LeftMargin),
                          page.Margin(TQRPage::RightMargin), page.Margin(TQRPage::BottomMargin)};
    // When all four margins are equal, a mix-up of two of them would pass unnoticed. Only files
    // where at least one differs can prove which value is which, and the test insists below on
    // having met some.
    if (!(m[0] == m[1] && m[1] == m[2] && m[2] == m[3])) ++unequal_files;
  }
  // The corpus holds reports with bands and reports with unequal margins: the check measured
  // something.
  EXPECT_GT(checked_files, 0);
  EXPECT_GT(unequal_files, 0);
  std::printf("%d report files checked, %d with unequal margins\n", checked_files, unequal_files);
}

// Loads one band of each kind, checks the properties on the live objects, then saves and looks
// only at which property names were written. Values that were set must appear, and values left at
// their defaults must not.
TEST(BandProperties, ReadAndWrittenWithTheirDefaultsLeftOut) {
  const char* text =
      "object Rep: TQuickRep\r\n"
      "  object Group: TQRGroup\r\n"
      "    ForceNewColumn = True\r\n"
      "    KeepOnOnePage = True\r\n"
      "    LinkBand = Detail\r\n"
      "    ReprintOnNewPage = True\r\n"
      "  end\r\n"
      "  object Detail: TQRBand\r\n"
      "    BandType = rbDetail\r\n"
      "  end\r\n"
      "  object Sub: TQRSubDetail\r\n"
      "    PrintBefore = True\r\n"
      "  end\r\n"
      "  object Loop: TQRLoopBand\r\n"
      "    Master = Owner\r\n"
      "    PrintCount = 3\r\n"
      "    PrintBefore = True\r\n"
      "  end\r\n"
      "  object Loop2: TQRLoopBand\r\n"
      "    Master = Sub\r\n"
      "  end\r\n"
      "  object Gap: TQRStringsBand\r\n"
      "    LinkBand = Detail\r\n"
      "    Master = Owner\r\n"
      "    PrintBefore = True\r\n"
      "    Items.Strings = (\r\n"
      "      'one'\r\n"
      "      'two')\r\n"
      "  end\r\n"
      "end\r\n";
  TOwned<TComponent> root = LoadText(text);
  auto* group = ClassCast<TQRGroup>(root->FindComponent("Group"));
  auto* detail = ClassCast<TQRCustomBand>(root->FindComponent("Detail"));
  auto* sub = ClassCast<TQRSubDetail>(root->FindComponent("Sub"));
  auto* loop = ClassCast<TQRLoopBand>(root->FindComponent("Loop"));
  auto* loop2 = ClassCast<TQRLoopBand>(root->FindComponent("Loop2"));
  // The pointers are used without further checks below, so a null one has to end the test here.
  ASSERT_TRUE(group && detail && sub && loop && loop2);
  EXPECT_TRUE(group->GetForceNewColumn());
  EXPECT_TRUE(group->GetKeepOnOnePage());
  // Group stands before Detail in the text, so its LinkBand names a component that does not exist
  // yet when the line is read. The reference must be settled by the time loading ends.
  EXPECT_EQ(group->GetLinkBand(), detail);
  EXPECT_TRUE(group->GetReprintOnNewPage());
  EXPECT_FALSE(detail->GetForceNewColumn());
  EXPECT_EQ(detail->GetLinkBand(), nullptr);
  EXPECT_TRUE(sub->GetPrintBefore());
  // "Owner" is not the name of any component in the text. As a Master it stands for the report
  // itself, while Loop2 names its sibling Sub.
  EXPECT_EQ(loop->GetMaster(), root.get());
  EXPECT_EQ(loop->GetPrintCount(), 3);
  EXPECT_TRUE(loop->GetPrintBefore());
  EXPECT_EQ(loop2->GetMaster(), sub);
  EXPECT_FALSE(loop2->GetPrintBefore());
  auto* gap = ClassCast<TQRStringsBand>(root->FindComponent("Gap"));
  ASSERT_NE(gap, nullptr);
  EXPECT_EQ(gap->GetLinkBand(), detail);
  EXPECT_EQ(gap->GetMaster(), root.get());
  EXPECT_TRUE(gap->GetPrintBefore());
  // The band repeats once for each string in Items, here 'one' and 'two'.
  EXPECT_EQ(gap->Repeats(), 2);

  const form::TFormObject tree = SaveForm(*root, Classes());
  // Collects the property names saved for one direct child of the report. The size properties are
  // skipped because this test makes no claim about them. An unknown object name gives an empty
  // list, which would satisfy the "not written" checks, so the names passed in must match the
  // text.
  auto names_of = [&](const std::string& object) {
    std::vector<std::string> names;
    for (const auto& c : tree.Children) {
      if (c.Name != object) continue;
      for (const auto& p : c.Properties) {
        if (p.Name != "Size.Values" && p.Name != "Height" && p.Name != "Width") {
          names.push_back(p.Name);
        }
      }
    }
    return names;
  };
  auto has = [](const std::vector<std::string>& names, const char* n) {
    return std::find(names.begin(), names.end(), n) != names.end();
  };
  const std::vector<std::string> g = names_of("Group");
  for (const char* n : {"ForceNewColumn", "KeepOnOnePage", "LinkBand", "ReprintOnNewPage"})
    EXPECT_TRUE(has(g, n)) << n;
  const std::vector<std::string> d = names_of("Detail");
  // Detail set none of these in the text, so writing any of them would add lines to a form that
  // was only loaded and saved.
  for (const char* n : {"ForceNewColumn", "KeepOnOnePage", "LinkBand"})
    EXPECT_FALSE(has(d, n)) << n;
  EXPECT_TRUE(has(names_of("Sub"), "PrintBefore"));
  EXPECT_TRUE(has(names_of("Loop"), "Master"));
  EXPECT_TRUE(has(names_of("Loop"), "PrintBefore"));
  EXPECT_FALSE(has(names_of("Loop2"), "PrintBefore"));
  EXPECT_TRUE(has(names_of("Gap"), "Items.Strings"));
}

// A sheet of labels three across as a designer stores it: A4, margins 60 left, 40 right,
// 50 top, 30 bottom, 50 between columns, each label band 900 high (three a column).
const char* kLabelSheet =
    "object Sheet: TQuickRep\r\n"
    "  DataSet = People\r\n"
    "  Page.Columns = 3\r\n"
    "  Page.Values = (\r\n"
    "    30.0\r\n"
    "    2970.0\r\n"
    "    50.0\r\n"
    "    2100.0\r\n"
    "    60.0\r\n"
    "    40.0\r\n"
    "    50.0)\r\n"
    "  Units = MM\r\n"
    "  object People: TMemDataSet\r\n"
    "  end\r\n"
    "  object Label: TQRBand\r\n"
    "    Left = 23\r\n"
    "    Top = 19\r\n"
    "    Width = 239\r\n"
    "    Height = 340\r\n"
    "    BandType = rbDetail\r\n"
    "    Size.Values = (\r\n"
    "      900.0\r\n"
    "      633.3)\r\n"
    "    object PersonName: TQRDBText\r\n"
    "      Left = 8\r\n"
    "      Top = 8\r\n"
    "      Width = 200\r\n"
    "      Height = 17\r\n"
    "      Size.Values = (\r\n"
    "        45.0\r\n"
    "        20.0\r\n"
    "        20.0\r\n"
    "        500.0)\r\n"
    "      AutoSize = False\r\n"
    "      DataSet = People\r\n"
    "      DataField = 'name'\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n";

// Of the page length, 2970 - 50 - 30 = 2890 is left for labels, which fits three of 900. Three
// columns make nine labels a page, so eleven records need two pages. Records run down a column
// before moving on to the next.
TEST(LabelSheet, AThreeColumnSheetFromAFormFilePrintsLabelsDownEachColumn) {
  TOwned<TComponent> root = LoadText(kLabelSheet);
  auto* people = ClassCast<TMemDataSet>(root->FindComponent("People"));
  // The form text gives People no fields. They are added before the set is opened, and the records
  // after it.
  people->AddField("name", ftString, 40);
  people->Open();
  for (int i = 1; i <= 11; ++i)
    people->AppendRecord({TMemValue(std::string("Person ") + std::to_string(i))});
  TRecordingDocument doc;
  TDocumentPageSink sink(doc);
  TReportRunOptions options;
  // At 254 dots per inch one pixel is a tenth of a millimetre, which is one native unit. The
  // recorded positions can then be compared with page values directly.
  options.DpiX = options.DpiY = 254;
  ASSERT_EQ(ClassCast<TCustomQuickRep>(root.get())->Print(sink, options), 2);  // 9 a page
  const Extended column = (2100 - 60 - 40 - 2 * 50) / 3.0L;
  int seen = 0;
  for (size_t page = 0; page < doc.Pages().size(); ++page) {
    for (const TRecordedOp& op : doc.Pages()[page].ops) {
      if (op.op != "text") continue;
      // "Person " is seven characters long, so the rest is the record's number, and subtracting
      // one makes it count from zero.
      const int n = std::stoi(ToUtf8(op.text).substr(7)) - 1;  // "Person N"
      SCOPED_TRACE(n);
      // The place within the page: on_page / 3 is the column and on_page % 3 the row. Record 6 has
      // n = 5, so it is in column 1, row 2, at x = 60 + 683.3 + 20 = 763.3 and y = 50 + 1800 + 20
      // = 1870. Record 11 has n = 10 and comes second in the first column of the second page.
      const int on_page = n % 9;
      EXPECT_EQ(static_cast<int>(page), n / 9);
      // The text sits 20 in and 20 down from its label's corner, at least where it begins.
      EXPECT_NEAR(op.x, 60 + (on_page / 3) * (column + 50) + 20, 2);
      EXPECT_NEAR(op.y, 50 + (on_page % 3) * 900 + 20, 2);
      ++seen;
    }
  }
  // The loop checks only the texts it meets, so a label that was never printed shows up only in
  // this count.
  EXPECT_EQ(seen, 11);
}

}  // namespace kiv
