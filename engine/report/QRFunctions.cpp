/*
 * Keeps a second string list, the definitions, beside the inherited list of names, copies both
 * together and streams the second one as the DATA property.
 */
#include "engine/report/QRFunctions.h"

#include "engine/components/Filer.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TQRFunctions, TStringList)

TQRFunctions::TQRFunctions() : data_(std::make_unique<TStringList>()) {}

TQRFunctions::~TQRFunctions() = default;

void TQRFunctions::Assign(const TPersistent* Source) {
  TStringList::Assign(Source);
  if (auto* f = dynamic_cast<const TQRFunctions*>(Source)) data_->Assign(f->data_.get());
}

void TQRFunctions::DefineProperties(TFiler& Filer) {
  TStringList::DefineProperties(Filer);
  bool has_data = data_->GetCount() > 0;
  // Against an ancestor only a difference counts, so a list that the descendant emptied is still
  // written, as an empty DATA list.
  if (auto* a = dynamic_cast<const TQRFunctions*>(Filer.Ancestor()))
    has_data = !data_->Equals(*a->data_);
  Filer.DefineProperty(
      "DATA",
      [this](TReader& r) {
        // Clearing first makes the streamed list replace the old entries instead of adding to
        // them.
        data_->BeginUpdate();
        data_->Clear();
        r.ReadListBegin();
        while (!r.EndOfList())
          data_->Add(r.ReadString());
        r.ReadListEnd();
        data_->EndUpdate();
      },
      [this](TWriter& w) {
        w.WriteListBegin();
        for (int i = 0; i < data_->GetCount(); ++i)
          w.WriteString(data_->Get(i));
        w.WriteListEnd();
      },
      has_data);
}

}  // namespace kiv
