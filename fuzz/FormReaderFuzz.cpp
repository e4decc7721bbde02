// libFuzzer target: any bytes as a form file. Reading may only fail with EReadError; a tree
// that reads must write as text and read back to an equal tree (and the same text again), and
// must survive the binary writer and reader. Any other outcome aborts, which the fuzzer reports.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/base/Exception.h"
#include "engine/streaming/BinaryFormReader.h"
#include "engine/streaming/BinaryFormWriter.h"
#include "engine/streaming/FormErrors.h"
#include "engine/streaming/FormFile.h"
#include "engine/streaming/FormTreeCompare.h"
#include "engine/streaming/TextFormReader.h"
#include "engine/streaming/TextFormWriter.h"

namespace {

using namespace kiv::form;

[[noreturn]] void Broken(const char* what, const std::string& detail) {
  std::fprintf(stderr, "FormReaderFuzz: %s: %s\n", what, detail.c_str());
  std::abort();
}

void CheckTextRoundTrip(const TFormObject& tree) {
  std::string text;
  try {
    text = WriteTextForm(tree);
  } catch (const kiv::EWriteError&) {
    return;  // a tree the text syntax cannot hold (a float with no text notation, say)
  }
  TFormObject again;
  try {
    again = ReadTextForm(text, TFormSource{"written.dfm"});
  } catch (const kiv::Exception& e) {
    Broken("the written text does not read back", e.what());
  }
  const std::string difference = FirstDifference(tree, again, kTextRoundTrip);
  if (!difference.empty()) Broken("the text round trip changed the tree", difference);
  if (WriteTextForm(again) != text) Broken("the text writer is not stable", text);
}

void CheckBinaryRoundTrip(const TFormObject& tree) {
  std::string bytes;
  try {
    bytes = WriteBinaryForm(tree);
  } catch (const kiv::EWriteError&) {
    return;
  }
  TFormObject again;
  try {
    again = ReadBinaryForm(bytes, TFormSource{"written.dfm"});
  } catch (const kiv::Exception& e) {
    Broken("the written binary does not read back", e.what());
  }
  // The writer picks string tags by content for short strings, so kinds may change.
  const std::string difference = FirstDifference(tree, again, TCompareOptions{true, false});
  if (!difference.empty()) Broken("the binary round trip changed the tree", difference);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TFormObject tree;
  try {
    tree = ReadForm(bytes, TFormSource{"fuzz.dfm"});
  } catch (const kiv::EReadError&) {
    return 0;
  } catch (const kiv::Exception& e) {
    Broken("a reader raised something other than EReadError", e.what());
  }
  CheckTextRoundTrip(tree);
  CheckBinaryRoundTrip(tree);
  return 0;
}
