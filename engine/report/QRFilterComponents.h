#pragma once
// The non-visual components through which a report's application offers its export formats.
// A form holds them beside the report; kivqr picks the format from the output file name, so
// these only carry their settings.

#include "engine/base/String.h"
#include "engine/components/Component.h"

namespace kiv {

class TQRFilterComponent : public TComponent {
  KIV_CLASS(TQRFilterComponent, TComponent)
 public:
  using TComponent::TComponent;
  int TextEncoding = 0;  // DefaultEncoding, an ordinal of the encoding names
};

class TQRTextFilter : public TQRFilterComponent {
  KIV_CLASS(TQRTextFilter, TQRFilterComponent)
 public:
  using TQRFilterComponent::TQRFilterComponent;
};

class TQRCSVFilter : public TQRFilterComponent {
  KIV_CLASS(TQRCSVFilter, TQRFilterComponent)
 public:
  using TQRFilterComponent::TQRFilterComponent;
  String Separator = U",";
};

class TQRHTMLFilter : public TQRFilterComponent {
  KIV_CLASS(TQRHTMLFilter, TQRFilterComponent)
 public:
  using TQRFilterComponent::TQRFilterComponent;
};

class TQRPDFFilter : public TQRFilterComponent {
  KIV_CLASS(TQRPDFFilter, TQRFilterComponent)
 public:
  using TQRFilterComponent::TQRFilterComponent;
};

class TQRRTFFilter : public TQRFilterComponent {
  KIV_CLASS(TQRRTFFilter, TQRFilterComponent)
 public:
  using TQRFilterComponent::TQRFilterComponent;
};

class TQRXLSFilter : public TQRFilterComponent {
  KIV_CLASS(TQRXLSFilter, TQRFilterComponent)
 public:
  using TQRFilterComponent::TQRFilterComponent;
};

class TQRWMFFilter : public TQRFilterComponent {
  KIV_CLASS(TQRWMFFilter, TQRFilterComponent)
 public:
  using TQRFilterComponent::TQRFilterComponent;
};

}  // namespace kiv
