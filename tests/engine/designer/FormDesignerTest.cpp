/*
 * Loads a small report form from text and drives its published properties through the designer, as
 * an object inspector would. An editor is looked up by a dotted path such as Label1.Font.Name,
 * shows the value as text, and writes typed text back into the live component. Refused text must
 * raise EConvertError and leave both the value and the modified flag alone. Other tests cover the
 * selection, which follows component destruction, the ranking of registered editors, the palette
 * and the expression service. The designer works on the form and registry of a fixture, so in
 * these tests it is declared after the fixture and destroyed before it.
 */
#include "engine/designer/FormDesigner.h"

#include <gtest/gtest.h>

#include "engine/data/MemDataSet.h"
#include "engine/designer/StandardEditors.h"
#include "engine/library/Library.h"
#include "engine/persistence/FormLoader.h"
#include "engine/report/QRControls.h"
#include "engine/report/QuickRep.h"
#include "engine/streaming/FormFile.h"

namespace kiv {
namespace {

// No class of the library publishes raw bytes; the platform's editor for them is tried here.
class TBlobHolder : public TPersistent {
  KIV_CLASS(TBlobHolder, TPersistent)
 public:
  // The first byte is below 0x10, so its text "0A" shows that a leading zero digit is kept.
  std::vector<uint8_t> Bytes{0x0A, 0xFF};
  const std::vector<uint8_t>& GetBytes() const { return Bytes; }
  void SetBytes(const std::vector<uint8_t>& b) { Bytes = b; }
};
KIV_IMPLEMENT_CLASS(TBlobHolder, TPersistent)

TEST(StandardEditors, BinaryAsHexDigits) {
  TClassRegistry classes;
  classes.Register<TBlobHolder>().Binary("Data", &TBlobHolder::GetBytes, &TBlobHolder::SetBytes);
  TBlobHolder holder;
  const TPropInfo* p = classes.FindProperty(TBlobHolder::StaticClass(), "Data");
  ASSERT_NE(p, nullptr);
  // The editor gets the list of edited objects and the property directly; no form or designer is
  // needed to read and write the holder.
  TPropertyEditorContext c{nullptr, {&holder}, p};
  auto e = DefaultEditorClass(*p).Create(c);
  EXPECT_EQ(ToUtf8(e->GetValue()), "0AFF");
  // Lower-case digits are accepted too, and the leading 00 counts as a byte, giving three bytes.
  e->SetValue(U"00ff10");
  EXPECT_EQ(holder.Bytes, (std::vector<uint8_t>{0x00, 0xFF, 0x10}));
  // "0G" holds a character that is no hex digit and "123" has an odd number of digits. After both
  // refusals the three bytes written above must still be there.
  for (const char32_t* bad : {U"0G", U"123"}) {
    EXPECT_THROW(e->SetValue(bad), EConvertError);
    EXPECT_EQ(holder.Bytes.size(), 3u);
  }
}

// DataSet names Data before that object appears, so loading has to resolve a forward reference.
// The second data set gives tests something to switch to, and Band serves as a component of the
// wrong class for that property. Label1 and Memo1 sit inside Band but are still found by their
// bare names.
constexpr const char* kForm = R"(object Rep: TQuickRep
  DataSet = Data
  Units = MM
  object Data: TMemDataSet
  end
  object Other: TMemDataSet
  end
  object Band: TQRBand
    Height = 40
    BandType = rbDetail
    object Label1: TQRLabel
      Left = 4
      Top = 2
      Width = 60
      Height = 17
      Caption = 'Hello'
      Font.Style = [fsBold]
    end
    object Memo1: TQRMemo
      Lines.Strings = (
        'one'
        'two')
    end
  end
end
)";

// Gives a test its own freshly loaded form and an empty registry, so edits and registrations do
// not leak into the next test. With nothing registered, a property falls back to the editor of its
// kind.
struct TFixture {
  TFixture() {
    form::TFormSource src{"<memory>"};
    root = LoadForm(form::ReadForm(kForm, src), src, RuntimeClasses());
  }
  TOwned<TComponent> root;
  TDesignRegistry registry;
};

// Collects the choices in the order the editor reports them, so callers can compare order as well
// as content.
std::vector<std::string> Values(TPropertyEditor& e) {
  std::vector<std::string> out;
  e.GetValues([&out](const String& v) { out.push_back(ToUtf8(v)); });
  return out;
}

// Every kind of published property shows as text and takes text back through its editor.
TEST(FormDesigner, EveryKindShowsAndTakesText) {
  TFixture f;
  TFormDesigner d(*f.root, RuntimeClasses(), f.registry);
  struct Case {
    const char* path;
    const char* shown;  // before
    const char* typed;
    const char* after;  // shown afterwards
  };
  // The rows run in order on one form and build on each other: Color is typed as clRed in one row
  // and must show clRed at the start of the next, and DataSet goes from Data to Other to empty.
  // Inserting or moving a row can therefore change what later rows must show.
  const Case cases[] = {
      {"Label1.Caption", "Hello", "World", "World"},                  // string
      {"Label1.Tag", "0", "42", "42"},                                // integer
      {"Label1.Color", "clWhite", "clRed", "clRed"},                  // integer identifier
      {"Label1.Color", "clRed", "255", "clRed"},                      // ... typed as number
      {"Label1.AutoSize", "True", "false", "False"},                  // boolean
      {"Label1.Alignment", "taLeftJustify", "tacenter", "taCenter"},  // enumeration
      {"Label1.Font.Style", "[fsBold]", "[fsItalic, fsBold]", "[fsBold,fsItalic]"},  // set
      {"Label1.Font.Style.fsBold", "True", "False", "False"},                        // set element
      {"Label1.Font", "(TFont)", nullptr, nullptr},                                  // class
      {"Label1.Font.Name", "Arial", "Courier New", "Courier New"},                   // sub-property
      {"Rep.DataSet", "Data", "Other", "Other"},                                     // component
      {"Rep.DataSet", "Other", "", ""},                                              // cleared
      {"Rep.Page.Columns", "1", "2", "2"},
      {"Memo1.Lines", "one\ntwo", "three\r\nfour\n", "three\nfour"},  // string list
      {"Rep.BeforePrint", "", "RepBeforePrint", "RepBeforePrint"},  // event
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto e = d.FindPropertyEditor(c.path);
    // The form text sets no font name, so the name the label starts with is not compared; only the
    // typed one is read back.
    if (std::string(c.path) != "Label1.Font.Name") {
      EXPECT_EQ(ToUtf8(e->GetValue()), c.shown);
    }
    // A null text marks a row that is only shown: the font as a whole is edited through its
    // sub-properties.
    if (c.typed == nullptr) continue;
    // The flag is cleared for each row so that an earlier edit cannot satisfy the check below.
    // Typing 255 over clRed must set it as well, though the shown text stays clRed.
    d.ClearModified();
    e->SetValue(S(c.typed));
    // A fresh editor reads the value back, so the text must have reached the component and not
    // just the first editor.
    EXPECT_EQ(ToUtf8(d.FindPropertyEditor(c.path)->GetValue()), c.after);
    EXPECT_TRUE(d.IsModified());
  }
  // Looks past the editors at the objects themselves: the caption is changed on the label, and the
  // event is kept on the report as a handler name.
  EXPECT_EQ(As<TQRLabel>(f.root->FindComponent("Label1"))->GetCaption(), U"World");
  EXPECT_EQ(f.root->GetEventHandlerName("BeforePrint"), "RepBeforePrint");
}

TEST(FormDesigner, BadTextIsRefusedAndChangesNothing) {
  TFixture f;
  TFormDesigner d(*f.root, RuntimeClasses(), f.registry);
  // Some texts are refused for less obvious reasons: "left" is not the full name taLeftJustify,
  // Band exists but is no data set, and "1st" cannot name a handler because it starts with a
  // digit.
  const std::pair<const char*, const char*> cases[] = {
      {"Label1.Tag", "4x"},         {"Label1.AutoSize", "yes"},
      {"Label1.Alignment", "left"}, {"Label1.Font.Style", "[fsBlink]"},
      {"Rep.DataSet", "Band"},      {"Rep.DataSet", "Nobody"},
      {"Rep.BeforePrint", "1st"},   {"Rep.Page.Columns", "2.5"},
  };
  for (const auto& [path, text] : cases) {
    SCOPED_TRACE(path);
    auto e = d.FindPropertyEditor(path);
    const String before = e->GetValue();
    d.ClearModified();
    EXPECT_THROW(e->SetValue(S(text)), EConvertError);
    EXPECT_EQ(e->GetValue(), before);
    EXPECT_FALSE(d.IsModified());
  }
  // A path fails on an unknown component, on an unknown property, on a sub-property of a plain
  // integer, and on a component with no property after it.
  for (const char* path : {"Nobody.Tag", "Label1.Nothing", "Label1.Tag.Sub", "Label1"}) {
    SCOPED_TRACE(path);
    EXPECT_THROW(d.FindPropertyEditor(path), EConvertError);
  }
}

TEST(FormDesigner, ValueListsOfEnumerationsAndComponents) {
  TFixture f;
  TFormDesigner d(*f.root, RuntimeClasses(), f.registry);
  // The names come in an order that is not alphabetical, with taCenter last.
  EXPECT_EQ(Values(*d.FindPropertyEditor("Label1.Alignment")),
            (std::vector<std::string>{"taLeftJustify", "taRightJustify", "taCenter"}));
  EXPECT_EQ(Values(*d.FindPropertyEditor("Label1.AutoSize")),
            (std::vector<std::string>{"False", "True"}));
  // Only components that fit the property's class are offered, so Band, Label1 and Memo1 are left
  // out.
  EXPECT_EQ(Values(*d.FindPropertyEditor("Rep.DataSet")),
            (std::vector<std::string>{"Data", "Other"}));
  // Another module's components come dotted, and can be chosen by that name.
  auto module = MakeOwned<TComponent>();
  module->SetName("Module1");
  // The module owns the data set and destroys it with itself, so it must not be freed here.
  auto* far = new TMemDataSet(module.get());
  far->SetName("Far");
  d.AddModule(*module);
  EXPECT_EQ(Values(*d.FindPropertyEditor("Rep.DataSet")),
            (std::vector<std::string>{"Data", "Other", "Module1.Far"}));
  d.FindPropertyEditor("Rep.DataSet")->SetValue(U"Module1.Far");
  EXPECT_EQ(ToUtf8(d.FindPropertyEditor("Rep.DataSet")->GetValue()), "Module1.Far");
  // The reference is cleared first, so the report no longer points at Far when the module is
  // destroyed.
  d.FindPropertyEditor("Rep.DataSet")->SetValue(U"");
  module.reset();  // the designer hears of it and forgets the module
  EXPECT_EQ(Values(*d.FindPropertyEditor("Rep.DataSet")),
            (std::vector<std::string>{"Data", "Other"}));
}

TEST(FormDesigner, SelectionForgetsDestroyedComponentsAndEditsAllSelected) {
  TFixture f;
  TFormDesigner d(*f.root, RuntimeClasses(), f.registry);
  auto* band = As<TQRCustomBand>(f.root->FindComponent("Band"));
  auto* label = As<TQRLabel>(f.root->FindComponent("Label1"));
  auto* second = new TQRLabel(f.root.get());
  second->SetName("Label2");
  second->SetParent(band);
  d.Select({label, second});
  std::unique_ptr<TPropertyEditor> tag;
  // The Tag editor is moved out of the list so that it can be used after the loop.
  for (auto& e : d.GetPropertyEditors()) {
    if (e->GetName() == "Tag") tag = std::move(e);
  }
  ASSERT_TRUE(tag);
  // One editor stands for both labels, and a single SetValue writes to the two of them.
  EXPECT_EQ(tag->PropCount(), 2);
  tag->SetValue(U"7");
  EXPECT_EQ(label->GetTag(), 7);
  EXPECT_EQ(second->GetTag(), 7);
  // A font shares no property with a label: nothing is shown for such a selection.
  d.Select({label, second, label->GetFont()});
  EXPECT_TRUE(d.GetPropertyEditors().empty());
  second->Free();
  // Of the three selected objects only the destroyed label drops out; the first label and its font
  // remain.
  ASSERT_EQ(d.Selection().size(), 2u);
  label->Free();  // takes its font with it
  EXPECT_TRUE(d.Selection().empty());
}

// The editor for a property is the most specific registration that fits: a named one over an
// unnamed one, then the nearest component class, then the nearest property class; a
// registration for a class covers its descendants.
TEST(DesignRegistry, MostSpecificRegistrationWins) {
  TFixture f;
  TDesignRegistry& r = f.registry;
  // Only the name of the chosen class is compared and no editor is created, so a string editor can
  // stand in even for registrations on class properties.
  auto named = [](const char* n) {
    TPropertyEditorClass c = EditorClass<TStringProperty>(n);
    return c;
  };
  r.RegisterPropertyEditor(TPropertyType::Of(TPropKind::String), nullptr, "", named("AnyString"));
  r.RegisterPropertyEditor(TPropertyType::Of(TPropKind::String), &TQRCustomLabel::StaticClass(), "",
                           named("LabelString"));
  r.RegisterPropertyEditor(TPropertyType::Of(TPropKind::String), &TComponent::StaticClass(),
                           "Caption", named("CaptionOfAny"));
  r.RegisterPropertyEditor(TPropertyType::Of(TPropKind::String), &TQRLabel::StaticClass(),
                           "Caption", named("CaptionOfLabel"));
  r.RegisterPropertyEditor(TPropertyType::OfClass<TComponent>(), nullptr, "", named("AnyRef"));
  r.RegisterPropertyEditor(TPropertyType::OfClass<TDataSet>(), nullptr, "", named("DataSetRef"));
  r.RegisterPropertyEditor(TPropertyType::OfClass<TPersistent>(), &TQRLabel::StaticClass(), "Font",
                           named("LabelFont"));
  const TClassRegistry& classes = RuntimeClasses();
  struct Case {
    const TClassInfo* owner;
    const char* prop;
    const char* editor;
  };
  // For TQRLabel.Caption four registrations fit. The two that name Caption beat AnyString and
  // LabelString, and TQRLabel is nearer than TComponent, so CaptionOfLabel wins. TQRDBText shares
  // the TQRCustomLabel registration but not those for TQRLabel, hence LabelString for DataField
  // and the plain class editor for Font.
  const Case cases[] = {
      {&TQRLabel::StaticClass(), "Caption", "CaptionOfLabel"},
      {&TQRMemo::StaticClass(), "Tag", "TIntegerProperty"},  // nothing registered: the kind's
      {&TCustomQuickRep::StaticClass(), "ReportTitle", "AnyString"},
      {&TQuickRep::StaticClass(), "DataSet", "DataSetRef"},  // nearer property class
      {&TQRSubDetail::StaticClass(), "Master", "AnyRef"},
      {&TQRLabel::StaticClass(), "Font", "LabelFont"},  // a class property
      {&TQRDBText::StaticClass(), "Font", "TClassProperty"},
      {&TQRDBText::StaticClass(), "DataField", "LabelString"},  // TQRDBText is no label
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prop);
    const TPropInfo* p = classes.FindProperty(*c.owner, c.prop);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(r.FindEditorClass(*p, *c.owner).Name, c.editor);
  }
  // Equal rank: the later registration wins.
  r.RegisterPropertyEditor(TPropertyType::Of(TPropKind::String), &TQRLabel::StaticClass(),
                           "Caption", named("Later"));
  EXPECT_EQ(r.FindEditorClass(*classes.FindProperty(TQRLabel::StaticClass(), "Caption"),
                              TQRLabel::StaticClass())
                .Name,
            "Later");
}

