#pragma once
// The printer choices a report keeps with itself. Reports here print to files, so the values
// are kept for the report's own application and written back unchanged.

#include "engine/components/Persistent.h"

namespace kiv {

class TQRPrinterSettings : public TPersistent {
  KIV_CLASS(TQRPrinterSettings, TPersistent)
 public:
  struct TValues {
    int Copies = 1;
    bool Duplex = false;
    int ExtendedDuplex = 0;
    /// The page range; 0 and 0 print every page.
    int FirstPage = 0;
    int LastPage = 0;
    int OutputBin = 6;  // Auto, an ordinal of the bin names
    int Collate = 0;
    int ColorOption = 0;
    int PrintQuality = 0;
    bool UseCustomBinCode = false;
    int CustomBinCode = 0;
    bool UseCustomPaperCode = false;
    int CustomPaperCode = 0;
    bool PrintMetaFile = false;
    bool UseStandardprinter = false;
  };
  TValues Values;

  void Assign(const TPersistent* Source) override;
};

}  // namespace kiv
