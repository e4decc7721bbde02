/*
 * Walks the chain of parent classes to answer class tests and to find message handlers. Dispatch
 * and DispatchInherited differ only in where they start; both run the first handler found and
 * otherwise call DefaultHandler.
 */
#include "engine/base/Object.h"

namespace kiv {

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
  for (const TClassInfo* c = this; c != nullptr; c = c->parent_) {
    // Classes are compared by address, not by name, so each needs exactly one TClassInfo.
    if (c == &other) return true;
  }
  return false;
}

TMessageHandler TClassInfo::OwnHandler(uint32_t msg) const {
  for (const auto& [number, handler] : handlers_) {
    if (number == msg) return handler;
  }
  return nullptr;
}

const TClassInfo& TObject::StaticClass() {
  static const TClassInfo info("TObject", nullptr);
  return info;
}

void TObject::Dispatch(TMessage& message) {
  for (const TClassInfo* c = &ClassType(); c != nullptr; c = c->Parent()) {
    if (TMessageHandler h = c->OwnHandler(message.Msg)) {
      h(*this, message);
      return;
    }
  }
  DefaultHandler(message);
}

void TObject::DispatchInherited(const TClassInfo& cls, TMessage& message) {
  // Starting above cls, not at ClassType(), keeps a handler from reaching itself again.
  for (const TClassInfo* c = cls.Parent(); c != nullptr; c = c->Parent()) {
    if (TMessageHandler h = c->OwnHandler(message.Msg)) {
      h(*this, message);
      return;
    }
  }
  DefaultHandler(message);
}

void RaiseInvalidCast(const TObject* obj, const char* target) {
  throw EInvalidCast("Invalid class typecast: " + obj->ClassName() + " is not a " + target);
}

}  // namespace kiv
