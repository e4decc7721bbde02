/*
 * Tests the design-time side of the printable controls: what gets registered, and how the property
 * editors show, parse and offer values. The tests that use the fixture load a small form from text
 * and ask its designer for an editor by path, such as Box.Size.Width. Register has to fill the
 * registry before such a lookup can find the editors under test. Where no registration fits the
 * case, a test builds the editor itself from a context. Edits are checked through the editor's
 * text, the control's own state, or both.
 */
#include "design/KivQRDsg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "controls/KivQRCtl.h"
#include "core/PrintableSize.h"
#include "engine/controls/Form.h"
#include "engine/data/MemDataSet.h"
#include "engine/designer/FormDesigner.h"
#include "engine/library/Library.h"
#include "engine/persistence/FormLoader.h"
#include "engine/report/QRBand.h"
#include "engine/report/QuickRep.h"
#include "engine/streaming/FormFile.h"

namespace kiv {
namespace {

// The form that the tests look into by name. Direct is bound to the data set itself and ViaSource
// through a data source; Box adds a level of nesting; Rows and Sub can serve as masters. The lists
// of offered siblings and masters are compared whole, so a control added here may change the
// expected values.
constexpr const char* kForm = R"(object Rep: TQuickRep
  DataSet = Data
  Units = MM
  object Data: TMemDataSet
  end
  object DataSrc: TDataSource
    DataSet = Data
  end
  object Band: TQRBand
    Height = 80
    BandType = rbDetail
    object Logo: TKivQRText
      Left = 4
      Top = 2
      Width = 60
      Height = 17
    end
    object Direct: TKivQRDBText
      Left = 70
      Top = 2
      Width = 60
      Height = 17
      DataSet = Data
      DataField = 'Name'
    end
    object ViaSource: TKivQRDBText
      Left = 140
      Top = 2
      Width = 60
      Height = 17
      DataSource = DataSrc
    end
    object Box: TKivQRContainer
      Left = 4
      Top = 30
      Width = 200
      Height = 40
      object Inner1: TKivQRText
        Left = 2
        Top = 2
        Width = 50
        Height = 17
      end
      object Inner2: TKivQRText
        Left = 60
        Top = 2
        Width = 50
        Height = 17
      end
      object InnerLine: TKivQRLine
        Left = 120
        Top = 2
        Width = 50
        Height = 17
      end
    end
    object Rows: TKivQRDBMicroBand
      Left = 210
      Top = 30
      Width = 200
      Height = 20
      DataSet = Data
    end
  end
  object Sub: TQRSubDetail
    Height = 30
    DataSet = Data
  end
end
)";

struct TFixture {
  TFixture() : designer(Load(root), RuntimeClasses(), registry) {
    // The fields are created in code after loading. Their order is the one that the field lists
    // are expected to show.
    auto* data = As<TMemDataSet>(root->FindComponent("Data"));
    data->AddField("Name", ftString, 20);
    data->AddField("City", ftString, 20);
    data->AddField("Amount", ftFloat);
  }
  static TComponent& Load(TOwned<TComponent>& into) {
    form::TFormSource src{"<memory>"};
    into = LoadForm(form::ReadForm(kForm, src), src, RuntimeClasses());
    // The form enters the design state before the designer gets hold of it.
    into->SetDesigning(true);
    return *into;
  }
  template <class T>
  T* Find(const char* name) {
    return As<T>(root->FindComponent(name));
  }
  std::vector<std::string> Values(const std::string& path) {
    // GetValues hands its values over one at a time; collecting them in order lets a test compare
    // the whole list, including its sequence.
    std::vector<std::string> out;
    designer.FindPropertyEditor(path)->GetValues(
        [&out](const String& v) { out.push_back(ToUtf8(v)); });
    return out;
  }
  std::string Value(const std::string& path) {
    return ToUtf8(designer.FindPropertyEditor(path)->GetValue());
  }

