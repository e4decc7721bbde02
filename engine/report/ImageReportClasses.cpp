/*
 * Registers the picture and image report classes with their published properties, which makes them
 * available to code that works through the class registry.
 */
#include "engine/report/ImageReportClasses.h"

#include "engine/data/DataSet.h"
#include "engine/report/QRImage.h"

namespace kiv {

void RegisterImageReportClasses(TClassRegistry& r) {
  r.Register<TPicture>();
  r.Register<TQRImageBase>();
  // Picture is given a getter only, so it is reached as an object the image already holds; the
  // false closing each Bool entry is its default.
  r.Register<TQRImage>()
      .Bool("AutoSize", &TQRImage::GetAutoSize, &TQRImage::SetAutoSize, false)
      .Bool("Center", &TQRImage::GetCenter, &TQRImage::SetCenter, false)
      .Object<TPicture>("Picture", &TQRImage::GetPicture)
      .Bool("Stretch", &TQRImage::GetStretch, &TQRImage::SetStretch, false);
  r.Register<TQRDBImage>()
      .Bool("Center", &TQRDBImage::GetCenter, &TQRDBImage::SetCenter, false)
      .Component<TDataSet>("DataSet", &TQRDBImage::GetDataSet, &TQRDBImage::SetDataSet)
      .Str("DataField", &TQRDBImage::GetDataField, &TQRDBImage::SetDataField)
      .Bool("Stretch", &TQRDBImage::GetStretch, &TQRDBImage::SetStretch, false);
}

}  // namespace kiv
