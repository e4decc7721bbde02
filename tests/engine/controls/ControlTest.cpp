/*
 * Tests TWinControl and its handling of children: order, parenting rules, fonts, text messages,
 * bounds and window handles. The probes hook in through message handlers: TPanelProbe records or
 * counts a message and passes it on, while TLinesProbe answers the text messages itself. A
 * control's owner, given to its constructor, is separate from its parent, set by SetParent;
 * several tests depend on the two being different.
 */
#include "engine/controls/WinControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiv {
namespace {

struct ControlChange {
  TControl* control;
  bool inserting;
  // Child count at the moment of the message, which shows whether the child was in the list by
  // then.
  int count_when_told;
};

class TPanelProbe : public TWinControl {
  KIV_CLASS(TPanelProbe, TWinControl)
 public:
  explicit TPanelProbe(TComponent* owner) : TWinControl(owner) {
    // Without this style SetParent refuses the panel as a parent with EInvalidOperation, as the
    // plain TWinControl below shows.
    SetControlStyle(GetControlStyle() | csAcceptsControls);
  }
  std::vector<ControlChange> changes;
  int font_changes = 0;
  int sizes = 0;
  // Like the other two handlers, records first and then passes the message on, so the probe adds
  // bookkeeping without taking away what the base class does with it.
  void CMControlChange(TMessage& m) {
    changes.push_back({ControlChangeControl(m), ControlChangeInserting(m), ControlCount()});
    DispatchInherited(StaticClass(), m);
  }
  void CMFontChanged(TMessage& m) {
    ++font_changes;
    DispatchInherited(StaticClass(), m);
  }
  void WMSize(TMessage& m) {
    ++sizes;
    DispatchInherited(StaticClass(), m);
  }
};
KIV_IMPLEMENT_CLASS(TPanelProbe, TWinControl,
                    KIV_MESSAGE(TPanelProbe, CM_CONTROLCHANGE, CMControlChange),
                    KIV_MESSAGE(TPanelProbe, CM_FONTCHANGED, CMFontChanged),
                    KIV_MESSAGE(TPanelProbe, WM_SIZE, WMSize))

// A control that keeps its window text elsewhere, as text controls do.
class TLinesProbe : public TWinControl {
  KIV_CLASS(TLinesProbe, TWinControl)
 public:
  using TWinControl::TWinControl;
  String lines;
  // LParam carries a pointer to a String, not to a character buffer, and the text is copied during
  // the call. The brackets mark text that came through this handler.
  void WMSetText(TMessage& m) { lines = U"[" + *reinterpret_cast<const String*>(m.LParam) + U"]"; }
  void WMGetTextLength(TMessage& m) { m.Result = static_cast<intptr_t>(lines.size()); }
  // LParam points at the caller's String, which is overwritten whole, so there is no buffer size
  // to respect.
  void WMGetText(TMessage& m) {
    *reinterpret_cast<String*>(m.LParam) = lines;
    m.Result = static_cast<intptr_t>(lines.size());
  }
};
KIV_IMPLEMENT_CLASS(TLinesProbe, TWinControl, KIV_MESSAGE(TLinesProbe, WM_SETTEXT, WMSetText),
                    KIV_MESSAGE(TLinesProbe, WM_GETTEXTLENGTH, WMGetTextLength),
                    KIV_MESSAGE(TLinesProbe, WM_GETTEXT, WMGetText))

std::string Order(const TWinControl& p) {
  std::string s;
  for (int i = 0; i < p.ControlCount(); ++i)
    s += p.Controls(i)->GetName();
  return s;
}

}  // namespace

