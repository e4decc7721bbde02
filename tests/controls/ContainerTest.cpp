// Containers: children from a form file, the background and its strips, dependency order,
// growth passed up to the band and continuation over page breaks with only the unfinished
// children.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContainerTestSupport.h"
#include "engine/persistence/FormLoader.h"
#include "engine/streaming/FormFile.h"

namespace kiv {
namespace {

using test::AddAt;
using test::FillsIn;
using test::OpLines;
using test::PageOrigin;
using test::TGrowProbe;
using test::TTextReport;

std::string R(int l, int t, int r, int b) {
  return std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," +
         std::to_string(b);
}

TEST(Container, DefaultsAcceptChildrenAndAreTransparent) {
  TOwned<TKivQRContainer> c = MakeOwned<TKivQRContainer>();
  EXPECT_NE(c->GetControlStyle() & csAcceptsControls, 0u);
  EXPECT_TRUE(c->GetTransparent());
  EXPECT_EQ(c->GetWidth(), 185);
  EXPECT_EQ(c->GetHeight(), 41);
  EXPECT_FALSE(c->GetAutoStretch());
  auto* child = new TKivQRText(c.get());
  child->SetParent(c.get());
  EXPECT_EQ(child->GetParent(), c.get());
  // The container stretches whenever a child does.
  child->SetAutoStretch(true);
  EXPECT_TRUE(c->GetAutoStretch());
}

// A red container at (100, 10) in a title band, 300 x 50, with a grow probe inside.
struct TStripCase {
  const char* name;
  bool transparent;
  bool print_background;
  Extended down, left, right;
  // The red fills relative to the page origin, in order.
  std::vector<std::string> (*expected)(int x, int y);
};

const TStripCase kStripCases[] = {
    {"transparent paints nothing", true, true, 30, 0, 0,
     [](int, int) { return std::vector<std::string>{}; }},
    {"opaque grown down by 30: design rectangle, then one 30-high strip", false, true, 30, 0, 0,
     [](int x, int y) {
       return std::vector<std::string>{R(x + 100, y + 10, x + 400, y + 60),
                                       R(x + 100, y + 60, x + 400, y + 90)};
     }},
    {"opaque grown left by 20: the strip at the left", false, true, 0, 20, 0,
     [](int x, int y) {
       return std::vector<std::string>{R(x + 100, y + 10, x + 400, y + 60),
                                       R(x + 80, y + 10, x + 100, y + 60)};
     }},
    {"opaque grown right by 20: the strip at the right", false, true, 0, 0, 20,
     [](int x, int y) {
       return std::vector<std::string>{R(x + 100, y + 10, x + 400, y + 60),
                                       R(x + 400, y + 10, x + 420, y + 60)};
     }},
    {"no background fill in the report: nothing", false, false, 30, 20, 20,
     [](int, int) { return std::vector<std::string>{}; }},
};

TEST(Container, BackgroundAndStrips) {
  for (const TStripCase& c : kStripCases) {
    SCOPED_TRACE(c.name);
    TTextReport r;
    r.report->SetPrintBackground(c.print_background);
    TQRBand* band = r.AddBand(rbTitle, 200);
    auto* box = AddAt<TKivQRContainer>(r, band, 100, 10, 300, 50);
    box->SetColor(clRed);
    box->SetTransparent(c.transparent);
    box->SetAutoSize(c.left > 0 || c.right > 0);
    auto* probe = AddAt<TGrowProbe>(r, box, 20, 0, 100, 50);
    probe->Marker = clBlue;
    probe->GrowDown = c.down;
    probe->GrowLeft = c.left;
    probe->GrowRight = c.right;
    if (c.left > 0 || c.right > 0) {
      // The probe's left edge touches the container's, so growth at the left reaches it.
      probe->GetSize()->SetNative(1, 0);
      probe->SetAutoSize(true);
    }
    probe->SetAutoStretch(c.down > 0);
    ASSERT_EQ(r.Run(), 1);
    const TPoint o = PageOrigin(r);
    EXPECT_EQ(FillsIn(r, 1, clRed), c.expected(o.X, o.Y));
    // The background comes before the child's output; the strip after the growth.
    const std::vector<std::string> ops = OpLines(r, 1);
    if (!c.transparent && c.print_background) {
      const std::string red = test::ColorText(clRed), blue = test::ColorText(clBlue);
      size_t first_red = ops.size(), first_blue = ops.size();
      for (size_t i = 0; i < ops.size(); ++i) {
        if (first_red == ops.size() && ops[i].find(red) != std::string::npos) first_red = i;
        if (first_blue == ops.size() && ops[i].find(blue) != std::string::npos) first_blue = i;
      }
      EXPECT_LT(first_red, first_blue);
    }
  }
}

TEST(Container, GrowthReachesTheBand) {
  TTextReport r;
  TQRBand* title = r.AddBand(rbTitle, 60);
  auto* box = AddAt<TKivQRContainer>(r, title, 0, 0, 300, 50);
  auto* text = r.Add<TKivQRText>(box, 0, 0, 50, 10);
  text->SetCaption(U"aaaa bbbb cccc dddd eeee ffff gggg");  // seven lines of 10
  text->SetAutoStretch(true);
  TQRBand* after = r.AddBand(rbDetail, 20);
  auto* mark = r.Add<TKivQRText>(after, 0, 0, 100, 10);
  mark->SetCaption(U"after");
  ASSERT_EQ(r.Run(), 1);
  const auto texts = r.Texts();
  ASSERT_EQ(texts.size(), 8u);
  // The text grows 60 past its design bottom; room below it inside the container and the band
  // is not counted, so each level grows by the same 60: the band ends at 120.
  EXPECT_EQ(texts.back().text, "after");
  EXPECT_EQ(texts.back().y - texts.front().y, 120);
}

TEST(Container, ChildrenPrintInDependencyOrder) {
  TTextReport r;
  TQRBand* band = r.AddBand(rbTitle, 200);
  auto* box = AddAt<TKivQRContainer>(r, band, 0, 0, 300, 50);
  // Made first, but anchored below the stretching text made after it.
  auto* below = r.Add<TKivQRText>(box, 0, 20, 100, 10);
  below->SetCaption(U"below");
  auto* text = r.Add<TKivQRText>(box, 0, 0, 50, 10);
  text->SetCaption(U"aaaa bbbb cccc");
  text->SetAutoStretch(true);
  below->GetAnchorTop()->SetEdge(edBottom);
  below->GetAnchorTop()->SetToControl(text);
  ASSERT_EQ(r.Run(), 1);
  EXPECT_EQ(r.TextLine(), "aaaa|bbbb|cccc|below");
  const auto texts = r.Texts();
  // Ten below the text's design bottom, which ended 20 lower.
  EXPECT_EQ(texts[3].y - texts[0].y, 40);
}

TEST(Container, ContinuesWithOnlyTheUnfinishedChildren) {
  TTextReport r;
  const int area = static_cast<int>(r.report->GetPage()->LengthNative() -
                                    r.report->GetPage()->Margin(TQRPage::TopMargin) -
                                    r.report->GetPage()->Margin(TQRPage::BottomMargin));
  r.AddBand(rbTitle, area - 30);
  TQRBand* band = r.AddBand(rbDetail, 20);
  auto* box = AddAt<TKivQRContainer>(r, band, 0, 0, 300, 20);
  auto* fixed = r.Add<TKivQRText>(box, 0, 0, 100, 10);
  fixed->SetCaption(U"fixed");
  auto* text = r.Add<TKivQRText>(box, 100, 0, 50, 10);
  text->SetCaption(U"l1 l2 l3 l4 l5 l6");
  text->SetAutoStretch(true);
  ASSERT_EQ(r.Run(), 2);
  std::string page1, page2;
  for (const auto& t : r.Texts())
    (t.page == 1 ? page1 : page2) += t.text + " ";
  // Every line once; the finished sibling does not print again on the continued page.
  EXPECT_EQ(page1 + page2, "l1 l2 l3 l4 fixed l5 l6 ");
  EXPECT_EQ(page2.find("fixed"), std::string::npos);
  EXPECT_EQ(page2.rfind("l5", 0), 0u);
}

TEST(Container, ChildrenFromAFormFile) {
  const std::string dfm = R"(object Report: TQuickRep
  object Title: TQRBand
    Left = 0
    Top = 0
    Width = 700
    Height = 100
    BandType = rbTitle
    object Box: TKivQRContainer
      Left = 10
      Top = 10
      Width = 300
      Height = 50
      Color = clRed
      ParentColor = False
      Transparent = False
      object Inner: TKivQRText
        Left = 5
        Top = 5
        Width = 100
        Height = 17
        Lines.Strings = (
          'inside')
      end
    end
  end
end
)";
  const form::TFormSource source{"box.dfm"};
  TOwned<TComponent> root = LoadForm(form::ReadForm(dfm, source), source, test::TextClasses());
  auto* box = ClassCast<TKivQRContainer>(root->FindComponent("Box"));
  auto* inner = ClassCast<TKivQRText>(root->FindComponent("Inner"));
  ASSERT_NE(box, nullptr);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->GetParent(), box);
  EXPECT_FALSE(box->GetTransparent());
  EXPECT_EQ(box->GetColor(), clRed);
}

}  // namespace
}  // namespace kiv
