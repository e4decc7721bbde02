// libFuzzer target: any bytes as an expression and as a template. Preparing may only fail with
// EQRExprError; a prepared expression must evaluate, aggregate and reset over a small data set
// without raising.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/data/MemDataSet.h"
#include "engine/report/QREvaluator.h"
#include "engine/report/QRMerger.h"

namespace {

using namespace kiv;

// An abort is what libFuzzer records as a crash, together with the input that caused it. Being
// noreturn, this can end a catch block without a return value after it.
[[noreturn]] void Broken(const char* what, const std::string& detail) {
  std::fprintf(stderr, "ExpressionFuzz: %s: %s\n", what, detail.c_str());
  std::abort();
}

// The third record sits at the limits: 1 + 2 + 9223372036854775807 no longer fits a 64-bit
// integer, so a sum over ID has to cope with overflow. The first record covers a null Note.
struct TWorld {
  TOwned<TMemDataSet> data = MakeOwned<TMemDataSet>();
  TQREvEnvironment env;
  TWorld() {
    data->SetName("Orders");
    data->AddField("ID", ftLargeint);
    data->AddField("Amount", ftFloat);
    data->AddField("Item", ftString, 20);
    data->AddField("Paid", ftBoolean);
    data->AddField("Note", ftString, 20);
    data->Open();
    data->AppendRecord({1, 12.5, "apple", true, nullptr});
    data->AppendRecord({2, -7.25, "pear", false, "late"});
    data->AppendRecord({9223372036854775807LL, 1e308, "", true, "x"});
    env.SetValue(U"Rate", TQREvResult::Float(0.5));
    env.RegisterFunction(U"PAGECOUNT", 0, 0,
                         [](const std::vector<TQREvResult>&) { return TQREvResult::Int(3); });
    env.RegisterFunction(U"PAGENUMBER", 0, 0,
                         [](const std::vector<TQREvResult>&) { return TQREvResult::Int(1); });
  }
};

// Neither call of Guard stands inside a try block, so an EQRExprError passed on here ends the
// process as an uncaught exception; other standard exceptions are reported under the name in what.
template <class F>
void Guard(const char* what, F&& f) {
  try {
    f();
  } catch (const EQRExprError&) {
    throw;
  } catch (const std::exception& e) {
    Broken(what, e.what());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  // Built on the first input and shared by later ones, so the cursor position carries over from
  // one input to the next.
  static TWorld world;
  const String text = FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes), size));

  TQREvaluator ev;
  ev.SetDatasets({world.data.get()});
  ev.SetEnvironment(&world.env);
  try {
    ev.Prepare(text);
  } catch (const EQRExprError& e) {
    if (ev.GetPrepared()) Broken("prepared after a syntax error", e.what());
  } catch (const std::exception& e) {
    Broken("Prepare raised something other than EQRExprError", e.what());
  }
  if (ev.GetPrepared()) {
    Guard("evaluation raised", [&] {
      for (world.data->First(); !world.data->Eof(); world.data->Next()) {
        ev.DoAggregate();
        (void)ev.Value().AsText();
      }
      ev.Reset();
      (void)ev.Value().AsText();
    });
  }

  // The same bytes are tried as a template even when they failed as an expression.
  TQRMerger merger;
  merger.SetDataSets({world.data.get()});
  merger.SetEnvironment(&world.env);
  merger.GetOrgLines()->SetText(text);
  try {
    merger.Prepare();
  } catch (const EQRExprError&) {
    return 0;
  } catch (const std::exception& e) {
    Broken("the merger raised something other than EQRExprError", e.what());
  }
  Guard("merging raised", [&] {
    // The evaluation loop, if it ran, left the cursor at Eof; merging needs a current record.
    world.data->First();
    merger.DoAggregate();
    merger.Merge();
  });
  return 0;
}
