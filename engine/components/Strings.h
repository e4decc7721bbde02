#pragma once
// Lists of strings with attached objects, and the text form of such a list.

#include <string>
#include <vector>

#include "engine/base/Events.h"
#include "engine/base/String.h"
#include "engine/components/Persistent.h"

namespace kiv {

/// The abstract string list. Text joins every line with CR LF after it; assigning Text splits
/// at CR LF, CR and LF alike.
class TStrings : public TPersistent {
  KIV_CLASS(TStrings, TPersistent)
 public:
  virtual int GetCount() const = 0;
  /// Raises EListError outside 0 .. Count-1.
  virtual const String& Get(int index) const = 0;
  virtual void Put(int index, const String& s) = 0;
  virtual TObject* GetObject(int index) const = 0;
  virtual void PutObject(int index, TObject* object) = 0;
  virtual void Insert(int index, const String& s) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;

  int Count() const { return GetCount(); }
  const String& operator[](int index) const { return Get(index); }
  /// Appends and returns the new index.
  virtual int Add(const String& s);
  int AddObject(const String& s, TObject* object);
  void Append(const String& s) { Add(s); }
  void AddStrings(const TStrings& other);
  /// Index of the first equal string (case-insensitive unless CaseSensitive), or -1.
  virtual int IndexOf(const String& s) const;
  int IndexOfObject(const TObject* object) const;
  void Move(int from, int to);
  void Exchange(int a, int b);

  String GetText() const;
  void SetText(StringView text);
  /// Items separated by commas, quoted when they contain spaces, commas or quotes.
  String GetCommaText() const;
  void SetCommaText(StringView text);

  /// Name=Value pairs.
  String GetName(int index) const;
  String GetValueFromIndex(int index) const;
  String GetValue(const String& name) const;
  void SetValue(const String& name, const String& value);
  int IndexOfName(const String& name) const;

  bool GetCaseSensitive() const { return case_sensitive_; }
  virtual void SetCaseSensitive(bool on) { case_sensitive_ = on; }

  /// Changes between BeginUpdate and the matching EndUpdate report one change at the end.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return update_count_; }

  void Assign(const TPersistent* Source) override;
  bool Equals(const TStrings& other) const;
  void DefineProperties(TFiler& Filer) override;

  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path) const;

 protected:
  int CompareStrings(const String& a, const String& b) const;
  /// Called when the update count rises from or falls to zero.
  virtual void SetUpdateState(bool updating) {}
  void AssignTo(TPersistent* Dest) const override;

 private:
  int update_count_ = 0;
  bool case_sensitive_ = false;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
  KIV_CLASS(TStringList, TStrings)
 public:
  TStringList() = default;
  ~TStringList() override;

  int GetCount() const override { return static_cast<int>(items_.size()); }
  const String& Get(int index) const override;
  void Put(int index, const String& s) override;
  TObject* GetObject(int index) const override;
  void PutObject(int index, TObject* object) override;
  int Add(const String& s) override;
  void Insert(int index, const String& s) override;
  void Delete(int index) override;
  void Clear() override;
  int IndexOf(const String& s) const override;

  /// Keeps the list sorted; Insert then raises EListError.
  bool GetSorted() const { return sorted_; }
  void SetSorted(bool on);
  TDuplicates GetDuplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates d) { duplicates_ = d; }
  void SetCaseSensitive(bool on) override;
  void Sort();
  /// Binary search of a sorted list; index is where s is or would go.
  bool Find(const String& s, int& index) const;
  /// When true, the list frees the objects it holds when their items go.
  bool GetOwnsObjects() const { return owns_objects_; }
  void SetOwnsObjects(bool on) { owns_objects_ = on; }

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  void SetUpdateState(bool updating) override;
  void Changed();
  void Changing();

 private:
  struct Item {
    String text;
    TObject* object = nullptr;
  };
  void CheckIndex(int index) const;
  void InsertItem(int index, const String& s, TObject* object);

  std::vector<Item> items_;
  bool sorted_ = false;
  bool owns_objects_ = false;
  TDuplicates duplicates_ = dupIgnore;
};

[[noreturn]] void RaiseListIndexError(int index);

}  // namespace kiv
