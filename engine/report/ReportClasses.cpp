#include "engine/report/ReportClasses.h"

#include "engine/components/Strings.h"
#include "engine/data/DataSet.h"
#include "engine/report/QRControls.h"
#include "engine/report/QRExportFilter.h"
#include "engine/report/QuickRep.h"
#include "engine/typeinfo/PlatformClasses.h"

namespace kiv {

namespace {
const TEnumInfo kBandTypes{
    "TQRBandType",
    {"rbTitle", "rbPageHeader", "rbDetail", "rbPageFooter", "rbSummary", "rbGroupHeader",
     "rbGroupFooter", "rbSubDetail", "rbColumnHeader", "rbOverlay", "rbChild"}};
const TEnumInfo kUnits{"TQRUnit", {"MM", "Inches", "Pixels", "Characters", "Native"}};
const TEnumInfo kPapers{"TQRPaperSize", {"Default", "Letter", "Legal", "A4", "A5", "Custom"}};
const TEnumInfo kOrientations{"TPrinterOrientation", {"poPortrait", "poLandscape"}};
const TEnumInfo kOptions{"TQROption", {"FirstPageHeader", "LastPageFooter", "Compression"}};
const TEnumInfo kShapes{"TQRShapeType",
                        {"qrsRectangle", "qrsCircle", "qrsVertLine", "qrsHorLine",
                         "qrsTopAndBottom", "qrsRightAndLeft", "qrsRoundRect"}};
const TEnumInfo kSysData{"TQRSysDataType",
                         {"qrsTime", "qrsDate", "qrsDateTime", "qrsPageNumber", "qrsReportTitle",
                          "qrsDetailCount", "qrsDetailNo"}};

template <class T>
void PublishFrameAndSize(TClassBuilder<T>& b) {
  b.template Object<TQRFrame>("Frame", &T::GetFrame);
}

}  // namespace

const TEnumInfo& BandTypeInfo() {
  return kBandTypes;
}
const TEnumInfo& QRUnitInfo() {
  return kUnits;
}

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
  r.Register<TQRBandSize>();
  r.Register<TQRPage>()
      .Int("Columns", &TQRPage::GetColumns, &TQRPage::SetColumns, 1)
      .Enum("Orientation", &TQRPage::GetOrientation, &TQRPage::SetOrientation, kOrientations)
      .Enum("PaperSize", &TQRPage::GetPaperSize, &TQRPage::SetPaperSize, kPapers)
      .Bool("Continuous", &TQRPage::GetContinuous, &TQRPage::SetContinuous);

  auto printable = r.Register<TQRPrintable>();
  PublishFrameAndSize(printable);
  printable.Object<TQRPrintableSize>("Size", &TQRPrintable::GetSize);

  r.Register<TQRCustomLabel>();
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
  r.Register<TQRSysData>()
      .Enum("Alignment", &TQRSysData::GetAlignment, &TQRSysData::SetAlignment, AlignmentInfo(),
            taLeftJustify)
      .Bool("AlignToBand", &TQRSysData::GetAlignToBand, &TQRSysData::SetAlignToBand, false)
      .Bool("AutoSize", &TQRSysData::GetAutoSize, &TQRSysData::SetAutoSize, true)
      .Int("Color", &TQRSysData::GetColor, &TQRSysData::SetColor, clWhite, &ColorIdents())
      .Enum("Data", &TQRSysData::GetData, &TQRSysData::SetData, kSysData, qrsTime)
      .Str("Text", &TQRSysData::GetPrefix, &TQRSysData::SetPrefix)
      .Bool("Transparent", &TQRSysData::GetTransparent, &TQRSysData::SetTransparent, false);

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
  r.Register<TQRChildBand>()
      .Enum("BandType", &TQRChildBand::GetBandType, &TQRChildBand::SetBandType, kBandTypes, rbChild)
      .Component<TQRCustomBand>("ParentBand", &TQRChildBand::GetParentBand,
                                &TQRChildBand::SetParentBand);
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
  r.Register<TQuickRep>();

  r.Register<TQRExportFilter>();
  r.Register<TQRTextExportFilter>();
  r.Register<TQRCSVExportFilter>();
  r.Register<TQRHTMLExportFilter>();
}

}  // namespace kiv
