#pragma once
// The engine's own picture controls: a picture stored with the report (TQRImage) and one
// loaded from a blob field for every record (TQRDBImage). A picture shows at its natural size
// (96 dpi) from the top-left corner, centred with Center, or filling the control with Stretch;
// it is cut at the control's edges.

#include <memory>

#include "engine/graphics/Picture.h"
#include "engine/report/QRPrintable.h"

namespace kiv {

class TDataSet;

class TQRImageBase : public TQRPrintable {
  KIV_CLASS(TQRImageBase, TQRPrintable)
 public:
  explicit TQRImageBase(TComponent* AOwner);
  ~TQRImageBase() override;

  TPicture* GetPicture() const { return picture_.get(); }
  void SetPicture(const TPicture* value) { picture_->Assign(value); }
  bool GetCenter() const { return center_; }
  void SetCenter(bool v);
  bool GetStretch() const { return stretch_; }
  void SetStretch(bool v);

  void Print(int OfsX, int OfsY) override;

  /// Where the picture goes inside a control rectangle of the given device size, for a device
  /// of dpi_x by dpi_y (relative to the rectangle's top-left corner).
  TRect PictureRect(int width, int height, int dpi_x, int dpi_y) const;

 protected:
  void Paint() override;
  /// Called before each print of the control (the data-aware one loads its record here).
  virtual void LoadPicture() {}
  /// The picture changed: a repaint.
  virtual void PictureChanged();
  std::unique_ptr<TPicture> picture_;

 private:
  bool center_ = false;
  bool stretch_ = false;
};

class TQRImage : public TQRImageBase {
  KIV_CLASS(TQRImage, TQRImageBase)
 public:
  using TQRImageBase::TQRImageBase;
  /// With AutoSize the control takes the picture's size (design pixels) when the picture
  /// changes outside form loading.
  bool GetAutoSize() const { return auto_size_; }
  void SetAutoSize(bool v);

 protected:
  void PictureChanged() override;

 private:
  void FitToPicture();
  bool auto_size_ = false;
};

class TQRDBImage : public TQRImageBase {
  KIV_CLASS(TQRDBImage, TQRImageBase)
 public:
  using TQRImageBase::TQRImageBase;
  TDataSet* GetDataSet() const { return data_set_; }
  void SetDataSet(TDataSet* ds);
  const String& GetDataField() const { return data_field_; }
  void SetDataField(const String& f);
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  /// The current record's blob as a picture; nothing for a closed data set, a missing or
  /// non-blob field, an empty value or contents that are no picture.
  void LoadPicture() override;
  void Paint() override;

 private:
  TDataSet* data_set_ = nullptr;
  String data_field_;
};

}  // namespace kiv
