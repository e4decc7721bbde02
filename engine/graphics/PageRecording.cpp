/*
 * Turns recorded pages of drawing operations into JSON text. The small helpers each append one
 * kind of value to a string that the caller owns; the three public functions build an operation, a
 * page and a list of pages from them, each nesting the one before. Keys come in a fixed order, so
 * equal recordings give equal text.
 */
#include "engine/graphics/PageRecording.h"

#include <cstdio>
#include <initializer_list>
#include <string>

namespace kiv {

namespace {

void Str(std::string& out, std::string_view s) {
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

void Int(std::string& out, long long v) {
  out += std::to_string(v);
}

// Begins with a comma, so it suits only the second and later members of an object; the first is
// written together with the opening brace. The key is not escaped and must be plain text.
void Key(std::string& out, const char* key) {
  out += ", \"";
  out += key;
  out += "\": ";
}

void Ints(std::string& out, std::initializer_list<long long> values) {
  out += '[';
  // Empty for the first value only, so 1 and 2 give [1, 2] and no values give [].
  const char* sep = "";
  for (long long v : values) {
    out += sep;
    Int(out, v);
    sep = ", ";
  }
  out += ']';
}

void Rect(std::string& out, const TRect& r) {
  Ints(out, {r.Left, r.Top, r.Right, r.Bottom});
}

void Pair(std::string& out, int a, int b) {
  Ints(out, {a, b});
}

void Pen(std::string& out, const TRecordedPen& p) {
  out += "{\"color\": ";
  Str(out, p.color);
  out += ", \"width\": ";
  Int(out, p.width);
  out += ", \"style\": ";
  Str(out, p.style);
  out += '}';
}

void Brush(std::string& out, const TRecordedBrush& b) {
  out += "{\"color\": ";
  Str(out, b.color);
  out += ", \"style\": ";
  Str(out, b.style);
  out += '}';
}

void Points(std::string& out, const std::vector<TPoint>& pts) {
  out += '[';
  for (size_t i = 0; i < pts.size(); ++i) {
    if (i > 0) out += ", ";
    Pair(out, pts[i].X, pts[i].Y);
  }
  out += ']';
}

}  // namespace

// The operation's name decides which fields are written; the others are left out even if they are
// set. A name that matches no branch yields an object with the op member alone.
std::string RecordedOpToJson(const TRecordedOp& op) {
  std::string out = "{\"op\": ";
  Str(out, op.op);
  const std::string& k = op.op;
  if (k == "fill_rect" || k == "frame_rect") {
    Key(out, "rect");
    Rect(out, op.rect);
    Key(out, "color");
    Str(out, op.color);
  } else if (k == "hatch_rect") {
    Key(out, "rect");
    Rect(out, op.rect);
    Key(out, "color");
    Str(out, op.color);
    Key(out, "style");
    Str(out, op.style);
    Key(out, "background");
    // An empty background is written as null here, so the key is present in every hatch_rect. A
    // line leaves its gaps key out instead.
    if (op.background.empty()) {
      out += "null";
    } else {
      Str(out, op.background);
    }
  } else if (k == "line") {
    Key(out, "from");
    Pair(out, op.from.X, op.from.Y);
    Key(out, "to");
    Pair(out, op.to.X, op.to.Y);
    Key(out, "color");
    Str(out, op.color);
    Key(out, "width");
    Int(out, op.width);
    Key(out, "style");
    Str(out, op.style);
    if (!op.background.empty()) {
      Key(out, "gaps");
      Str(out, op.background);
    }
  } else if (k == "text") {
    Key(out, "x");
    Int(out, op.x);
    Key(out, "y");
    Int(out, op.y);
    Key(out, "text");
    // Converted first, because Str works on single bytes and expects UTF-8.
    Str(out, ToUtf8(op.text));
    Key(out, "font");
    Str(out, op.font);
    Key(out, "size");
    Int(out, op.size);
    Key(out, "style");
    Str(out, op.style);
    Key(out, "color");
    Str(out, op.color);
    // The flag, not the length, decides: an empty list with the flag set is written as [], while
    // without it the key is absent.
    if (op.has_advances) {
      Key(out, "advances");
      out += '[';
      for (size_t i = 0; i < op.advances.size(); ++i) {
        if (i > 0) out += ", ";
        Int(out, op.advances[i]);
      }
      out += ']';
    }
  } else if (k == "rectangle" || k == "ellipse" || k == "round_rect") {
    Key(out, "rect");
    Rect(out, op.rect);
    if (k == "round_rect") {
      Key(out, "corner");
      Pair(out, op.corner.cx, op.corner.cy);
    }
    Key(out, "pen");
    Pen(out, op.pen);
    Key(out, "brush");
    Brush(out, op.brush);
  } else if (k == "polyline" || k == "polygon") {
    Key(out, "points");
    Points(out, op.points);
    Key(out, "pen");
    Pen(out, op.pen);
    if (k == "polygon") {
      Key(out, "brush");
      Brush(out, op.brush);
    }
  } else if (k == "image") {
    Key(out, "dest");
    Rect(out, op.rect);
    Key(out, "src");
    Rect(out, op.src);
    Key(out, "size");
    Pair(out, op.width, op.height);
    Key(out, "mode");
    Str(out, op.mode);
    Key(out, "jpeg");
    // Only a yes or no is written; the picture's pixels and file bytes do not appear in the JSON.
    out += op.jpeg ? "true" : "false";
  } else if (k == "clip") {
    Key(out, "action");
    Str(out, op.action);
    // Only a push brings a rectangle; any other action is written by name alone.
    if (op.action == "push") {
      Key(out, "rect");
      Rect(out, op.rect);
    }
  }
  out += '}';
  return out;
}

std::string RecordedPageToJson(const TRecordedPage& page) {
  std::string out = "{\"number\": ";
  Int(out, page.number);
  Key(out, "width");
  Int(out, page.width);
  Key(out, "height");
  Int(out, page.height);
  Key(out, "dpi");
  Pair(out, page.dpi_x, page.dpi_y);
  Key(out, "ops");
  out += '[';
  for (size_t i = 0; i < page.ops.size(); ++i) {
    // The line break goes before each operation, with a comma from the second on, so every
    // operation starts its own line and no comma trails.
    out += i == 0 ? "\n" : ",\n";
    out += RecordedOpToJson(page.ops[i]);
  }
  // A page without operations stays on one line, ending in "ops": []}.
  out += page.ops.empty() ? "]}" : "\n]}";
  return out;
}

std::string RecordedPagesToJson(const std::vector<TRecordedPage>& pages) {
  std::string out = "{\"pages\": [";
  for (size_t i = 0; i < pages.size(); ++i) {
    out += i == 0 ? "\n" : ",\n";
    out += RecordedPageToJson(pages[i]);
  }
  // The text ends with a line break in both cases, which the single page and operation forms do
  // not add.
  out += pages.empty() ? "]}\n" : "\n]}\n";
  return out;
}

}  // namespace kiv
