#pragma once
// The platform's rich edit control: a windowed control of the version 2 rich edit window class
// whose text is a rich document, read from rich text format or plain text and written back as
// rich text format. It answers the rich edit messages (RichEditMessages.h): laying a range out
// into a rectangle of a device, drawing that layout, the text length, character and paragraph
// formats.

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Alignment.h"
#include "engine/components/Strings.h"
#include "engine/controls/WinControl.h"
#include "engine/richedit/RichDocument.h"
#include "engine/richedit/RichLayout.h"

namespace kiv {

class TCustomRichEdit;

/// The version of the platform, as the rich edit libraries ask for it.
struct TOSVersionInfo {
  uint32_t dwOSVersionInfoSize = 148;
  uint32_t dwMajorVersion = 0;
  uint32_t dwMinorVersion = 0;
  uint32_t dwBuildNumber = 0;
  uint32_t dwPlatformId = 0;
};
constexpr uint32_t VER_PLATFORM_WIN32_NT = 2;
bool GetVersionEx(TOSVersionInfo* info);

/// True for the window classes the rich edit libraries register: "RICHEDIT" (version 1),
/// "RichEdit20A" and "RichEdit20W" (version 2).
bool IsRichEditWindowClass(std::string_view name);

/// The lines of a rich edit: one per paragraph, as plain text. Assigning another rich edit's
/// lines copies the formatted document; assigning other strings or a memo or blob field loads
/// their text as rich text when it starts with "{\rtf", else as plain text. In a form file the
/// lines are stored as rich text.
class TRichEditStrings : public TStrings {
  KIV_CLASS(TRichEditStrings, TStrings)
 public:
  explicit TRichEditStrings(TCustomRichEdit& owner) : owner_(owner) {}

  int GetCount() const override;
  const String& Get(int index) const override;
  void Put(int index, const String& s) override;
  TObject* GetObject(int) const override { return nullptr; }
  void PutObject(int, TObject*) override {}
  void Insert(int index, const String& s) override;
  void Delete(int index) override;
  void Clear() override;

  void Assign(const TPersistent* Source) override;
  void DefineProperties(TFiler& Filer) override;

  /// Reads rich text or plain text (sniffed); raises ERtfError for broken rich text.
  void LoadFromStream(std::istream& in);
  /// Writes the document as rich text.
  void SaveToStream(std::ostream& out) const;

 private:
  TCustomRichEdit& owner_;
  mutable std::vector<String> cache_;
  mutable bool cache_valid_ = false;
  friend class TCustomRichEdit;
};

enum TBorderStyle : uint8_t { bsNone = 0, bsSingle = 1 };

class TCustomRichEdit : public TWinControl {
  KIV_CLASS(TCustomRichEdit, TWinControl)
 public:
  explicit TCustomRichEdit(TComponent* AOwner);
  ~TCustomRichEdit() override;

  std::string WindowClassName() const override { return "RichEdit20W"; }

  TRichEditStrings* GetLines() const { return lines_.get(); }
  void SetLines(const TStrings* Value) { lines_->Assign(Value); }
  const TRichDocument& Document() const { return doc_; }
  void SetDocument(TRichDocument doc);

  /// Loads bytes: rich text when they start with "{\rtf", else plain text (UTF-8 when utf8,
  /// else the 8-bit code page). Raises ERtfError for broken rich text and leaves the text
  /// as it was.
  void LoadFromBytes(std::string_view bytes, bool utf8 = false);
  /// As LoadFromBytes, for text already decoded (rich text is its 8-bit characters).
  void LoadFromText(StringView text);
  void LoadFromStream(std::istream& in) { lines_->LoadFromStream(in); }
  std::string SaveToRtf() const;

  TAlignment GetAlignment() const { return alignment_; }
  /// The alignment of every paragraph and of text loaded later as plain text.
  void SetAlignment(TAlignment Value);
  TBorderStyle GetBorderStyle() const { return border_style_; }
  void SetBorderStyle(TBorderStyle Value) { border_style_ = Value; }

  /// The format of unformatted text: the control's font unless EM_SETCHARFORMAT replaced it.
  TRichCharFormat DefaultCharFormat() const;
  TRichParaFormat DefaultParaFormat() const;
  /// The colour text in the automatic colour is drawn in.
  TColor DefaultTextColor() const;

  /// A version 1 control (window class "RICHEDIT") counts a paragraph end as two positions,
  /// later ones as one.
  int EndOfLinePositions() const;
  /// The layout of the last EM_FORMATRANGE (device pixels of its target), or nullptr once
  /// emptied.
  const TRichLayout* CachedLayout() const { return has_layout_ ? &layout_ : nullptr; }
  /// Positions in the control's own count, without the last paragraph end.
  int TextLength() const { return doc_.TextLength(EndOfLinePositions()); }

  // ---- Message handlers ---------------------------------------------------------------------

  void EMFormatRange(TMessage& Message);
  void EMDisplayBand(TMessage& Message);
  void EMGetTextLengthEx(TMessage& Message);
  void EMGetCharFormat(TMessage& Message);
  void EMSetCharFormat(TMessage& Message);
  void EMGetParaFormat(TMessage& Message);
  void EMSetParaFormat(TMessage& Message);
  void WMGetText(TMessage& Message);
  void WMGetTextLength(TMessage& Message);
  void WMSetText(TMessage& Message);

 protected:
  void Changed();

 private:
  friend class TRichEditStrings;
  std::unique_ptr<TRichEditStrings> lines_;
  TRichDocument doc_;
  TAlignment alignment_ = taLeftJustify;
  TRichParaFormat para_default_;
  TBorderStyle border_style_ = bsSingle;
  bool has_default_format_ = false;
  TRichCharFormat default_format_;
  // The layout of the last EM_FORMATRANGE, kept for EM_DISPLAYBAND.
  bool has_layout_ = false;
  TRichLayout layout_;
  HDC layout_dc_ = nullptr;
  TRect layout_rect_;
};

/// The rich edit a form designer places.
class TRichEdit : public TCustomRichEdit {
  KIV_CLASS(TRichEdit, TCustomRichEdit)
 public:
  using TCustomRichEdit::TCustomRichEdit;
};

}  // namespace kiv
