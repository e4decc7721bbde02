/*
 * Lets a client attach to and detach from a master without knowing the master's type. Adding and
 * removing test the types in the same order, report, sub-detail, then interface, so a client is
 * removed through the same kind of registration that took it in.
 */
#include "engine/report/QRNotifySource.h"

#include "engine/report/QRBand.h"
#include "engine/report/QuickRep.h"

namespace kiv {

bool IsNotifyMaster(TComponent* master) {
  // TQRNotifySource does not derive from TComponent, so the last test is a cross-cast that looks
  // at the object's actual class.
  return ClassCast<TCustomQuickRep>(master) != nullptr ||
         ClassCast<TQRSubDetail>(master) != nullptr ||
         dynamic_cast<TQRNotifySource*>(master) != nullptr;
}

bool AddNotifyClientTo(TComponent* master, TComponent* client) {
  if (auto* report = ClassCast<TCustomQuickRep>(master)) {
    report->AddNotifyClient(client);
  } else if (auto* sub = ClassCast<TQRSubDetail>(master)) {
    sub->AddNotifyClient(client);
  } else if (auto* source = dynamic_cast<TQRNotifySource*>(master)) {
    source->AddNotifyClient(client);
  } else {
    return false;
  }
  return true;
}

void RemoveNotifyClientFrom(TComponent* master, TComponent* client) {
  if (auto* report = ClassCast<TCustomQuickRep>(master)) {
    report->RemoveNotifyClient(client);
  } else if (auto* sub = ClassCast<TQRSubDetail>(master)) {
    sub->RemoveNotifyClient(client);
  } else if (auto* source = dynamic_cast<TQRNotifySource*>(master)) {
    source->RemoveNotifyClient(client);
  }
}

}  // namespace kiv
