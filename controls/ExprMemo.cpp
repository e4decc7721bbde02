/*
 * Merges a template with the current record's data and prints the resulting lines. Prepare gives
 * the merger the data sets, environment and template; DetermineDefaultData merges for each record
 * and filters the lines through BlankLineProcessing before the base takes over.
 */
#include "controls/ExprMemo.h"

#include "engine/report/QuickRep.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TKivQRExprMemo, TKivQRCustomText)

namespace {
constexpr size_t kMaxMarker = 255;

// Spaces, tabs and other control characters count as blank, and so does an empty string; a
// no-break space does not.
bool IsBlank(StringView s) {
  for (Char c : s) {
    if (c > ' ') return false;
  }
  return true;
}
}  // namespace

TKivQRExprMemo::TKivQRExprMemo(TComponent* AOwner)
    : TKivQRCustomText(AOwner),
      FTemplate(std::make_unique<TStringList>()),
      FMerger(std::make_unique<TQRMerger>()),
      FRemoveBlankMarker(U"#-") {
  FTemplate->OnChange = [this](TObject* Sender) { TemplateChanged(Sender); };
  // The data-set list is the report's, given at Prepare.
  FMerger->SetDataSets({});
}

TKivQRExprMemo::~TKivQRExprMemo() {
  // The handler captures this, so it is detached before the members it could reach are torn down.
  FTemplate->OnChange = nullptr;
  FTemplate.reset();
  FMerger->SetDataSets({});
  FMerger.reset();
}

void TKivQRExprMemo::SetRemoveBlankMarker(const String& Value) {
  FRemoveBlankMarker = Value.substr(0, kMaxMarker);
}

void TKivQRExprMemo::Prepare() {
  TKivQRCustomText::Prepare();
  TCustomQuickRep* report = GetParentReport();
  FMerger->SetName(GetName().empty() ? ClassName() : GetName());
  FMerger->SetDataSets(report != nullptr ? report->AllDataSets() : std::vector<TDataSet*>{});
  FMerger->SetEnvironment(report != nullptr ? report->GetEnvironment() : nullptr);
  // The merger works on a copy, so template edits made after this point show up only after the
  // next Prepare.
  FMerger->GetOrgLines()->Assign(FTemplate.get());
  FMerger->Prepare();
}

void TKivQRExprMemo::UnPrepare() {
  FMerger->SetDataSets({});
  FMerger->SetEnvironment(nullptr);
  FMerger->Unprepare();
  FLines->Clear();
  TKivQRCustomText::UnPrepare();
}

void TKivQRExprMemo::TemplateChanged(TObject*) {
  Invalidate();
}

String TKivQRExprMemo::GetPaintText() {
  return FTemplate->Count() > 0 ? FTemplate->GetText() : FromUtf8(GetName());
}

// With the marker "#-", "#-Total" becomes "Total", "#-" followed by spaces is dropped, and an
// unmarked blank line stays. An empty marker matches every line, so all blank lines are dropped.
bool TKivQRExprMemo::BlankLineProcessing(String& Line) {
  const size_t n = FRemoveBlankMarker.size();
  if (!SameText(StringView(Line).substr(0, n), StringView(FRemoveBlankMarker))) return true;
  Line.erase(0, n);
  return !IsBlank(Line);
}

void TKivQRExprMemo::DetermineDefaultData() {
  FMerger->Merge();
  FLines->BeginUpdate();
  FLines->Clear();
  const TStrings& merged = *FMerger->GetMergedLines();
  for (int i = 0; i < merged.Count(); ++i) {
    String Line = merged[i];
    if (BlankLineProcessing(Line)) FLines->Add(Line);
  }
  FLines->EndUpdate();
  TKivQRCustomText::DetermineDefaultData();
}

}  // namespace kiv
