/*
 * Pairs the KIV_CLASS declaration of each export filter component with its implementation macro,
 * naming the same direct base; the settings themselves are plain fields in the header.
 */
#include "engine/report/QRFilterComponents.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TQRFilterComponent, TComponent)
KIV_IMPLEMENT_CLASS(TQRTextFilter, TQRFilterComponent)
KIV_IMPLEMENT_CLASS(TQRCSVFilter, TQRFilterComponent)
KIV_IMPLEMENT_CLASS(TQRHTMLFilter, TQRFilterComponent)
KIV_IMPLEMENT_CLASS(TQRPDFFilter, TQRFilterComponent)
KIV_IMPLEMENT_CLASS(TQRRTFFilter, TQRFilterComponent)
KIV_IMPLEMENT_CLASS(TQRXLSFilter, TQRFilterComponent)
KIV_IMPLEMENT_CLASS(TQRWMFFilter, TQRFilterComponent)

}  // namespace kiv