  // The order of these members matters. The designer's initialiser calls Load, which writes into
  // root, and it also takes the registry, so both must be constructed first; they also outlive the
  // designer on destruction.
  TOwned<TComponent> root;
  TDesignRegistry registry;
  TFormDesigner designer;
};

// AfterBreakTop and AfterBreakBottom are published, not public.
const TPropInfo& Published(const TObject& obj, const char* name) {
  // The result of the lookup is dereferenced unchecked, so the name must be a published property
  // of the object's class.
  return *RuntimeClasses().FindProperty(obj.ClassType(), name);
}

// Returns a registry that holds just what Register adds, so the palette and the editors can be
// compared as complete lists.
TDesignRegistry Registered() {
  TDesignRegistry r;
  Register(r);
  return r;
}

TEST(KivQRDsgRegister, PaletteInOrderOnItsPage) {
  const TDesignRegistry r = Registered();
  std::vector<std::string> names;
  for (const TPaletteEntry& e : r.Palette()) {
    EXPECT_EQ(e.Page, "KivQRPrintable");
    names.push_back(e.Class->Name());
  }
  // The palette order, of the controls the run-time library has.
  EXPECT_EQ(names, (std::vector<std::string>{"TKivQRContainer", "TKivQRMicroBand",
                                             "TKivQRDBMicroBand", "TKivQRText", "TKivQRDBText",
                                             "TKivQRExpr", "TKivQRExprMemo", "TKivQRRichText",
                                             "TKivQRDBRichText", "TKivQRImage", "TKivQRDBImage",
                                             "TKivQRLine", "TKivQREllipse", "TKivQRRectangle"}));
}

TEST(KivQRDsgRegister, EditorsInOrder) {
  const TDesignRegistry r = Registered();
  std::vector<std::string> rows;
  // Each registration becomes one line of text, class, property and editor, so that a mismatch in
  // content or order is readable in the output.
  for (const TPropertyEditorRegistration& e : r.Editors())
    rows.push_back(e.ComponentClass->Name() + "." + e.PropertyName + " " + e.Editor.Name);
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "TKivQRDBText.DataField TKivQRDataLinkFieldNameProperty",
                      "TKivQRDBText.DataSet TKivQRTBDataSetProperty",
                      "TKivQRDBMicroBand.DataSet TKivQRTBDataSetProperty",
                      "TKivQRDBImage.DataField TKivQRDataLinkFieldNameProperty",
                      "TKivQRDBImage.DataSet TKivQRTBDataSetProperty",
                      "TkzQRAnchor.ToControl TKivQRAnchorToControlProperty",
                      "TkzQRPrintable.AfterBreakBottom TKivQRPrintableUnitsSize",
                      "TkzQRPrintable.AfterBreakTop TKivQRPrintableUnitsSize",
                      "TkzQRPrintableSize.Height TKivQRSizeUnitsSize",
                      "TkzQRPrintableSize.Left TKivQRSizeUnitsSize",
                      "TkzQRPrintableSize.Top TKivQRSizeUnitsSize",
                      "TkzQRPrintableSize.Width TKivQRSizeUnitsSize",
                      "TKivQRExpr.Expression TKivQRExpressionProperty",
                      "TKivQRExpr.Master TKivQRMasterProperty",
                      "TkzQRPrintable.AnchorLeft TKivQRHorAnchorProperty",
                      "TkzQRPrintable.AnchorRight TKivQRHorAnchorProperty",
                      "TkzQRPrintable.AnchorTop TKivQRVertAnchorProperty",
                      "TkzQRPrintable.AnchorBottom TKivQRVertAnchorProperty",
                      "TKivQRDBRichText.DataField TKivQRDataLinkFieldNameProperty",
                      "TKivQRDBRichText.DataSet TKivQRTBDataSetProperty",
                  }));
}

