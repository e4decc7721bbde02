/*
 * Tests TStringList: splitting and joining text, change notices, lookups, sorting, comma text and
 * assignment. The first two tests are driven by tab-separated tables, which ReadTable loads and
 * Unescape decodes field by field, and they are skipped when a table gives no rows. The other
 * tests build their lists in place.
 */
#include "engine/components/Strings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace kiv {
namespace {

// The oracle tables escape \\, \t, \r, \n and other control characters as \xNN.
String Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it stands.
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    char c = s[++i];
    switch (c) {
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case '\\':
        out += '\\';
        break;
      case 'x':
        // Expects two hex digits: \x1F becomes the single byte 0x1F, and i then steps over both.
        // If no hex digit follows, stoi throws.
        out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
        i += 2;
        break;
      default:
        // An unknown escape keeps its backslash, so no input is lost.
        out += '\\';
        out += c;
    }
  }
  // UTF-8 is decoded only after the escapes are resolved, so a character written as several \x
  // bytes still comes out as one code point.
  return FromUtf8(out);
}

// Drops the header line and splits the rest at every tab, keeping empty fields: two tabs in a row
// give an empty field between them. A file that cannot be opened yields no rows, which the callers
// turn into a skip.
std::vector<std::vector<std::string>> ReadTable(const std::string& name) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(std::string(KIV_SHARED_DIR) + "/oracle/" + name);
  if (!in) return rows;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
      size_t tab = line.find('\t', start);
      fields.push_back(
          line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    rows.push_back(fields);
  }
  return rows;
}

}  // namespace

TEST(StringList, TextSplitsAtCrLfCrAndLfAsTheOracleSays) {
  auto rows = ReadTable("stringlist.tsv");
  if (rows.empty()) GTEST_SKIP() << "oracle tables not present";
  for (const auto& row : rows) {
    SCOPED_TRACE(row[0]);
    TStringList list;
    list.SetText(Unescape(row[0]));
    // Field 0 is the input, 1 the item count, 2 the text expected back, and the items start at
    // field 3.
    const int count = std::stoi(row[1]);
    ASSERT_EQ(list.Count(), count);
    EXPECT_EQ(list.GetText(), Unescape(row[2]));
    for (int i = 0; i < count; ++i) {
      // A row may end before its last items; those without a field are expected to be empty.
      String expected = 3 + i < static_cast<int>(row.size()) ? Unescape(row[3 + i]) : String();
      EXPECT_EQ(list[i], expected) << "item " << i;
    }
  }
}

TEST(StringList, AddedLinesReadBackAsTheOracleSays) {
  auto rows = ReadTable("stringlist_add.tsv");
  if (rows.empty()) GTEST_SKIP() << "oracle tables not present";
  for (const auto& row : rows) {
    SCOPED_TRACE(row[1]);
    TStringList list;
    // The count is needed because an empty field 1 could not tell no lines from one empty line.
    const int added = std::stoi(row[0]);
    if (added > 0) {
      size_t start = 0;
      for (int i = 0; i < added; ++i) {
        size_t bar = row[1].find('|', start);
        list.Add(Unescape(
            row[1].substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
        // After the last bar, start rests at the end of the field, so any further lines are added
        // as empty strings.
        start = bar == std::string::npos ? row[1].size() : bar + 1;
      }
    }
    EXPECT_EQ(list.GetText(), Unescape(row[2]));
    // The reread list can differ from the added lines, since an item with a line break inside
    // splits in two. Its count and items, from field 4 on, therefore come from the table.
    TStringList again;
    again.SetText(list.GetText());
    const int reread = std::stoi(row[3]);
    ASSERT_EQ(again.Count(), reread);
    for (int i = 0; i < reread; ++i) {
      String expected = 4 + i < static_cast<int>(row.size()) ? Unescape(row[4 + i]) : String();
      EXPECT_EQ(again[i], expected);
    }
  }
}

TEST(StringList, ChangeNoticesAreBatchedByUpdates) {
  TStringList list;
  int changes = 0;
  list.OnChange = [&](TObject*) { ++changes; };
  list.Add(U"a");
  EXPECT_EQ(changes, 1);
  list.BeginUpdate();
  list.Add(U"b");
  list.Add(U"c");
  list.Delete(0);
  EXPECT_EQ(changes, 1);
  list.EndUpdate();
  // Two adds and a delete inside the update arrive as a single notice, sent by EndUpdate.
  EXPECT_EQ(changes, 2);
  list.SetText(U"x\r\ny");
  EXPECT_EQ(changes, 3);
}

TEST(StringList, IndexErrorsAndLookups) {
  TStringList list;
  list.SetText(U"Name=Text\r\nAmount=Float\r\nabc");
  EXPECT_THROW(list[3], EListError);
  EXPECT_THROW(list.Delete(-1), EListError);
  EXPECT_EQ(list.IndexOf(U"ABC"), 2);
  EXPECT_EQ(list.GetValue(U"amount"), U"Float");
  EXPECT_EQ(list.GetName(0), U"Name");
  // An empty value removes the whole line, which leaves Amount=Float and abc.
  list.SetValue(U"Name", U"");
  EXPECT_EQ(list.Count(), 2);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf(U"ABC"), -1);
}

TEST(StringList, SortedListsKeepOrderAndRefuseInsert) {
  TStringList list;
  list.SetSorted(true);
  for (const char32_t* s : {U"pear", U"apple", U"fig", U"apple"})
    list.Add(s);
  EXPECT_EQ(list.GetText(), U"apple\r\nfig\r\npear\r\n");  // duplicates ignored
  // A caller-chosen position could break the sort order, so a sorted list accepts new items
  // through Add only.
  EXPECT_THROW(list.Insert(0, U"x"), EListError);
  list.SetDuplicates(dupError);
  EXPECT_THROW(list.Add(U"fig"), EListError);
}

TEST(StringList, CommaTextQuotesWhatNeedsIt) {
  TStringList list;
  list.Add(U"a");
  list.Add(U"b c");
  list.Add(U"say \"hi\"");
  // Plain a stays bare; a space or a quote brings quotes around the item, and quotes inside it are
  // doubled.
  EXPECT_EQ(list.GetCommaText(), U"a,\"b c\",\"say \"\"hi\"\"\"");
  TStringList back;
  back.SetCommaText(list.GetCommaText());
  EXPECT_TRUE(back.Equals(list));
}

TEST(StringList, AssignCopiesAndRejectsOtherClasses) {
  TStringList a, b;
  a.SetText(U"1\r\n2");
  b.Assign(&a);
  EXPECT_TRUE(b.Equals(a));
  TPersistent other;
  try {
    b.Assign(&other);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TPersistent to a TStringList");
  }
}

}  // namespace kiv
