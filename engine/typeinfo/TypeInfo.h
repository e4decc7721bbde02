#pragma once
// Run-time type information of published properties: what designers and the form-file
// reader and writer know of a class. One table per class, built by the library's start-up
// call and read-only afterwards.

#include <any>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/Exception.h"
#include "engine/base/Object.h"
#include "engine/base/Rounding.h"
#include "engine/base/String.h"
#include "engine/components/Component.h"

namespace kiv {

class TComponent;
class TPersistent;

enum class TPropKind {
  Integer,      // integral value; may have identifiers (colours)
  Boolean,      // False / True
  Enumeration,  // one of the names of a TEnumInfo
  Set,          // a set of the names of a TEnumInfo, bit n for ordinal n
  Float,        // extended
  String,       // text
  Class,        // an owned sub-object written with dotted names (Font.Name); includes
                // string lists and collections
  Component,    // a reference to a component, resolved after the form is read
  Event,        // a handler method named in the form file
  Binary,       // raw bytes
};

/// The value names of an enumeration (ordinal = position), e.g. {"taLeftJustify", ...}.
struct TEnumInfo {
  std::string TypeName;
  std::vector<std::string> Names;
  /// The name of an ordinal; empty outside the range.
  std::string NameOf(int64_t ordinal) const;
  /// The ordinal of a name, case-insensitive.
  std::optional<int64_t> ValueOf(std::string_view name) const;
  /// The names, comma-separated: "taLeftJustify, taRightJustify, taCenter".
  std::string NamesText() const;
  /// The error for a name that is none of the values: "'x' is not a value of TAlignment
  /// (taLeftJustify, taRightJustify, taCenter)".
  std::string NotAValue(std::string_view name) const;
};

/// Identifiers that an integer property accepts and writes in place of numbers.
struct TIdentMap {
  bool (*ToIdent)(int64_t value, std::string& ident) = nullptr;
  bool (*FromIdent)(std::string_view ident, int64_t& value) = nullptr;
};

/// Named event handlers that an application offers before loading a form. Each handler is a
/// std::function of the event's exact type, held in a std::any.
class THandlerRegistry {
 public:
  template <class F>
  void Add(const std::string& name, F handler) {
    handlers_[name] = std::any(std::move(handler));
  }
  const std::any* Find(const std::string& name) const;

 private:
  std::map<std::string, std::any> handlers_;
};

/// One published property. Accessors take the object the property belongs to.
struct TPropInfo {
  std::string Name;
  TPropKind Kind = TPropKind::Integer;
  const TEnumInfo* Enum = nullptr;        // Enumeration, Set
  const TIdentMap* Idents = nullptr;      // Integer
  const TClassInfo* PropClass = nullptr;  // Class, Component: the declared class

  std::function<int64_t(TObject&)> GetOrd;  // Integer, Boolean, Enumeration, Set
  std::function<void(TObject&, int64_t)> SetOrd;
  std::function<Extended(TObject&)> GetFloat;
  std::function<void(TObject&, Extended)> SetFloat;
  std::function<String(TObject&)> GetStr;
  std::function<void(TObject&, const String&)> SetStr;
  std::function<TObject*(TObject&)> GetObj;        // Class (the sub-object), Component
  std::function<void(TObject&, TObject*)> SetObj;  // Component; Class assigns a copy
  std::function<std::vector<uint8_t>(TObject&)> GetBin;
  std::function<void(TObject&, const std::vector<uint8_t>&)> SetBin;
  /// Event: binds a handler (nullptr clears); raises EConvertError when its type differs.
  std::function<void(TObject&, const std::any*)> SetEvent;
  std::function<bool(TObject&)> HasEvent;

  /// Ordinal default: the value not written. Without one an ordinal is always written.
  std::optional<int64_t> OrdDefault;
  /// Stored predicate; nullptr means stored.
  std::function<bool(TObject&)> Stored;
  /// What Stored does, for references: always (no predicate), never, or it depends.
  enum class TStoredKind : uint8_t { Always, Never, Depends } StoredKind = TStoredKind::Always;

