#include "engine/components/Filer.h"

#include "engine/base/Exception.h"

namespace kiv {

using form::TFormValue;
using form::TValueType;

TReader::TReader(const std::string& name, const TFormValue& value, const std::string& where)
    : name_(name), root_value_(value), where_(where) {}

void TReader::DefineProperty(const std::string& Name, const TReaderProc& ReadData,
                             const TWriterProc&, bool) {
  if (handled_ || !ReadData || !SameText(std::string_view(Name), std::string_view(name_))) return;
  handled_ = true;
  ReadData(*this);
}

void TReader::DefineBinaryProperty(const std::string& Name, const TBinaryReadProc& ReadData,
                                   const TBinaryWriteProc&, bool) {
  if (handled_ || !ReadData || !SameText(std::string_view(Name), std::string_view(name_))) return;
  handled_ = true;
  ReadData(ReadBinary());
}

void TReader::Fail(const std::string& what) const {
  throw EReadError(where_ + ": " + name_ + ": " + what);
}

const TFormValue& TReader::Next(const char* expected) const {
  if (stack_.empty()) {
    if (consumed_root_) Fail(std::string(expected) + " expected but the value has ended");
    return root_value_;
  }
  const Frame& f = stack_.back();
  if (f.pos >= f.list->Items.size())
    Fail(std::string(expected) + " expected but end of list found");
  return f.list->Items[f.pos];
}

void TReader::Advance() {
  if (stack_.empty()) {
    consumed_root_ = true;
  } else {
    ++stack_.back().pos;
  }
}

TValueType TReader::NextValue() const {
  if (stack_.empty()) return consumed_root_ ? TValueType::Null : root_value_.Type;
  const Frame& f = stack_.back();
  return f.pos < f.list->Items.size() ? f.list->Items[f.pos].Type : TValueType::Null;
}

Extended TReader::ReadFloat() {
  const TFormValue& v = Next("float");
  Extended r;
  if (v.Type == TValueType::Float) {
    r = v.Float;
  } else if (v.Type == TValueType::Integer) {
    r = static_cast<Extended>(v.Int);
  } else {
    Fail("float expected");
  }
  Advance();
  return r;
}

String TReader::ReadString() {
  const TFormValue& v = Next("string");
  if (v.Type != TValueType::String) Fail("string expected");
  String r = v.Str;
  Advance();
  return r;
}

int64_t TReader::ReadInteger() {
  const TFormValue& v = Next("integer");
  if (v.Type != TValueType::Integer) Fail("integer expected");
  int64_t r = v.Int;
  Advance();
  return r;
}

bool TReader::ReadBoolean() {
  const TFormValue& v = Next("boolean");
  if (v.Type != TValueType::Boolean) Fail("boolean expected");
  bool r = v.Bool;
  Advance();
  return r;
}

std::string TReader::ReadIdent() {
  const TFormValue& v = Next("identifier");
  std::string r;
  if (v.Type == TValueType::Ident) {
    r = v.Ident;
  } else if (v.Type == TValueType::Boolean) {
    r = v.Bool ? "True" : "False";
  } else if (v.Type == TValueType::Nil) {
    r = "nil";
  } else {
    Fail("identifier expected");
  }
  Advance();
  return r;
}

void TReader::ReadListBegin() {
  const TFormValue& v = Next("list");
  if (v.Type != TValueType::List) Fail("list expected");
  stack_.push_back({&v, 0});
}

bool TReader::EndOfList() const {
  if (stack_.empty()) return true;
  return stack_.back().pos >= stack_.back().list->Items.size();
}

void TReader::ReadListEnd() {
  if (stack_.empty()) Fail("no list to end");
  if (!EndOfList()) Fail("end of list expected");
  stack_.pop_back();
  Advance();
}

std::vector<uint8_t> TReader::ReadBinary() {
  const TFormValue& v = Next("binary data");
  if (v.Type != TValueType::Binary) Fail("binary data expected");
  std::vector<uint8_t> r = v.Bytes;
  Advance();
  return r;
}

void TReader::SkipValue() {
  Next("value");
  Advance();
}

void TWriter::DefineProperty(const std::string& Name, const TReaderProc&,
                             const TWriterProc& WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  building_.clear();
  have_value_ = false;
  WriteData(*this);
  if (!building_.empty()) throw EFilerError(Name + ": unterminated list while writing");
  if (!have_value_) return;
  properties_.back().Name = Name;
}

void TWriter::DefineBinaryProperty(const std::string& Name, const TBinaryReadProc&,
                                   const TBinaryWriteProc& WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  std::vector<uint8_t> bytes;
  WriteData(bytes);
  building_.clear();
  have_value_ = false;
  WriteBinary(bytes);
  properties_.back().Name = Name;
}

void TWriter::Put(TFormValue v) {
  if (!building_.empty()) {
    building_.back().Items.push_back(std::move(v));
    return;
  }
  if (have_value_) throw EFilerError("a defined entry holds one value; use a list for more");
  have_value_ = true;
  form::TFormProperty p;
  p.Value = std::move(v);
  properties_.push_back(std::move(p));
}

void TWriter::WriteFloat(Extended x) {
  TFormValue v;
  v.Type = TValueType::Float;
  v.Float = x;
  Put(std::move(v));
}

void TWriter::WriteString(const String& s) {
  TFormValue v;
  v.Type = TValueType::String;
  v.Str = s;
  Put(std::move(v));
}

void TWriter::WriteInteger(int64_t i) {
  TFormValue v;
  v.Type = TValueType::Integer;
  v.Int = i;
  Put(std::move(v));
}

void TWriter::WriteBoolean(bool b) {
  TFormValue v;
  v.Type = TValueType::Boolean;
  v.Bool = b;
  Put(std::move(v));
}

void TWriter::WriteIdent(const std::string& ident) {
  TFormValue v;
  v.Type = TValueType::Ident;
  v.Ident = ident;
  Put(std::move(v));
}

void TWriter::WriteListBegin() {
  TFormValue v;
  v.Type = TValueType::List;
  building_.push_back(std::move(v));
}

void TWriter::WriteListEnd() {
  if (building_.empty()) throw EFilerError("WriteListEnd without WriteListBegin");
  TFormValue v = std::move(building_.back());
  building_.pop_back();
  Put(std::move(v));
}

void TWriter::WriteBinary(const std::vector<uint8_t>& bytes) {
  TFormValue v;
  v.Type = TValueType::Binary;
  v.Bytes = bytes;
  Put(std::move(v));
}

}  // namespace kiv