// Registrations for the base classes serve every control of the family and every size.
TEST(KivQRDsgRegister, BaseRegistrationsCoverDescendants) {
  TFixture f;
  Register(f.registry);
  struct Case {
    const char* path;
    const char* editor;
  };
  // Logo.Caption is the counter-example: nothing is registered for it, so the platform's string
  // editor must be found. The other paths reach registrations made for the class itself or for a
  // base class.
  const Case cases[] = {
      {"Logo.AfterBreakTop", "TKivQRPrintableUnitsSize"},
      {"Box.AfterBreakBottom", "TKivQRPrintableUnitsSize"},
      {"Rows.AnchorLeft", "TKivQRHorAnchorProperty"},
      {"InnerLine.AnchorTop", "TKivQRVertAnchorProperty"},
      {"Box.Size.Width", "TKivQRSizeUnitsSize"},
      {"Logo.AnchorTop.ToControl", "TKivQRAnchorToControlProperty"},
      {"Direct.DataField", "TKivQRDataLinkFieldNameProperty"},
      {"Logo.Caption", "TStringProperty"},
      {"Rows.DataSet", "TKivQRTBDataSetProperty"},
  };
  const TClassRegistry& classes = RuntimeClasses();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string path = c.path;
    // The owner of the property: the last object of the path.
    TObject* obj = f.root->FindComponent(path.substr(0, path.find('.')));
    std::string rest = path.substr(path.find('.') + 1);
    // Walks down the object properties. For Logo.AnchorTop.ToControl, obj starts as Logo and
    // becomes its AnchorTop object, and rest shrinks to ToControl. Each property on the way must
    // exist, since sub is not checked.
    while (rest.find('.') != std::string::npos) {
      const TPropInfo* sub = classes.FindProperty(obj->ClassType(), rest.substr(0, rest.find('.')));
      obj = sub->GetObj(*obj);
      rest = rest.substr(rest.find('.') + 1);
    }
    const TPropInfo* p = classes.FindProperty(obj->ClassType(), rest);
    ASSERT_NE(p, nullptr);
    // The lookup gets the object's actual class, so a registration for a base such as
    // TkzQRPrintable is found only if the search follows the ancestors.
    EXPECT_EQ(f.registry.FindEditorClass(*p, obj->ClassType()).Name, c.editor);
  }
}

TEST(KivQRDsgUnits, TablesHaveOneEntryPerUnit) {
  // Both tables are indexed by the unit, so a new unit needs an entry in each.
  EXPECT_EQ(UnitNames.size(), 5u);
  EXPECT_EQ(UnitDecs.size(), 5u);
  EXPECT_STREQ(UnitNames[Native], "nat");
  EXPECT_EQ(UnitDecs[Inches], 3);
}

// A length of 12.5 mm (125 native units) in every unit.
TEST(KivQRDsgUnits, SizesShowWithTheirUnit) {
  struct Case {
    TQRUnit unit;
    const char* shown;
  };
  // Each unit has its own number of decimals. 12.5 / 25.4 is 0.4921 inches, shown with three;
  // times 96 that is 47.24 pixels, shown with one.
  const Case cases[] = {
      {MM, "12.5mm"},
      {Inches, "0.492in"},
      {Native, "125nat"},
      {Pixels, "47.2pix"},  // 96 pixels to the inch at zoom 100
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(UnitNames[c.unit]);
    TFixture f;
    Register(f.registry);
    // A container: it keeps the width it is given.
    auto* box = f.Find<TKivQRContainer>("Box");
    box->GetSize()->SetUnits(c.unit);
    // Index 3 is the width; index 0, read in the next test, is the height.
    box->GetSize()->SetNative(3, 125);
    // This property holds its value in the control's unit and not in native units, so the length
    // is converted first: 125 becomes 12.5 for MM.
    Published(*box, "AfterBreakTop").SetFloat(*box, QRNativeToUnits(125, c.unit, false, nullptr));
    EXPECT_EQ(f.Value("Box.Size.Width"), c.shown);
    EXPECT_EQ(f.Value("Box.AfterBreakTop"), c.shown);
  }
  TFixture f;
  Register(f.registry);
  // No exact figure is expected in characters, so only the form of the text is checked.
  f.Find<TKivQRContainer>("Box")->GetSize()->SetUnits(Characters);
  const std::string chars = f.Value("Box.Size.Width");
  EXPECT_EQ(chars.substr(chars.size() - 2), "ch");
  // Counting from the end: two letters of the unit, two digits, then the point, which makes it the
  // fifth character from the back.
  EXPECT_EQ(chars[chars.size() - 5], '.');  // two decimals
}

