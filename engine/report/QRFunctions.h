#pragma once
// The report's own named functions for expressions, as the designer stores them: the names
// as the list's strings, their definitions in DATA. Kept and written back unchanged.

#include <memory>

#include "engine/components/Strings.h"

namespace kiv {

class TQRFunctions : public TStringList {
  KIV_CLASS(TQRFunctions, TStringList)
 public:
  TQRFunctions();
  ~TQRFunctions() override;
  /// One definition per name, in the same order.
  TStringList* GetData() const { return data_.get(); }
  void Assign(const TPersistent* Source) override;
  void DefineProperties(TFiler& Filer) override;

 private:
  std::unique_ptr<TStringList> data_;
};

}  // namespace kiv
