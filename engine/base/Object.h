#pragma once
// The root of every platform class: class identity (name and base-class chain), checked
// conversions and message dispatch by message number.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Exception.h"

namespace kiv {

class TObject;

/// A control message. WParam and LParam carry values or pointers; Result is the answer.
struct TMessage {
  uint32_t Msg = 0;
  uintptr_t WParam = 0;
  intptr_t LParam = 0;
  intptr_t Result = 0;
};

using TMessageHandler = void (*)(TObject& self, TMessage& message);

/// The identity of one class: its name, its base class and the message handlers it declares.
/// One instance per class, made on first use and never changed afterwards.
class TClassInfo {
 public:
  TClassInfo(const char* name, const TClassInfo* parent,
             std::initializer_list<std::pair<uint32_t, TMessageHandler>> handlers = {})
      : name_(name), parent_(parent), handlers_(handlers) {}
  TClassInfo(const TClassInfo&) = delete;
  TClassInfo& operator=(const TClassInfo&) = delete;

  const std::string& Name() const { return name_; }
  const TClassInfo* Parent() const { return parent_; }
  /// True when this class is `other` or derives from it.
  bool InheritsFrom(const TClassInfo& other) const;
  /// The handler this class itself declares for a message number, or nullptr.
  TMessageHandler OwnHandler(uint32_t msg) const;

 private:
  std::string name_;
  const TClassInfo* parent_;
  std::vector<std::pair<uint32_t, TMessageHandler>> handlers_;
};

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  static const TClassInfo& StaticClass();
  virtual const TClassInfo& ClassType() const { return StaticClass(); }
  const std::string& ClassName() const { return ClassType().Name(); }
  bool InheritsFrom(const TClassInfo& cls) const { return ClassType().InheritsFrom(cls); }

  /// Sends the message to the handler of the most derived class that declares one, else to
  /// DefaultHandler.
  void Dispatch(TMessage& message);
  /// Continues dispatch above `cls` (the "inherited" call of a message handler): the next
  /// handler among cls's ancestors, else DefaultHandler.
  void DispatchInherited(const TClassInfo& cls, TMessage& message);
  /// Receives messages that no class handles. Does nothing by default.
  virtual void DefaultHandler(TMessage& message) {}
};

/// The class test of the platform (`is`).
template <class T>
bool Is(const TObject* obj) {
  return dynamic_cast<const T*>(obj) != nullptr;
}

[[noreturn]] void RaiseInvalidCast(const TObject* obj, const char* target);

/// The checked conversion of the platform (`as`): nil stays nil, another class raises
/// EInvalidCast.
template <class T>
T* As(TObject* obj) {
  if (obj == nullptr) return nullptr;
  if (auto* p = dynamic_cast<T*>(obj)) return p;
  RaiseInvalidCast(obj, T::StaticClass().Name().c_str());
}
template <class T>
const T* As(const TObject* obj) {
  return As<T>(const_cast<TObject*>(obj));
}

/// The class test and cast along the class chain, for a class T that declares its own
/// identity (KIV_CLASS): several times cheaper than dynamic_cast, which the print path would
/// otherwise make millions of times. nullptr stays nullptr.
template <class T, class U>
T* ClassCast(U* obj) {
  static_assert(std::is_same_v<typename T::kiv_self, T>, "T must declare KIV_CLASS itself");
  if (obj == nullptr) return nullptr;
  const TObject* o = obj;
  return o->ClassType().InheritsFrom(T::StaticClass()) ? static_cast<T*>(obj) : nullptr;
}

}  // namespace kiv

/// Declares class identity inside a class body; `inherited` names the base class.
#define KIV_CLASS(Cls, Base)                            \
 public:                                                \
  using inherited = Base;                               \
  using kiv_self = Cls;                                 \
  static const ::kiv::TClassInfo& StaticClass();        \
  const ::kiv::TClassInfo& ClassType() const override { \
    return StaticClass();                               \
  }

/// Defines class identity in a source file, with the message handlers the class declares:
/// KIV_IMPLEMENT_CLASS(TFoo, TBar, KIV_MESSAGE(TFoo, CM_FONTCHANGED, CMFontChanged))
#define KIV_IMPLEMENT_CLASS(Cls, Base, ...)                                         \
  const ::kiv::TClassInfo& Cls::StaticClass() {                                     \
    static const ::kiv::TClassInfo info(#Cls, &Base::StaticClass(), {__VA_ARGS__}); \
    return info;                                                                    \
  }

/// One message handler entry: a member `void Method(TMessage&)` bound to a message number.
#define KIV_MESSAGE(Cls, Number, Method)                                                    \
  std::pair<uint32_t, ::kiv::TMessageHandler> {                                             \
    static_cast<uint32_t>(Number),                                                          \
        [](::kiv::TObject& self, ::kiv::TMessage& m) { static_cast<Cls&>(self).Method(m); } \
  }
