#pragma once
// The engine's own printable controls: label, memo, data-aware text, shape and system data.

#include <functional>
#include <memory>

#include "engine/graphics/Brush.h"
#include "engine/graphics/Pen.h"
#include "engine/report/QRPrintable.h"

namespace kiv {

class TStrings;
class TStringList;
class TDataSet;
class TField;

/// Text of one line or wrapped lines in the control's rectangle.
class TQRCustomLabel : public TQRPrintable {
  KIV_CLASS(TQRCustomLabel, TQRPrintable)
 public:
  explicit TQRCustomLabel(TComponent* AOwner);
  ~TQRCustomLabel() override;
  bool ExportsText() const override { return true; }

  bool GetAutoSize() const { return auto_size_; }
  void SetAutoSize(bool v);
  bool GetAutoStretch() const { return auto_stretch_; }
  void SetAutoStretch(bool v) { auto_stretch_ = v; }
  bool GetWordWrap() const { return word_wrap_; }
  void SetWordWrap(bool v);
  /// Aligns the text to the band's width instead of the control's.
  bool GetAlignToBand() const { return align_to_band_; }
  void SetAlignToBand(bool v) { align_to_band_ = v; }
  TTextLayout GetVerticalAlignment() const { return vertical_alignment_; }
  void SetVerticalAlignment(TTextLayout v) {
    vertical_alignment_ = v;
    Invalidate();
  }
  /// Spreads every wrapped line but a paragraph's last over the whole width.
  bool GetFullJustify() const { return full_justify_; }
  void SetFullJustify(bool v) {
    full_justify_ = v;
    Invalidate();
  }
  /// Wrapping breaks lines at blanks only, unless a word is wider than the control; off, a
  /// line breaks after its last character that fits.
  bool GetBreakOnSpaces() const { return break_on_spaces_; }
  void SetBreakOnSpaces(bool v) {
    break_on_spaces_ = v;
    Invalidate();
  }

  /// Called with the text about to print; the handler may change it.
  std::function<void(TObject* Sender, String& Value)> OnPrint;

  void Print(int OfsX, int OfsY) override;

 protected:
  /// The text to print for the current record.
  virtual String PrintText() { return GetText(); }
  void Paint() override;
  void AdjustSize();
  /// Whether long lines wrap: WordWrap, except on auto-sized labels.
  bool Wraps() const;
  TStringList* lines_ = nullptr;  // set by memo-like descendants; not owned here

 private:
  bool auto_size_ = false;
  bool auto_stretch_ = false;
  bool word_wrap_ = false;
  bool align_to_band_ = false;
  TTextLayout vertical_alignment_ = tlTop;
  bool full_justify_ = false;
  bool break_on_spaces_ = true;
};

class TQRLabel : public TQRCustomLabel {
  KIV_CLASS(TQRLabel, TQRCustomLabel)
 public:
  explicit TQRLabel(TComponent* AOwner);
  String GetCaption() { return GetText(); }
  void SetCaption(const String& c) {
    SetText(c);
    AdjustSize();
  }
};

class TQRMemo : public TQRCustomLabel {
  KIV_CLASS(TQRMemo, TQRCustomLabel)
 public:
  explicit TQRMemo(TComponent* AOwner);
  ~TQRMemo() override;
  TStringList* GetLines() const { return memo_lines_.get(); }

 protected:
  String PrintText() override;

 private:
  std::unique_ptr<TStringList> memo_lines_;
};

/// The value of one field of the current record, on one band height.
class TQRDBText : public TQRCustomLabel {
  KIV_CLASS(TQRDBText, TQRCustomLabel)
 public:
  explicit TQRDBText(TComponent* AOwner);
  TDataSet* GetDataSet() const { return data_set_; }
  void SetDataSet(TDataSet* ds);
  const String& GetDataField() const { return data_field_; }
  void SetDataField(const String& f) {
    data_field_ = f;
    Invalidate();
  }
  /// FormatFloat / FormatDateTime mask; empty: the field's display text.
  const String& GetMask() const { return mask_; }
  void SetMask(const String& m) { mask_ = m; }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Prepare() override;

 protected:
  String PrintText() override;
  void Paint() override;

 private:
  TDataSet* data_set_ = nullptr;
  String data_field_;
  String mask_;
};

enum TQRShapeType : uint8_t {
  qrsRectangle = 0,
  qrsCircle = 1,
  qrsVertLine = 2,
  qrsHorLine = 3,
  qrsTopAndBottom = 4,
  qrsRightAndLeft = 5,
  qrsRoundRect = 6
};

class TQRShape : public TQRPrintable {
  KIV_CLASS(TQRShape, TQRPrintable)
 public:
  explicit TQRShape(TComponent* AOwner);
  ~TQRShape() override;
  TQRShapeType GetShape() const { return shape_; }
  void SetShape(TQRShapeType s) {
    shape_ = s;
    Invalidate();
  }
  TPen* GetPen() const { return pen_.get(); }
  TBrush* GetBrush() const { return brush_.get(); }
  void Print(int OfsX, int OfsY) override;

 protected:
  void Paint() override;

 private:
  TQRShapeType shape_ = qrsRectangle;
  std::unique_ptr<TPen> pen_;
  std::unique_ptr<TBrush> brush_;
};

enum TQRSysDataType : uint8_t {
  qrsTime = 0,
  qrsDate = 1,
  qrsDateTime = 2,
  qrsPageNumber = 3,
  qrsReportTitle = 4,
  qrsDetailCount = 5,
  qrsDetailNo = 6,
  qrsPageCount = 7
};

/// Page number, date and time, report title or record numbers, after a text prefix.
class TQRSysData : public TQRCustomLabel {
  KIV_CLASS(TQRSysData, TQRCustomLabel)
 public:
  explicit TQRSysData(TComponent* AOwner);
  TQRSysDataType GetData() const { return data_; }
  void SetData(TQRSysDataType d) {
    data_ = d;
    Invalidate();
  }
  const String& GetPrefix() const { return prefix_; }
  void SetPrefix(const String& t) {
    prefix_ = t;
    Invalidate();
  }

 protected:
  String PrintText() override;
  void Paint() override;

 private:
  TQRSysDataType data_ = qrsTime;
  String prefix_;
};

}  // namespace kiv
