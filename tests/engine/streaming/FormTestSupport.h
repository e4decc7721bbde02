/*
 * Builds form trees in memory, so that tests can state an expected tree or value in one
 * expression. The value helpers set the type tag together with the one field that belongs to it
 * and leave the rest at their defaults; Prop, Item, Obj and OneProp nest those values into larger
 * trees. Source lines are not filled in, which is harmless with the tree comparison because it
 * ignores them.
 */
#pragma once
// Helpers for the form-file tests: building small trees and reading test data.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/streaming/FormTree.h"

namespace kiv::form::test {

// Binary mode keeps CR LF and other bytes as they are on disk. A file that can't be opened gives
// an empty string, not an error.
inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The shared test data folder (other people's files; read only).
inline std::filesystem::path SharedDir() {
  // The build has to define KIV_SHARED_DIR.
  return KIV_SHARED_DIR;
}

inline TFormValue IntV(int64_t v) {
  TFormValue x;
  x.Type = TValueType::Integer;
  x.Int = v;
  return x;
}
inline TFormValue FloatV(Extended v, TFloatKind kind = TFloatKind::Extended) {
  TFormValue x;
  x.Type = TValueType::Float;
  x.Float = v;
  x.FloatKind = kind;
  return x;
}
inline TFormValue StrV(String s, TStringKind kind = TStringKind::Short) {
  TFormValue x;
  x.Type = TValueType::String;
  x.Str = std::move(s);
  x.StringKind = kind;
  return x;
}
inline TFormValue IdentV(std::string s) {
  TFormValue x;
  x.Type = TValueType::Ident;
  x.Ident = std::move(s);
  return x;
}
inline TFormValue BoolV(bool b) {
  TFormValue x;
  x.Type = TValueType::Boolean;
  x.Bool = b;
  return x;
}
inline TFormValue NilV() {
  TFormValue x;
  x.Type = TValueType::Nil;
  return x;
}
inline TFormValue NullV() {
  // Sets no type tag: the null value is simply the default-constructed one.
  return TFormValue{};
}
// Elements are kept as text, numbers too: the set [0, 5] is SetV({"0", "5"}).
inline TFormValue SetV(std::vector<std::string> items) {
  TFormValue x;
  x.Type = TValueType::Set;
  x.SetItems = std::move(items);
  return x;
}
inline TFormValue ListV(std::vector<TFormValue> items) {
  TFormValue x;
  x.Type = TValueType::List;
  x.Items = std::move(items);
  return x;
}
inline TFormValue BinV(std::vector<uint8_t> bytes) {
  TFormValue x;
  x.Type = TValueType::Binary;
  x.Bytes = std::move(bytes);
  return x;
}
inline TFormProperty Prop(std::string name, TFormValue value) {
  TFormProperty p;
  p.Name = std::move(name);
  p.Value = std::move(value);
  return p;
}
// Without an index the item stands for a plain 'item'; with 7 it stands for 'item [7]'.
inline TFormCollectionItem Item(std::vector<TFormProperty> props,
                                std::optional<int64_t> index = std::nullopt) {
  TFormCollectionItem i;
  i.Index = index;
  i.Properties = std::move(props);
  return i;
}
inline TFormValue CollV(std::vector<TFormCollectionItem> items) {
  TFormValue x;
  x.Type = TValueType::Collection;
  x.CollectionItems = std::move(items);
  return x;
}
// Kind and ChildPos keep their defaults; a test that needs others sets them on the result.
inline TFormObject Obj(std::string name, std::string cls, std::vector<TFormProperty> props = {},
                       std::vector<TFormObject> children = {}) {
  TFormObject o;
  o.Name = std::move(name);
  o.ClassName = std::move(cls);
  o.Properties = std::move(props);
  o.Children = std::move(children);
  return o;
}
/// An object with one property, the usual shape of a value test.
inline TFormObject OneProp(TFormValue value, std::string name = "P") {
  return Obj("F", "TF", {Prop(std::move(name), std::move(value))});
}

}  // namespace kiv::form::test
