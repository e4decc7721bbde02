/*
 * Splits template lines once into literal text and parsed expressions, then joins them again at
 * each merge. Prepare builds the pieces from the current template, data sets and environment, so a
 * later change to these takes effect only after another Prepare. Merge, DoAggregate, Reset and
 * GetIsAggreg work on those pieces; while unprepared, the last three find none and Merge copies
 * the template as it stands.
 */
#include "engine/report/QRMerger.h"

#include "engine/format/FloatFormat.h"

namespace kiv {

TQRMerger::TQRMerger()
    : org_lines_(std::make_unique<TStringList>()), merged_lines_(std::make_unique<TStringList>()) {}

TQRMerger::~TQRMerger() = default;

namespace {

// The end of the expression that starts after the "{" at open: the matching "}", skipping
// quoted strings; npos when there is none.
size_t MatchingBrace(const String& line, size_t open) {
  // Counting starts inside the brace at open. For {a{b}c} with open = 0 the depth goes 1, 2, 1, 0
  // and the result is 6.
  int depth = 1;
  bool quoted = false;
  for (size_t i = open + 1; i < line.size(); ++i) {
    const Char c = line[i];
    if (quoted) {
      if (c == '\'') quoted = false;  // '' reads as two quotes in a row: leaves and enters
      continue;
    }
    if (c == '\'') {
      quoted = true;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      return i;
    }
  }
  return String::npos;
}

}  // namespace

void TQRMerger::Prepare() {
  // The old pieces go first and the new ones are built in a local list, so a syntax error thrown
  // midway leaves the merger unprepared.
  Unprepare();
  std::vector<std::vector<TPiece>> lines;
  for (int l = 0; l < org_lines_->Count(); ++l) {
    const String line = org_lines_->Get(l);
    std::vector<TPiece> pieces;
    String text;
    size_t i = 0;
    while (i < line.size()) {
      if (line[i] != '{') {
        text += line[i++];
        continue;
      }
      const std::string where = (name_.empty() ? std::string("Template") : name_ + ": template") +
                                " line " + std::to_string(l + 1);
      const size_t close = MatchingBrace(line, i);
      if (close == String::npos)
        throw EQRExprError(where + " position " + std::to_string(i + 1) + ": '}' expected",
                           static_cast<int>(i) + 1);
      if (!text.empty()) pieces.push_back(TPiece{std::move(text), nullptr});
      // A moved-from string has an unspecified value; clearing it makes sure the next literal
      // starts empty.
      text.clear();
      auto ev = std::make_unique<TQREvaluator>();
      ev->SetName(where + " position " + std::to_string(i + 1));
      ev->SetDatasets(datasets_);
      ev->SetEnvironment(environment_);
      ev->Prepare(StringView(line).substr(i + 1, close - i - 1));
      pieces.push_back(TPiece{String(), std::move(ev)});
      i = close + 1;
    }
    // "Total: {SUM(Amount)}" has left two pieces by now, the text and the expression, and adds no
    // third. An empty line gets one empty literal.
    if (!text.empty() || pieces.empty()) pieces.push_back(TPiece{std::move(text), nullptr});
    lines.push_back(std::move(pieces));
  }
  lines_ = std::move(lines);
  prepared_ = true;
}

void TQRMerger::Merge() {
  merged_lines_->BeginUpdate();
  merged_lines_->Clear();
  if (!prepared_) {
    merged_lines_->Assign(org_lines_.get());
  } else {
    for (std::vector<TPiece>& pieces : lines_) {
      String out;
      for (TPiece& p : pieces) {
        if (!p.Expr) {
          out += p.Text;
          continue;
        }
        const TQREvResult r = p.Expr->Value();
        out += r.IsError() ? p.Expr->GetExpression() : r.AsText();
      }
      merged_lines_->Add(out);
    }
  }
  merged_lines_->EndUpdate();
}

void TQRMerger::Unprepare() {
  lines_.clear();
  prepared_ = false;
}

bool TQRMerger::GetIsAggreg() const {
  for (const auto& pieces : lines_) {
    for (const TPiece& p : pieces) {
      if (p.Expr && p.Expr->GetIsAggreg()) return true;
    }
  }
  return false;
}

void TQRMerger::DoAggregate() {
  for (auto& pieces : lines_) {
    for (TPiece& p : pieces) {
      if (p.Expr) p.Expr->DoAggregate();
    }
  }
}

// Resets the evaluators but keeps the parsed pieces, so the merger can go on without another
// Prepare.
void TQRMerger::Reset() {
  for (auto& pieces : lines_) {
    for (TPiece& p : pieces) {
      if (p.Expr) p.Expr->Reset();
    }
  }
}

}  // namespace kiv
