#pragma once
// RFC 4180 records from text held in memory: delimiter-separated fields, fields in quotes with
// embedded delimiters, line breaks and doubled quotes. Records end at CR LF, LF or a lone CR;
// lines with nothing on them are skipped; a UTF-8 byte order mark at the start is skipped.
// Bytes are passed through (UTF-8 is not checked here).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kiv {

struct TCsvOptions {
  char Delimiter = ',';
  /// '\0' turns quoting off: quotes are then ordinary characters.
  char Quote = '"';
};

/// A malformed input: Line is the 1-based line where the record (or the quoted field) began.
struct TCsvError {
  int Line = 0;
  std::string Message;
};

class TCsvReader {
 public:
  TCsvReader(std::string_view data, TCsvOptions options);

  /// Reads the next record: the unquoted text of each field is appended to `text` and its
  /// start and length pushed to `fields` (cleared first). False at the end of the data, or on
  /// a malformed record, with `error` filled then (Line > 0).
  bool Next(std::string& text, std::vector<std::pair<size_t, size_t>>& fields, TCsvError& error);
  /// The line the last record began on.
  int RecordLine() const { return record_line_; }

 private:
  bool AtLineEnd() const;
  void SkipLineEnd();

  std::string_view data_;
  TCsvOptions options_;
  size_t pos_ = 0;
  int line_ = 1;
  int record_line_ = 0;
};

}  // namespace kiv
