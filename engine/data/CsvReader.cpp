/*
 * Splits CSV text into records in one forward scan. Each Next call passes over blank lines, then
 * reads one field per turn of its loop, appending the decoded bytes to the caller's buffer and
 * noting where they lie. Position and line number carry over between calls, so records come out in
 * input order, and a failed call leaves the position where the scan stopped.
 */
#include "engine/data/CsvReader.h"

namespace kiv {

TCsvReader::TCsvReader(std::string_view data, TCsvOptions options)
    : data_(data), options_(options) {
  if (data_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

bool TCsvReader::AtLineEnd() const {
  return pos_ < data_.size() && (data_[pos_] == '\n' || data_[pos_] == '\r');
}

void TCsvReader::SkipLineEnd() {
  // Both tests run in turn, so CR LF passes as a single line end and adds one to the line count.
  if (pos_ < data_.size() && data_[pos_] == '\r') ++pos_;
  if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
  ++line_;
}

bool TCsvReader::Next(std::string& text, std::vector<std::pair<size_t, size_t>>& fields,
                      TCsvError& error) {
  fields.clear();
  error = TCsvError{};
  // Blank lines carry no record.
  while (AtLineEnd())
    SkipLineEnd();
  if (pos_ >= data_.size()) return false;
  record_line_ = line_;
  const char delim = options_.Delimiter;
  const char quote = options_.Quote;
  while (true) {
    // Offsets count from the start of the caller's buffer, which is not cleared here. Unlike
    // pointers, they hold when it grows.
    const size_t start = text.size();
    if (quote != '\0' && pos_ < data_.size() && data_[pos_] == quote) {
      const int field_line = line_;
      ++pos_;
      bool closed = false;
      while (pos_ < data_.size()) {
        const char c = data_[pos_];
        if (c == quote) {
          // A doubled quote stands for one: "a""b" yields a"b.
          if (pos_ + 1 < data_.size() && data_[pos_ + 1] == quote) {
            text.push_back(quote);
            pos_ += 2;
            continue;
          }
          ++pos_;
          closed = true;
          break;
        }
        // Line breaks inside quotes belong to the value; count them for later messages.
        if (c == '\n' || (c == '\r' && (pos_ + 1 >= data_.size() || data_[pos_ + 1] != '\n')))
          ++line_;
        text.push_back(c);
        ++pos_;
      }
      if (!closed) {
        error = TCsvError{field_line, "unterminated quoted field"};
        return false;
      }
      if (pos_ < data_.size() && data_[pos_] != delim && !AtLineEnd()) {
        error = TCsvError{line_, std::string("delimiter or end of line expected after the closing "
                                             "quote, but '") +
                                     data_[pos_] + "' found"};
        return false;
      }
    } else {
      // Unquoted: up to the delimiter or the line end; a quote here is an ordinary character.
      size_t end = pos_;
      while (end < data_.size() && data_[end] != delim && data_[end] != '\n' && data_[end] != '\r')
        ++end;
      text.append(data_.substr(pos_, end - pos_));
      pos_ = end;
    }
    // From an empty buffer, the record a,,b gives the pairs (0,1), (1,0) and (1,1).
    fields.emplace_back(start, text.size() - start);
    if (pos_ < data_.size() && data_[pos_] == delim) {
      ++pos_;
      continue;  // another field follows, possibly empty at the line end
    }
    if (AtLineEnd()) SkipLineEnd();
    return true;
  }
}

}  // namespace kiv