  bool IsStored(TObject& obj) const { return !Stored || Stored(obj); }
  /// True when the value equals the default and need not be written.
  bool IsDefault(TObject& obj) const;
};

/// A registered class: its identity, how to make one, and its own published properties.
struct TRegisteredClass {
  const TClassInfo* Info = nullptr;
  /// Makes a component with an owner; empty for classes that are not components.
  std::function<TComponent*(TComponent* owner)> Create;
  std::vector<TPropInfo> Properties;  // declared by this class, in order
  /// Where the class comes from, for designers ("KivQRPrintable", "QReport", ...).
  std::string Group;
};

class TClassRegistry;

/// Fills in one class's published properties, in declaration order.
template <class T>
class TClassBuilder {
 public:
  TClassBuilder(TClassRegistry& registry, TRegisteredClass& cls) : registry_(registry), cls_(cls) {}

  template <class G, class S>
  TClassBuilder& Int(const char* name, G get, S set, std::optional<int64_t> def = {},
                     const TIdentMap* idents = nullptr) {
    TPropInfo& p = Add(name, TPropKind::Integer);
    p.Idents = idents;
    p.OrdDefault = def;
    p.GetOrd = [get](TObject& o) { return static_cast<int64_t>(std::invoke(get, Self(o))); };
    p.SetOrd = [set](TObject& o, int64_t v) { SetInt(set, Self(o), v); };
    return *this;
  }
  template <class G, class S>
  TClassBuilder& Bool(const char* name, G get, S set, std::optional<bool> def = {}) {
    TPropInfo& p = Add(name, TPropKind::Boolean);
    if (def) p.OrdDefault = *def ? 1 : 0;
    p.GetOrd = [get](TObject& o) -> int64_t { return std::invoke(get, Self(o)) ? 1 : 0; };
    p.SetOrd = [set](TObject& o, int64_t v) { std::invoke(set, Self(o), v != 0); };
    return *this;
  }
  template <class G, class S, class E = int>
  TClassBuilder& Enum(const char* name, G get, S set, const TEnumInfo& info,
                      std::optional<int64_t> def = {}) {
    TPropInfo& p = Add(name, TPropKind::Enumeration);
    p.Enum = &info;
    p.OrdDefault = def;
    p.GetOrd = [get](TObject& o) { return static_cast<int64_t>(std::invoke(get, Self(o))); };
    p.SetOrd = [set](TObject& o, int64_t v) { SetInt(set, Self(o), v); };
    return *this;
  }
  template <class G, class S>
  TClassBuilder& Set(const char* name, G get, S set, const TEnumInfo& elements,
                     std::optional<int64_t> def = {}) {
    TPropInfo& p = Add(name, TPropKind::Set);
    p.Enum = &elements;
    p.OrdDefault = def;
    p.GetOrd = [get](TObject& o) { return static_cast<int64_t>(std::invoke(get, Self(o))); };
    p.SetOrd = [set](TObject& o, int64_t v) { SetInt(set, Self(o), v); };
    return *this;
  }
  /// Floats are not written when 0.
  template <class G, class S>
  TClassBuilder& Float(const char* name, G get, S set) {
    TPropInfo& p = Add(name, TPropKind::Float);
    p.GetFloat = [get](TObject& o) { return static_cast<Extended>(std::invoke(get, Self(o))); };
    p.SetFloat = [set](TObject& o, Extended v) { std::invoke(set, Self(o), v); };
    return *this;
  }
  /// Strings are not written when empty.
  template <class G, class S>
  TClassBuilder& Str(const char* name, G get, S set) {
    TPropInfo& p = Add(name, TPropKind::String);
    p.GetStr = [get](TObject& o) { return String(std::invoke(get, Self(o))); };
    p.SetStr = [set](TObject& o, const String& v) { std::invoke(set, Self(o), v); };
    return *this;
  }
  /// An owned sub-object of class C, reached through its getter.
  template <class C, class G>
  TClassBuilder& Object(const char* name, G get) {
    TPropInfo& p = Add(name, TPropKind::Class);
    p.PropClass = &C::StaticClass();
    p.GetObj = [get](TObject& o) -> TObject* { return std::invoke(get, Self(o)); };
    return *this;
  }
  /// A reference to a component of class C.
  template <class C, class G, class S>
  TClassBuilder& Component(const char* name, G get, S set) {
    TPropInfo& p = Add(name, TPropKind::Component);
    p.PropClass = &C::StaticClass();
    p.GetObj = [get](TObject& o) -> TObject* { return std::invoke(get, Self(o)); };
    p.SetObj = [set, name](TObject& o, TObject* v) {
      C* c = nullptr;
      if (v != nullptr) {
        c = dynamic_cast<C*>(v);
        if (c == nullptr)
          throw EConvertError(std::string(name) + ": a " + v->ClassName() + " is not a " +
                              C::StaticClass().Name());
      }
      std::invoke(set, Self(o), c);
    };
    return *this;
  }
  /// An event held in a std::function<Sig> member.
  template <class Sig>
  TClassBuilder& Event(const char* name, std::function<Sig> T::*member) {
    TPropInfo& p = Add(name, TPropKind::Event);
    p.SetEvent = [member, name](TObject& o, const std::any* h) {
      if (h == nullptr) {
        Self(o).*member = nullptr;
        return;
      }
      const auto* f = std::any_cast<std::function<Sig>>(h);
      if (f == nullptr)
        throw EConvertError(std::string("the handler does not fit the event ") + name);
      Self(o).*member = *f;
    };
    p.HasEvent = [member](TObject& o) { return static_cast<bool>(Self(o).*member); };
    return *this;
  }
  template <class G, class S>
  TClassBuilder& Binary(const char* name, G get, S set) {
    TPropInfo& p = Add(name, TPropKind::Binary);
    p.GetBin = [get](TObject& o) { return std::vector<uint8_t>(std::invoke(get, Self(o))); };
    p.SetBin = [set](TObject& o, const std::vector<uint8_t>& v) { std::invoke(set, Self(o), v); };
    return *this;
  }
  // A value the object only keeps as read: member Inner of its struct member Outer, e.g.
  // KeptInt<&TForm::Kept, &TForm::TKeptValues::PixelsPerInch>("PixelsPerInch", 96).
  template <auto Outer, auto Inner>
  TClassBuilder& KeptInt(const char* name, std::optional<int64_t> def = {},
                         const TIdentMap* idents = nullptr) {
    return Int(name, KeptGet<Outer, Inner>, KeptPut<Outer, Inner>, def, idents);
  }
  template <auto Outer, auto Inner>
  TClassBuilder& KeptBool(const char* name, std::optional<bool> def = {}) {
    return Bool(name, KeptGet<Outer, Inner>, KeptPut<Outer, Inner>, def);
  }
  template <auto Outer, auto Inner>
  TClassBuilder& KeptEnum(const char* name, const TEnumInfo& info,
                          std::optional<int64_t> def = {}) {
    return Enum(name, KeptGet<Outer, Inner>, KeptPut<Outer, Inner>, info, def);
  }
  template <auto Outer, auto Inner>
  TClassBuilder& KeptElements(const char* name, const TEnumInfo& elements,
                              std::optional<int64_t> def = {}) {
    return Set(name, KeptGet<Outer, Inner>, KeptPut<Outer, Inner>, elements, def);
  }
  template <auto Outer, auto Inner>
  TClassBuilder& KeptFloat(const char* name) {
    return Float(name, KeptGet<Outer, Inner>, KeptPut<Outer, Inner>);
  }
  template <auto Outer, auto Inner>
  TClassBuilder& KeptStr(const char* name) {
    return Str(name, KeptGet<Outer, Inner>, KeptPut<Outer, Inner>);
  }

