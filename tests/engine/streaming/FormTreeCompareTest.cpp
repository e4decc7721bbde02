/*
 * Checks how two form trees are compared: which differences count, how they are described and what
 * the options relax. The first test makes one change at a time to a sample tree and expects an
 * exact message; the second makes changes that must not count. FirstDifference, Equal and
 * operator== are tested side by side because they have to agree. A new field in the tree needs a
 * row in the first test or, if it must be ignored, a line in the second.
 */
#include "engine/streaming/FormTreeCompare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "tests/engine/streaming/FormTestSupport.h"

namespace kiv::form {
namespace {

using namespace test;

// Holds one of each thing the cases below change, and they reach it by position. In the panel,
// property 0 is Left, 1 Caption, 2 Ratio, 3 Items and 4 List; within List, item 1 is the set and
// item 2 the binary. Reordering anything here breaks those cases.
TFormObject Sample() {
  TFormObject panel =
      Obj("Panel1", "TPanel",
          {Prop("Left", IntV(1)), Prop("Caption", StrV(U"abc")), Prop("Ratio", FloatV(0.1L)),
           Prop("Items", CollV({Item({Prop("W", IntV(2))}, 4)})),
           Prop("List", ListV({IntV(1), SetV({"a"}), BinV({1, 2})}))});
  panel.ChildPos = 3;
  return Obj("Form1", "TForm1", {Prop("Tag", IntV(5))}, {panel});
}

TEST(FormTreeCompare, EachDifferenceIsFoundAndNamed) {
  struct Case {
    const char* name;
    std::function<void(TFormObject&)> change;
    const char* difference;
  };
  // A message is the path down to the first difference, then the first tree's value "vs" the
  // second's. The path uses the first tree's names, so the renamed child shows up as "object P:
  // TPanel". When the counts differ, the message gives both and names the first entry without a
  // partner, whichever tree it is in.
  const Case cases[] = {
      {"kind", [](TFormObject& o) { o.Kind = TObjectKind::Inline; },
       "object Form1: TForm1: kind inline vs object"},
      {"name", [](TFormObject& o) { o.Children[0].Name = "P"; },
       "object Form1: TForm1: object P: TPanel: name 'P' vs 'Panel1'"},
      {"class", [](TFormObject& o) { o.ClassName = "TX"; }, "object Form1: TX: class TX vs TForm1"},
      {"child position", [](TFormObject& o) { o.Children[0].ChildPos.reset(); },
       "object Form1: TForm1: object Panel1: TPanel: child position none vs 3"},
      {"property name", [](TFormObject& o) { o.Properties[0].Name = "Tog"; },
       "object Form1: TForm1: property 0 Tog vs Tag"},
      {"integer", [](TFormObject& o) { o.Children[0].Properties[0].Value.Int = 9; },
       "object Form1: TForm1: object Panel1: TPanel: property Left: integer 9 vs 1"},
      {"type", [](TFormObject& o) { o.Properties[0].Value = StrV(U"5"); },
       "object Form1: TForm1: property Tag: type string vs integer"},
      {"string", [](TFormObject& o) { o.Children[0].Properties[1].Value.Str = U"abd"; },
       "object Form1: TForm1: object Panel1: TPanel: property Caption: string 'abd' vs 'abc'"},
      {"string kind",
       [](TFormObject& o) { o.Children[0].Properties[1].Value.StringKind = TStringKind::Wide; },
       "object Form1: TForm1: object Panel1: TPanel: property Caption: string kind wide vs short"},
      {"float kind",
       [](TFormObject& o) { o.Children[0].Properties[2].Value.FloatKind = TFloatKind::Double; },
       "object Form1: TForm1: object Panel1: TPanel: property Ratio: float 0.1f vs "
       "0.100000000000000000"},
      {"float value", [](TFormObject& o) { o.Children[0].Properties[2].Value.Float = 0.2L; },
       "object Form1: TForm1: object Panel1: TPanel: property Ratio: float 0.200000000000000000 vs "
       "0.100000000000000000 (exact values differ)"},
      {"collection index",
       [](TFormObject& o) { o.Children[0].Properties[3].Value.CollectionItems[0].Index = 5; },
       "object Form1: TForm1: object Panel1: TPanel: property Items: item 0: order index 5 vs 4"},
      {"collection item property",
       [](TFormObject& o) {
         o.Children[0].Properties[3].Value.CollectionItems[0].Properties[0].Value.Int = 3;
       },
       "object Form1: TForm1: object Panel1: TPanel: property Items: item 0: property W: integer 3 "
       "vs 2"},
      {"list item",
       [](TFormObject& o) { o.Children[0].Properties[4].Value.Items[1].SetItems = {"b"}; },
       "object Form1: TForm1: object Panel1: TPanel: property List: item 1: set [b] vs [a]"},
      {"binary", [](TFormObject& o) { o.Children[0].Properties[4].Value.Items[2].Bytes[1] = 7; },
       "object Form1: TForm1: object Panel1: TPanel: property List: item 2: binary byte 1 7 vs 2"},
      {"list length", [](TFormObject& o) { o.Children[0].Properties[4].Value.Items.pop_back(); },
       "object Form1: TForm1: object Panel1: TPanel: property List: list length 2 vs 3"},
      {"extra property", [](TFormObject& o) { o.Properties.push_back(Prop("More", NilV())); },
       "object Form1: TForm1: property count 2 vs 1 (first unmatched: More)"},
      {"missing child", [](TFormObject& o) { o.Children.clear(); },
       "object Form1: TForm1: child count 0 vs 1 (first unmatched: object Panel1: TPanel)"},
  };
  const TFormObject base = Sample();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh tree for each case keeps one change from leaking into the next.
    TFormObject changed = Sample();
    c.change(changed);
    // The changed tree goes first; swapping the arguments would turn round both sides of the
    // expected messages.
    EXPECT_EQ(FirstDifference(changed, base), c.difference);
    EXPECT_FALSE(Equal(changed, base));
    EXPECT_FALSE(changed == base);
  }
}

TEST(FormTreeCompare, LinesNeverCountAndOptionsRelaxKindsAndFloats) {
  TFormObject a = Sample();
  TFormObject b = Sample();
  // Line numbers are set on an object, a property, a value, a collection item and a list item,
  // since each carries its own.
  b.Line = 7;
  b.Properties[0].Line = 8;
  b.Properties[0].Value.Line = 9;
  b.Children[0].Properties[3].Value.CollectionItems[0].Line = 10;
  b.Children[0].Properties[4].Value.Items[0].Line = 11;
  EXPECT_EQ(FirstDifference(a, b), "");
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a.Properties[0] == b.Properties[0]);
  EXPECT_TRUE(a.Children[0].Properties[3].Value.CollectionItems[0] ==
              b.Children[0].Properties[3].Value.CollectionItems[0]);