TEST(KivQRDsgUnits, TypedSizesLoseTheirUnitName) {
  struct Case {
    TQRUnit unit;
    const char* typed;
    double stored;  // in the unit; NaN: refused
  };
  // NaN cannot be confused with a real length. It is not equal even to itself, so it has to be
  // recognised with isnan.
  const double refused = std::numeric_limits<double>::quiet_NaN();
  // The unit name is optional, and its case and the blanks around it do not matter. Another unit's
  // name is refused and not converted, as are a name without a number and a doubled name.
  const Case cases[] = {
      {MM, "20MM", 20},        {MM, "20", 20},         {MM, "20mm", 20},
      {MM, " 7.5 mm", 7.5},    {MM, "20 in", refused}, {MM, "mm", refused},
      {MM, "20mmmm", refused}, {Inches, "1.5IN", 1.5}, {Inches, "2mm", refused},
      {Native, "125nat", 125}, {Pixels, "30Pix", 30},  {Characters, "4ch", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(UnitNames[c.unit]) + " " + c.typed);
    TFixture f;
    Register(f.registry);
    auto* box = f.Find<TKivQRContainer>("Box");
    box->GetSize()->SetUnits(c.unit);
    // The two properties have different editors, one for the Size object and one for the control
    // itself, and both must follow the same rules.
    for (const char* prop : {"Box.Size.Height", "Box.AfterBreakBottom"}) {
      SCOPED_TRACE(prop);
      auto e = f.designer.FindPropertyEditor(prop);
      const String before = e->GetValue();
      if (std::isnan(c.stored)) {
        EXPECT_THROW(e->SetValue(S(c.typed)), EConvertError);
        // A refused text must leave the old value in place, not zero or a half-parsed number.
        EXPECT_EQ(e->GetValue(), before);
        continue;
      }
      e->SetValue(S(c.typed));
      // Read from the objects and not from the editor, whose text is rounded to the unit's
      // decimals and could hide a small error.
      const double got =
          std::string(prop) == "Box.Size.Height"
              ? static_cast<double>(box->GetSize()->GetValue(0))
              : static_cast<double>(Published(*box, "AfterBreakBottom").GetFloat(*box));
      // The number is kept in the chosen unit: 20mm is stored as 20, not as 200 native units.
      EXPECT_NEAR(got, c.stored, 1e-9);
    }
  }
}

TEST(KivQRDsgFields, FieldNamesFromTheControlsLink) {
  TFixture f;
  Register(f.registry);
  // In the data set's order, whatever the sorting of the list.
  EXPECT_EQ(f.Values("Direct.DataField"), (std::vector<std::string>{"Name", "City", "Amount"}));
  // ViaSource has no data set of its own; its fields are found through DataSrc, which points to
  // Data.
  EXPECT_EQ(f.Values("ViaSource.DataField"), (std::vector<std::string>{"Name", "City", "Amount"}));
  auto e = f.designer.FindPropertyEditor("Direct.DataField");
  EXPECT_EQ(e->GetAttributes(), paValueList | paSortList);
  e->SetValue(U"NotAField");  // any text is still taken
  EXPECT_EQ(f.Value("Direct.DataField"), "NotAField");
  // Without a data set the list is empty; asking for it is not an error.
  f.Find<TKivQRDBText>("Direct")->SetDataSet(nullptr);
  EXPECT_TRUE(f.Values("Direct.DataField").empty());
}

TEST(KivQRDsgFields, NoFieldsWithoutAControlThatAnswers) {
  TFixture f;
  // The context is filled by hand because no registration puts the field name editor on these two
  // properties.
  TPropertyEditorContext c;
  c.Designer = &f.designer;
  const TPropInfo* caption = RuntimeClasses().FindProperty(TKivQRText::StaticClass(), "Caption");
  const TPropInfo* title = RuntimeClasses().FindProperty(TQuickRep::StaticClass(), "ReportTitle");
  // A control without a data link, and a component that is no control.
  for (auto [obj, prop] :
       {std::pair<TPersistent*, const TPropInfo*>{f.Find<TKivQRText>("Logo"), caption},
        {f.root.get(), title}}) {
    // The context is reused, so both the object and its property are replaced for each case.
    c.Objects = {obj};
    c.Prop = prop;
    TKivQRDataLinkFieldNameProperty e(c);
    EXPECT_EQ(e.GetDataSet(), nullptr);
    int n = 0;
    e.GetValues([&n](const String&) { ++n; });
    EXPECT_EQ(n, 0);
  }
}

