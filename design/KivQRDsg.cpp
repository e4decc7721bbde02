/*
 * Connects the printable controls to the form designer: Register walks two static tables, one
 * listing the palette's control classes and one binding properties to editor classes. The editors
 * then work on the component they reach through GetComponent(0). Field and data set editors ask
 * the control for its data link by message, target and master editors filter names the designer
 * enumerates, size editors add and strip a unit suffix, and anchor editors turn an anchor into a
 * phrase. The two name filters share one pattern: GetValues stores the callback in FStrProc before
 * enumerating, because EnumProc hands accepted names to it.
 */
#include "design/KivQRDsg.h"

#include "controls/KivQRCtl.h"
#include "core/Printable.h"
#include "core/PrintableSize.h"
#include "engine/components/Strings.h"
#include "engine/controls/Control.h"
#include "engine/controls/Messages.h"
#include "engine/data/DataSet.h"
#include "engine/data/DataSource.h"
#include "engine/designer/FormDesigner.h"
#include "engine/format/FloatFormat.h"
#include "engine/report/QRBand.h"
#include "engine/report/QuickRep.h"

namespace kiv {

// The numeric value of TQRUnit picks the entry, so the order here must match that enum, and both
// tables must gain an entry together.
const std::array<const char*, 5> UnitNames = {"mm", "in", "pix", "ch", "nat"};
// Display rounds to these decimals: 12.34 in "mm" shows as 12.3mm, and setting that text back
// stores 12.3.
const std::array<int, 5> UnitDecs = {1, 3, 1, 2, 0};

namespace {

using TClassOf = const TClassInfo& (*)();

// The palette, in the order the page shows it, one line a control.
// clang-format off
constexpr TClassOf kPalette[] = {
    &TKivQRContainer::StaticClass,
    &TKivQRMicroBand::StaticClass,
    &TKivQRDBMicroBand::StaticClass,
    &TKivQRText::StaticClass,
    &TKivQRDBText::StaticClass,
    &TKivQRExpr::StaticClass,
    &TKivQRExprMemo::StaticClass,
    &TKivQRRichText::StaticClass,
    &TKivQRDBRichText::StaticClass,
    &TKivQRImage::StaticClass,
    &TKivQRDBImage::StaticClass,
    &TKivQRLine::StaticClass,
    &TKivQREllipse::StaticClass,
    &TKivQRRectangle::StaticClass,
};
// clang-format on

struct TEditorRow {
  // Type, ComponentClass and Editor are functions rather than values, so the table holds only
  // addresses and no class information is requested until Register runs.
  TPropertyType (*Type)();
  TClassOf ComponentClass;
  const char* Property;
  TPropertyEditorClass (*Editor)();
};

TPropertyType StringType() {
  return TPropertyType::Of(TPropKind::String);
}
TPropertyType ExtendedType() {
  return TPropertyType::Of(TPropKind::Float);
}
// Wraps OfClass in a function without arguments, the form TEditorRow::Type needs.
template <class T>
TPropertyType ClassType() {
  return TPropertyType::OfClass<T>();
}
// Has no general definition, so a table row naming an editor without a KIV_EDITOR line below does
// not build.
template <class E>
TPropertyEditorClass Editor();

// Rows of controls still to come name some of these only once they exist.
#define KIV_EDITOR(E)                                 \
  template <>                                         \
  [[maybe_unused]] TPropertyEditorClass Editor<E>() { \
    return EditorClass<E>(#E);                        \
  }
// These specialisations must stand before kEditors, which uses them. The macro also passes the
// class name as text, so renaming a class changes the name given to EditorClass.
KIV_EDITOR(TKivQRDataLinkFieldNameProperty)
KIV_EDITOR(TKivQRTBDataSetProperty)
KIV_EDITOR(TKivQRAnchorToControlProperty)
KIV_EDITOR(TKivQRPrintableUnitsSize)
KIV_EDITOR(TKivQRSizeUnitsSize)
KIV_EDITOR(TKivQRMasterProperty)
KIV_EDITOR(TKivQRExpressionProperty)
KIV_EDITOR(TKivQRHorAnchorProperty)
KIV_EDITOR(TKivQRVertAnchorProperty)
#undef KIV_EDITOR

// clang-format off
// The editors, in registration order, one line a registration.
const TEditorRow kEditors[] = {
    {StringType, &TKivQRDBText::StaticClass, "DataField", Editor<TKivQRDataLinkFieldNameProperty>},
    {ClassType<TDataSet>, &TKivQRDBText::StaticClass, "DataSet", Editor<TKivQRTBDataSetProperty>},
    {ClassType<TDataSet>, &TKivQRDBMicroBand::StaticClass, "DataSet", Editor<TKivQRTBDataSetProperty>},
    {StringType, &TKivQRDBImage::StaticClass, "DataField", Editor<TKivQRDataLinkFieldNameProperty>},
    {ClassType<TDataSet>, &TKivQRDBImage::StaticClass, "DataSet", Editor<TKivQRTBDataSetProperty>},
    {ClassType<TkzQRPrintable>, &TkzQRAnchor::StaticClass, "ToControl", Editor<TKivQRAnchorToControlProperty>},
    {ExtendedType, &TkzQRPrintable::StaticClass, "AfterBreakBottom", Editor<TKivQRPrintableUnitsSize>},
    {ExtendedType, &TkzQRPrintable::StaticClass, "AfterBreakTop", Editor<TKivQRPrintableUnitsSize>},
    {ExtendedType, &TkzQRPrintableSize::StaticClass, "Height", Editor<TKivQRSizeUnitsSize>},
    {ExtendedType, &TkzQRPrintableSize::StaticClass, "Left", Editor<TKivQRSizeUnitsSize>},
    {ExtendedType, &TkzQRPrintableSize::StaticClass, "Top", Editor<TKivQRSizeUnitsSize>},
    {ExtendedType, &TkzQRPrintableSize::StaticClass, "Width", Editor<TKivQRSizeUnitsSize>},
    {StringType, &TKivQRExpr::StaticClass, "Expression", Editor<TKivQRExpressionProperty>},
    {ClassType<TComponent>, &TKivQRExpr::StaticClass, "Master", Editor<TKivQRMasterProperty>},
    {ClassType<TkzHorAnchor>, &TkzQRPrintable::StaticClass, "AnchorLeft", Editor<TKivQRHorAnchorProperty>},
    {ClassType<TkzHorAnchor>, &TkzQRPrintable::StaticClass, "AnchorRight", Editor<TKivQRHorAnchorProperty>},
    {ClassType<TkzVertAnchor>, &TkzQRPrintable::StaticClass, "AnchorTop", Editor<TKivQRVertAnchorProperty>},
    {ClassType<TkzVertAnchor>, &TkzQRPrintable::StaticClass, "AnchorBottom", Editor<TKivQRVertAnchorProperty>},
    {StringType, &TKivQRDBRichText::StaticClass, "DataField", Editor<TKivQRDataLinkFieldNameProperty>},
    {ClassType<TDataSet>, &TKivQRDBRichText::StaticClass, "DataSet", Editor<TKivQRTBDataSetProperty>},
};
// clang-format on

// The first occurrence of Name in Text, found without regard to case, taken out.
String RemoveFirstIgnoringCase(const String& Text, const String& Name) {
  if (Name.empty()) return Text;
  // The position found in the lowered copy is applied to the original, which relies on LowerCase
  // keeping the length. "12.5MM" with "mm" gives 4, leaving "12.5".
  const size_t at = LowerCase(Text).find(LowerCase(Name));
  if (at == String::npos) return Text;
  return Text.substr(0, at) + Text.substr(at + Name.size());
}

}  // namespace

// Components are registered in one call, then editors row by row, so both keep their table order.
void Register(TDesignRegistry& Registry) {
  std::vector<const TClassInfo*> classes;
  for (TClassOf c : kPalette)
    classes.push_back(&c());
  Registry.RegisterComponents(kKivQRPaletteName, classes);
  for (const TEditorRow& row : kEditors)
    Registry.RegisterPropertyEditor(row.Type(), &row.ComponentClass(), row.Property, row.Editor());
}

// ---- Field names --------------------------------------------------------------------------

TPropertyAttributes TKivBaseFieldNameProperty::GetAttributes() {
  // The inherited attributes are not merged in, unlike in TKivQRExpressionProperty. Sorting is
  // requested here because GetValues passes names on in the data set's own order.
  return paValueList | paSortList;
}

void TKivBaseFieldNameProperty::GetValues(const TGetStrProc& Proc) {
  TDataSet* ds = GetDataSet();
  // Without a data set the list stays empty.
  if (ds == nullptr) return;
  TStringList names;
  ds->GetFieldNames(names);
  for (int i = 0; i < names.Count(); ++i)
    Proc(names.Get(i));
}

TDataSet* TKivQRDataLinkFieldNameProperty::GetDataSet() {
  auto* control = dynamic_cast<TControl*>(GetComponent(0));
  if (control == nullptr) return nullptr;
  // The message result carries a pointer as an integer, so a control answering it must return a
  // TDataLink*; 0 means it has no link to offer.
  const intptr_t link = control->Perform(CM_GETDATALINK, 0, 0);
  if (link == 0) return nullptr;
  return reinterpret_cast<TDataLink*>(link)->GetDataSet();
}

String TKivQRTBDataSetProperty::GetValue() {
  if (auto* control = dynamic_cast<TControl*>(GetComponent(0))) {
    // The result is read as a TkzDualDataLink*, so the answering control must return that type.
    // Without a link or a data source the inherited text is shown; only the display changes, not
    // the property.
    const intptr_t link = control->Perform(KZM_GETDUALDATALINK, 0, 0);
    if (link != 0 && reinterpret_cast<TkzDualDataLink*>(link)->GetDataSource() != nullptr)
      return String();
  }
  return TComponentProperty::GetValue();
}

// ---- Anchor targets and masters -----------------------------------------------------------

void TKivQRAnchorToControlProperty::GetValues(const TGetStrProc& Proc) {
  FStrProc = Proc;
  if (Designer() == nullptr) return;
  // The designer narrows the names by class; EnumProc then narrows them to siblings.
  Designer()->GetComponentNames(TkzQRPrintable::StaticClass(),
                                [this](const String& Name) { EnumProc(Name); });
}

void TKivQRAnchorToControlProperty::EnumProc(const String& Name) {
  // Designer() is used unchecked because GetValues has already returned when it is null; another
  // caller must ensure the same.
  auto* candidate = dynamic_cast<TkzQRPrintable*>(Designer()->GetComponent(ToUtf8(Name)));
  auto* anchor = dynamic_cast<TkzQRAnchor*>(GetComponent(0));
  if (candidate == nullptr || anchor == nullptr || anchor->GetOwnerControl() == nullptr) return;
  TkzQRPrintable* owner = anchor->GetOwnerControl();
  // Equal parents make a sibling, and the owner itself is excluded. A control inside a container
  // on the same band is not offered, since its parent is the container.
  if (candidate->GetParent() == owner->GetParent() && candidate != owner) FStrProc(Name);
}

void TKivQRMasterProperty::GetValues(const TGetStrProc& Proc) {
  FStrProc = Proc;
  if (Designer() == nullptr) return;
  // Asks for plain TComponent because the accepted classes are tested one by one in EnumProc.
  Designer()->GetComponentNames(TComponent::StaticClass(),
                                [this](const String& Name) { EnumProc(Name); });
}

void TKivQRMasterProperty::EnumProc(const String& Name) {
  // Qualified names, those with a dot, are dropped before the lookup, which leaves the form's own
  // components.
  if (Name.find(U'.') != String::npos) return;
  TComponent* c = Designer()->GetComponent(ToUtf8(Name));
  if (Is<TCustomQuickRep>(c) || Is<TQRSubDetail>(c) || Is<TKivQRCustomMicroBand>(c)) FStrProc(Name);
}

// ---- Sizes --------------------------------------------------------------------------------

String TKivQRUnitsSize::GetValue() {
  // No space separates number and unit: 1.25 with unit "in" and three decimals becomes "1.250in".
  return FloatToStrF(GetFloatValue(), ffFixed, 18, GetUnitDec()) + S(GetUnitName());
}

void TKivQRUnitsSize::SetValue(const String& Value) {
  // Only the unit in force now is stripped. With "mm" current, "2in" reaches the inherited parser
  // whole.
  TFloatProperty::SetValue(RemoveFirstIgnoringCase(Value, S(GetUnitName())));
}

int TKivQRUnitsSize::GetUnitDec() {
  // at() raises std::out_of_range for a unit beyond the table instead of reading past it.
  return UnitDecs.at(static_cast<size_t>(GetUnit()));
}

std::string TKivQRUnitsSize::GetUnitName() {
  return UnitNames.at(static_cast<size_t>(GetUnit()));
}

TQRUnit TKivQRPrintableUnitsSize::GetUnit() {
  // The edited properties sit on the control itself, which keeps its unit in its size object,
  // hence the extra step.
  return As<TQRPrintable>(GetComponent(0))->GetSize()->GetUnits();
}

TQRUnit TKivQRSizeUnitsSize::GetUnit() {
  // Here the edited component is already the size object.
  return As<TkzQRPrintableSize>(GetComponent(0))->GetUnits();
}

// ---- Expressions --------------------------------------------------------------------------

TPropertyAttributes TKivQRExpressionProperty::GetAttributes() {
  // Adds the dialog button to the inherited attributes, so the text stays editable in place.
  return TStringProperty::GetAttributes() | paDialog;
}

void TKivQRExpressionProperty::Edit() {
  auto* control = dynamic_cast<TkzQRPrintable*>(GetComponent(0));
  if (control == nullptr || control->GetParentReport() == nullptr || Designer() == nullptr) return;
  String value = GetValue();
  // The builder works on a local copy, which is written back only when it returns true; otherwise
  // the property keeps its value.
  if (Designer()->GetExpression(String(), value, control->GetOwner(), nullptr,
                                control->GetParentReport()))
    SetValue(value);
}

// ---- Anchors ------------------------------------------------------------------------------

String TKivQRBaseAnchorProperty::GetValue() {
  auto* anchor = dynamic_cast<TkzQRAnchor*>(GetObjValue());
  if (anchor == nullptr || !anchor->Anchored()) return S("Not anchored");
  // An anchored edge without a target control is described as tied to the parent.
  const String target =
      anchor->GetToControl() != nullptr ? S(anchor->GetToControl()->GetName()) : S("Parent");
  return EdgeName(anchor) + S(" of ") + target;
}

String TKivQRHorAnchorProperty::EdgeName(TkzQRAnchor* Anchor) {
  // The edge comes from the anchor, not from the property's name, so AnchorLeft can read "Right of
  // Logo". The cast holds because kEditors registers this editor for TkzHorAnchor properties only.
  return S(As<TkzHorAnchor>(Anchor)->GetEdge() == edLeft ? "Left" : "Right");
}

String TKivQRVertAnchorProperty::EdgeName(TkzQRAnchor* Anchor) {
  // The vertical counterpart, registered for TkzVertAnchor only; an edge other than edTop reads as
  // "Bottom".
  return S(As<TkzVertAnchor>(Anchor)->GetEdge() == edTop ? "Top" : "Bottom");
}

}  // namespace kiv
