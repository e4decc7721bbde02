// Every file in malformed/ must fail to read with an EReadError that names the file and a
// line or byte offset, for the reason its entry below gives; no crash, no hang.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>

#include "engine/base/Exception.h"
#include "engine/streaming/FormFile.h"

namespace kiv::form {
namespace {

namespace fs = std::filesystem;

// File name -> the message after "<path>".
const std::map<std::string, std::string> kExpected = {
    {"bad_collection.dfm", "(3): 'item' expected but 'object' found"},
    {"bad_hex_digit.dfm", "(3): invalid character in binary data"},
    {"bad_number.dfm", "(2): invalid number '12px'"},
    {"bad_set.dfm", "(2): ']' expected but 'fsItalic' found"},
    {"bad_token.dfm", "(3): invalid character '?'"},
    {"character_code_range.dfm", "(2): character code out of range"},
    {"child_position_range.dfm", "(1): child position out of range"},
    {"deep_collections.dfm", "(2): nesting deeper than 256 levels"},
    {"deep_lists.dfm", "(2): nesting deeper than 256 levels"},
    {"deep_objects.dfm", "(257): nesting deeper than 256 levels"},
    {"empty.dfm", "(1): 'object' expected but end of file found"},
    {"float_overflow.dfm", "(2): number out of range '1.5E99999'"},
    {"integer_overflow.dfm", "(2): integer out of range '99999999999999999999'"},
    {"missing_class.dfm", "(1): identifier expected but '[' found"},
    {"missing_end.dfm", "(6): 'end' expected but end of file found"},
    {"missing_equals.dfm", "(4): '=' expected but 'end' found"},
    {"not_an_object.dfm", "(1): 'object' expected but 'form' found"},
    {"nul_byte.dfm", "(2): invalid character (byte $00)"},
    {"odd_hex_digits.dfm", "(3): odd number of hex digits in binary data"},
    {"plus_without_string.dfm", "(3): string constant expected but 'Left' found"},
    {"text_after_root.dfm", "(3): end of file expected but 'object' found"},
    {"unclosed_list.dfm", "(4): value expected but '=' found"},
    {"unterminated_binary.dfm", "(2): unterminated binary data"},
    {"unterminated_string.dfm", "(2): unterminated string"},
    {"utf16.dfm", "(1): invalid character (byte $FF)"},
    {"bin_bad_collection_item.dfm",
     "(offset 24): collection item: integer value expected but value type 7 found"},
    {"bin_child_position_not_integer.dfm",
     "(offset 5): child position: integer value expected but value type 6 found"},
    {"bin_deep_collections.dfm", "(offset 528): nesting deeper than 256 levels"},
    {"bin_deep_components.dfm", "(offset 2198): nesting deeper than 256 levels"},
    {"bin_deep_lists.dfm", "(offset 274): nesting deeper than 256 levels"},
    {"bin_empty_class.dfm", "(offset 4): class name expected"},
    {"bin_lying_binary_length.dfm", "(offset 27): binary data: 4294967295 bytes needed but 4 left"},
    {"bin_lying_resource_size.dfm", "(offset 11): resource size 1048576 exceeds the 26 bytes left"},
    {"bin_lying_short_string.dfm", "(offset 27): string: 255 bytes needed but 3 left"},
    {"bin_lying_string_length.dfm", "(offset 30): string: 2147483632 bytes needed but 5 left"},
    {"bin_lying_wide_length.dfm", "(offset 30): wide string: 4294967298 bytes needed but 4 left"},
    {"bin_missing_end.dfm", "(offset 25): child component: 1 bytes needed but 0 left"},
    {"bin_no_signature.dfm", "(offset 15): signature TPF0 expected"},
    {"bin_signature_only.dfm", "(offset 4): component: 1 bytes needed but 0 left"},
    {"bin_truncated.dfm", "(offset 23): integer: 2 bytes needed but 1 left"},
    {"bin_truncated_in_name.dfm", "(offset 12): component name: 5 bytes needed but 3 left"},
    {"bin_unknown_tag.dfm", "(offset 22): unknown value type 64"},
    {"bin_unterminated_list.dfm", "(offset 24): list: 1 bytes needed but 0 left"},
    {"bin_unterminated_resource_name.dfm", "(offset 3): unterminated resource name"},
};

// Runs each fixture through ReadFormFile and compares the whole message with its entry in
// kExpected. Entries for text forms give a line, those starting with bin_ a byte offset. A new
// fixture needs both the file and an entry, under exactly the same file name.
TEST(MalformedForms, EachFixtureFailsNamingTheFileAndPlace) {
  // The build has to define KIV_SOURCE_DIR. If the folder is missing, the directory iterator
  // throws and the test fails.
  const fs::path dir = fs::path(KIV_SOURCE_DIR) / "tests" / "engine" / "streaming" / "malformed";
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    // Other files may lie in the folder without needing an entry. The match is case-sensitive, and
    // subfolders are not searched.
    if (e.path().extension() == ".dfm") files.push_back(e.path());
  }
  // Directory order is unspecified; sorting gives the same order of failures on each machine.
  std::sort(files.begin(), files.end());
  // The loop below walks only the files, so an entry whose file was deleted would go unnoticed.
  // Equal counts, plus the lookup of each file name, make the match complete in both directions.
  ASSERT_EQ(files.size(), kExpected.size()) << "every fixture needs an entry, every entry a file";
  // Asks for a path, then a line or an offset in brackets, a colon and some text, as in
  // "bad_set.dfm(2): ..." or "bin_truncated.dfm(offset 23): ...".
  const std::regex shape(R"(^.+\((\d+|offset \d+)\): .+$)");
  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    SCOPED_TRACE(name);
    const auto expected = kExpected.find(name);
    // Has to be an ASSERT: 'expected' is dereferenced below, which is not allowed for end(). It
    // ends the whole test, not just this round.
    ASSERT_NE(expected, kExpected.end());
    try {
      // The path is passed just as it is prefixed to the expected message, so both sides spell it
      // alike.
      ReadFormFile(file.string());
      // Reached only when the read succeeds. The failure is recorded and the loop goes on to the
      // next file. An exception of another type is not caught here, so it fails the test too.
      ADD_FAILURE() << "read without an error";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.what(), file.string() + expected->second);
      // Looks at the form of the message apart from its wording: an entry written without a place
      // could match the line above but not this one.
      EXPECT_TRUE(std::regex_match(std::string(e.what()), shape)) << e.what();
    }
  }
}

}  // namespace
}  // namespace kiv::form
