#pragma once
// The engine's own rich text controls: formatted text held in a rich edit, laid out into the
// control's rectangle, stretching the band while AutoStretch is on and continuing on the next
// page where the band cannot grow enough. TQRRichText prints its Lines (stored with the report
// as rich text) or another rich edit of a form; TQRDBRichText a memo or blob field of each
// record, rich text or plain.

#include "engine/report/QRPrintable.h"
#include "engine/richedit/RichEdit.h"

namespace kiv {

class TDataSet;
class TClassRegistry;
class TCustomQuickRep;

class TQRCustomRichText : public TQRPrintable {
  KIV_CLASS(TQRCustomRichText, TQRPrintable)
 public:
  /// Creates the hidden rich edit (no owner, linked as this control's child).
  explicit TQRCustomRichText(TComponent* AOwner);
  ~TQRCustomRichText() override;

  void Prepare() override;
  void Print(int OfsX, int OfsY) override;
  /// Prints while it lays something out; a continued print that lays out nothing raises.
  int64_t ProgressMark() const override;
  void SetAlignment(TAlignment a) override;
  void SetParent(TWinControl* AParent) override;

  bool GetAutoStretch() const { return auto_stretch_; }
  void SetAutoStretch(bool v) { auto_stretch_ = v; }
  TRichEditStrings* GetLines() const { return edit_->GetLines(); }
  TCustomRichEdit* GetRichEdit() const { return edit_; }

 protected:
  void BeforeDestruction() override;
  /// The rich edit to print from.
  virtual TCustomRichEdit* PrintingRichEdit() { return edit_; }
  /// Called at the start of every record's print.
  virtual void LoadRecord() {}
  void Paint() override;

  TCustomRichEdit* edit_ = nullptr;

 private:
  bool auto_stretch_ = false;
  bool continuing_ = false;
  int32_t print_pos_ = 0;
  int64_t made_ = 0;
};

class TQRRichText : public TQRCustomRichText {
  KIV_CLASS(TQRRichText, TQRCustomRichText)
 public:
  using TQRCustomRichText::TQRCustomRichText;
  /// A rich edit of a form whose content prints instead of Lines; not owned, forgotten when
  /// it goes.
  TCustomRichEdit* GetParentRichEdit() const { return parent_edit_; }
  void SetParentRichEdit(TCustomRichEdit* edit);
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  TCustomRichEdit* PrintingRichEdit() override;

 private:
  TCustomRichEdit* parent_edit_ = nullptr;
};

class TQRDBRichText : public TQRCustomRichText {
  KIV_CLASS(TQRDBRichText, TQRCustomRichText)
 public:
  using TQRCustomRichText::TQRCustomRichText;
  TDataSet* GetDataSet() const { return data_set_; }
  void SetDataSet(TDataSet* ds);
  const String& GetDataField() const { return data_field_; }
  void SetDataField(const String& f) {
    data_field_ = f;
    Invalidate();
  }
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  /// The field of the current record into the rich edit: a blob (rich text sniffed, else
  /// plain text), any other field's text; an unreadable one leaves it empty.
  void LoadRecord() override;

 private:
  TDataSet* data_set_ = nullptr;
  String data_field_;
};

/// Gives the report's export filter the lines of the rich edit's cached layout (drawn on the
/// report printer's page): one piece of text a line, at the line's left edge, in the font of
/// its first run. Nothing without an export filter or a cached layout.
void ExportRichText(TCustomQuickRep& report, const TCustomRichEdit& edit, TColor background);

/// Registers TQRCustomRichText, TQRRichText and TQRDBRichText. Needs the report and rich edit
/// classes registered first.
void RegisterQRRichTextClasses(TClassRegistry& Registry);

}  // namespace kiv
