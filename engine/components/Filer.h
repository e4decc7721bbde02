#pragma once
// Filers hand the values of a form file to objects that define their own form-file entries
// (DefineProperties). A reader serves one entry being read; a writer collects the entries
// being written.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Rounding.h"
#include "engine/base/String.h"
#include "engine/streaming/FormTree.h"

namespace kiv {

class TPersistent;
class TComponent;
class TReader;
class TWriter;

using TReaderProc = std::function<void(TReader&)>;
using TWriterProc = std::function<void(TWriter&)>;
using TBinaryReadProc = std::function<void(const std::vector<uint8_t>&)>;
using TBinaryWriteProc = std::function<void(std::vector<uint8_t>&)>;

class TFiler {
 public:
  virtual ~TFiler() = default;
  /// Declares an entry. A reader calls ReadData when the entry being read has this name; a
  /// writer calls WriteData when HasData is true.
  virtual void DefineProperty(const std::string& Name, const TReaderProc& ReadData,
                              const TWriterProc& WriteData, bool HasData) = 0;
  virtual void DefineBinaryProperty(const std::string& Name, const TBinaryReadProc& ReadData,
                                    const TBinaryWriteProc& WriteData, bool HasData) = 0;
  /// When writing a form that inherits another, the same object of the ancestor form;
  /// nullptr otherwise and always when reading.
  const TPersistent* Ancestor() const { return ancestor_; }
  void SetAncestor(const TPersistent* a) { ancestor_ = a; }
  /// The root component of the form being read or written.
  TComponent* Root() const { return root_; }
  void SetRoot(TComponent* r) { root_ = r; }

 private:
  const TPersistent* ancestor_ = nullptr;
  TComponent* root_ = nullptr;
};

/// Serves one entry (Name, Value) of a form file to the object that defines it.
class TReader : public TFiler {
 public:
  TReader(const std::string& name, const form::TFormValue& value, const std::string& where);

  void DefineProperty(const std::string& Name, const TReaderProc& ReadData,
                      const TWriterProc& WriteData, bool HasData) override;
  void DefineBinaryProperty(const std::string& Name, const TBinaryReadProc& ReadData,
                            const TBinaryWriteProc& WriteData, bool HasData) override;
  /// True once an object defined the entry's name and read it.
  bool Handled() const { return handled_; }

  // Reading the entry's value; each raises EReadError naming the place on a wrong kind.
  form::TValueType NextValue() const;
  Extended ReadFloat();
  String ReadString();
  int64_t ReadInteger();
  bool ReadBoolean();
  std::string ReadIdent();
  void ReadListBegin();
  void ReadListEnd();
  bool EndOfList() const;
  std::vector<uint8_t> ReadBinary();
  /// Skips one value of any kind.
  void SkipValue();

 private:
  const form::TFormValue& Next(const char* expected) const;
  void Advance();
  [[noreturn]] void Fail(const std::string& what) const;

  std::string name_;
  const form::TFormValue& root_value_;
  std::string where_;
  bool handled_ = false;
  bool consumed_root_ = false;
  struct Frame {
    const form::TFormValue* list;
    size_t pos;
  };
  std::vector<Frame> stack_;
};

/// Collects the entries an object defines, as form-file properties.
class TWriter : public TFiler {
 public:
  void DefineProperty(const std::string& Name, const TReaderProc& ReadData,
                      const TWriterProc& WriteData, bool HasData) override;
  void DefineBinaryProperty(const std::string& Name, const TBinaryReadProc& ReadData,
                            const TBinaryWriteProc& WriteData, bool HasData) override;

  void WriteFloat(Extended v);
  void WriteString(const String& s);
  void WriteInteger(int64_t v);
  void WriteBoolean(bool v);
  void WriteIdent(const std::string& ident);
  void WriteListBegin();
  void WriteListEnd();
  void WriteBinary(const std::vector<uint8_t>& bytes);

  /// The entries written so far, in order.
  std::vector<form::TFormProperty>& Properties() { return properties_; }

 private:
  void Put(form::TFormValue v);

  std::vector<form::TFormProperty> properties_;
  std::vector<form::TFormValue> building_;  // open lists; the bottom is the entry's value
  bool have_value_ = false;
};

}  // namespace kiv