  /// Sets the stored predicate of the property declared last.
  template <class F>
  TClassBuilder& Stored(F pred) {
    cls_.Properties.back().Stored = [pred](TObject& o) { return std::invoke(pred, Self(o)); };
    cls_.Properties.back().StoredKind = TPropInfo::TStoredKind::Depends;
    return *this;
  }
  /// Marks the property declared last as never written.
  TClassBuilder& NotStored() {
    cls_.Properties.back().Stored = [](TObject&) { return false; };
    cls_.Properties.back().StoredKind = TPropInfo::TStoredKind::Never;
    return *this;
  }
  TClassBuilder& Group(const std::string& group) {
    cls_.Group = group;
    return *this;
  }

 private:
  template <auto Outer, auto Inner>
  static constexpr auto KeptGet = [](T& o) { return (o.*Outer).*Inner; };
  template <auto Outer, auto Inner>
  static constexpr auto KeptPut = [](T& o, const auto& v) {
    auto& field = (o.*Outer).*Inner;
    field = static_cast<std::remove_reference_t<decltype(field)>>(v);
  };
  static T& Self(TObject& o) { return static_cast<T&>(o); }
  template <class S>
  static void SetInt(S set, T& self, int64_t v) {
    if constexpr (std::is_member_function_pointer_v<S>) {
      using Arg = typename SetterArg<S>::type;
      std::invoke(set, self, Narrow<Arg>(v));
    } else {
      std::invoke(set, self, v);
    }
  }
  // A value the setter's type cannot hold is refused, not wrapped (4294967284 is not -12).
  template <class A>
  static A Narrow(int64_t v) {
    using U = typename std::conditional_t<std::is_enum_v<A>, std::underlying_type<A>,
                                          std::type_identity<A>>::type;
    if constexpr (std::is_integral_v<U> && !std::is_same_v<U, bool> && sizeof(U) <= 4) {
      constexpr int64_t lo = std::numeric_limits<U>::min(), hi = std::numeric_limits<U>::max();
      if (v < lo || v > hi)
        throw EConvertError(std::to_string(v) + " is out of range (" + std::to_string(lo) + " to " +
                            std::to_string(hi) + ")");
    } else if constexpr (std::is_integral_v<U> && std::is_unsigned_v<U>) {
      if (v < 0) throw EConvertError(std::to_string(v) + " is out of range (at least 0)");
    }
    return static_cast<A>(v);
  }
  template <class S>
  struct SetterArg;
  template <class C, class A>
  struct SetterArg<void (C::*)(A)> {
    using type = std::remove_cvref_t<A>;
  };
  TPropInfo& Add(const char* name, TPropKind kind);