TEST(KivQRDsgFields, DataSetEmptyWhenBoundThroughASource) {
  TFixture f;
  Register(f.registry);
  EXPECT_EQ(f.Value("Direct.DataSet"), "Data");
  // The text names only a data set that is bound directly, even though ViaSource does reach Data
  // through its source.
  EXPECT_EQ(f.Value("ViaSource.DataSet"), "");
  EXPECT_EQ(f.Value("Rows.DataSet"), "Data");
  // Choosing still offers and sets data sets.
  EXPECT_EQ(f.Values("ViaSource.DataSet"), (std::vector<std::string>{"Data"}));
  f.designer.FindPropertyEditor("ViaSource.DataSet")->SetValue(U"Data");
  EXPECT_EQ(f.Value("ViaSource.DataSet"), "Data");
  // Choosing a data set replaces the link through the source, so the control is left with one
  // binding.
  EXPECT_EQ(f.Find<TKivQRDBText>("ViaSource")->GetDataSource(), nullptr);
}

TEST(KivQRDsgAnchors, ToControlOffersSiblingsOnly) {
  TFixture f;
  Register(f.registry);
  struct Case {
    const char* path;
    std::vector<std::string> offered;
  };
  // Offered are the other controls in the same container, in the order of the form. The control
  // itself is left out, as is everything on another level: Logo gets Box but not the controls
  // inside it.
  const Case cases[] = {
      {"Inner1.AnchorLeft.ToControl", {"Inner2", "InnerLine"}},
      {"InnerLine.AnchorTop.ToControl", {"Inner1", "Inner2"}},
      {"Logo.AnchorRight.ToControl", {"Direct", "ViaSource", "Box", "Rows"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(f.Values(c.path), c.offered);
  }
}

TEST(KivQRDsgAnchors, Summaries) {
  TFixture f;
  Register(f.registry);
  auto* logo = f.Find<TKivQRText>("Logo");
  auto* direct = f.Find<TKivQRDBText>("Direct");
  EXPECT_EQ(f.Value("Direct.AnchorLeft"), "Not anchored");
  // The summary is made of the edge and the target's name, so changing either one changes the
  // text.
  direct->GetAnchorRight()->SetEdge(edRight);
  direct->GetAnchorRight()->SetToControl(logo);
  EXPECT_EQ(f.Value("Direct.AnchorRight"), "Right of Logo");
  // No edge was set for this anchor, so the summary shows its default, the left one.
  direct->GetAnchorLeft()->SetToControl(logo);
  EXPECT_EQ(f.Value("Direct.AnchorLeft"), "Left of Logo");
  direct->GetAnchorTop()->SetToParent(true);
  EXPECT_EQ(f.Value("Direct.AnchorTop"), "Top of Parent");
  direct->GetAnchorBottom()->SetEdge(edBottom);
  // The top is tied to the parent already, so the two vertical anchors agree on one target.
  direct->GetAnchorBottom()->SetToParent(true);
  EXPECT_EQ(f.Value("Direct.AnchorBottom"), "Bottom of Parent");
  // The parts stay reachable through the summary.
  EXPECT_EQ(f.Value("Direct.AnchorRight.ToControl"), "Logo");
  // A longer path goes past the summary to the properties of the anchor object itself.
  EXPECT_EQ(f.Value("Direct.AnchorRight.Edge"), "edRight");
  EXPECT_EQ(f.Value("Direct.AnchorTop.ToParent"), "True");
  // Tied to a parent that is no print parent: not anchored.
  auto form = MakeOwned<TForm>();
  form->SetName("Plain");
  // The form owns the label and frees it, so the plain pointer needs no cleanup.
  auto* loose = new TKivQRText(form.get());
  loose->SetName("Loose");
  loose->SetParent(form.get());
  loose->GetAnchorTop()->SetToParent(true);
  // A second designer, for the second form; it shares the registry, so the same anchor editors
  // apply.
  TFormDesigner d(*form, RuntimeClasses(), f.registry);
  EXPECT_EQ(ToUtf8(d.FindPropertyEditor("Loose.AnchorTop")->GetValue()), "Not anchored");
}

// An edit that closes a relation cycle is refused and leaves the anchor as it was.
TEST(KivQRDsgAnchors, RefusedEditsChangeNothing) {
  TFixture f;
  Register(f.registry);
  // Inner2 now depends on Inner1, so tying Inner1 to Inner2 would close a cycle.
  f.designer.FindPropertyEditor("Inner2.AnchorTop.ToControl")->SetValue(U"Inner1");
  auto e = f.designer.FindPropertyEditor("Inner1.AnchorTop.ToControl");
  EXPECT_THROW(e->SetValue(U"Inner2"), Exception);
  EXPECT_EQ(f.Value("Inner1.AnchorTop"), "Not anchored");
  // Logo stands on the band and Inner1 inside Box, so they are not siblings. The same editor is
  // used again, which shows that it still works after a refusal.
  EXPECT_THROW(e->SetValue(U"Logo"), Exception);  // on another level
  EXPECT_EQ(f.Value("Inner1.AnchorTop"), "Not anchored");
}

TEST(KivQRDsgMaster, OffersReportsSubDetailsAndMicroBands) {
  TFixture f;
  auto module = MakeOwned<TComponent>();
  module->SetName("Other");
  (new TQRSubDetail(module.get()))->SetName("FarSub");
  // Makes the other module's components known to the designer, which offers them with the module's
  // name in front.
  f.designer.AddModule(*module);
  // The sub-detail's Master is a TComponent reference, as an expression's is.
  const TPropInfo* master = RuntimeClasses().FindProperty(TQRSubDetail::StaticClass(), "Master");
  TPropertyEditorContext c{&f.designer, {f.root->FindComponent("Sub")}, master};
  TKivQRMasterProperty e(c);
  std::vector<std::string> offered;
  e.GetValues([&offered](const String& v) { offered.push_back(ToUtf8(v)); });
  // The report, the data-bound micro band and the sub-detail can be masters. The sub-detail being
  // edited is offered too, while the band, Box and the text controls are not.
  EXPECT_EQ(offered, (std::vector<std::string>{"Rep", "Rows", "Sub"}));
  // The platform's list has the other module's sub-detail; the master list does not.
  TComponentProperty plain(c);
  std::vector<std::string> all;
  plain.GetValues([&all](const String& v) { all.push_back(ToUtf8(v)); });
  EXPECT_NE(std::find(all.begin(), all.end(), "Other.FarSub"), all.end());
}

TEST(KivQRDsgExpression, EditOpensTheBuilderForControlsOnAReport) {
  TFixture f;
  int calls = 0;
  TCustomQuickRep* seen_env = nullptr;
  // Stands in for the builder dialog: it records the call and the report it was given, then either
  // accepts with a new value or answers false.
  f.designer.SetExpressionService([&](const String& caption, String& value, TComponent* form,
                                      TControl* parent, TCustomQuickRep* env) {
    ++calls;
    seen_env = env;
    EXPECT_TRUE(caption.empty());
    EXPECT_EQ(parent, nullptr);
    EXPECT_EQ(form, f.root.get());
    // The starting value decides the outcome, so one service can play both an accepted and a
    // cancelled dialog.
    if (value == U"cancel") return false;
    value = U"Data.Amount * 2";
    return true;
  });
  // DataField serves as the edited property because it holds text that a test can easily set and
  // read back.
  const TPropInfo* field = RuntimeClasses().FindProperty(TKivQRDBText::StaticClass(), "DataField");
  auto* direct = f.Find<TKivQRDBText>("Direct");
  TKivQRExpressionProperty e(TPropertyEditorContext{&f.designer, {direct}, field});
  EXPECT_NE(e.GetAttributes() & paDialog, 0u);
  e.Edit();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen_env, f.root.get());
  // The service returned true, so the changed value is written back to the control.
  EXPECT_EQ(direct->GetDataField(), U"Data.Amount * 2");
  direct->SetDataField(U"cancel");
  // The dialog opens again, which brings calls to 2, but the answer is false and the text must
  // stay as it was.
  e.Edit();
  EXPECT_EQ(direct->GetDataField(), U"cancel");
  // Off a report the builder does not open.
  auto* loose = new TKivQRDBText(nullptr);
  // The control was created without an owner, so this holder is what frees it.
  TOwned<TComponent> hold(loose);
  TKivQRExpressionProperty off(TPropertyEditorContext{&f.designer, {loose}, field});
  off.Edit();
  // Still the two calls from before: without a report to evaluate against, Edit returns and the
  // service is not asked.
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace kiv
