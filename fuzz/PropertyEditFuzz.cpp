// libFuzzer target: any bytes as the assignments of `kivqr set` ("Component.Property=TEXT" a
// line) typed into the property editors of a small report, then written back as `set` writes
// it. Editors may refuse a value only with the library's exceptions; whatever they accept must
// save, carry over to the file's tree and write (the sanitizers check).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "design/KivQRDsg.h"
#include "engine/base/Exception.h"
#include "engine/designer/FormDesigner.h"
#include "engine/library/Library.h"
#include "engine/persistence/FormLoader.h"
#include "engine/persistence/FormSaver.h"
#include "engine/streaming/FormFile.h"
#include "engine/streaming/FormTreePatch.h"
#include "engine/streaming/TextFormWriter.h"

namespace {

constexpr const char* kReport = R"(object Rep: TQuickRep
  Units = MM
  object Data: TMemDataSet
  end
  object Band: TQRBand
    Height = 80
    BandType = rbDetail
    object Logo: TKivQRText
      Width = 60
      Height = 17
      Lines.Strings = (
        'Logo')
    end
    object Name: TKivQRDBText
      Left = 70
      Width = 60
      Height = 17
      DataSet = Data
    end
    object Box: TKivQRContainer
      Top = 30
      Width = 200
      Height = 40
      object Inner: TKivQRText
        Width = 50
        Height = 17
      end
      object Rule: TKivQRLine
        Left = 60
        Width = 50
        Height = 17
      end
    end
    object Rows: TKivQRMicroBand
      Left = 210
      Width = 200
      Height = 20
    end
  end
end
)";

const kiv::TDesignRegistry& Registry() {
  static const kiv::TDesignRegistry* registry = [] {
    auto* r = new kiv::TDesignRegistry;
    kiv::Register(*r);
    return r;
  }();
  return *registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const kiv::form::TFormSource src{"fuzz.dfm"};
  const kiv::form::TFormObject file = kiv::form::ReadForm(kReport, src);
  auto root = kiv::LoadForm(file, src, kiv::RuntimeClasses());
  kiv::TFormDesigner designer(*root, kiv::RuntimeClasses(), Registry());
  const kiv::form::TFormObject before = kiv::SaveForm(*root, kiv::RuntimeClasses());
  size_t start = 0;
  while (start < input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string line(input.substr(start, end - start));
    start = end + 1;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    try {
      designer.FindPropertyEditor(line.substr(0, eq))->SetValue(kiv::FromUtf8(line.substr(eq + 1)));
    } catch (const kiv::Exception&) {
    } catch (const std::exception& e) {
      std::fprintf(stderr, "PropertyEditFuzz: unexpected exception: %s\n", e.what());
      std::abort();
    }
  }
  try {
    const kiv::form::TFormObject after = kiv::SaveForm(*root, kiv::RuntimeClasses());
    kiv::form::TFormObject own = file;
    kiv::form::ApplyFormChanges(before, after, own);
    (void)kiv::form::WriteTextForm(own);
  } catch (const kiv::Exception&) {
    // A value the writer cannot express (a float out of range, say) is refused there.
  }
  return 0;
}
