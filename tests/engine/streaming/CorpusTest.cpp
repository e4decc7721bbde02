// The oracle samples and the real form files of the shared corpus.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "engine/base/Exception.h"
#include "engine/streaming/BinaryFormReader.h"
#include "engine/streaming/BinaryFormWriter.h"
#include "engine/streaming/FormFile.h"
#include "engine/streaming/FormTreeCompare.h"
#include "engine/streaming/TextFormReader.h"
#include "engine/streaming/TextFormWriter.h"
#include "tests/engine/streaming/FormTestSupport.h"

namespace kiv::form {
namespace {

namespace fs = std::filesystem;
using namespace test;

const fs::path kOracle = SharedDir() / "oracle" / "dfm";
const fs::path kCorpus = SharedDir() / "corpus" / "dfm";

#define SKIP_WITHOUT(dir) \
  if (!fs::is_directory(dir)) GTEST_SKIP() << (dir) << " not present"

// Root properties where the oracle's runtime is wrong, with the reason.
struct TOracleException {
  const char* sample;
  const char* property;
  const char* reason;
};
const TOracleException kOracleExceptions[] = {
    // That runtime keeps strings as bytes: a UTF-8 literal becomes an 8-bit string of its
    // UTF-8 bytes (its own text -> binary -> text -> binary trip differs, summary.tsv). Read
    // as the platform reads text, the literal is "Größe – €", which needs a wide string.
    {"sample1_values", "Utf8Literal", "UTF-8 bytes stored as an 8-bit string"},
    {"sample6_bom_utf8_lf", "Caption", "UTF-8 bytes stored as an 8-bit string"},
    // That runtime drops the suffix and writes vaExtended; the binary file has vaSingle,
    // vaCurrency and vaDate for these, or the suffix would not survive binary -> text.
    {"sample4_suffixes", "SingleVal", "suffix s written as vaExtended"},
    {"sample4_suffixes", "CurrVal", "suffix c written as vaExtended"},
    {"sample4_suffixes", "DateVal", "suffix d written as vaExtended"},
};

std::vector<std::string> ExceptionsOf(const std::string& sample) {
  std::vector<std::string> props;
  for (const TOracleException& e : kOracleExceptions) {
    if (sample == e.sample) props.emplace_back(e.property);
  }
  return props;
}

const TFormProperty* FindProperty(const TFormObject& o, const std::string& name) {
  for (const TFormProperty& p : o.Properties) {
    if (p.Name == name) return &p;
  }
  return nullptr;
}

void RemoveProperties(TFormObject& o, const std::vector<std::string>& names) {
  std::erase_if(o.Properties, [&](const TFormProperty& p) {
    return std::find(names.begin(), names.end(), p.Name) != names.end();
  });
}

// The samples that summary.tsv says convert reliably from text to binary.
std::vector<std::string> ReliableTextToBinarySamples() {
  std::istringstream in(ReadBytes(kOracle / "summary.tsv"));
  std::vector<std::string> samples;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string sample, text_to_binary;
    std::getline(fields, sample, '\t');
    std::getline(fields, text_to_binary, '\t');
    if (text_to_binary == "ok") samples.push_back(fs::path(sample).stem().string());
  }
  return samples;
}

std::vector<fs::path> FormFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    if (e.is_regular_file() && e.path().extension() == ".dfm") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(OracleSamples, EachBinaryReadsAsItsText) {
  SKIP_WITHOUT(kOracle);
  int compared = 0;
  for (const fs::path& bin : std::vector<fs::path>(fs::directory_iterator(kOracle), {})) {
    if (bin.extension() != ".bin") continue;
    const std::string sample = bin.stem().string();
    SCOPED_TRACE(sample);
    TFormObject from_bin = ReadForm(ReadBytes(bin), {bin.string()});
    TFormObject from_text = ReadFormFile((kOracle / (sample + ".dfm")).string());
    // Check that each exception is what its reason says, then leave it out.
    for (const TOracleException& e : kOracleExceptions) {
      if (sample != e.sample) continue;
      SCOPED_TRACE(e.property);
      const TFormProperty* b = FindProperty(from_bin, e.property);
      const TFormProperty* t = FindProperty(from_text, e.property);
      ASSERT_TRUE(b && t);
      if (t->Value.Type == TValueType::String) {
        EXPECT_EQ(b->Value.StringKind, TStringKind::Short);
        EXPECT_EQ(b->Value.Str, FromCp1252(ToUtf8(t->Value.Str)));
      } else {
        EXPECT_EQ(b->Value.FloatKind, TFloatKind::Extended);
        EXPECT_NE(t->Value.FloatKind, TFloatKind::Extended);
        EXPECT_EQ(b->Value.Float, t->Value.Float);
      }
    }
    RemoveProperties(from_bin, ExceptionsOf(sample));
    RemoveProperties(from_text, ExceptionsOf(sample));
    // Floats exactly: the 80-bit values must be the correctly rounded decimal ones.
    EXPECT_EQ(FirstDifference(from_bin, from_text, {true, false}), "");
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

TEST(OracleSamples, TextGivesTheOracleBinaryByteForByte) {
  SKIP_WITHOUT(kOracle);
  const std::vector<std::string> samples = ReliableTextToBinarySamples();
  ASSERT_FALSE(samples.empty());
  for (const std::string& sample : samples) {
    SCOPED_TRACE(sample);
    const TFormObject text_tree = ReadFormFile((kOracle / (sample + ".dfm")).string());
    std::string expected = ReadBytes(kOracle / (sample + ".bin"));
    // Cut the exceptions' records out of the oracle's bytes (from a property's name to the
    // next property's name) and out of the tree.
    const TFormObject oracle_tree = ReadBinaryForm(expected, {sample});
    std::vector<std::pair<size_t, size_t>> cuts;
    for (const std::string& name : ExceptionsOf(sample)) {
      const auto& props = oracle_tree.Properties;
      const auto it = std::find_if(props.begin(), props.end(),
                                   [&](const TFormProperty& p) { return p.Name == name; });
      ASSERT_TRUE(it != props.end() && it + 1 != props.end()) << name;
      cuts.emplace_back(it->Line, (it + 1)->Line);
    }
    std::sort(cuts.rbegin(), cuts.rend());
    for (const auto& [from, to] : cuts)
      expected.erase(from, to - from);
    TFormObject tree = text_tree;
    RemoveProperties(tree, ExceptionsOf(sample));
    EXPECT_EQ(WriteBinaryForm(tree), expected);
    // The whole tree, exceptions included, survives the binary form.
    EXPECT_EQ(FirstDifference(ReadBinaryForm(WriteBinaryForm(text_tree), {sample}), text_tree,
                              {true, false}),
              "");
  }
}

TEST(OracleSamples, OffsetsAndTagsMatchTheDumps) {
  SKIP_WITHOUT(kOracle);
  // Each "@<offset> <tag or component>" line of a dump, in order, against the reader's
  // offsets in a depth-first walk of the tree and the tag byte found there.
  static const char* const kTagNames[] = {
      "vaNull",    "vaList",  "vaInt8",       "vaInt16",  "vaInt32",    "vaExtended",
      "vaString",  "vaIdent", "vaFalse",      "vaTrue",   "vaBinary",   "vaSet",
      "vaLString", "vaNil",   "vaCollection", "vaSingle", "vaCurrency", "vaDate",
      "vaWString", "vaInt64", "vaUTF8String", "vaDouble"};
  for (const fs::path& dump : std::vector<fs::path>(fs::directory_iterator(kOracle), {})) {
    if (dump.string().find(".bin.dump.txt") == std::string::npos) continue;
    SCOPED_TRACE(dump.filename().string());
    const std::string bin_path = dump.string().substr(0, dump.string().size() - 9);
    const std::string bytes = ReadBytes(bin_path);
    std::vector<std::string> expected;
    std::istringstream in(ReadBytes(dump));
    std::string line;
    const std::regex record(R"(^\s*@(\d+) (component|va\w+).*)");
    std::smatch m;
    while (std::getline(in, line)) {
      if (std::regex_match(line, m, record) && m[2] != "signature") {
        expected.push_back(m[1].str() + " " + m[2].str());
      }
    }
    std::vector<std::string> actual;
    std::function<void(const TFormValue&)> value = [&](const TFormValue& v) {
      actual.push_back(
          std::to_string(v.Line) + " " +
          kTagNames[static_cast<unsigned char>(bytes.at(static_cast<size_t>(v.Line)))]);
      for (const TFormValue& item : v.Items)
        value(item);
      for (const TFormCollectionItem& item : v.CollectionItems) {
        for (const TFormProperty& p : item.Properties)
          value(p.Value);
      }
    };
    std::function<void(const TFormObject&)> object = [&](const TFormObject& o) {
      actual.push_back(std::to_string(o.Line) + " component");
      for (const TFormProperty& p : o.Properties)
        value(p.Value);
      for (const TFormObject& c : o.Children)
        object(c);
    };
    object(ReadBinaryForm(bytes, {bin_path}));
    EXPECT_EQ(actual, expected);
  }
}

TEST(OracleSamples, OrderedCollectionItemsReadAndWriteBack) {
  SKIP_WITHOUT(kOracle);
  const std::string text = ReadBytes(kOracle / "sample5_ordered_item.dfm");
  const TFormObject tree = ReadTextForm(text, {"sample5"});
  ASSERT_EQ(tree.Properties.size(), 1u);
  const TFormValue& items = tree.Properties[0].Value;
  ASSERT_EQ(items.CollectionItems.size(), 1u);
  EXPECT_EQ(items.CollectionItems[0].Index, 1);
  EXPECT_EQ(WriteTextForm(tree), text);  // the sample is in the platform's layout
  EXPECT_EQ(FirstDifference(ReadBinaryForm(WriteBinaryForm(tree), {"sample5"}), tree), "");
}

// The line with the number of a float line ("  Name = 1.5", "    1.5", "    1.5)").
const std::regex kFloatLine(R"(^(\s*(?:[A-Za-z_][\w.]* = )?)(-?[0-9][0-9.E+-]*)(\)?)$)");

TEST(Corpus, EveryFileReadsAndRoundTripsThroughText) {
  SKIP_WITHOUT(kCorpus);
  std::vector<fs::path> files = FormFiles(kCorpus);
  if (fs::is_directory(kCorpus / "binary")) {
    const std::vector<fs::path> binary = FormFiles(kCorpus / "binary");
    files.insert(files.end(), binary.begin(), binary.end());
  }
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    TFormObject tree;
    ASSERT_NO_THROW(tree = ReadFormFile(file.string()));
    const std::string text = WriteTextForm(tree);
    const TFormObject again = ReadTextForm(text, {"written"});
    EXPECT_EQ(FirstDifference(tree, again, kTextRoundTrip), "");
    EXPECT_EQ(WriteTextForm(again), text);
  }
}

TEST(Corpus, TextFilesComeBackInTheirOwnLayout) {
  // The files were written by the platform's IDE; written again they are the same bytes (CR
  // LF line ends), except floats of the files from an older IDE that wrote them in a shorter
  // notation: such a line differs only in the number, which is the same value.
  SKIP_WITHOUT(kCorpus);
  for (const fs::path& file : FormFiles(kCorpus)) {
    SCOPED_TRACE(file.filename().string());
    std::string original;
    for (char c : ReadBytes(file)) {
      if (c == '\n' && (original.empty() || original.back() != '\r')) original += '\r';
      original += c;
    }
    const std::string written = WriteTextForm(ReadTextForm(original, {file.string()}));
    std::istringstream a(original), b(written);
    std::string la, lb;
    int line = 0;
    while (true) {
      const bool more_a = static_cast<bool>(std::getline(a, la));
      const bool more_b = static_cast<bool>(std::getline(b, lb));
      ++line;
      ASSERT_EQ(more_a, more_b) << "line " << line;
      if (!more_a) break;
      if (la == lb) continue;
      std::smatch ma, mb;
      auto strip_cr = [](std::string s) {
        if (!s.empty() && s.back() == '\r') s.pop_back();
        return s;
      };
      const std::string ca = strip_cr(la), cb = strip_cr(lb);
      ASSERT_TRUE(std::regex_match(ca, ma, kFloatLine) && std::regex_match(cb, mb, kFloatLine))
          << "line " << line << ":\n"
          << la << "\n"
          << lb;
      EXPECT_EQ(ma[1], mb[1]) << "line " << line;
      EXPECT_EQ(ma[3], mb[3]) << "line " << line;
      const TFormObject number =
          ReadTextForm("object A: TA\r\n  N = " + ma[2].str() + "\r\nend\r\n", {"n"});
      EXPECT_EQ(FormatFormFloat(number.Properties[0].Value.Float, TFloatKind::Extended),
                mb[2].str())
          << "line " << line;
    }
  }
}

TEST(Corpus, BinaryFilesComeBackByteForByte) {
  SKIP_WITHOUT(kCorpus / "binary");
  for (const fs::path& file : FormFiles(kCorpus / "binary")) {
    SCOPED_TRACE(file.filename().string());
    const std::string bytes = ReadBytes(file);
    const size_t start = bytes.find("TPF0");
    ASSERT_NE(start, std::string::npos);
    EXPECT_GT(start, 0u);  // all of them have the resource header
    EXPECT_EQ(WriteBinaryForm(ReadForm(bytes, {file.string()})), bytes.substr(start));
  }
}

TEST(FormFile, FilesThatCannotBeReadAreStreamErrors) {
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {"/nonexistent/form.dfm",
       "Cannot open file \"/nonexistent/form.dfm\". No such file or directory"},
      {fs::temp_directory_path().string(),
       "Cannot open file \"" + fs::temp_directory_path().string() + "\". Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      ReadFormFile(c.path);
      ADD_FAILURE() << "no error";
    } catch (const EStreamError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST(FormFile, TheFirstBytesChooseTheSyntax) {
  EXPECT_TRUE(IsBinaryForm("TPF0"));
  EXPECT_TRUE(IsBinaryForm(std::string("\xFF\x0A\x00", 3)));
  EXPECT_FALSE(IsBinaryForm(std::string("\xFF\x0A", 2)));
  EXPECT_FALSE(IsBinaryForm("object A: TA"));
  EXPECT_FALSE(IsBinaryForm("\xEF\xBB\xBFTPF0"));
  EXPECT_EQ(ReadForm("object A: TA\nend\n", {"a"}).ClassName, "TA");
}

}  // namespace
}  // namespace kiv::form
