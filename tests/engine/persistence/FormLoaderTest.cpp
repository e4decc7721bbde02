/*
 * Turns form text into live components and back, and checks values, references, events, warnings
 * and error messages on the way. The fixture describes the test classes to a registry and freezes
 * it; loading and saving both work from that registry. Parse makes a tree from the text, LoadForm
 * builds components from the tree, and SaveForm makes a tree again for the text or binary writer.
 * The load options decide whether a problem throws or is skipped with a warning, and they supply
 * event handlers and other forms to refer to.
 */
#include "engine/persistence/FormLoader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <string>
#include <vector>

#include "engine/components/Collection.h"
#include "engine/components/Filer.h"
#include "engine/components/Strings.h"
#include "engine/controls/WinControl.h"
#include "engine/persistence/FormSaver.h"
#include "engine/streaming/BinaryFormWriter.h"
#include "engine/streaming/FormFile.h"
#include "engine/streaming/TextFormWriter.h"
#include "engine/typeinfo/PlatformClasses.h"

namespace kiv {
namespace {

// The enumerators and the names in kShades must stay in the same order, since the text form holds
// the name and the property holds the value.
enum TShade { shLight, shDark, shNone };
const TEnumInfo kShades{"TShade", {"shLight", "shDark", "shNone"}};

class TColumn : public TCollectionItem {
  KIV_CLASS(TColumn, TCollectionItem)
 public:
  using TCollectionItem::TCollectionItem;
  String GetTitle() const { return title_; }
  void SetTitle(const String& t) { title_ = t; }
  int GetWidth() const { return width_; }
  void SetWidth(int w) { width_ = w; }

 private:
  String title_;
  // Must equal the default registered in Fixture. The saver leaves out a width equal to that
  // default, so with another value here a column saved without its width would load with a
  // different one.
  int width_ = 64;
};
KIV_IMPLEMENT_CLASS(TColumn, TCollectionItem)

// A container control with one property of every kind.
class TBox : public TWinControl {
  KIV_CLASS(TBox, TWinControl)
 public:
  explicit TBox(TComponent* owner)
      : TWinControl(owner),
        lines_(std::make_unique<TStringList>()),
        columns_(std::make_unique<TCollection>(this, TColumn::StaticClass(),
                                               [](TCollection* c) { return new TColumn(c); })) {
    // Allows other controls to be placed inside a box, as the sample does with Inner in Outer.
    SetControlStyle(GetControlStyle() | csAcceptsControls);
  }
  ~TBox() override = default;

  TShade GetShade() const { return shade_; }
  void SetShade(TShade s) { shade_ = s; }
  Extended GetRatio() const { return ratio_; }
  void SetRatio(Extended r) { ratio_ = r; }
  String GetCaption() const { return caption_; }
  void SetCaption(const String& c) {
    // Thrown before the assignment, so the old caption stays. The loader has to turn this plain
    // exception into a read error that gives file, line and property.
    if (c == U"forbidden") throw Exception("caption refused");
    caption_ = c;
  }
  TBox* GetBuddy() const { return buddy_; }
  void SetBuddy(TBox* b) {
    buddy_ = b;
    if (b != nullptr) buddy_name_when_set_ = b->GetName();
  }
  TStringList* GetLines() const { return lines_.get(); }
  TCollection* GetColumns() const { return columns_.get(); }
  bool GetWide() const { return wide_; }
  void SetWide(bool w) { wide_ = w; }
  int64_t GetFlags() const { return flags_; }
  void SetFlags(int64_t f) { flags_ = f; }
  std::vector<uint8_t> GetBlob() const { return blob_; }
  void SetBlob(const std::vector<uint8_t>& b) { blob_ = b; }

  // Empty while no handler is attached; loading fills it with the registered function whose name
  // stands in the form.
  std::function<void(TObject*, bool&)> OnCheck;
  Extended native = 0;  // a defined entry, as native-unit margins are
  std::string buddy_name_when_set_;
  // Set once in Loaded, so a test can tell afterwards whether the reference was already in place
  // at that moment.
  bool buddy_known_at_loaded = false;