  // Fields that do not belong to the value's type are ignored.
  TFormValue x = IntV(3);
  TFormValue y = IntV(3);
  // The type is still Integer, so only Int may decide.
  y.Str = U"leftover";
  y.Float = 2;
  EXPECT_TRUE(x == y);

  TFormValue s1 = StrV(U"abc", TStringKind::Short);
  TFormValue s2 = StrV(U"abc", TStringKind::Utf8);
  EXPECT_FALSE(Equal(s1, s2));
  // The first flag makes the comparison ignore the string kind; the text itself still has to
  // match.
  EXPECT_TRUE(Equal(s1, s2, {true, false}));

  // Values that the text writer writes alike.
  TFormValue f1 = FloatV(0.1L);
  // The neighbour of 0.1L is about 7E-21 away, so with 18 decimals both are written
  // 0.100000000000000000.
  TFormValue f2 = FloatV(std::nextafter(0.1L, 1.0L));
  EXPECT_FALSE(Equal(f1, f2));
  EXPECT_TRUE(Equal(f1, f2, kTextRoundTrip));
  // Still unequal under the relaxed options: the kind is part of the written text, where a Double
  // ends in 'f'.
  EXPECT_FALSE(Equal(FloatV(0.1L), FloatV(0.1L, TFloatKind::Double), kTextRoundTrip));
  // The comparison departs from == on floats in two ways: zeros of different sign differ, and NaN
  // equals NaN. Otherwise a tree holding a NaN would not even equal itself.
  EXPECT_FALSE(Equal(FloatV(0.0L), FloatV(-0.0L)));
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  EXPECT_TRUE(Equal(FloatV(nan), FloatV(nan)));
  EXPECT_TRUE(Equal(FloatV(nan), FloatV(nan), kTextRoundTrip));
}

}  // namespace
}  // namespace kiv::form
