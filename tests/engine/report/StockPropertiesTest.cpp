// The published properties of the platform's stock classes that real report files carry
// load strictly and are written back as they were read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/controls/Form.h"
#include "engine/library/Library.h"
#include "engine/persistence/FormLoader.h"
#include "engine/persistence/FormSaver.h"
#include "engine/report/QRBand.h"
#include "engine/report/QRControls.h"
#include "engine/report/QRFilterComponents.h"
#include "engine/report/QuickRep.h"
#include "engine/streaming/FormFile.h"
#include "engine/streaming/FormTreeCompare.h"

namespace kiv {
namespace {

// Every value differs from its default, so that all are written back.
const char* kForm =
    "object Form1: TForm\r\n"
    "  Left = 0\r\n"
    "  Top = 0\r\n"
    "  BorderIcons = [biSystemMenu]\r\n"
    "  Caption = 'Report'\r\n"
    "  ClientHeight = 600\r\n"
    "  ClientWidth = 800\r\n"
    "  HorzScrollBar.Position = 27\r\n"
    "  OldCreateOrder = True\r\n"
    "  PixelsPerInch = 120\r\n"
    "  Position = poScreenCenter\r\n"
    "  Scaled = False\r\n"
    "  TextHeight = 16\r\n"
    "  VertScrollBar.Position = 222\r\n"
    "  OnCreate = FormCreate\r\n"
    "  object QuickRep1: TQuickRep\r\n"
    "    Left = 10\r\n"
    "    Top = 12\r\n"
    "    Width = 794\r\n"
    "    Height = 1123\r\n"
    "    Frame.Color = clRed\r\n"
    "    Frame.DrawTop = True\r\n"
    "    Functions.Strings = (\r\n"
    "      'PAGENUMBER'\r\n"
    "      'COLUMNNUMBER')\r\n"
    "    Functions.DATA = (\r\n"
    "      '0'\r\n"
    "      #39#39)\r\n"
    "    IDReport = 7\r\n"
    "    Page.PaperSize = LetterSmall\r\n"
    "    PrevFormStyle = fsStayOnTop\r\n"
    "    PrevInitialZoom = qrZoomToWidth\r\n"
    "    PreviewInitialState = wsMaximized\r\n"
    "    PrinterSettings.Copies = 2\r\n"
    "    PrinterSettings.Duplex = True\r\n"
    "    PrinterSettings.ExtendedDuplex = 1\r\n"
    "    PrinterSettings.OutputBin = Lower\r\n"
    "    PrinterSettings.UseStandardprinter = True\r\n"
    "    ShowProgress = False\r\n"
    "    SnapToGrid = False\r\n"
    "    OnNeedData = NeedData\r\n"
    "    OnStartPage = StartPage\r\n"
    "    object TitleBand: TQRBand\r\n"
    "      Left = 38\r\n"
    "      Top = 38\r\n"
    "      Width = 718\r\n"
    "      Height = 40\r\n"
    "      BandType = rbPageHeader\r\n"
    "      ExplicitTop = 103\r\n"
    "      PreCaluculateBandHeight = True\r\n"
    "      object Label1: TQRLabel\r\n"
    "        Left = 0\r\n"
    "        Top = 0\r\n"
    "        Width = 200\r\n"
    "        Height = 17\r\n"
    "        AutoSize = False\r\n"
    "        Caption = 'Total'\r\n"
    "        ExportAs = exptNumeric\r\n"
    "        FontSize = 10\r\n"
    "        FullJustify = True\r\n"
    "        MaxBreakChars = 4\r\n"
    "        VerticalAlignment = tlCenter\r\n"
    "        WrapStyle = BreakAnywhere\r\n"
    "        XLColumn = 3\r\n"
    "        XLNumFormat = nfNumber\r\n"
    "        OnPrint = LabelPrint\r\n"
    "      end\r\n"
    "      object Shape1: TQRShape\r\n"
    "        Left = 300\r\n"
    "        Top = 0\r\n"
    "        Width = 50\r\n"
    "        Height = 17\r\n"
    "        RoundFactor = 0.5\r\n"
    "        VertAdjust = 2\r\n"
    "        XLColumn = 1\r\n"
    "      end\r\n"
    "    end\r\n"
    "    object TitleChild: TQRChildBand\r\n"
    "      Left = 38\r\n"
    "      Top = 78\r\n"
    "      Width = 718\r\n"
    "      Height = 20\r\n"
    "      ParentBand = TitleBand\r\n"
    "      PrintOrder = cboBeforeParent\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object QRTextFilter1: TQRTextFilter\r\n"
    "    TextEncoding = UTF8Encoding\r\n"
    "    Left = 40\r\n"
    "    Top = 8\r\n"
    "  end\r\n"
    "  object QRCSVFilter1: TQRCSVFilter\r\n"
    "    Separator = ';'\r\n"
    "    Left = 72\r\n"
    "    Top = 8\r\n"
    "  end\r\n"
    "  object QRPDFFilter1: TQRPDFFilter\r\n"
    "    Left = 104\r\n"
    "    Top = 8\r\n"
    "  end\r\n"
    "end\r\n";

// Searches depth first, the node itself before its children, and returns the first exact match or
// null. The pointer refers into the given tree, so that tree must outlive it.
const form::TFormObject* FindObject(const form::TFormObject& node, const std::string& name) {
  if (node.Name == name) return &node;
  for (const form::TFormObject& c : node.Children) {
    if (const form::TFormObject* f = FindObject(c, name)) return f;
  }
  return nullptr;
}

// Every property that was read is written back with the same value.
void ExpectWrittenBack(const form::TFormObject& read, const form::TFormObject& saved_root) {
  // The search starts at the saved root for each object, so an object saved under a different
  // parent is still found; nesting is not compared.
  const form::TFormObject* saved = FindObject(saved_root, read.Name);
  // A failed ASSERT leaves only this call: the children of a missing object are skipped, while its
  // siblings are still checked by the caller.
  ASSERT_NE(saved, nullptr) << read.Name;
  for (const form::TFormProperty& p : read.Properties) {
    const form::TFormProperty* back = nullptr;
    for (const form::TFormProperty& q : saved->Properties) {
      if (q.Name == p.Name) back = &q;
    }
    if (back == nullptr) {
      // Records the failure and goes on, so one run lists all the properties of this object that
      // were lost.
      ADD_FAILURE() << read.Name << "." << p.Name << " not written back";
      continue;
    }
    // The check runs one way: what was read must come back, but extra properties in the saved
    // object go unnoticed.
    EXPECT_TRUE(form::Equal(back->Value, p.Value)) << read.Name << "." << p.Name;
  }
  for (const form::TFormObject& c : read.Children)
    ExpectWrittenBack(c, saved_root);
}

TEST(StockProperties, RealFilePropertiesLoadStrictlyAndAreWrittenBack) {
  // The name given here is the one that warnings start with; the form itself comes from the
  // string, not from a file.
  const form::TFormObject tree = form::ReadForm(kForm, {"stock.dfm"});
  std::vector<std::string> warnings;
  TFormLoadOptions options;
  // The lambda holds a reference to the list, so the list must live as long as the options are
  // used for loading.
  options.Warn = [&](const std::string& w) { warnings.push_back(w); };
  TOwned<TComponent> root = LoadForm(tree, {"stock.dfm"}, RuntimeClasses(), options);
  // Only the handlers, which live in the application, are missing.
  ASSERT_EQ(warnings.size(), 4u);
  EXPECT_EQ(warnings[0],
            "stock.dfm(15): warning: Form1.OnCreate: handler FormCreate is not registered; "
            "event left empty");

  // The cast gives null both when the name is not found and when the object has another class, so
  // the check below covers both.
  auto* rep = dynamic_cast<TQuickRep*>(root->FindComponent("QuickRep1"));
  ASSERT_NE(rep, nullptr);
  EXPECT_EQ(rep->GetPage()->GetPaperSize(), LetterSmall);
  // The form text gives no page dimensions, only the paper size. Letter is 8.5 by 11 inches, and
  // at 254 units to the inch that is 2159 by 2794.
  EXPECT_EQ(rep->GetPage()->WidthNative(), 2159);
  EXPECT_EQ(rep->GetPage()->LengthNative(), 2794);
  EXPECT_EQ(rep->GetPrinterSettings()->Values.Copies, 2);
  EXPECT_EQ(rep->GetFunctions()->GetCount(), 2);
  // The text has #39#39, two apostrophe characters, so the entry is a string of length two and not
  // an empty one.
  EXPECT_EQ(rep->GetFunctions()->GetData()->Get(1), U"''");
  // The label lies inside a band inside the report, yet the root finds it directly by name.
  auto* label = dynamic_cast<TQRLabel*>(root->FindComponent("Label1"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetVerticalAlignment(), tlCenter);
  EXPECT_TRUE(label->GetFullJustify());
  // The form text has no BreakOnSpaces entry; its wrapping choice comes as WrapStyle =
  // BreakAnywhere.
  EXPECT_FALSE(label->GetBreakOnSpaces());
  // The event stays empty because no handler is registered, but the name is kept. Without it the
  // saver could not write OnPrint back.
  EXPECT_EQ(label->GetEventHandlerName("OnPrint"), "LabelPrint");
  EXPECT_NE(dynamic_cast<TQRCSVFilter*>(root->FindComponent("QRCSVFilter1")), nullptr);

  // Saves from the live components rather than from the tree that was read, so a value survives
  // only if loading really stored it.
  const form::TFormObject saved = SaveForm(*root, RuntimeClasses());
  ExpectWrittenBack(tree, saved);
}

// Kept values at their defaults are not written: a form made in code saves as before.
TEST(StockProperties, KeptValuesAtTheirDefaultsAreNotWritten) {
  TOwned<TForm> owned = MakeOwned<TForm>();
  TForm& form = *owned;
  form.SetName("Form1");
  auto* rep = new TQuickRep(&form);
  rep->SetName("Rep");
  rep->SetParent(&form);
  auto* band = new TQRBand(&form);
  // The form is the owner of each component here, while SetParent builds the nesting: label in
  // band, band in report, report in form.
  band->SetName("Band");
  band->SetParent(rep);
  auto* label = new TQRLabel(&form);
  label->SetName("Label");
  label->SetParent(band);
  (new TQRCSVFilter(&form))->SetName("Csv");
  const form::TFormObject saved = SaveForm(form, RuntimeClasses());
  // Each of these names also stands in the form text above with a value other than its default.
  // Together the two tests pin both sides: written when changed, left out when not.
  const char* const kept[] = {"PixelsPerInch",
                              "TextHeight",
                              "OldCreateOrder",
                              "Scaled",
                              "ExplicitTop",
                              "FontSize",
                              "XLColumn",
                              "ExportAs",
                              "WrapStyle",
                              "SnapToGrid",
                              "IDReport",
                              "TextEncoding",
                              "PreCaluculateBandHeight",
                              "VerticalAlignment"};
  std::vector<const form::TFormObject*> objects = {&saved};
  // Walks the saved tree with the list as a queue. It counts by index because push_back may move
  // the list's storage and invalidate iterators; the stored pointers stay valid, since they point
  // into the saved tree, which does not change.
  for (size_t i = 0; i < objects.size(); ++i) {
    for (const form::TFormObject& c : objects[i]->Children)
      objects.push_back(&c);
    for (const form::TFormProperty& p : objects[i]->Properties) {
      for (const char* k : kept)
        EXPECT_NE(p.Name, k) << objects[i]->Name;
      // rfind with position 0 matches only at the start of the name: PrinterSettings.Copies would
      // give 0 and fail, while a name without the prefix gives npos and passes. This covers whole
      // groups of properties without listing them.
      EXPECT_NE(p.Name.rfind("PrinterSettings.", 0), 0u) << p.Name;
      EXPECT_NE(p.Name.rfind("Functions.", 0), 0u) << p.Name;
      EXPECT_NE(p.Name.rfind("VertScrollBar.", 0), 0u) << p.Name;
    }
  }
}

// Paper sizes of the platform's list set the page; a wide one stays wider than long.
TEST(StockProperties, PaperSizesSetThePage) {
  struct Case {
    TQRPaperSize paper;
    // Both are in tenths of a millimetre, rounded to whole units: Executive is 7.25 inches wide,
    // which is 1841.5 and becomes 1842.
    int width, length;
  };
  const Case cases[] = {{LetterSmall, 2159, 2794}, {A3, 2970, 4200},     {Executive, 1842, 2667},
                        {Env10, 1048, 2413},       {Ledger, 4318, 2794}, {B5, 1820, 2570}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.paper));
    // A new report for each case, so the landscape setting made at the end of one case does not
    // reach the next.
    TOwned<TQuickRep> rep = MakeOwned<TQuickRep>();
    rep->GetPage()->SetPaperSize(c.paper);
    EXPECT_EQ(rep->GetPage()->WidthNative(), c.width);
    EXPECT_EQ(rep->GetPage()->LengthNative(), c.length);
    rep->GetPage()->SetOrientation(poLandscape);
    // Landscape exchanges the two sides rather than picking the longer one as width: A3 becomes
    // 4200 wide, but Ledger, already wider than long, becomes 2794 wide.
    EXPECT_EQ(rep->GetPage()->WidthNative(), c.length);
  }
}

}  // namespace
}  // namespace kiv
