#pragma once
// Expression memo: a template whose lines embed expressions in braces, merged for every record.
// Lines that start with RemoveBlankMarker (in any letter case) lose the marker and are dropped
// when nothing but blanks is left.

#include <memory>

#include "controls/CustomText.h"
#include "engine/report/QRMerger.h"

namespace kiv {

class TKivQRExprMemo : public TKivQRCustomText {
  KIV_CLASS(TKivQRExprMemo, TKivQRCustomText)
 public:
  /// An empty template, a merger without data sets and the marker "#-".
  explicit TKivQRExprMemo(TComponent* AOwner);
  ~TKivQRExprMemo() override;

  /// Prepares the merger over a copy of the template and the report's data sets (a syntax
  /// error raises EQRExprError naming the control, the line and the position).
  void Prepare() override;
  void UnPrepare() override;

  /// Keeps a line unchanged when it does not start with the marker; otherwise removes the
  /// marker and keeps the line when it is not blank.
  virtual bool BlankLineProcessing(String& Line);

  // ---- Properties ---------------------------------------------------------------------------

  TStrings* GetTemplate() const { return FTemplate.get(); }
  /// Copies Value's strings.
  void SetTemplate(const TStrings* Value) { FTemplate->Assign(Value); }
  const String& GetRemoveBlankMarker() const { return FRemoveBlankMarker; }
  /// At most 255 characters are kept.
  void SetRemoveBlankMarker(const String& Value);
  TQRMerger* GetMerger() const { return FMerger.get(); }

 protected:
  /// The template's text, else the component's name.
  String GetPaintText() override;
  /// Merges the template and keeps the lines BlankLineProcessing accepts; then the print text.
  void DetermineDefaultData() override;
  virtual void TemplateChanged(TObject* Sender);

  // ---- Fields, in declaration order ---------------------------------------------------------

  std::unique_ptr<TStringList> FTemplate;
  std::unique_ptr<TQRMerger> FMerger;
  String FRemoveBlankMarker;
};

}  // namespace kiv
