#pragma once
// Masters whose record advances drive aggregates: the report (its master data set), a
// sub-detail (its data set) and any other component that implements TQRNotifySource, such as a
// band that repeats its contents once per record.

#include "engine/components/Component.h"

namespace kiv {

/// A component that tells its clients of each advance with QRNotification(this, 0).
class TQRNotifySource {
 public:
  virtual void AddNotifyClient(TComponent* Client) = 0;
  virtual void RemoveNotifyClient(TComponent* Client) = 0;

 protected:
  ~TQRNotifySource() = default;
};

/// Whether Master can drive aggregates: a report, a sub-detail or a TQRNotifySource.
bool IsNotifyMaster(TComponent* Master);
/// Registers Client with Master; false when Master is not a notify master.
bool AddNotifyClientTo(TComponent* Master, TComponent* Client);
/// The reverse of AddNotifyClientTo; nothing for other components.
void RemoveNotifyClientFrom(TComponent* Master, TComponent* Client);

}  // namespace kiv
