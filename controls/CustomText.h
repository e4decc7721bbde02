#pragma once
// The base of the text controls: for every record it determines a plain text, lets the
// application see and change it (OnPrint), optionally suppresses repeats, and prints it line by
// line into its data rectangle: lines break at the data width, are justified or compressed to
// fill it exactly, are spaced by Interleading, grow the control while it may stretch, and
// continue on the next page at the first character not yet printed.
//
// Line pitch and line breaks come from the screen font, drawing from the printer font, so a
// report breaks its lines as the designer shows them whatever the printer's resolution.

#include <cstdint>
#include <functional>
#include <memory>

#include "core/Printable.h"
#include "engine/components/Strings.h"

namespace kiv {

class TCanvas;

/// OnPrint of the text controls: a handler that clears IsPrint suppresses the record's output;
/// it may also replace the text to print.
using TkzQROnTextPrintEvent =
    std::function<void(TkzQRPrintable* Sender, bool& IsPrint, String& PrintText)>;

class TKivQRCustomText : public TkzQRPrintable {
  KIV_CLASS(TKivQRCustomText, TkzQRPrintable)
 public:
  /// WordWrap true, Interleading 1; Lines is an empty owned list whose changes reach
  /// LinesChanged.
  explicit TKivQRCustomText(TComponent* AOwner);
  ~TKivQRCustomText() override;

  void Prepare() override;
  void UnPrepare() override;
  bool ExportsText() const override { return true; }
  /// Sets the alignment unless unchanged; when the new alignment makes an anchored edge float
  /// ("Floating edge can't be at anchor") the previous one is set back and the error passes on.
  void SetAlignment(TAlignment Value) override;

  // ---- Sizing (design bounds follow the caption) --------------------------------------------

  /// AdjustBounds(Caption).
  virtual void AdjustAutoBounds();
  /// With DesignAutoMinHeight the height grows to at least one line; with DesignAutoWidth the
  /// width becomes S's single-line width, keeping the left edge, the right edge or the centre
  /// as the alignment asks. The top never moves.
  virtual void AdjustBounds(const String& S);
  /// S's widest line in design pixels at the control's zoom, plus one.
  virtual int32_t GetAutosizedWidth(const String& S);
  /// One line of Font on the screen, zoomed, plus one design pixel.
  virtual int32_t GetMinHeight();

  // ---- Message handlers ---------------------------------------------------------------------

  void CMFontChanged(TMessage& Message);
  void WMWindowPosChanged(TMessage& Message);
  void WMGetText(TMessage& Message);
  void WMGetTextLength(TMessage& Message);
  void WMSetText(TMessage& Message);

  // ---- Properties ---------------------------------------------------------------------------

  TStrings* GetLines() const { return FLines.get(); }
  /// Copies Value's strings into Lines.
  void SetLines(const TStrings* Value);
  /// The text of Lines without its last line break; empty while the control is destroyed.
  String GetCaption() const;
  /// Fills Lines, one line per line break of Value.
  void SetCaption(const String& Value);
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool GetJustification() const { return FJustification; }
  void SetJustification(bool Value) { FJustification = Value; }
  bool GetDesignAutoWidth() const { return FDesignAutoWidth; }
  void SetDesignAutoWidth(bool Value);
  bool GetDesignAutoMinHeight() const { return FDesignAutoMinHeight; }
  void SetDesignAutoMinHeight(bool Value);
  double GetInterleading() const { return FInterleading; }
  /// Values below 1 store 1.
  void SetInterleading(double Value);
  const TkzQROnTextPrintEvent& GetOnPrint() const { return FOnPrint; }
  void SetOnPrint(TkzQROnTextPrintEvent Value) { FOnPrint = std::move(Value); }
  bool GetSuppressDuplicates() const { return FSuppressDuplicates; }
  void SetSuppressDuplicates(bool Value) { FSuppressDuplicates = Value; }

  using TkzQRPrintable::GetAutoSize;
  using TkzQRPrintable::GetAutoStretch;
  using TkzQRPrintable::SetAutoSize;
  using TkzQRPrintable::SetAutoStretch;

  /// The text being printed for the current record.
  const String& GetPrintText() const { return FPrintText; }
  /// Characters of the print text already consumed.
  int32_t GetPrintPos() const { return FPrintPos; }

  /// Draw flags of the design label and of printing: the base flags, plus DT_WORDBREAK when
  /// WordWrap is on and AutoSize off.
  uint32_t GetDrawTextFlags() override;

 protected:
  /// The component's name.
  String GetPaintText() override;
  /// True when AutoSize moves Edge for the current alignment.
  bool IsAutoFloatHorEdge(TkzHorEdge Edge) override;

  void PrintData(bool& Finished) override;
  /// The lines printed so far, reprints left out: a continuation that cannot place a line
  /// does not count as progress, however far it grew.
  int64_t PrintedMark() const override;
  /// Makes the data rectangle exactly as wide as the print text, keeping the edge that the
  /// alignment and the anchors fix; growth goes through ExpandHor.
  void UpdateAutosizedRect() override;
  /// The base determination, then OnPrint, then the duplicate check.
  void DetermineData(bool& IsPrint) override;
  /// The print text from Lines: the caption for fewer than two lines, else every line ended by
  /// CR LF.
  void DetermineDefaultData() override;
  /// Starts printing at the first character of a paragraph.
  void InitFullPrint() override;
  virtual void LinesChanged(TObject* Sender);
  virtual void DoOnPrint(bool& IsPrint, String& PrintText);

  /// The report printer's canvas with Font, a solid brush in Color and no text alignment,
  /// character extra or justification.
  void InitCanvas();

  // ---- Fields, in declaration order ---------------------------------------------------------

  int32_t FPrintPos = 0;
  std::unique_ptr<TStringList> FLines;
  bool FWordWrap = true;
  bool FJustification = false;
  bool FDesignAutoWidth = false;
  bool FDesignAutoMinHeight = false;
  double FInterleading = 1.0;
  TkzQROnTextPrintEvent FOnPrint;
  bool FSuppressDuplicates = false;
  String FPrintText;
  String FLastText;
  bool FFirstData = false;
  bool FNewParagraph = false;
  bool FAdjustingBounds = false;

 private:
  friend struct TTextControlPublisher;
  TCanvas& PrinterCanvas();
  int64_t printed_lines_ = 0;
};

}  // namespace kiv