  TClassRegistry& registry_;
  TRegisteredClass& cls_;
};

/// All registered classes. Built at start-up, then frozen: lookups never change it.
class TClassRegistry {
 public:
  TClassRegistry() = default;
  TClassRegistry(const TClassRegistry&) = delete;
  TClassRegistry& operator=(const TClassRegistry&) = delete;

  /// Registers a class (again: returns the existing entry). Components are made with
  /// `new T(owner)`. Raises EComponentError once frozen.
  template <class T>
  TClassBuilder<T> Register() {
    TRegisteredClass& cls = Entry(T::StaticClass());
    if constexpr (std::is_constructible_v<T, TComponent*> && std::is_base_of_v<TComponent, T>) {
      if (!cls.Create) cls.Create = [](TComponent* owner) -> TComponent* { return new T(owner); };
    }
    return TClassBuilder<T>(*this, cls);
  }

  const TRegisteredClass* Find(std::string_view class_name) const;
  const TRegisteredClass* Find(const TClassInfo& info) const;
  /// The published properties of a class, inherited ones first, in declaration order; a
  /// property declared again in a subclass takes the place of the inherited one.
  std::vector<const TPropInfo*> Properties(const TClassInfo& info) const;
  const TPropInfo* FindProperty(const TClassInfo& info, std::string_view name) const;
  /// Every registered class, in registration order.
  std::vector<const TRegisteredClass*> Classes() const;

  void Freeze() { frozen_ = true; }
  bool Frozen() const { return frozen_; }

 private:
  TRegisteredClass& Entry(const TClassInfo& info);

  std::vector<std::unique_ptr<TRegisteredClass>> classes_;
  std::map<std::string, TRegisteredClass*, std::less<>> by_name_;  // upper-case names
  bool frozen_ = false;
};

template <class T>
TPropInfo& TClassBuilder<T>::Add(const char* name, TPropKind kind) {
  for (auto& p : cls_.Properties) {
    if (p.Name == name) {
      p = TPropInfo{};
      p.Name = name;
      p.Kind = kind;
      return p;
    }
  }
  TPropInfo p;
  p.Name = name;
  p.Kind = kind;
  cls_.Properties.push_back(std::move(p));
  return cls_.Properties.back();
}

}  // namespace kiv
