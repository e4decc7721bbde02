#pragma once
// The content of a rich edit: paragraphs of character runs, and table rows whose cells hold
// paragraphs. Lengths are twips (1/1440 inch), font sizes half-points.
//
// Character positions count every character of a run once, every paragraph end once, every
// cell end once and every row end once, so a position names one place of the text whatever
// device it is laid out on.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/String.h"
#include "engine/graphics/Color.h"

namespace kiv {

/// A line break inside a paragraph, a tab and a page break as they appear in run text.
constexpr Char kRichLineBreak = 0x000B;
constexpr Char kRichTab = 0x0009;
constexpr Char kRichPageBreak = 0x000C;

struct TRichCharFormat {
  String face = U"Arial";
  int size = 20;  // half-points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  /// The text colour; clDefault follows the control's font colour.
  TColor color = clDefault;
  /// The background behind the text; clNone for none.
  TColor highlight = clNone;
  uint8_t charset = 1;
  /// Raised (positive) or lowered baseline, half-points.
  int offset = 0;
  /// 1 superscript, 2 subscript: a smaller size, raised or lowered.
  uint8_t script = 0;

  bool operator==(const TRichCharFormat&) const = default;
};

enum TRichAlign : uint8_t { raLeft = 0, raRight = 1, raCenter = 2, raJustify = 3 };

/// How text after a tab stands at its stop.
enum TRichTabKind : uint8_t { rtLeft = 0, rtCenter = 1, rtRight = 2, rtDecimal = 3 };

struct TRichTab {
  /// From the left margin.
  int pos = 0;
  TRichTabKind kind = rtLeft;

  bool operator==(const TRichTab&) const = default;
};

struct TRichParaFormat {
  TRichAlign align = raLeft;
  int left_indent = 0;
  int right_indent = 0;
  /// Of the first line, relative to the left indent; negative hangs.
  int first_indent = 0;
  int space_before = 0;
  int space_after = 0;
  /// 0: single; positive: at least; negative: exactly its absolute value.
  int line_spacing = 0;
  /// With line_spacing > 0: a multiple of single spacing, line_spacing / 240.
  bool line_multiple = false;
  /// Tab stops, ascending.
  std::vector<TRichTab> tabs;

  bool operator==(const TRichParaFormat&) const = default;
};

/// A picture in the text: the bytes of its file (PNG, JPEG, EMF, WMF or a device-independent
/// bitmap) and the size it is shown at, twips.
struct TRichPicture {
  std::string blip;  // the control word that named the format: "pngblip", "jpegblip", ...
  std::string bytes;
  int width = 0;
  int height = 0;
};

/// The character a picture takes in the text.
constexpr Char kRichObject = 0xFFFC;

struct TRichRun {
  String text;
  TRichCharFormat format;
  /// With a picture the text is one kRichObject.
  std::shared_ptr<const TRichPicture> picture;
};

struct TRichParagraph;

struct TRichCell {
  /// The cell's right edge from the row's left edge.
  int right = 0;
  bool bordered = false;
  std::vector<TRichParagraph> paragraphs;
};

/// A paragraph, or (with cells) a table row.
struct TRichParagraph {
  TRichParaFormat format;
  std::vector<TRichRun> runs;
  std::vector<TRichCell> cells;
  /// Of a row: the space between the text and a cell's edges (half of it each side).
  int gap = 0;
  int row_left = 0;

  bool IsRow() const { return !cells.empty(); }
  /// The characters of the runs (a row: none).
  int TextLength() const;
  /// Every position the block takes, its ends included; a paragraph or row end counts eol
  /// positions (2 where a line break counts as CR LF), a cell end one.
  int Length(int eol = 1) const;
  /// The paragraph's text, or a row's text as the document's PlainText gives it.
  String PlainText() const;
};

struct TRichDocument {
  std::vector<TRichParagraph> blocks;
  /// The default tab width.
  int default_tab = 720;

  /// The text length in positions: every position but the final paragraph end.
  int TextLength(int eol = 1) const;
  /// The text with CR LF between paragraphs; a row gives each cell's paragraphs, each ended
  /// by CR LF, and a tab after each cell. Its length is TextLength(2).
  String PlainText() const;
  bool Empty() const { return blocks.empty(); }
  /// One paragraph per line of text in the given format.
  static TRichDocument FromPlainText(StringView text, const TRichCharFormat& format,
                                     const TRichParaFormat& para);
};

}  // namespace kiv
