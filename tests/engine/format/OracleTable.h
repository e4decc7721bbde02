#pragma once
// Reads the shared oracle tables (tab-separated, one header line) for the format tests. The
// tables stay in KIV_SHARED_DIR; a test skips itself when they are absent.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Exception.h"
#include "engine/base/String.h"

namespace kiv::oracle {

struct Row {
  int line = 0;  // 1-based line in the file
  std::vector<std::string> fields;
};

inline std::string Path(const std::string& name) {
  return std::string(KIV_SHARED_DIR) + "/oracle/" + name;
}

/// False when the file is missing; rows exclude the header line.
inline bool Read(const std::string& name, std::vector<Row>& rows) {
  std::ifstream in(Path(name));
  if (!in) return false;
  std::string line;
  std::getline(in, line);  // header
  int number = 1;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    Row row;
    row.line = number;
    size_t start = 0;
    while (true) {
      const size_t tab = line.find('\t', start);
      row.fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    rows.push_back(std::move(row));
  }
  return true;
}

/// The inputs (first two columns, joined by a TAB) of every row in a flags table.
inline std::set<std::string> FlaggedInputs(const std::string& name) {
  std::vector<Row> rows;
  std::set<std::string> keys;
  if (!Read(name, rows)) return keys;
  for (const Row& r : rows) {
    if (r.fields.size() >= 2) keys.insert(r.fields[0] + "\t" + r.fields[1]);
  }
  return keys;
}

inline std::string Key(const Row& r) {
  return r.fields[0] + "\t" + r.fields[1];
}

/// The table's doubles, read as the producing runtime read them.
inline double Value(const std::string& text) {
  return std::strtod(text.c_str(), nullptr);
}

/// The text a call produced, or "EXCEPTION <class>" as the tables write a raised exception.
template <typename F>
std::string Outcome(F&& call) {
  try {
    return ToUtf8(call());
  } catch (const EInvalidOp&) {
    return "EXCEPTION EInvalidOp";
  } catch (const EMathError&) {
    return "EXCEPTION EMathError";
  } catch (const EConvertError&) {
    return "EXCEPTION EConvertError";
  } catch (const Exception&) {
    return "EXCEPTION Exception";
  }
}

}  // namespace kiv::oracle
