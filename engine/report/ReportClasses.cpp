/*
 * Publishes the report classes to a class registry, giving the properties of each under the names
 * that form files use. The enum tables at the top turn value names into numbers, and
 * RegisterReportClasses ties property names to accessors, to plain fields or to events. It goes
 * through the registry in stages: first the properties that shape a printed report, then band
 * placement, then stock properties that are mostly just stored. Several classes are therefore
 * registered more than once, with later calls adding properties to the same class. BandTypeInfo
 * and QRUnitInfo share two of the tables with other code.
 */
#include "engine/report/ReportClasses.h"

#include "engine/components/Strings.h"
#include "engine/data/DataSet.h"
#include "engine/report/QRControls.h"
#include "engine/report/QRExportFilter.h"
#include "engine/report/QRExprClasses.h"
#include "engine/report/QRFilterComponents.h"
#include "engine/report/QuickRep.h"
#include "engine/typeinfo/PlatformClasses.h"

namespace kiv {

namespace {
// The position of a name in its list is its numeric value, here and in the tables below. The names
// must therefore follow the order of the enum's own declaration: inserting or moving one shifts
// the meaning of those after it.
const TEnumInfo kBandTypes{
    "TQRBandType",
    {"rbTitle", "rbPageHeader", "rbDetail", "rbPageFooter", "rbSummary", "rbGroupHeader",
     "rbGroupFooter", "rbSubDetail", "rbColumnHeader", "rbOverlay", "rbChild"}};
// The names have to line up with TQRUnit. The report publishes Units with this table and MM as the
// default.
const TEnumInfo kUnits{"TQRUnit", {"MM", "Inches", "Pixels", "Characters", "Native"}};
// Runs parallel to TQRPaperSize in QuickRep.h, from Default at 0 to Custom at 42. For example, A4
// is the tenth name and so has the value 9, the same as the enumerator. A paper size added to the
// enum needs its name at the same place here.
const TEnumInfo kPapers{"TQRPaperSize",
                        {"Default",
                         "Letter",
                         "LetterSmall",
                         "Tabloid",
                         "Ledger",
                         "Legal",
                         "Statement",
                         "Executive",
                         "A3",
                         "A4",
                         "A4Small",
                         "A5",
                         "B4",
                         "B5",
                         "Folio",
                         "Quarto",
                         "qr10X14",
                         "qr11X17",
                         "Note",
                         "Env9",
                         "Env10",
                         "Env11",
                         "Env12",
                         "Env14",
                         "CSheet",
                         "DSheet",
                         "ESheet",
                         "EnvDL",
                         "EnvC5",
                         "EnvC3",
                         "EnvC4",
                         "EnvC6",
                         "EnvC65",
                         "EnvB4",
                         "EnvB5",
                         "EnvB6",
                         "EnvItaly",
                         "EnvMonarch",
                         "EnvPersonal",
                         "FanfoldUS",
                         "FanfoldStdGerman",
                         "FanfoldLglGerman",
                         "Custom"}};
const TEnumInfo kOrientations{"TPrinterOrientation", {"poPortrait", "poLandscape"}};
// Used for a set, so a position here is a bit number and not a value: FirstPageHeader is bit 0
// (mask 1), LastPageFooter bit 1 (mask 2) and Compression bit 2 (mask 4).
const TEnumInfo kOptions{"TQROption", {"FirstPageHeader", "LastPageFooter", "Compression"}};
const TEnumInfo kShapes{"TQRShapeType",
                        {"qrsRectangle", "qrsCircle", "qrsVertLine", "qrsHorLine",
                         "qrsTopAndBottom", "qrsRightAndLeft", "qrsRoundRect"}};
const TEnumInfo kSysData{"TQRSysDataType",
                         {"qrsTime", "qrsDate", "qrsDateTime", "qrsPageNumber", "qrsReportTitle",
                          "qrsDetailCount", "qrsDetailNo", "qrsPageCount"}};

// What real report files carry beside what printing uses.
const TEnumInfo kWrapStyles{"TWrapStyle", {"BreakOnSpaces", "BreakAnywhere"}};
// Used with a kept property, whose default is given as a bare number: 0 selects exptText. The same
// holds for the number formats, child orders, bins, zoom states and save types below, so
// reordering a list silently changes what its default means.
const TEnumInfo kExportAs{"TQRExportAs", {"exptText", "exptNumeric", "exptDate", "exptTime"}};
const TEnumInfo kNumFormats{
    "TQRXLNumFormat",
    {"nfGeneral", "nfNumber", "nfCurrency", "nfPercent", "nfDate", "nfTime", "nfText"}};
const TEnumInfo kChildOrders{"TQRChildPrintOrder", {"cboAfterParent", "cboBeforeParent"}};
// The default passed for OutputBin is 6, which counts from First at 0 to Auto.
const TEnumInfo kBins{
    "TQRBin",
    {"First", "Lower", "Middle", "Manual", "Envelope", "EnvManual", "Auto", "Tractor",
     "SmallFormat", "LargeFormat", "LargeCapacity", "Cassette", "Last"}};
const TEnumInfo kZooms{"TQRZoomState",
                       {"qrZoomToFit", "qrZoomToWidth", "qrZoom100", "qrZoomOther"}};
const TEnumInfo kSaveTypes{
    "TQRSaveType", {"stQRP", "stPDF", "stHTML", "stText", "stCSV", "stXLS", "stRTF", "stWMF"}};
const TEnumInfo kEncodings{"TQRTextEncoding",
                           {"DefaultEncoding", "ANSIEncoding", "UTF8Encoding", "UnicodeEncoding"}};

// Adds just the Frame object to a class; Size is added by the caller. It takes the builder by
// reference, so the caller can go on adding properties to the same one.
template <class T>
void PublishFrameAndSize(TClassBuilder<T>& b) {
  // The word "template" is needed because the type of b depends on T; without it the compiler
  // would read the following "<" as a comparison. An object property has a getter and no setter,
  // so loading fills the frame the control already holds instead of replacing it.
  b.template Object<TQRFrame>("Frame", &T::GetFrame);
}

}  // namespace

// Gives other code access to a table that is local to this file. The reference stays valid for the
// rest of the program because the table has static storage.
const TEnumInfo& BandTypeInfo() {
  return kBandTypes;
}
const TEnumInfo& QRUnitInfo() {
  return kUnits;
}

// Fills the registry in one pass. TQRUnitBase comes before TQRPage, and TCustomQuickRep before
// TQuickRep, so these bases are known when their descendants arrive. Where a default is passed, it
// should equal the value the object starts with; for the report, both can be compared in
// QuickRep.h, and a change to one needs the same change to the other.
void RegisterReportClasses(TClassRegistry& r) {
  r.Register<TQRFrame>()
      .Int("Color", &TQRFrame::GetColor, &TQRFrame::SetColor, {}, &ColorIdents())
      .Bool("DrawTop", &TQRFrame::GetDrawTop, &TQRFrame::SetDrawTop)
      .Bool("DrawBottom", &TQRFrame::GetDrawBottom, &TQRFrame::SetDrawBottom)
      .Bool("DrawLeft", &TQRFrame::GetDrawLeft, &TQRFrame::SetDrawLeft)
      .Bool("DrawRight", &TQRFrame::GetDrawRight, &TQRFrame::SetDrawRight)
      .Enum("Style", &TQRFrame::GetStyle, &TQRFrame::SetStyle, PenStyleInfo(), psSolid)
      .Int("Width", &TQRFrame::GetWidth, &TQRFrame::SetWidth, 1);
  r.Register<TQRUnitBase>();
  // The lengths in the size's unit, for designers; the file carries them as "Values".
  r.Register<TQRPrintableSize>()
      .Float(
          "Height", [](TQRPrintableSize& s) { return s.GetValue(0); },
          [](TQRPrintableSize& s, Extended v) { s.SetValue(0, v); })
      .NotStored()
      .Float(
          "Left", [](TQRPrintableSize& s) { return s.GetValue(1); },
          [](TQRPrintableSize& s, Extended v) { s.SetValue(1, v); })
      .NotStored()
      .Float(
          "Top", [](TQRPrintableSize& s) { return s.GetValue(2); },
          [](TQRPrintableSize& s, Extended v) { s.SetValue(2, v); })
      .NotStored()
      .Float(
          "Width", [](TQRPrintableSize& s) { return s.GetValue(3); },
          [](TQRPrintableSize& s, Extended v) { s.SetValue(3, v); })
      .NotStored();
  // Has no named lengths of its own here, unlike the printable size above, where the indexes 0 to
  // 3 stand for height, left, top and width.
  r.Register<TQRBandSize>();
  // SetColumns turns anything below 1 into 1, so a file with Columns = 0 loads as a single column.
  // Setting a standard paper size also sets the page's length and width, turned for landscape, so
  // PaperSize and Orientation affect more than their own fields. The lengths and margins have no
  // named property here; form files hold them as a list in the order of TQRPage::Index.
  r.Register<TQRPage>()
      .Int("Columns", &TQRPage::GetColumns, &TQRPage::SetColumns, 1)
      .Enum("Orientation", &TQRPage::GetOrientation, &TQRPage::SetOrientation, kOrientations)
      .Enum("PaperSize", &TQRPage::GetPaperSize, &TQRPage::SetPaperSize, kPapers)
      .Bool("Continuous", &TQRPage::GetContinuous, &TQRPage::SetContinuous);

  // Held in a variable so that the helper and the direct call below extend the same registration.
  auto printable = r.Register<TQRPrintable>();
  PublishFrameAndSize(printable);
  printable.Object<TQRPrintableSize>("Size", &TQRPrintable::GetSize);

  r.Register<TQRCustomLabel>();
  // AutoSize and WordWrap default to true here. The text controls that follow repeat most of these
  // properties, but their defaults differ in places, so compare them before copying a line from
  // one to another.
  r.Register<TQRLabel>()
      .Enum("Alignment", &TQRLabel::GetAlignment, &TQRLabel::SetAlignment, AlignmentInfo(),
            taLeftJustify)
      .Bool("AlignToBand", &TQRLabel::GetAlignToBand, &TQRLabel::SetAlignToBand, false)
      .Bool("AutoSize", &TQRLabel::GetAutoSize, &TQRLabel::SetAutoSize, true)
      .Bool("AutoStretch", &TQRLabel::GetAutoStretch, &TQRLabel::SetAutoStretch, false)
      .Str("Caption", &TQRLabel::GetCaption, &TQRLabel::SetCaption)
      .Int("Color", &TQRLabel::GetColor, &TQRLabel::SetColor, clWhite, &ColorIdents())
      .Bool("Transparent", &TQRLabel::GetTransparent, &TQRLabel::SetTransparent, false)
      .Bool("WordWrap", &TQRLabel::GetWordWrap, &TQRLabel::SetWordWrap, true);
  // AutoSize defaults to false, unlike in the label, the database text and the system data. The
  // text comes from Lines, a string list that is filled in place, and there is no Caption.
  r.Register<TQRMemo>()
      .Enum("Alignment", &TQRMemo::GetAlignment, &TQRMemo::SetAlignment, AlignmentInfo(),
            taLeftJustify)
      .Bool("AlignToBand", &TQRMemo::GetAlignToBand, &TQRMemo::SetAlignToBand, false)
      .Bool("AutoSize", &TQRMemo::GetAutoSize, &TQRMemo::SetAutoSize, false)
      .Bool("AutoStretch", &TQRMemo::GetAutoStretch, &TQRMemo::SetAutoStretch, false)
      .Int("Color", &TQRMemo::GetColor, &TQRMemo::SetColor, clWhite, &ColorIdents())
      .Object<TStringList>("Lines", &TQRMemo::GetLines)
      .Bool("Transparent", &TQRMemo::GetTransparent, &TQRMemo::SetTransparent, false)
      .Bool("WordWrap", &TQRMemo::GetWordWrap, &TQRMemo::SetWordWrap, true);
  // The data set is a link to another component, while the field is held by name. A name that the
  // data set lacks is reported by the checks of a run, through TReportRunOptions::Warn.
  r.Register<TQRDBText>()
      .Enum("Alignment", &TQRDBText::GetAlignment, &TQRDBText::SetAlignment, AlignmentInfo(),
            taLeftJustify)
      .Bool("AlignToBand", &TQRDBText::GetAlignToBand, &TQRDBText::SetAlignToBand, false)
      .Bool("AutoSize", &TQRDBText::GetAutoSize, &TQRDBText::SetAutoSize, true)
      .Bool("AutoStretch", &TQRDBText::GetAutoStretch, &TQRDBText::SetAutoStretch, false)
      .Int("Color", &TQRDBText::GetColor, &TQRDBText::SetColor, clWhite, &ColorIdents())
      .Component<TDataSet>("DataSet", &TQRDBText::GetDataSet, &TQRDBText::SetDataSet)
      .Str("DataField", &TQRDBText::GetDataField, &TQRDBText::SetDataField)
      .Str("Mask", &TQRDBText::GetMask, &TQRDBText::SetMask)
      .Bool("Transparent", &TQRDBText::GetTransparent, &TQRDBText::SetTransparent, false)
      .Bool("WordWrap", &TQRDBText::GetWordWrap, &TQRDBText::SetWordWrap, true);
  r.Register<TQRShape>()
      .Object<TBrush>("Brush", &TQRShape::GetBrush)
      .Object<TPen>("Pen", &TQRShape::GetPen)
      .Enum("Shape", &TQRShape::GetShape, &TQRShape::SetShape, kShapes, qrsRectangle);
  // The published name Text is backed by the prefix accessors, so searching the class for a Text
  // accessor pair leads nowhere. AutoStretch and WordWrap are not published here, though the three
  // text controls above have them.
  r.Register<TQRSysData>()
      .Enum("Alignment", &TQRSysData::GetAlignment, &TQRSysData::SetAlignment, AlignmentInfo(),
            taLeftJustify)
      .Bool("AlignToBand", &TQRSysData::GetAlignToBand, &TQRSysData::SetAlignToBand, false)
      .Bool("AutoSize", &TQRSysData::GetAutoSize, &TQRSysData::SetAutoSize, true)
      .Int("Color", &TQRSysData::GetColor, &TQRSysData::SetColor, clWhite, &ColorIdents())
      .Enum("Data", &TQRSysData::GetData, &TQRSysData::SetData, kSysData, qrsTime)
      .Str("Text", &TQRSysData::GetPrefix, &TQRSysData::SetPrefix)
      .Bool("Transparent", &TQRSysData::GetTransparent, &TQRSysData::SetTransparent, false);

  // BandType defaults to rbTitle at this level, and the child, sub-detail and group classes
  // publish it again with defaults of their own. The two events differ in their flag: BeforePrint
  // passes it by reference, so a handler can change it, while AfterPrint passes it by value and
  // just informs.
  r.Register<TQRCustomBand>()
      .Bool("AlignToBottom", &TQRCustomBand::GetAlignToBottom, &TQRCustomBand::SetAlignToBottom,
            false)
      .Enum("BandType", &TQRCustomBand::GetBandType, &TQRCustomBand::SetBandType, kBandTypes,
            rbTitle)
      .Int("Color", &TQRCustomBand::GetColor, &TQRCustomBand::SetColor, clWhite, &ColorIdents())
      .Bool("ForceNewPage", &TQRCustomBand::GetForceNewPage, &TQRCustomBand::SetForceNewPage, false)
      .Object<TQRFrame>("Frame", &TQRCustomBand::GetFrame)
      .Bool("HasChild", &TQRCustomBand::GetHasChild, &TQRCustomBand::SetHasChild, false)
      .Object<TQRBandSize>("Size", &TQRCustomBand::GetBandSize)
      .Bool("TransparentBand", &TQRCustomBand::GetTransparentBand,
            &TQRCustomBand::SetTransparentBand, false)
      .Event<void(TObject*, bool&)>("BeforePrint", &TQRCustomBand::BeforePrint)
      .Event<void(TObject*, bool)>("AfterPrint", &TQRCustomBand::AfterPrint);
  r.Register<TQRBand>();
  // Publishes BandType again because a child band starts from rbChild, not from the rbTitle given
  // for TQRCustomBand.
  r.Register<TQRChildBand>()
      .Enum("BandType", &TQRChildBand::GetBandType, &TQRChildBand::SetBandType, kBandTypes, rbChild)
      .Component<TQRCustomBand>("ParentBand", &TQRChildBand::GetParentBand,
                                &TQRChildBand::SetParentBand);
  // Master is published as a plain TComponent, so the link can name something other than a band,
  // whereas HeaderBand and FooterBand accept just bands.
  r.Register<TQRSubDetail>()
      .Enum("BandType", &TQRSubDetail::GetBandType, &TQRSubDetail::SetBandType, kBandTypes,
            rbSubDetail)
      .Component<TDataSet>("DataSet", &TQRSubDetail::GetDataSet, &TQRSubDetail::SetDataSet)
      .Component<TComponent>("Master", &TQRSubDetail::GetMaster, &TQRSubDetail::SetMaster)
      .Component<TQRCustomBand>("HeaderBand", &TQRSubDetail::GetHeaderBand,
                                &TQRSubDetail::SetHeaderBand)
      .Component<TQRCustomBand>("FooterBand", &TQRSubDetail::GetFooterBand,
                                &TQRSubDetail::SetFooterBand)
      .Bool("PrintIfEmpty", &TQRSubDetail::GetPrintIfEmpty, &TQRSubDetail::SetPrintIfEmpty, true);
  r.Register<TQRGroup>()
      .Enum("BandType", &TQRGroup::GetBandType, &TQRGroup::SetBandType, kBandTypes, rbGroupHeader)
      .Str("Expression", &TQRGroup::GetExpression, &TQRGroup::SetExpression)
      .Component<TQRCustomBand>("FooterBand", &TQRGroup::GetFooterBand, &TQRGroup::SetFooterBand)
      .Component<TComponent>("Master", &TQRGroup::GetMaster, &TQRGroup::SetMaster);
  r.Register<TQRLoopBand>().Int("PrintCount", &TQRLoopBand::GetPrintCount,
                                &TQRLoopBand::SetPrintCount, 1);

  // Where bands go on the page: columns, bands kept together, reprinted headers, loop bands.
  r.Register<TQRCustomBand>()
      .Bool("ForceNewColumn", &TQRCustomBand::GetForceNewColumn, &TQRCustomBand::SetForceNewColumn,
            false)
      .Bool("KeepOnOnePage", &TQRCustomBand::GetKeepOnOnePage, &TQRCustomBand::SetKeepOnOnePage,
            false)
      .Component<TQRCustomBand>("LinkBand", &TQRCustomBand::GetLinkBand,
                                &TQRCustomBand::SetLinkBand);
  // Adds to the group registered earlier; its BandType, Expression and links stay as they were.
  r.Register<TQRGroup>().Bool("ReprintOnNewPage", &TQRGroup::GetReprintOnNewPage,
                              &TQRGroup::SetReprintOnNewPage, false);
  r.Register<TQRSubDetail>().Bool("PrintBefore", &TQRSubDetail::GetPrintBefore,
                                  &TQRSubDetail::SetPrintBefore, false);
  r.Register<TQRRepeatBand>()
      .Component<TComponent>("Master", &TQRRepeatBand::GetMaster, &TQRRepeatBand::SetMaster)
      .Bool("PrintBefore", &TQRRepeatBand::GetPrintBefore, &TQRRepeatBand::SetPrintBefore, false);
  r.Register<TQRStringsBand>().Object<TStringList>("Items", &TQRStringsBand::GetItems);

  // SetMaxPages raises EConvertError below 1, so a file with MaxPages = 0 fails at that property
  // instead of loading a limit that stops every report. The Options default is the mask 1 | 2 = 3,
  // the same as the initial value of options_: header on the first page and footer on the last,
  // without compression.
  r.Register<TCustomQuickRep>()
      .Component<TDataSet>("DataSet", &TCustomQuickRep::GetDataSet, &TCustomQuickRep::SetDataSet)
      .Int("MaxPages", &TCustomQuickRep::GetMaxPages, &TCustomQuickRep::SetMaxPages, 100000)
      .Set("Options", &TCustomQuickRep::GetOptions, &TCustomQuickRep::SetOptions, kOptions,
           (1 << FirstPageHeader) | (1 << LastPageFooter))
      .Object<TQRPage>("Page", &TCustomQuickRep::GetPage)
      .Bool("PrintBackground", &TCustomQuickRep::GetPrintBackground,
            &TCustomQuickRep::SetPrintBackground, true)
      .Bool("PrintIfEmpty", &TCustomQuickRep::GetPrintIfEmpty, &TCustomQuickRep::SetPrintIfEmpty,
            true)
      .Str("ReportTitle", &TCustomQuickRep::GetReportTitle, &TCustomQuickRep::SetReportTitle)
      .Enum("Units", &TCustomQuickRep::GetUnits, &TCustomQuickRep::SetUnits, kUnits, MM)
      .Int("Zoom", &TCustomQuickRep::GetZoom, &TCustomQuickRep::SetZoom, 100)
      .Event<void(TObject*, bool&)>("BeforePrint", &TCustomQuickRep::BeforePrint)
      .Event<void(TObject*)>("AfterPrint", &TCustomQuickRep::AfterPrint);
  // Publishes nothing itself, since TQuickRep just inherits the constructors and members of
  // TCustomQuickRep.
  r.Register<TQuickRep>();
  RegisterExpressionClasses(r);

  // Stock properties that real files carry: the few that change output are implemented, the
  // rest kept as read so that a file loads strictly and saves unchanged.
  {
    // A kept property is named by two member pointers: this one picks the struct inside the
    // object, and &K::Field picks the field inside the struct, so no accessor pair is needed. Both
    // are template arguments and must be constant expressions, hence constexpr. The enclosing
    // braces let the next block reuse the names kept and K for another class.
    constexpr auto kept = &TQRPrintable::Kept;
    using K = TQRPrintable::TKeptValues;
    r.Register<TQRPrintable>().KeptInt<kept, &K::XLColumn>("XLColumn", 0);
    // Mixes both kinds: the Kept entries just store what was read, while FullJustify,
    // VerticalAlignment and WrapStyle go through accessors. WrapStyle is a boolean behind an enum:
    // BreakOnSpaces is 0 and sets the flag to true, BreakAnywhere is 1 and sets it to false, and
    // the getter maps them back the same way.
    r.Register<TQRCustomLabel>()
        .KeptEnum<kept, &K::ExportAs>("ExportAs", kExportAs, 0)
        .KeptInt<kept, &K::FontSize>("FontSize", 0)
        .Bool("FullJustify", &TQRCustomLabel::GetFullJustify, &TQRCustomLabel::SetFullJustify,
              false)
        .KeptInt<kept, &K::MaxBreakChars>("MaxBreakChars", 0)
        .Enum("VerticalAlignment", &TQRCustomLabel::GetVerticalAlignment,
              &TQRCustomLabel::SetVerticalAlignment, TextLayoutInfo(), tlTop)
        .Enum(
            "WrapStyle", [](TQRCustomLabel& l) { return l.GetBreakOnSpaces() ? 0 : 1; },
            [](TQRCustomLabel& l, int64_t v) { l.SetBreakOnSpaces(v == 0); }, kWrapStyles, 0)
        .KeptEnum<kept, &K::XLNumFormat>("XLNumFormat", kNumFormats, 0)
        .Event("OnPrint", &TQRCustomLabel::OnPrint);
    r.Register<TQRShape>()
        .KeptFloat<kept, &K::RoundFactor>("RoundFactor")
        .KeptInt<kept, &K::VertAdjust>("VertAdjust", 0);
  }
  {
    constexpr auto kept = &TQRCustomBand::Kept;
    using K = TQRCustomBand::TKeptValues;
    // The odd spelling is part of the published name. Files are matched by that string, so
    // changing it would leave a file that carries the property with a name the registry does not
    // know.
    r.Register<TQRCustomBand>().KeptBool<kept, &K::PreCaluculateBandHeight>(
        "PreCaluculateBandHeight", false);
    // The default 0 is cboAfterParent.
    r.Register<TQRChildBand>().KeptEnum<kept, &K::PrintOrder>("PrintOrder", kChildOrders, 0);
  }
  {
    // Same scheme as above, with the settings object's Values as the struct. Both pairs of names
    // in this block are needed, because ps and V serve the printer settings and kept and K the
    // report.
    constexpr auto ps = &TQRPrinterSettings::Values;
    using V = TQRPrinterSettings::TValues;
    // Copies starts at 1 and OutputBin at 6 (Auto); the other numbers start at 0 and the flags at
    // false. The custom bin and paper codes are stored separately from the flags that say whether
    // to use them, so a code survives a save even while its flag is off.
    r.Register<TQRPrinterSettings>()
        .KeptInt<ps, &V::Collate>("Collate", 0)
        .KeptInt<ps, &V::ColorOption>("ColorOption", 0)
        .KeptInt<ps, &V::Copies>("Copies", 1)
        .KeptInt<ps, &V::CustomBinCode>("CustomBinCode", 0)
        .KeptInt<ps, &V::CustomPaperCode>("CustomPaperCode", 0)
        .KeptBool<ps, &V::Duplex>("Duplex", false)
        .KeptInt<ps, &V::ExtendedDuplex>("ExtendedDuplex", 0)
        .KeptInt<ps, &V::FirstPage>("FirstPage", 0)
        .KeptInt<ps, &V::LastPage>("LastPage", 0)
        .KeptEnum<ps, &V::OutputBin>("OutputBin", kBins, 6)
        .KeptBool<ps, &V::PrintMetaFile>("PrintMetaFile", false)
        .KeptInt<ps, &V::PrintQuality>("PrintQuality", 0)
        .KeptBool<ps, &V::UseCustomBinCode>("UseCustomBinCode", false)
        .KeptBool<ps, &V::UseCustomPaperCode>("UseCustomPaperCode", false)
        .KeptBool<ps, &V::UseStandardprinter>("UseStandardprinter", false);
    r.Register<TQRFunctions>();
    constexpr auto kept = &TCustomQuickRep::Kept;
    using K = TCustomQuickRep::TKeptValues;
    // Second registration of the report, for what its designer and preview keep. The defaults
    // repeat the initial values in TKeptValues, such as 500 for the preview width and height. Of
    // the events, OnStartPage and OnEndPage belong to the pages of a run, while OnNeedData,
    // OnPreview and AfterPreview are published just so that files naming them load.
    r.Register<TCustomQuickRep>()
        .Object<TStringList>("Description", &TCustomQuickRep::GetDescription)
        .Object<TQRFrame>("Frame", &TCustomQuickRep::GetFrame)
        .Object<TQRFunctions>("Functions", &TCustomQuickRep::GetFunctions)
        .KeptInt<kept, &K::IDReport>("IDReport", 0)
        .KeptEnum<kept, &K::PrevFormStyle>("PrevFormStyle", FormStyleInfo(), 0)
        .KeptEnum<kept, &K::PrevInitialZoom>("PrevInitialZoom", kZooms, 0)
        .KeptBool<kept, &K::PrevShowSearch>("PrevShowSearch", true)
        .KeptBool<kept, &K::PrevShowThumbs>("PrevShowThumbs", true)
        .KeptEnum<kept, &K::PreviewDefaultSaveType>("PreviewDefaultSaveType", kSaveTypes, 0)
        .KeptInt<kept, &K::PreviewHeight>("PreviewHeight", 500)
        .KeptEnum<kept, &K::PreviewInitialState>("PreviewInitialState", WindowStateInfo(), 0)
        .KeptInt<kept, &K::PreviewLeft>("PreviewLeft", 0)
        .KeptInt<kept, &K::PreviewTop>("PreviewTop", 0)
        .KeptInt<kept, &K::PreviewWidth>("PreviewWidth", 500)
        .Object<TQRPrinterSettings>("PrinterSettings", &TCustomQuickRep::GetPrinterSettings)
        .KeptBool<kept, &K::ShowProgress>("ShowProgress", true)
        .KeptBool<kept, &K::SnapToGrid>("SnapToGrid", true)
        .Event("AfterPreview", &TCustomQuickRep::AfterPreview)
        .Event("OnEndPage", &TCustomQuickRep::OnEndPage)
        .Event("OnNeedData", &TCustomQuickRep::OnNeedData)
        .Event("OnPreview", &TCustomQuickRep::OnPreview)
        .Event("OnStartPage", &TCustomQuickRep::OnStartPage);
  }
  {
    // TextEncoding is a plain int field, so small lambdas stand in for accessors and the setter
    // narrows the 64-bit value. The number is a position in kEncodings: UTF8Encoding is stored as
    // 2.
    r.Register<TQRFilterComponent>().Enum(
        "TextEncoding", [](TQRFilterComponent& f) { return f.TextEncoding; },
        [](TQRFilterComponent& f, int64_t v) { f.TextEncoding = static_cast<int>(v); }, kEncodings,
        0);
    r.Register<TQRTextFilter>();
    // Separator is likewise a public field reached through lambdas. No default is stated for it,
    // unlike for TextEncoding above.
    r.Register<TQRCSVFilter>().Str(
        "Separator", [](TQRCSVFilter& f) { return f.Separator; },
        [](TQRCSVFilter& f, const String& v) { f.Separator = v; });
    // This filter and the three after it add no properties here; registering them makes their
    // classes known to the registry.
    r.Register<TQRHTMLFilter>();
    r.Register<TQRPDFFilter>();
    r.Register<TQRRTFFilter>();
    r.Register<TQRXLSFilter>();
    r.Register<TQRWMFFilter>();
  }

  // These are separate classes from the filter components above, despite the similar names. A run
  // takes a TQRExportFilter through TReportRunOptions::ExportFilter and feeds it the text of the
  // controls.
  r.Register<TQRExportFilter>();
  r.Register<TQRTextExportFilter>();
  r.Register<TQRCSVExportFilter>();
  r.Register<TQRHTMLExportFilter>();
}

}  // namespace kiv