TEST(ChildOrder, SetChildOrderMovesOneChildAndShiftsTheOthers) {
  struct Case {
    const char* name;
    const char* child;
    int order;
    const char* expected;
  };
  // The number is the child's final index: taking A out leaves BCD, and index 2 then gives BCAD.
  // Values outside the range, 99 and -1 alike, put the child last.
  const Case cases[] = {
      {"to front", "D", 0, "DABC"},  {"to back", "A", 3, "BCDA"},
      {"to middle", "A", 2, "BCAD"}, {"past the end", "B", 99, "ACDB"},
      {"negative", "B", -1, "ACDB"}, {"same place", "C", 2, "ABCD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = MakeOwned<TComponent>();
    auto* panel = new TPanelProbe(form.get());
    for (const char* n : {"A", "B", "C", "D"}) {
      // Owned by the form so that FindComponent can look it up by name, and parented to the panel,
      // whose order is under test.
      auto* ch = new TWinControl(form.get());
      ch->SetName(n);
      ch->SetParent(panel);
    }
    panel->SetChildOrder(form->FindComponent(c.child), c.order);
    EXPECT_EQ(Order(*panel), c.expected);
  }
}

TEST(Parenting, ControlChangeTellsInsertionAfterAndRemovalBefore) {
  auto form = MakeOwned<TComponent>();
  auto* p1 = new TPanelProbe(form.get());
  auto* p2 = new TPanelProbe(form.get());
  auto* child = new TWinControl(form.get());
  child->SetParent(p1);
  ASSERT_EQ(p1->changes.size(), 1u);
  EXPECT_TRUE(p1->changes[0].inserting);
  EXPECT_EQ(p1->changes[0].count_when_told, 1);  // already in the list
  // Moves straight from one parent to the other, with no SetParent(nullptr) in between; p1 must
  // still get its removal message.
  child->SetParent(p2);
  ASSERT_EQ(p1->changes.size(), 2u);
  EXPECT_FALSE(p1->changes[1].inserting);
  EXPECT_EQ(p1->changes[1].count_when_told, 1);  // still in the list
  EXPECT_EQ(p1->ControlCount(), 0);
  EXPECT_EQ(child->GetParent(), p2);
}

TEST(Parenting, CyclesAndNonContainersAreRefused) {
  auto form = MakeOwned<TComponent>();
  auto* outer = new TPanelProbe(form.get());
  auto* inner = new TPanelProbe(form.get());
  inner->SetParent(outer);
  // outer already contains inner, so accepting this would close a loop in the parent chain.
  EXPECT_THROW(outer->SetParent(inner), EInvalidOperation);
  EXPECT_THROW(outer->SetParent(outer), EInvalidOperation);
  auto* plain = new TWinControl(form.get());
  auto* child = new TWinControl(form.get());
  EXPECT_THROW(child->SetParent(plain), EInvalidOperation);
  EXPECT_EQ(child->GetParent(), nullptr);
}

TEST(Parenting, ParentFreesChildrenOwnedElsewhere) {
  auto form1 = MakeOwned<TComponent>();
  auto form2 = MakeOwned<TComponent>();
  auto* panel = new TPanelProbe(form1.get());
  auto* child = new TWinControl(form2.get());
  child->SetParent(panel);
  EXPECT_EQ(form2->ComponentCount(), 1);
  // The panel belongs to form1 and the child to form2. The parent frees the child whoever owns it,
  // and the child has to leave form2's list, or form2 would free it a second time.
  panel->Free();
  EXPECT_EQ(form2->ComponentCount(), 0);  // the child went with its parent
}

TEST(Parenting, FreeingAChildUnlinksItFromItsParent) {
  auto form = MakeOwned<TComponent>();
  auto* panel = new TPanelProbe(form.get());
  auto* child = new TWinControl(form.get());
  child->SetParent(panel);
  child->Free();
  EXPECT_EQ(panel->ControlCount(), 0);
  // One entry from SetParent and one from the freeing. Their control pointers now refer to a dead
  // object, so only the other fields may be read.
  ASSERT_EQ(panel->changes.size(), 2u);
  EXPECT_FALSE(panel->changes[1].inserting);
}

TEST(Fonts, ParentFontFollowsUntilTheChildSetsItsOwn) {
  auto form = MakeOwned<TComponent>();
  auto* panel = new TPanelProbe(form.get());
  auto* child = new TPanelProbe(form.get());
  child->SetParent(panel);
  panel->GetFont()->SetName(U"Arial");
  EXPECT_EQ(child->GetFont()->GetName(), U"Arial");
  EXPECT_TRUE(child->GetParentFont());
  EXPECT_GE(child->font_changes, 1);
  // Changing the child's own font ends the following. The child keeps the inherited Arial, so the
  // later switch to Courier New does not reach it.
  child->GetFont()->SetSize(14);
  EXPECT_FALSE(child->GetParentFont());
  panel->GetFont()->SetName(U"Courier New");
  EXPECT_EQ(child->GetFont()->GetName(), U"Arial");
  child->SetParentFont(true);
  EXPECT_EQ(child->GetFont()->GetName(), U"Courier New");
  // Following again takes over the whole font, so the size of 14 set above is lost as well as the
  // name.
  EXPECT_EQ(child->GetFont()->GetSize(), panel->GetFont()->GetSize());
}

TEST(Messages, BroadcastStopsAtTheFirstAnswer) {
  auto form = MakeOwned<TComponent>();
  auto* panel = new TPanelProbe(form.get());
  auto* a = new TLinesProbe(form.get());
  auto* b = new TLinesProbe(form.get());
  a->SetParent(panel);
  b->SetParent(panel);
  // a answers 3 and b, with no lines, would answer 0. If the broadcast went on after a, b would
  // overwrite Result.
  a->lines = U"xyz";
  TMessage m{WM_GETTEXTLENGTH, 0, 0, 0};
  panel->Broadcast(m);
  EXPECT_EQ(m.Result, 3);
}

TEST(Messages, WindowTextGoesThroughTheTextMessages) {
  auto form = MakeOwned<TComponent>();
  auto* plain = new TWinControl(form.get());
  plain->SetText(U"hello");
  EXPECT_EQ(plain->GetText(), U"hello");
  auto* lines = new TLinesProbe(form.get());
  lines->SetText(U"abc");
  // The brackets show that SetText went through WM_SETTEXT; GetText returning them shows the same
  // for reading.
  EXPECT_EQ(lines->lines, U"[abc]");
  EXPECT_EQ(lines->GetText(), U"[abc]");
}

TEST(Bounds, SetBoundsTellsSizeOnlyWhenTheSizeChanges) {
  auto form = MakeOwned<TComponent>();
  auto* panel = new TPanelProbe(form.get());
  int invalidated = 0;
  panel->OnInvalidate = [&](TControl*) { ++invalidated; };
  panel->SetBounds(1, 2, 30, 40);
  EXPECT_EQ(panel->sizes, 1);
  panel->SetLeft(5);
  EXPECT_EQ(panel->sizes, 1);
  // Moving the left edge keeps the size: right is 5 + 30 = 35 and bottom 2 + 40 = 42.
  EXPECT_EQ(panel->BoundsRect(), Rect(5, 2, 35, 42));
  panel->SetBounds(5, 2, 30, 40);  // unchanged: nothing
  // One from the first SetBounds and one from SetLeft; a move alone invalidates even though it
  // sends no WM_SIZE.
  EXPECT_EQ(invalidated, 2);
}

TEST(Handles, MadeOnDemandWithTheClassWindowName) {
  auto form = MakeOwned<TComponent>();
  auto* panel = new TPanelProbe(form.get());
  // Asking must not create the window; only the Handle call below does.
  EXPECT_FALSE(panel->HandleAllocated());
  HWND h = panel->Handle();
  EXPECT_TRUE(panel->HandleAllocated());
  EXPECT_EQ(panel->CreatedWindowClass(), "TPanelProbe");
  // The way back from window handle to control, by which a message sent to h can find its object.
  EXPECT_EQ(FindControl(h), panel);
  EXPECT_EQ(SendMessage(h, WM_GETTEXTLENGTH, 0, 0), 0);
}

}  // namespace kiv
