// The shapes as objects: defaults, repainting, the corner-size rules, the symmetry helpers,
// form files (text and binary, with and without an ancestor) and printing in code.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "ShapeTestSupport.h"
#include "controls/KivQRCtl.h"
#include "engine/graphics/Document.h"
#include "engine/library/Library.h"
#include "engine/persistence/FormLoader.h"
#include "engine/persistence/FormSaver.h"
#include "engine/report/DocumentPageSink.h"
#include "engine/report/QRBand.h"
#include "engine/report/QuickRep.h"
#include "engine/streaming/BinaryFormWriter.h"
#include "engine/streaming/FormFile.h"
#include "engine/streaming/TextFormWriter.h"

namespace kiv {
namespace {

// Takes the output of SaveText and SaveBinary alike. The handlers resolve event names such as
// BeforePrint = Veto; forms without events pass none.
TOwned<TComponent> Load(const std::string& bytes, const THandlerRegistry* handlers = nullptr) {
  const form::TFormSource source{"shapes.dfm"};
  TFormLoadOptions options;
  options.Handlers = handlers;
  return LoadForm(form::ReadForm(bytes, source), source, RuntimeClasses(), options);
}

// With an ancestor, the corner entries equal to the ancestor's are left out of the text; without
// one they are written in full.
std::string SaveText(TComponent& root, TComponent* ancestor = nullptr) {
  return form::WriteTextForm(SaveForm(root, RuntimeClasses(), ancestor));
}

std::string SaveBinary(TComponent& root) {
  return form::WriteBinaryForm(SaveForm(root, RuntimeClasses()));
}

template <class T>
T* Find(TComponent& root, const char* name) {
  // A missing name and a wrong class both give null here. The failure is recorded but the test
  // goes on, because a fatal assertion cannot be used in a function that returns a value; callers
  // use the pointer unchecked, so the name must exist in the form.
  auto* c = dynamic_cast<T*>(root.FindComponent(name));
  EXPECT_NE(c, nullptr) << name;
  return c;
}

// Size.Values lists height, left, top and width in native units of 0.1 mm. Box is thus 100 high
// and 200 wide at left 400, top 50. The printing test's expected rectangles are worked out from
// these numbers, so changing one means changing the other.
const char kForm[] = R"(object Report: TQuickRep
  Units = MM
  object Title: TQRBand
    BandType = rbTitle
    Size.Values = (
      300.0
      1900.0)
    object Line: TKivQRLine
      Size.Values = (
        100.0
        100.0
        50.0
        200.0)
    end
    object Box: TKivQRRectangle
      Size.Values = (
        100.0
        400.0
        50.0
        200.0)
    end
    object Oval: TKivQREllipse
      Size.Values = (
        100.0
        700.0
        50.0
        200.0)
    end
  end
end
)";

TEST(Shapes, DefaultsOfTheThreeShapes) {
  TOwned<TKivQRLine> line = MakeOwned<TKivQRLine>();
  TOwned<TKivQRRectangle> rect = MakeOwned<TKivQRRectangle>();
  TOwned<TKivQREllipse> ellipse = MakeOwned<TKivQREllipse>();
  for (TKivQRCustomShape* s :
       {static_cast<TKivQRCustomShape*>(line.get()), static_cast<TKivQRCustomShape*>(rect.get()),
        static_cast<TKivQRCustomShape*>(ellipse.get())}) {
    SCOPED_TRACE(s->ClassName());
    EXPECT_EQ(s->GetWidth(), 65);
    EXPECT_EQ(s->GetHeight(), 65);
    EXPECT_EQ(s->GetPen()->GetColor(), clBlack);
    EXPECT_EQ(s->GetPen()->GetWidth(), 1);
    EXPECT_EQ(s->GetPen()->GetStyle(), psSolid);
    // The control's own brush, in the control's colour.
    EXPECT_EQ(s->GetBrush(), static_cast<TWinControl*>(s)->GetBrush());
    EXPECT_EQ(s->GetBrush()->GetColor(), s->GetColor());
    EXPECT_EQ(s->GetBrush()->GetStyle(), bsSolid);
    s->SetColor(clAqua);
    EXPECT_EQ(s->GetBrush()->GetColor(), clAqua);
  }
  EXPECT_TRUE(line->GetTransparent());
  // One type only, so a default line control prints a single line; ABeforePrintVetoDrawsNothing
  // counts on that.
  EXPECT_EQ(line->GetLineTypes(), LineTypeBit(ltLeft));
  EXPECT_FALSE(ellipse->GetSymmetrical());
  EXPECT_TRUE(rect->GetArcSymmetrical());
  EXPECT_FALSE(rect->GetSymmetrical());
  EXPECT_EQ(rect->GetArcXNative(), 0);
  EXPECT_EQ(rect->GetArcYNative(), 0);
}

// The cases share three controls and run in table order, each starting from the state the previous
// ones left. A "the same ... again" case is only meaningful right after the case that set the
// value: corner width 30 repaints the first time, and setting 30 again must not.
TEST(Shapes, EveryChangeOfPenOrBrushRepaintsAndNothingElseDoes) {
  TOwned<TKivQRLine> line = MakeOwned<TKivQRLine>();
  TOwned<TKivQRRectangle> rect = MakeOwned<TKivQRRectangle>();
  TOwned<TKivQREllipse> ellipse = MakeOwned<TKivQREllipse>();
  TPen red_pen;
  red_pen.SetColor(clRed);
  TBrush hatch;
  hatch.SetStyle(bsCross);
  struct TCase {
    const char* name;
    TControl* control;
    std::function<void()> change;
    bool repaints;
  };
  const TCase cases[] = {
      {"pen colour", rect.get(), [&] { rect->GetPen()->SetColor(clBlue); }, true},
      {"pen width", line.get(), [&] { line->GetPen()->SetWidth(3); }, true},
      {"pen style", ellipse.get(), [&] { ellipse->GetPen()->SetStyle(psDot); }, true},
      {"pen mode", ellipse.get(), [&] { ellipse->GetPen()->SetMode(pmNot); }, true},
      {"pen assigned", rect.get(), [&] { rect->SetPen(&red_pen); }, true},
      {"the same pen again", rect.get(), [&] { rect->SetPen(&red_pen); }, false},
      {"brush colour", rect.get(), [&] { rect->GetBrush()->SetColor(clLime); }, true},
      {"brush style", ellipse.get(), [&] { ellipse->GetBrush()->SetStyle(bsFDiagonal); }, true},
      {"brush assigned", ellipse.get(), [&] { ellipse->SetBrush(&hatch); }, true},
      {"line types", line.get(), [&] { line->SetLineTypes(LineTypeBit(ltTop)); }, true},
      {"the same line types", line.get(), [&] { line->SetLineTypes(LineTypeBit(ltTop)); }, false},
      {"ellipse symmetry", ellipse.get(), [&] { ellipse->SetSymmetrical(true); }, true},
      {"the same ellipse symmetry", ellipse.get(), [&] { ellipse->SetSymmetrical(true); }, false},
      {"rectangle symmetry", rect.get(), [&] { rect->SetSymmetrical(true); }, true},
      {"corner width", rect.get(), [&] { rect->SetArcXNative(30); }, true},
      {"the same corner width", rect.get(), [&] { rect->SetArcXNative(30); }, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = c.control->InvalidateCount();
    c.change();
    // Only a rise in the count is checked, not its size, so one change may invalidate more than
    // once.
    EXPECT_EQ(c.control->InvalidateCount() > before, c.repaints);
  }
}

TEST(Rectangle, CornerSizesKeepTheirSymmetryRules) {
  struct TCase {
    const char* name;
    bool arc_symmetrical;
    std::function<void(TKivQRRectangle&)> act;
    // The native corner width and height expected after act.
    Extended x, y;
  };
  const TCase cases[] = {
      {"setting the width sets the height", true, [](auto& r) { r.SetArcXNative(30); }, 30, 30},
      {"setting the height sets the width", true, [](auto& r) { r.SetArcYNative(12); }, 12, 12},
      {"apart without symmetry", false,
       [](auto& r) {
         // Without symmetry each setter leaves the other size alone, giving 30 and 12.
         r.SetArcXNative(30);
         r.SetArcYNative(12);
       },
       30, 12},
      {"turning symmetry on: the width wins", false,
       [](auto& r) {
         r.SetArcXNative(30);
         r.SetArcYNative(12);
         // The sizes are 30 and 12 up to here; switching symmetry on copies the width over the
         // height, giving 30 and 30.
         r.SetArcSymmetrical(true);
       },
       30, 30},
      {"turning symmetry off changes neither", true,
       [](auto& r) {
         r.SetArcXNative(30);
         // Symmetry has already made both sizes 30. Switching it off keeps them, and the 5 that
         // follows then reaches the height alone.
         r.SetArcSymmetrical(false);
         r.SetArcYNative(5);
       },
       30, 5},
      {"a negative width is 0", false, [](auto& r) { r.SetArcXNative(-4); }, 0, 0},
      {"a negative height after a positive one is 0", false,
       [](auto& r) {
         // Starting from 20 shows that -1 really resets the height, since a new rectangle already
         // has 0.
         r.SetArcYNative(20);
         r.SetArcYNative(-1);
       },
       0, 0},
      {"not a number is 0", true, [](auto& r) { r.SetArcXNative(std::nanl("")); }, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TOwned<TKivQRRectangle> r = MakeOwned<TKivQRRectangle>();
    // Must come before act: a new rectangle starts with symmetric corners, so the cases without
    // symmetry would otherwise have their two sizes tied together.
    r->SetArcSymmetrical(c.arc_symmetrical);
    c.act(*r);
    EXPECT_EQ(r->GetArcXNative(), c.x);
    EXPECT_EQ(r->GetArcYNative(), c.y);
  }
}

TEST(Rectangle, CornerSizesAreShownInTheControlsUnits) {
  TOwned<TComponent> root = Load(kForm);
  auto* box = Find<TKivQRRectangle>(*root, "Box");
  ASSERT_EQ(box->GetSize()->GetUnits(), MM);
  // 5 mm is 50 native units, and symmetry, still on, gives the height the same value.
  box->SetArcX(5);
  EXPECT_EQ(box->GetArcXNative(), 50);
  EXPECT_EQ(box->GetArcYNative(), 50);
  // The negative height becomes 0, and symmetry carries that to the width.
  box->SetArcY(-2);
  EXPECT_EQ(box->GetArcXNative(), 0);
  // Needed so that the height set in inches below leaves the width at 0.
  box->SetArcSymmetrical(false);
  box->GetSize()->SetUnits(Inches);
  box->SetArcY(0.5L);
  // Half an inch is 12.7 mm, or 127 native units. The comparison allows a tolerance because the
  // conversion is done in floating point.
  EXPECT_NEAR(static_cast<double>(box->GetArcYNative()), 127, 1e-9);
  EXPECT_NEAR(static_cast<double>(box->GetArcY()), 0.5, 1e-12);
  EXPECT_EQ(box->GetArcX(), 0);
}

TEST(SymmetryHelpers, SquaresCentredInRectangles) {
  struct TCase {
    const char* name;
    // Input and expected result of the integer helper; fin and fout are the same for the
    // floating-point one.
    TRect in, out;
    TkzFloatRect fin, fout;
  };
  // The longer side shrinks to the shorter, centred. For (0, 0, 99, 49) the difference is 50, so
  // left moves by 25, and right is 25 + 49 - 1 = 73. The integer helper takes that one off the far
  // edge only when it changes the rectangle; a square stays as it is. The floating-point helper
  // takes nothing off and keeps halves: heights 20 to 61 at width 20 give 30.5 to 50.5. In the
  // last case the width is 4,000,000,000, more than a 32-bit int holds.
  const TCase cases[] = {
      {"wide: the designer's worked case", Rect(0, 0, 99, 49), Rect(25, 0, 73, 49),
       FloatRect(0, 0, 200, 100), FloatRect(50, 0, 150, 100)},
      {"tall", Rect(10, 20, 30, 61), Rect(10, 30, 30, 49), FloatRect(10, 20, 30, 61),
       FloatRect(10, 30.5L, 30, 50.5L)},
      {"odd difference rounds down", Rect(0, 0, 10, 7), Rect(1, 0, 7, 7), FloatRect(0, 0, 10, 7),
       FloatRect(1.5L, 0, 8.5L, 7)},
      {"a square stays", Rect(3, 4, 13, 14), Rect(3, 4, 13, 14), FloatRect(3, 4, 13, 14),
       FloatRect(3, 4, 13, 14)},
      {"far off the page", Rect(-2000000000, 0, 2000000000, 10), Rect(-5, 0, 4, 10),
       FloatRect(-2e9L, 0, 2e9L, 10), FloatRect(-5, 0, 5, 10)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both helpers change their argument in place, so they work on copies of the constant case.
    TRect r = c.in;
    MakeSymmRect(r);
    EXPECT_EQ(r, c.out);
    TkzFloatRect f = c.fin;
    MakeSymmFloatRect(f);
    EXPECT_EQ(f, c.fout);
  }
}

TEST(ShapeForms, LineTypesAreTheSetInTextAndBinaryFiles) {
  struct TCase {
    TKivQRLineTypes types;
    const char* text;  // nullptr: not written (the default)
  };
  // The empty set has to be written out: a missing entry stands for the default, ltLeft, so
  // leaving it out would bring the left line back on loading.
  const TCase cases[] = {
      {LineTypeBit(ltLeft), nullptr},
      {0, "LineTypes = []"},
      {LineTypeBit(ltTop) | LineTypeBit(ltDiagonalRising), "LineTypes = [ltTop, ltDiagonalRising]"},
      {kAllLineTypes,
       "LineTypes = [ltLeft, ltRight, ltTop, ltBottom, ltDiagonalFalling, ltDiagonalRising]"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "default");
    TOwned<TComponent> root = Load(kForm);
    Find<TKivQRLine>(*root, "Line")->SetLineTypes(c.types);
    const std::string text = SaveText(*root);
    if (c.text != nullptr) {
      EXPECT_NE(text.find(c.text), std::string::npos) << text;
    } else {
      EXPECT_EQ(text.find("LineTypes"), std::string::npos) << text;
    }
    // Both formats must restore the set, including the default case, where the text has no entry
    // to read.
    for (const std::string& bytes : {text, SaveBinary(*root)}) {
      TOwned<TComponent> again = Load(bytes);
      EXPECT_EQ(Find<TKivQRLine>(*again, "Line")->GetLineTypes(), c.types);
    }
  }
  // The set is one byte, bit k for ordinal k: bits past the six types are dropped.
  TOwned<TKivQRLine> line = MakeOwned<TKivQRLine>();
  // 0xC0 sets bits 6 and 7, the two just above the six types in bits 0 to 5; only ltBottom may
  // survive.
  line->SetLineTypes(0xC0 | LineTypeBit(ltBottom));
  EXPECT_EQ(line->GetLineTypes(), LineTypeBit(ltBottom));
}

TEST(ShapeForms, PenBrushAndCornersRoundTrip) {
  TOwned<TComponent> root = Load(kForm);
  auto* box = Find<TKivQRRectangle>(*root, "Box");
  // Has to precede the sizes: with symmetry on, setting the height to 25 would also overwrite the
  // width of 40.
  box->SetArcSymmetrical(false);
  box->SetArcXNative(40);
  box->SetArcYNative(25);
  box->SetSymmetrical(true);
  box->GetPen()->SetStyle(psDashDot);
  box->GetPen()->SetWidth(3);
  box->GetBrush()->SetColor(clTeal);
  box->GetBrush()->SetStyle(bsBDiagonal);
  auto* oval = Find<TKivQREllipse>(*root, "Oval");
  oval->SetSymmetrical(true);
  oval->GetPen()->SetStyle(psClear);
  oval->GetBrush()->SetStyle(bsClear);
  const std::string text = SaveText(*root);
  // The defined entries follow the published properties.
  EXPECT_LT(text.find("Brush.Style = bsBDiagonal"), text.find("ArcXNative = 40.0")) << text;
  EXPECT_LT(text.find("ArcXNative = 40.0"), text.find("ArcYNative = 25.0")) << text;
  // ArcX is the width converted to the control's current units and is not stored. The space before
  // the equals sign keeps this search from matching ArcXNative.
  EXPECT_EQ(text.find("ArcX ="), std::string::npos) << text;
  for (const std::string& bytes : {text, SaveBinary(*root)}) {
    TOwned<TComponent> again = Load(bytes);
    auto* b = Find<TKivQRRectangle>(*again, "Box");
    EXPECT_FALSE(b->GetArcSymmetrical());
    EXPECT_EQ(b->GetArcXNative(), 40);
    EXPECT_EQ(b->GetArcYNative(), 25);
    EXPECT_TRUE(b->GetSymmetrical());
    EXPECT_EQ(b->GetPen()->GetStyle(), psDashDot);
    EXPECT_EQ(b->GetPen()->GetWidth(), 3);
    EXPECT_EQ(b->GetBrush()->GetColor(), clTeal);
    EXPECT_EQ(b->GetBrush()->GetStyle(), bsBDiagonal);
    auto* o = Find<TKivQREllipse>(*again, "Oval");
    EXPECT_TRUE(o->GetSymmetrical());
    EXPECT_EQ(o->GetPen()->GetStyle(), psClear);
    EXPECT_EQ(o->GetBrush()->GetStyle(), bsClear);
  }
}

// Without an ancestor both corner sizes are written even when they are 0, the value a new
// rectangle has. With an ancestor each one is compared separately, so a size appears only where
// the heir departs from it.
TEST(ShapeForms, CornerEntriesAreWrittenWithoutAnAncestorAndWhereTheyDifferFromIt) {
  TOwned<TComponent> root = Load(kForm);
  const std::string plain = SaveText(*root);
  EXPECT_NE(plain.find("ArcXNative = 0.0"), std::string::npos) << plain;
  EXPECT_NE(plain.find("ArcYNative = 0.0"), std::string::npos) << plain;

  // Ancestor and heir are separate objects loaded from the same text, so they start out equal and
  // the first comparison finds no corner entry to write.
  TOwned<TComponent> ancestor = Load(plain);
  TOwned<TComponent> heir = Load(plain);
  EXPECT_EQ(SaveText(*heir, ancestor.get()).find("ArcXNative"), std::string::npos);
  auto* box = Find<TKivQRRectangle>(*heir, "Box");
  // Keeps the width at the ancestor's 0, so that only the height of 15 and the symmetry flag
  // differ.
  box->SetArcSymmetrical(false);
  box->SetArcYNative(15);
  const std::string differs = SaveText(*heir, ancestor.get());
  EXPECT_EQ(differs.find("ArcXNative"), std::string::npos) << differs;
  EXPECT_NE(differs.find("ArcYNative = 15.0"), std::string::npos) << differs;
  EXPECT_NE(differs.find("ArcSymmetrical = False"), std::string::npos) << differs;
}

// A report loaded from a form and printed in code onto a recording document.
struct TPrinted {
  explicit TPrinted(const std::string& form, const THandlerRegistry* handlers = nullptr)
      : root(Load(form, handlers)) {}
  // Prints at the given resolutions, stores the page count in pages and returns the ops. The
  // document lives only for this call, so its dump is read into plain values before returning.
  // Shape properties must be set through root beforehand.
  std::vector<test::TDumpOp> Run(int dpi_x, int dpi_y) {
    TRecordingDocument doc;
    TDocumentPageSink sink(doc);
    TReportRunOptions options;
    options.DpiX = dpi_x;
    options.DpiY = dpi_y;
    // The cast is unchecked: the form's root has to be a report.
    pages = static_cast<TCustomQuickRep*>(root.get())->Print(sink, options);
    return test::DumpOps(doc.Json());
  }
  TOwned<TComponent> root;
  int pages = 0;
};

TEST(ShapePrinting, SymmetricalIsSquareOnPaperWhateverTheTwoResolutions) {
  TPrinted p(kForm);
  Find<TKivQREllipse>(*p.root, "Oval")->SetSymmetrical(true);
  Find<TKivQRRectangle>(*p.root, "Box")->SetSymmetrical(true);
  // 254 x 508 dpi: one native unit is one pixel across and two down. The data rectangles are
  // (500, 150, 700, 250) and (800, 150, 1000, 250) native; their squares are 100 native wide.
  const std::vector<test::TDumpOp> ops = p.Run(254, 508);
  ASSERT_EQ(p.pages, 1);
  const auto ellipses = test::OpsOf(ops, "ellipse", "#ffffff");
  ASSERT_EQ(ellipses.size(), 1u);
  // The oval's data rectangle is 200 by 100 native, so 50 comes off each side: 850 to 950 across.
  // Down the page 150 to 250 doubles to 300 to 500. The result is 100 by 200 pixels, which is
  // square on paper at 254 by 508 dpi.
  EXPECT_EQ(ellipses[0].rect, Rect(850, 300, 950, 500));
  const auto boxes = test::OpsOf(ops, "round_rect", "#ffffff");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rect, Rect(550, 300, 650, 500));
}

TEST(ShapePrinting, ABeforePrintVetoDrawsNothing) {
  THandlerRegistry handlers;
  int calls = 0;
  // Registered under the name that the edited form below gives to BeforePrint; clearing the bool
  // is the veto.
  handlers.Add("Veto", std::function<void(TkzQRPrintable*, bool&)>([&](TkzQRPrintable*, bool& p) {
                 ++calls;
                 p = false;
               }));
  std::string form = kForm;
  for (const char* name : {"Line: TKivQRLine", "Box: TKivQRRectangle", "Oval: TKivQREllipse"}) {
    const size_t at = form.find(name);
    ASSERT_NE(at, std::string::npos);
    // Just past the end of the object's header line, so the inserted property lands inside that
    // object, ahead of its Size.Values.
    const size_t end = form.find("\n", at) + 1;
    form.insert(end, "      BeforePrint = Veto\n");
  }
  TPrinted p(form, &handlers);
  const std::vector<test::TDumpOp> ops = p.Run(254, 254);
  // The veto stops the shapes, not the report: the page still comes out, and the handler runs once
  // for each of the three shapes.
  EXPECT_EQ(p.pages, 1);
  EXPECT_EQ(calls, 3);
  for (const test::TDumpOp& op : ops) {
    // Clipping ops may still be recorded, as they put nothing on the page.
    EXPECT_TRUE(op.op == "clip") << op.op;
  }
  // Without the handler the same report draws all three.
  TPrinted q(kForm);
  const std::vector<test::TDumpOp> drawn = q.Run(254, 254);
  // A line op is matched by its pen colour, the two shapes by their brush colour, hence black here
  // and white below.
  EXPECT_EQ(test::OpsOf(drawn, "line", "#000000").size(), 1u);
  EXPECT_EQ(test::OpsOf(drawn, "round_rect", "#ffffff").size(), 1u);
  EXPECT_EQ(test::OpsOf(drawn, "ellipse", "#ffffff").size(), 1u);
}

}  // namespace
}  // namespace kiv