  // Adds an entry that is not a registered property. Without a TBox as ancestor it is written even
  // when it is 0; with one it is written only if the two values differ, so 12.34 against 12.34
  // gives no line.
  void DefineProperties(TFiler& filer) override {
    TWinControl::DefineProperties(filer);
    bool has = true;
    if (auto* a = dynamic_cast<const TBox*>(filer.Ancestor())) has = a->native != native;
    filer.DefineProperty(
        "NativeValue", [this](TReader& r) { native = r.ReadFloat(); },
        [this](TWriter& w) { w.WriteFloat(native); }, has);
  }
  void Loaded() override {
    TWinControl::Loaded();
    buddy_known_at_loaded = buddy_ != nullptr;
  }
  // The buddy may be destroyed first, and this is what keeps the pointer from dangling. A box
  // hears of a component in another form only after FreeNotification has linked the two.
  void Notification(TComponent* c, TOperation op) override {
    TWinControl::Notification(c, op);
    if (op == opRemove && c == buddy_) buddy_ = nullptr;
  }

 private:
  TShade shade_ = shLight;
  Extended ratio_ = 0;
  String caption_;
  // Not owned; the buddy belongs to whichever component was named as its owner.
  TBox* buddy_ = nullptr;
  std::unique_ptr<TStringList> lines_;
  std::unique_ptr<TCollection> columns_;
  bool wide_ = false;
  // One bit for each element, in the order of kFlagElements: flA is bit 0 and flC is bit 2, so
  // [flA, flC] is 101 in binary, or 5.
  int64_t flags_ = 0;
  std::vector<uint8_t> blob_;
};
KIV_IMPLEMENT_CLASS(TBox, TWinControl)

class TFormRoot : public TWinControl {
  KIV_CLASS(TFormRoot, TWinControl)
 public:
  explicit TFormRoot(TComponent* owner) : TWinControl(owner) {
    // The root must accept controls too, since the top-level boxes of a form become its children.
    SetControlStyle(GetControlStyle() | csAcceptsControls);
  }
};
KIV_IMPLEMENT_CLASS(TFormRoot, TWinControl)

const TEnumInfo kFlagElements{"TFlag", {"flA", "flB", "flC"}};

// Each test builds its own registry, so nothing is shared between tests.
struct Fixture {
  TClassRegistry registry;
  Fixture() {
    RegisterPlatformClasses(registry);
    registry.Register<TFormRoot>();
    registry.Register<TColumn>()
        .Str("Title", &TColumn::GetTitle, &TColumn::SetTitle)
        .Int("Width", &TColumn::GetWidth, &TColumn::SetWidth, 64);
    registry.Register<TCollection>();
    // The order of these calls is the order in which the properties are written. Moving one breaks
    // the comparison with the sample text, in which Shade comes before Ratio and Ratio before
    // Caption.
    registry.Register<TBox>()
        .Enum("Shade", &TBox::GetShade, &TBox::SetShade, kShades, shLight)
        .Float("Ratio", &TBox::GetRatio, &TBox::SetRatio)
        .Str("Caption", &TBox::GetCaption, &TBox::SetCaption)
        .Component<TBox>("Buddy", &TBox::GetBuddy, &TBox::SetBuddy)
        .Object<TStringList>("Lines", &TBox::GetLines)
        .Object<TCollection>("Columns", &TBox::GetColumns)
        .Bool("Wide", &TBox::GetWide, &TBox::SetWide, false)
        .Set("Flags", &TBox::GetFlags, &TBox::SetFlags, kFlagElements, 0)
        .Binary("Blob", &TBox::GetBlob, &TBox::SetBlob)
        .Event<void(TObject*, bool&)>("OnCheck", &TBox::OnCheck);
    // Comes last, when every class and property has been registered.
    registry.Freeze();
  }
};

// In declaration order, as the writer writes it.
const char* kSample =
    "object Main: TFormRoot\r\n"
    "  Left = 0\r\n"
    "  Top = 0\r\n"
    "  Width = 640\r\n"
    "  Height = 480\r\n"
    "  object Outer: TBox\r\n"
    "    Left = 8\r\n"
    "    Top = 8\r\n"
    "    Width = 300\r\n"
    "    Height = 200\r\n"
    "    Font.Charset = DEFAULT_CHARSET\r\n"
    "    Font.Color = clRed\r\n"
    "    Font.Height = -16\r\n"
    "    Font.Name = 'Arial'\r\n"
    "    Font.Style = [fsBold]\r\n"
    "    ParentFont = False\r\n"
    "    Shade = shDark\r\n"
    "    Ratio = 2.500000000000000000\r\n"
    "    Caption = 'It'#39's outer'\r\n"
    "    Buddy = Inner\r\n"
    "    Lines.Strings = (\r\n"
    "      'first'\r\n"
    "      'second')\r\n"
    "    Columns = <\r\n"
    "      item\r\n"
    "        Title = 'Id'\r\n"
    "        Width = 20\r\n"
    "      end\r\n"
    "      item\r\n"
    "        Title = 'Name'\r\n"
    "      end>\r\n"
    "    Wide = True\r\n"
    "    Flags = [flA, flC]\r\n"
    "    OnCheck = OuterCheck\r\n"
    "    NativeValue = 12.340000000000000000\r\n"
    "    object Inner: TBox\r\n"
    "      Left = 10\r\n"
    "      Top = 10\r\n"
    "      Width = 50\r\n"
    "      Height = 50\r\n"
    "      Blob = {\r\n"
    "        0102FF}\r\n"
    "      NativeValue = 0.000000000000000000\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n";

// The name travels with the parsed tree. Tests that compare messages pass the same name here and
// to LoadForm.
form::TFormObject Parse(const std::string& text, const std::string& name = "test.dfm") {
  return form::ReadForm(text, form::TFormSource{name});
}

}  // namespace

TEST(FormLoader, ReadsEveryKindOfValueAndResolvesForwardReferences) {
  Fixture f;
  THandlerRegistry handlers;
  int checks = 0;
  // The handler changes its reference argument, so a call through the event can be checked by its
  // effect as well as by the count.
  handlers.Add("OuterCheck", std::function<void(TObject*, bool&)>([&](TObject*, bool& ok) {
                 ++checks;
                 ok = false;
               }));
  TFormLoadOptions opt;
  opt.Handlers = &handlers;
  auto root = LoadForm(Parse(kSample), {"test.dfm"}, f.registry, opt);
  auto* outer = dynamic_cast<TBox*>(root->FindComponent("Outer"));
  auto* inner = dynamic_cast<TBox*>(root->FindComponent("Inner"));
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(outer->GetParent(), root.get());
  EXPECT_EQ(inner->GetParent(), outer);
  // The sample names Inner as the buddy several lines before Inner is declared, so the reference
  // cannot be set when its line is read.
  EXPECT_EQ(outer->GetBuddy(), inner);        // forward reference
  EXPECT_TRUE(outer->buddy_known_at_loaded);  // references resolve before Loaded
  EXPECT_EQ(outer->GetCaption(), U"It's outer");
  EXPECT_EQ(outer->GetShade(), shDark);
  EXPECT_EQ(outer->GetRatio(), 2.5L);
  // The first and third elements, bits 0 and 2.
  EXPECT_EQ(outer->GetFlags(), 0b101);
  EXPECT_TRUE(outer->GetWide());
  EXPECT_EQ(outer->GetFont()->GetName(), U"Arial");
  EXPECT_EQ(outer->GetFont()->GetStyle(), FontStyleBit(fsBold));
  EXPECT_EQ(outer->GetFont()->GetColor(), clRed);
  EXPECT_FALSE(outer->GetParentFont());
  // Every line ends in a line break in the joined text, the last one included.
  EXPECT_EQ(outer->GetLines()->GetText(), U"first\r\nsecond\r\n");
  ASSERT_EQ(outer->GetColumns()->Count(), 2);
  // The cast holds because the factory passed to the collection creates only TColumn items.
  EXPECT_EQ(static_cast<TColumn*>(outer->GetColumns()->Items(0))->GetWidth(), 20);
  EXPECT_EQ(static_cast<TColumn*>(outer->GetColumns()->Items(1))->GetTitle(), U"Name");
  // Compared with a long double literal: 12.34 has no exact binary form, so a value that had
  // passed through double would differ wherever long double is wider.
  EXPECT_EQ(outer->native, 12.34L);
  EXPECT_EQ(inner->GetBlob(), (std::vector<uint8_t>{1, 2, 0xFF}));
  // What the parent gives is applied once the form is read.
  EXPECT_TRUE(inner->GetParentFont());
  // The sample has no font lines for Inner; Arial and -16 are Outer's values.
  EXPECT_EQ(inner->GetFont()->GetName(), U"Arial");
  EXPECT_EQ(inner->GetFont()->GetHeight(), -16);
  bool ok = true;
  ASSERT_TRUE(outer->OnCheck);
  outer->OnCheck(outer, ok);
  EXPECT_EQ(checks, 1);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(outer->HasState(csLoading));
}

TEST(FormLoader, WriteReadWriteGivesTheSameFile) {
  Fixture f;
  TFormLoadOptions opt;
  opt.Lenient = true;  // the handler is not registered here; its name is kept
  std::vector<std::string> warnings;
  opt.Warn = [&](const std::string& w) { warnings.push_back(w); };
  const std::string sample = kSample;
  auto root = LoadForm(Parse(sample), {"test.dfm"}, f.registry, opt);
  // The single warning is for OuterCheck. Another would mean that some part of the sample had been
  // skipped.
  ASSERT_EQ(warnings.size(), 1u);
  std::string written = form::WriteTextForm(SaveForm(*root, f.registry));
  // The comparison is exact, so line ends, indentation, number format and property order all
  // count.
  EXPECT_EQ(written, sample);
  auto again = LoadForm(Parse(written), {"again.dfm"}, f.registry, opt);
  EXPECT_EQ(form::WriteTextForm(SaveForm(*again, f.registry)), written);
}

TEST(FormLoader, DefaultsAndStoredPredicatesDecideWhatIsWritten) {
  Fixture f;
  auto root = MakeOwned<TFormRoot>();
  root->SetName("R");
  // The root owns the box from here and deletes it. SetParent below is a separate step that places
  // it among the root's controls.
  auto* box = new TBox(root.get());
  box->SetName("B");
  box->SetParent(root.get());
  box->GetColumns()->Add();  // width 64 is its default
  std::string text = form::WriteTextForm(SaveForm(*root, f.registry));
  EXPECT_EQ(text.find("Shade"), std::string::npos);
  EXPECT_EQ(text.find("Font."), std::string::npos);  // ParentFont: not stored
  EXPECT_EQ(text.find("Width = 64"), std::string::npos);
  EXPECT_NE(text.find("NativeValue = 0.000000000000000000"), std::string::npos);  // no ancestor
  // Setting the size gives the box a font of its own, so ParentFont turns False and the font is
  // written. At 96 dots per inch, 12 points are 12 * 96 / 72 = 16 pixels, stored as a negative
  // height.
  box->GetFont()->SetSize(12);
  text = form::WriteTextForm(SaveForm(*root, f.registry));
  EXPECT_NE(text.find("Font.Height = -16"), std::string::npos);
  EXPECT_NE(text.find("ParentFont = False"), std::string::npos);
}

TEST(FormLoader, AnAncestorSuppressesEqualValues) {
  Fixture f;
  TFormLoadOptions lenient;
  lenient.Lenient = true;
  auto base = LoadForm(Parse(kSample), {"base.dfm"}, f.registry, lenient);
  auto derived = LoadForm(Parse(kSample), {"derived.dfm"}, f.registry, lenient);
  auto* outer = dynamic_cast<TBox*>(derived->FindComponent("Outer"));
  // Both trees come from the same text, so this change from 2.5 to 3 is the only difference in
  // value to be saved.
  outer->SetRatio(3);
  std::string text = form::WriteTextForm(SaveForm(*derived, f.registry, base.get()));
  // rfind with position 0 can match only at the start, so this asks whether the text begins with
  // "inherited".
  EXPECT_EQ(text.rfind("inherited Main: TFormRoot", 0), 0u) << text;
  EXPECT_NE(text.find("Ratio = 3."), std::string::npos);
  EXPECT_EQ(text.find("Caption"), std::string::npos);
  // DefineProperties finds the ancestor's native values equal, 12.34 for Outer and 0 for Inner,
  // and writes neither.
  EXPECT_EQ(text.find("NativeValue"), std::string::npos);  // equal to the ancestor's
}

TEST(FormLoader, ErrorsNameTheFileTheLineAndWhatWasExpected) {
  struct Case {
    const char* name;
    const char* body;  // inside "object Main: TFormRoot" ... "end"
    const char* message;
  };
  const Case cases[] = {
      {"unknown class", "  object X: TNoSuchClass\r\n  end\r\n",
       "bad.dfm(2): class TNoSuchClass not found"},
      {"unknown property", "  Colour = clRed\r\n",
       "bad.dfm(2): property Colour of Main (TFormRoot) does not exist"},
      {"unknown sub-property", "  Font.Colour = 1\r\n",
       "bad.dfm(2): property Font.Colour of Main (TFont) does not exist"},
      {"wrong kind", "  Left = 'x'\r\n",
       "bad.dfm(2): Main.Left: an integer expected but a string found"},
      {"bad enum", "  object B: TBox\r\n    Shade = shPurple\r\n  end\r\n",
       "bad.dfm(3): B.Shade: 'shPurple' is not a value of TShade (shLight, shDark, shNone)"},
      {"bad set", "  object B: TBox\r\n    Flags = [flA, flZ]\r\n  end\r\n",
       "bad.dfm(3): B.Flags: 'flZ' is not a value of TFlag (flA, flB, flC)"},
      {"unresolved reference", "  object B: TBox\r\n    Buddy = Nobody\r\n  end\r\n",
       "bad.dfm(3): B.Buddy: reference to Nobody cannot be resolved"},
      {"wrong reference class", "  object B: TBox\r\n    Buddy = Owner\r\n  end\r\n",
       "bad.dfm(3): B.Buddy: Buddy: a TFormRoot is not a TBox"},
      {"setter refuses", "  object B: TBox\r\n    Caption = 'forbidden'\r\n  end\r\n",
       "bad.dfm(3): B.Caption: caption refused"},
      {"duplicate name", "  object B: TBox\r\n  end\r\n  object B: TBox\r\n  end\r\n",
       "bad.dfm(4): B: A component named B already exists"},
      {"defined entry of wrong kind", "  object B: TBox\r\n    NativeValue = 'x'\r\n  end\r\n",
       "bad.dfm(3): NativeValue: float expected"},
  };
  // One registry serves all cases, so a failed load must leave it fit for the next one.
  Fixture f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = std::string("object Main: TFormRoot\r\n") + c.body + "end\r\n";
    try {
      LoadForm(Parse(text, "bad.dfm"), {"bad.dfm"}, f.registry);
      ADD_FAILURE() << "loaded";
    } catch (const EReadError& e) {
      // The whole message is compared. An exception of another type is not caught here and fails
      // the test.
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// A form's handlers are application code: naming one that is not registered is one warning,
// strict or lenient, unless the caller asks for handlers to be checked.
TEST(FormLoader, AnUnregisteredHandlerIsOneWarningUnlessHandlersAreStrict) {
  Fixture f;
  const char* text =
      "object Main: TFormRoot\r\n"
      "  object B: TBox\r\n"
      "    OnCheck = Missing\r\n"
      "  end\r\n"
      "end\r\n";
  // Lenient makes no difference to handlers: both passes expect the same single warning and a form
  // that loads.
  for (const bool lenient : {false, true}) {
    SCOPED_TRACE(lenient ? "lenient" : "strict");
    std::vector<std::string> warnings;
    TFormLoadOptions opt;
    opt.Lenient = lenient;
    opt.Warn = [&](const std::string& w) { warnings.push_back(w); };
    auto root = LoadForm(Parse(text, "h.dfm"), {"h.dfm"}, f.registry, opt);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              "h.dfm(3): warning: B.OnCheck: handler Missing is not registered; event left empty");
    auto* b = dynamic_cast<TBox*>(root->FindComponent("B"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetEventHandlerName("OnCheck"), "Missing");  // written back on save
  }
  TFormLoadOptions strict;
  // Only this option makes the missing handler an error. The message then lacks the word "warning"
  // and the note about the empty event.
  strict.StrictHandlers = true;
  try {
    LoadForm(Parse(text, "h.dfm"), {"h.dfm"}, f.registry, strict);
    ADD_FAILURE() << "loaded";
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "h.dfm(3): B.OnCheck: handler Missing is not registered");
  }
}

// Positions in a binary file are byte offsets and are named so.
TEST(FormLoader, MessagesAboutBinaryFilesGiveOffsets) {
  Fixture f;
  const std::string path = ::testing::TempDir() + "loader_offsets.dfm";
  {
    form::TFormObject tree = Parse("object Main: TFormRoot\r\n  Colour = clRed\r\nend\r\n");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is loaded.
    std::ofstream(path, std::ios::binary) << form::WriteBinaryForm(tree);
  }
  try {
    LoadFormFile(path, f.registry);
    ADD_FAILURE() << "loaded";
  } catch (const EReadError& e) {
    // The pattern must match the whole message, so the leading wildcard takes in the folder. The
    // offset is matched as digits only, because its value depends on the binary layout.
    EXPECT_THAT(e.what(), ::testing::MatchesRegex(
                              ".*loader_offsets\\.dfm\\(offset [0-9]+\\): property Colour of "
                              "Main \\(TFormRoot\\) does not exist"));
  }
  std::remove(path.c_str());
}

TEST(FormLoader, LenientModeSkipsWithOneWarningEach) {
  Fixture f;
  const char* text =
      "object Main: TFormRoot\r\n"
      "  Colour = clRed\r\n"
      "  object X: TNoSuchClass\r\n"
      "    object Y: TBox\r\n"
      "    end\r\n"
      "  end\r\n"
      "  object B: TBox\r\n"
      "    Buddy = Nobody\r\n"
      "    Caption = 'kept'\r\n"
      "  end\r\n"
      "end\r\n";
  std::vector<std::string> warnings;
  TFormLoadOptions opt;
  opt.Lenient = true;
  opt.Warn = [&](const std::string& w) { warnings.push_back(w); };
  auto root = LoadForm(Parse(text, "l.dfm"), {"l.dfm"}, f.registry, opt);
  // One for Colour, one for the unknown class and one for the unresolved buddy. Y is dropped along
  // with X and gives no warning of its own.
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[0].find("l.dfm(2): warning: property Colour"), std::string::npos);
  EXPECT_NE(warnings[1].find("l.dfm(3): warning: class TNoSuchClass not found"), std::string::npos);
  EXPECT_NE(warnings[2].find("l.dfm(8): warning: B.Buddy: reference to Nobody"), std::string::npos);
  auto* b = dynamic_cast<TBox*>(root->FindComponent("B"));
  ASSERT_NE(b, nullptr);
  // Caption comes after the faulty Buddy line, so this shows that the rest of the object is still
  // read.
  EXPECT_EQ(b->GetCaption(), U"kept");
  // A child of a skipped object is not moved up to the form.
  EXPECT_EQ(root->FindComponent("Y"), nullptr);
}

TEST(FormLoader, ReferencesToOtherLoadedFormsResolveThroughTheFormRegistry) {
  Fixture f;
  // Declared before the two forms, so it is destroyed after them.
  TFormRegistry forms;
  TFormLoadOptions opt;
  opt.Forms = &forms;
  // Loaded first and with the same registry of forms, so that dm.Shared in the second form can be
  // found by the form's name.
  auto data = LoadForm(Parse("object dm: TFormRoot\r\n  object Shared: TBox\r\n  end\r\nend\r\n"),
                       {"dm.dfm"}, f.registry, opt);
  auto report = LoadForm(
      Parse(
          "object Rep: TFormRoot\r\n  object B: TBox\r\n    Buddy = dm.Shared\r\n  end\r\nend\r\n"),
      {"rep.dfm"}, f.registry, opt);
  auto* b = dynamic_cast<TBox*>(report->FindComponent("B"));
  auto* shared = dynamic_cast<TBox*>(data->FindComponent("Shared"));
  EXPECT_EQ(b->GetBuddy(), shared);
  // The two boxes have different owners, so the link has to be made explicitly for b to be told
  // when shared goes away.
  b->FreeNotification(shared);
  data.reset();  // the other form goes first: the reference is cleared, not left dangling
  EXPECT_EQ(b->GetBuddy(), nullptr);
  // Taken out while the report still exists, so the registry is not left with a pointer to a
  // destroyed form.
  forms.Remove(report.get());
}

TEST(FormLoader, FailedLoadsLeaveNothingBehind) {
  Fixture f;
  TFormRoot existing(nullptr);
  existing.SetName("Main");
  // A and its Inner are valid and come before the bad value in B, so the failure strikes when part
  // of the tree has already been built.
  const char* text =
      "object Main: TFormRoot\r\n"
      "  object A: TBox\r\n"
      "    object Inner: TBox\r\n"
      "    end\r\n"
      "  end\r\n"
      "  object B: TBox\r\n"
      "    Shade = shPurple\r\n"
      "  end\r\n"
      "end\r\n";
  EXPECT_THROW(LoadFormInto(existing, Parse(text), {"x.dfm"}, f.registry), EReadError);
  // Owned components and child controls are kept in separate lists, and both must be empty again.
  // The caller's root itself survives, no longer marked as loading.
  EXPECT_EQ(existing.ComponentCount(), 0);
  EXPECT_EQ(existing.ControlCount(), 0);
  EXPECT_FALSE(existing.HasState(csLoading));
  EXPECT_THROW(LoadForm(Parse(text), {"x.dfm"}, f.registry), EReadError);  // ASan: no leak
}

}  // namespace kiv
