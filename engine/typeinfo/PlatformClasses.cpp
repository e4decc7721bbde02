/*
 * Describes the platform's classes to the class registry: the properties each one publishes, how
 * they are read and set, their defaults and when they are written to a form file.
 * RegisterPlatformClasses adds them one after another as chained calls on what Register returns,
 * using the identifier maps and name lists defined before it. The small functions in between hand
 * out most of these maps and lists, so that other code shares the same copy. They sit at namespace
 * scope because property descriptions point at them and need them to live on after registration.
 */
#include "engine/typeinfo/PlatformClasses.h"

#include "engine/components/Strings.h"
#include "engine/controls/CustomControl.h"
#include "engine/controls/Form.h"
#include "engine/graphics/Brush.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Pen.h"

namespace kiv {

namespace {

// Fits ColorToIdent to the int64_t signature of TIdentMap. The cast narrows, so v has to be a
// TColor value.
bool ColorToIdentMap(int64_t v, std::string& ident) {
  return ColorToIdent(static_cast<TColor>(v), ident);
}
bool IdentToColorMap(std::string_view ident, int64_t& v) {
  TColor c;
  // A failed lookup leaves v as it was, and c is read only after a successful one.
  if (!IdentToColor(ident, c)) return false;
  v = c;
  return true;
}

struct CharsetName {
  int value;
  const char* name;
};
// Each value and each name occurs once, so the first match is the only one and a value survives
// the trip through its name: 204 gives RUSSIAN_CHARSET, which gives 204.
constexpr CharsetName kCharsets[] = {
    {0, "ANSI_CHARSET"},      {1, "DEFAULT_CHARSET"},    {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},      {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},   {134, "GB2312_CHARSET"},   {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},   {162, "TURKISH_CHARSET"},  {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},  {178, "ARABIC_CHARSET"},   {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"}, {222, "THAI_CHARSET"},     {238, "EASTEUROPE_CHARSET"},
    {255, "OEM_CHARSET"}};

bool CharsetToIdent(int64_t v, std::string& ident) {
  for (const auto& c : kCharsets) {
    if (c.value == v) {
      ident = c.name;
      return true;
    }
  }
  // A value outside the table has no identifier and leaves ident untouched; the class reference
  // then prints the plain number.
  return false;
}
bool IdentToCharset(std::string_view ident, int64_t& v) {
  for (const auto& c : kCharsets) {
    if (SameText(ident, std::string_view(c.name))) {
      v = c.value;
      return true;
    }
  }
  return false;
}

const TIdentMap kColorIdents{&ColorToIdentMap, &IdentToColorMap};
const TIdentMap kCharsetIdents{&CharsetToIdent, &IdentToCharset};
// In a set the place of a name is its bit: fsBold is 1, fsItalic 2, fsUnderline 4, fsStrikeOut 8.
// Reordering the list would change the names shown for a given mask.
const TEnumInfo kFontStyles{"TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}};
const TEnumInfo kPenStyles{
    "TPenStyle",
    {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"}};
const TEnumInfo kPenModes{"TPenMode",
                          {"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy",
                           "pmMergePenNot", "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen",
                           "pmMerge", "pmNotMerge", "pmMask", "pmNotMask", "pmXor", "pmNotXor"}};
const TEnumInfo kBrushStyles{"TBrushStyle",
                             {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal",
                              "bsBDiagonal", "bsCross", "bsDiagCross"}};
const TEnumInfo kBiDiModes{
    "TBiDiMode",
    {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"}};
const TEnumInfo kAligns{
    "TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"}};
const TEnumInfo kPitches{"TFontPitch", {"fpDefault", "fpVariable", "fpFixed"}};
const TEnumInfo kAlignments{"TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}};
const TEnumInfo kTextLayouts{"TTextLayout", {"tlTop", "tlCenter", "tlBottom"}};
// The default mask 0b111 given to BorderIcons below covers the first three names and leaves out
// biHelp, so the reference shows [biSystemMenu, biMinimize, biMaximize].
const TEnumInfo kBorderIcons{"TBorderIcon", {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"}};
const TEnumInfo kBorderStyles{
    "TFormBorderStyle",
    {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"}};
const TEnumInfo kPositions{
    "TPosition",
    {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
     "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"}};
const TEnumInfo kWindowStates{"TWindowState", {"wsNormal", "wsMinimized", "wsMaximized"}};
const TEnumInfo kFormStyles{"TFormStyle", {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"}};

}  // namespace

const TIdentMap& ColorIdents() {
  return kColorIdents;
}
const TIdentMap& CharsetIdents() {
  return kCharsetIdents;
}
const TEnumInfo& FontStyleInfo() {
  return kFontStyles;
}
const TEnumInfo& PenStyleInfo() {
  return kPenStyles;
}
const TEnumInfo& PenModeInfo() {
  return kPenModes;
}
const TEnumInfo& BrushStyleInfo() {
  return kBrushStyles;
}
const TEnumInfo& BiDiModeInfo() {
  return kBiDiModes;
}
const TEnumInfo& AlignInfo() {
  return kAligns;
}
const TEnumInfo& FontPitchInfo() {
  return kPitches;
}
const TEnumInfo& AlignmentInfo() {
  return kAlignments;
}
const TEnumInfo& TextLayoutInfo() {
  return kTextLayouts;
}
const TEnumInfo& WindowStateInfo() {
  return kWindowStates;
}
const TEnumInfo& FormStyleInfo() {
  return kFormStyles;
}

// Object classes are registered before the classes that publish them: TFont before TControl,
// TControlScrollBar before TCustomForm. The order is also visible outside, since the class
// reference lists classes as registered. Stored and NotStored apply to the property named just
// before them, so a new property must not be put between the two.
void RegisterPlatformClasses(TClassRegistry& r) {
  r.Register<TPersistent>();
  r.Register<TComponent>().Int("Tag", &TComponent::GetTag, &TComponent::SetTag, 0);

  r.Register<TGraphicsObject>();
  // The empty braces fill the place of the default so that the identifier map can follow.
  // NotStored belongs to Size: it is published but not written, while Height is.
  r.Register<TFont>()
      .Int("Charset", &TFont::GetCharset, &TFont::SetCharset, {}, &kCharsetIdents)
      .Int("Color", &TFont::GetColor, &TFont::SetColor, {}, &kColorIdents)
      .Int("Height", &TFont::GetHeight, &TFont::SetHeight)
      .Str("Name", &TFont::GetName, &TFont::SetName)
      .Enum("Pitch", &TFont::GetPitch, &TFont::SetPitch, kPitches, fpDefault)
      .Int("Size", &TFont::GetSize, &TFont::SetSize)
      .NotStored()
      .Set("Style", &TFont::GetStyle, &TFont::SetStyle, kFontStyles);
  r.Register<TPen>()
      .Int("Color", &TPen::GetColor, &TPen::SetColor, clBlack, &kColorIdents)
      .Enum("Mode", &TPen::GetMode, &TPen::SetMode, kPenModes, pmCopy)
      .Enum("Style", &TPen::GetStyle, &TPen::SetStyle, kPenStyles, psSolid)
      .Int("Width", &TPen::GetWidth, &TPen::SetWidth, 1);
  r.Register<TBrush>()
      .Int("Color", &TBrush::GetColor, &TBrush::SetColor, clWhite, &kColorIdents)
      .Enum("Style", &TBrush::GetStyle, &TBrush::SetStyle, kBrushStyles, bsSolid);

  r.Register<TStrings>();
  r.Register<TStringList>();

  // BiDiMode, Color and Font each carry a condition on the matching Parent property and are left
  // out while that is true, because the value then comes from the parent. With ParentColor at its
  // default of true, neither Color nor ParentColor is written; once it is false, ParentColor is
  // written as well.
  r.Register<TControl>()
      .Int("Left", &TControl::GetLeft, &TControl::SetLeft)
      .Int("Top", &TControl::GetTop, &TControl::SetTop)
      .Int("Width", &TControl::GetWidth, &TControl::SetWidth)
      .Int("Height", &TControl::GetHeight, &TControl::SetHeight)
      .Enum("Align", &TControl::GetAlign, &TControl::SetAlign, kAligns, alNone)
      .Enum("BiDiMode", &TControl::GetBiDiMode, &TControl::SetBiDiMode, kBiDiModes, bdLeftToRight)
      .Stored([](TControl& c) { return !c.GetParentBiDiMode(); })
      .Int("Color", &TControl::GetColor, &TControl::SetColor, clWindow, &kColorIdents)
      .Stored([](TControl& c) { return !c.GetParentColor(); })
      .Bool("Enabled", &TControl::GetEnabled, &TControl::SetEnabled, true)
      .Object<TFont>("Font", &TControl::GetFont)
      .Stored([](TControl& c) { return !c.GetParentFont(); })
      .Bool("ParentBiDiMode", &TControl::GetParentBiDiMode, &TControl::SetParentBiDiMode, true)
      .Bool("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor, true)
      .Bool("ParentFont", &TControl::GetParentFont, &TControl::SetParentFont, true)
      .Bool("Visible", &TControl::GetVisible, &TControl::SetVisible, true);
  // The Kept calls take two member pointers as template arguments, first the struct inside the
  // object and then the field inside that struct, so this name has to be constexpr. No getter or
  // setter is named for such a property, unlike Left and Top above.
  constexpr auto explicit_bounds = &TControl::Explicit;
  using TBounds = TControl::TExplicitBounds;
  r.Register<TControl>()
      .KeptInt<explicit_bounds, &TBounds::Left>("ExplicitLeft", 0)
      .KeptInt<explicit_bounds, &TBounds::Top>("ExplicitTop", 0)
      .KeptInt<explicit_bounds, &TBounds::Width>("ExplicitWidth", 0)
      .KeptInt<explicit_bounds, &TBounds::Height>("ExplicitHeight", 0);
  r.Register<TWinControl>();
  r.Register<TCustomControl>();

  constexpr auto bar = &TControlScrollBar::Values;
  using TBar = TControlScrollBar::TValues;
  r.Register<TControlScrollBar>()
      .KeptInt<bar, &TBar::Increment>("Increment", 8)
      .KeptInt<bar, &TBar::Position>("Position", 0)
      .KeptInt<bar, &TBar::Range>("Range", 0)
      .KeptBool<bar, &TBar::Tracking>("Tracking", false)
      .KeptBool<bar, &TBar::Visible>("Visible", true);
  constexpr auto form = &TCustomForm::Kept;
  using TFormKept = TCustomForm::TKeptValues;
  // Enumeration and set defaults are plain numbers here: 2 for BorderStyle is the place of
  // bsSizeable in its list counted from 0, and 0 for Position is that of poDesigned. A name
  // inserted before them would make the number point elsewhere. The scroll bars are given a getter
  // only, as a form file names their own properties, such as HorzScrollBar.Range.
  r.Register<TCustomForm>()
      .Str("Caption", &TCustomForm::GetCaption, &TCustomForm::SetCaption)
      .KeptBool<form, &TFormKept::AutoScroll>("AutoScroll", true)
      .KeptElements<form, &TFormKept::BorderIcons>("BorderIcons", kBorderIcons, 0b111)
      .KeptEnum<form, &TFormKept::BorderStyle>("BorderStyle", kBorderStyles, 2)
      .KeptInt<form, &TFormKept::ClientHeight>("ClientHeight", 0)
      .KeptInt<form, &TFormKept::ClientWidth>("ClientWidth", 0)
      .KeptEnum<form, &TFormKept::FormStyle>("FormStyle", kFormStyles, 0)
      .Object<TControlScrollBar>("HorzScrollBar", &TCustomForm::GetHorzScrollBar)
      .KeptBool<form, &TFormKept::KeyPreview>("KeyPreview", false)
      .KeptBool<form, &TFormKept::OldCreateOrder>("OldCreateOrder", false)
      .KeptInt<form, &TFormKept::PixelsPerInch>("PixelsPerInch", 96)
      .KeptEnum<form, &TFormKept::Position>("Position", kPositions, 0)
      .KeptBool<form, &TFormKept::Scaled>("Scaled", true)
      .KeptInt<form, &TFormKept::TextHeight>("TextHeight", 13)
      .Object<TControlScrollBar>("VertScrollBar", &TCustomForm::GetVertScrollBar)
      .KeptEnum<form, &TFormKept::WindowState>("WindowState", kWindowStates, 0)
      .Event("OnActivate", &TCustomForm::OnActivate)
      .Event("OnClose", &TCustomForm::OnClose)
      .Event("OnCloseQuery", &TCustomForm::OnCloseQuery)
      .Event("OnCreate", &TCustomForm::OnCreate)
      .Event("OnDeactivate", &TCustomForm::OnDeactivate)
      .Event("OnDestroy", &TCustomForm::OnDestroy)
      .Event("OnHide", &TCustomForm::OnHide)
      .Event("OnPaint", &TCustomForm::OnPaint)
      .Event("OnResize", &TCustomForm::OnResize)
      .Event("OnShow", &TCustomForm::OnShow);
  // Adds no properties, so the reference of this single class lists only groups taken from its
  // ancestors.
  r.Register<TForm>();
  constexpr auto module = &TDataModule::Kept;
  using TModuleKept = TDataModule::TKeptValues;
  // OldCreateOrder, OnCreate and OnDestroy share names with form properties but are bound to the
  // members of TDataModule. A module of height 150 and width 215 is at its defaults, so neither
  // number is written.
  r.Register<TDataModule>()
      .KeptBool<module, &TModuleKept::OldCreateOrder>("OldCreateOrder", false)
      .KeptInt<module, &TModuleKept::Height>("Height", 150)
      .KeptInt<module, &TModuleKept::Width>("Width", 215)
      .Event("OnCreate", &TDataModule::OnCreate)
      .Event("OnDestroy", &TDataModule::OnDestroy);
}

}  // namespace kiv