TEST(DesignRegistry, PaletteKeepsRegistrationOrder) {
  TDesignRegistry r;
  r.RegisterComponents("Page1", {&TQRLabel::StaticClass(), &TQRMemo::StaticClass()});
  r.RegisterComponents("Page2", {&TQRShape::StaticClass()});
  // The palette is one flat list across pages, so index 1 is the second class of Page1. A class
  // that was never registered has an empty page name.
  ASSERT_EQ(r.Palette().size(), 3u);
  EXPECT_EQ(r.Palette()[1].Class, &TQRMemo::StaticClass());
  EXPECT_EQ(r.PageOf(TQRShape::StaticClass()), "Page2");
  EXPECT_EQ(r.PageOf(TQRDBText::StaticClass()), "");
}

TEST(FormDesigner, ExpressionServiceIsTheApplications) {
  TFixture f;
  TFormDesigner d(*f.root, RuntimeClasses(), f.registry);
  String value = U"a";
  // Without a service the call reports false and must leave the value alone; the "a+1" expected at
  // the end relies on that.
  EXPECT_FALSE(d.GetExpression(String(), value, f.root.get(), nullptr, nullptr));
  // The service edits the text in place through its reference, and its result becomes the result
  // of GetExpression.
  d.SetExpressionService([](const String&, String& v, TComponent*, TControl*, TCustomQuickRep*) {
    v += U"+1";
    return true;
  });
  EXPECT_TRUE(d.GetExpression(String(), value, f.root.get(), nullptr, nullptr));
  EXPECT_EQ(value, U"a+1");
}

}  // namespace
}  // namespace kiv
