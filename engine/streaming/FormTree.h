#pragma once
// The content of a form file as read, before any component exists: objects with their
// properties and children. The text and binary readers produce it, the writers consume it,
// and the form loader applies it to components through their published properties.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Rounding.h"
#include "engine/base/String.h"

namespace kiv::form {

struct TFormValue;
struct TFormProperty;

/// One item of a collection value (`item ... end`), with its optional order index.
struct TFormCollectionItem {
  std::optional<int64_t> Index;
  std::vector<TFormProperty> Properties;
  int Line = 0;
};

enum class TValueType {
  Null,        // no value (binary vaNull, text Null)
  Integer,     // Int
  Float,       // Float, with FloatKind
  String,      // Str, with StringKind
  Ident,       // Ident: an identifier such as clBlack, taLeftJustify or a component name
  Boolean,     // Bool: True or False
  Nil,         // nil
  Set,         // SetItems: element identifiers
  List,        // Items: values in order
  Binary,      // Bytes
  Collection,  // CollectionItems
};

/// How a float was written; text files mark all but Extended with a suffix (s, c, d, f).
enum class TFloatKind { Extended, Single, Currency, Date, Double };
/// How a string was stored in a binary file; text files do not distinguish.
enum class TStringKind { Short, Long, Wide, Utf8 };

struct TFormValue {
  TValueType Type = TValueType::Null;
  int64_t Int = 0;
  Extended Float = 0;
  TFloatKind FloatKind = TFloatKind::Extended;
  String Str;
  TStringKind StringKind = TStringKind::Short;
  std::string Ident;
  bool Bool = false;
  std::vector<std::string> SetItems;
  std::vector<TFormValue> Items;
  std::vector<uint8_t> Bytes;
  std::vector<TFormCollectionItem> CollectionItems;
  int Line = 0;  // 1-based line of the value in a text file; byte offset in a binary one
};

/// `Name = Value`; Name may be dotted (`Font.Name`, `Size.Values`).
struct TFormProperty {
  std::string Name;
  TFormValue Value;
  int Line = 0;
};

enum class TObjectKind { Object, Inherited, Inline };

struct TFormObject {
  TObjectKind Kind = TObjectKind::Object;
  std::string Name;             // may be empty
  std::string ClassName;        // e.g. TQRLabel
  std::optional<int> ChildPos;  // `[n]` after the class name
  std::vector<TFormProperty> Properties;
  std::vector<TFormObject> Children;
  int Line = 0;
};

/// Where a tree came from, for error messages.
struct TFormSource {
  std::string FileName;  // as given by the caller; "<memory>" when read from memory
  bool Binary = false;   // positions are byte offsets, not lines
};

/// "file(12)" for a text file, "file(offset 12)" for a binary one.
inline std::string Where(const TFormSource& src, int position) {
  return src.FileName + (src.Binary ? "(offset " : "(") + std::to_string(position) + ")";
}

}  // namespace kiv::form
