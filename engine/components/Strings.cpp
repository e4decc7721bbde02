/*
 * TStrings builds its text, comma-text, name=value and form-file handling on a few virtual calls
 * for count, item and object, which TStringList supplies over a vector of items. Larger edits run
 * between BeginUpdate and EndUpdate, which may nest; TStringList raises OnChange only while the
 * count is zero, so the outermost EndUpdate reports once. In a sorted list Find chooses where Add
 * puts an item, Put and Insert are refused, and IndexOf is a binary search that relies on the
 * order given by CompareStrings.
 */
#include "engine/components/Strings.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/base/Exception.h"
#include "engine/components/Filer.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TStrings, TPersistent)
KIV_IMPLEMENT_CLASS(TStringList, TStrings)

void RaiseListIndexError(int index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

int TStrings::Add(const String& s) {
  int index = GetCount();
  Insert(index, s);
  return index;
}

int TStrings::AddObject(const String& s, TObject* object) {
  // The object goes to the index Add returns, since a sorted list picks the place itself and may
  // return that of an existing equal string.
  int index = Add(s);
  PutObject(index, object);
  return index;
}

void TStrings::AddStrings(const TStrings& other) {
  BeginUpdate();
  for (int i = 0; i < other.GetCount(); ++i)
    AddObject(other.Get(i), other.GetObject(i));
  EndUpdate();
}

int TStrings::CompareStrings(const String& a, const String& b) const {
  if (case_sensitive_) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  String ua = UpperCase(a), ub = UpperCase(b);
  int c = ua.compare(ub);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int TStrings::IndexOf(const String& s) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (CompareStrings(Get(i), s) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (GetObject(i) == object) return i;
  }
  return -1;
}

void TStrings::Move(int from, int to) {
  if (from == to) return;
  BeginUpdate();
  String s = Get(from);
  TObject* o = GetObject(from);
  Delete(from);
  Insert(to, s);
  PutObject(to, o);
  EndUpdate();
}

void TStrings::Exchange(int a, int b) {
  BeginUpdate();
  // A copy, not a reference: Get returns a reference into the list, and Put(a) below overwrites
  // that very string.
  String sa = Get(a);
  TObject* oa = GetObject(a);
  Put(a, Get(b));
  PutObject(a, GetObject(b));
  Put(b, sa);
  PutObject(b, oa);
  EndUpdate();
}

String TStrings::GetText() const {
  String out;
  for (int i = 0; i < GetCount(); ++i) {
    out += Get(i);
    out += U"\r\n";
  }
  return out;
}

void TStrings::SetText(StringView text) {
  BeginUpdate();
  Clear();
  size_t start = 0;
  const size_t n = text.size();
  // A break ends a line and does not start another, so "a\r\n\r\nb\r\n" gives a, an empty line and
  // b, with nothing after the last break. This matches GetText, which puts a break after the last
  // line too.
  while (start < n) {
    size_t i = start;
    while (i < n && text[i] != '\r' && text[i] != '\n')
      ++i;
    Add(String(text.substr(start, i - start)));
    if (i < n) {
      // A CR ends the line and takes one LF right after it along.
      if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
      ++i;
    }
    start = i;
  }
  EndUpdate();
}

String TStrings::GetCommaText() const {
  String out;
  for (int i = 0; i < GetCount(); ++i) {
    if (i > 0) out += U',';
    const String& s = Get(i);
    // An empty item among others needs quotes to stay visible. Blanks need them because
    // SetCommaText ends an unquoted item there: the items a b and x"y give "a b","x""y".
    bool quote = s.empty() && GetCount() > 1;
    for (Char c : s) {
      if (c <= ' ' || c == ',' || c == '"') quote = true;
    }
    if (!quote) {
      out += s;
      continue;
    }
    out += U'"';
    for (Char c : s) {
      if (c == '"') out += U'"';
      out += c;
    }
    out += U'"';
  }
  return out;
}

void TStrings::SetCommaText(StringView text) {
  BeginUpdate();
  Clear();
  size_t i = 0;
  const size_t n = text.size();
  auto skip_blanks = [&] {
    while (i < n && text[i] > 0 && text[i] <= ' ')
      ++i;
  };
  skip_blanks();
  while (i < n) {
    String item;
    if (text[i] == '"') {
      ++i;
      while (i < n) {
        if (text[i] == '"') {
          // A doubled quote is one quote character of the item, and a single one closes it. An
          // unclosed item runs to the end of the text.
          if (i + 1 < n && text[i + 1] == '"') {
            item += U'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += text[i++];
      }
    } else {
      while (i < n && text[i] > ' ' && text[i] != ',')
        item += text[i++];
    }
    Add(item);
    skip_blanks();
    if (i < n && text[i] == ',') {
      ++i;
      skip_blanks();
      // A comma at the very end stands for one more empty item, so "a," gives a and an empty
      // string.
      if (i >= n) Add(String());
    }
  }
  EndUpdate();
}

String TStrings::GetName(int index) const {
  const String& s = Get(index);
  // Only the first '=' splits: a=b=c has the name a and the value b=c. Without any '=' both are
  // empty.
  size_t p = s.find(U'=');
  return p == String::npos ? String() : s.substr(0, p);
}

String TStrings::GetValueFromIndex(int index) const {
  const String& s = Get(index);
  size_t p = s.find(U'=');
  return p == String::npos ? String() : s.substr(p + 1);
}

int TStrings::IndexOfName(const String& name) const {
  for (int i = 0; i < GetCount(); ++i) {
    const String& s = Get(i);
    size_t p = s.find(U'=');
    if (p != String::npos && CompareStrings(s.substr(0, p), name) == 0) return i;
  }
  return -1;
}

String TStrings::GetValue(const String& name) const {
  int i = IndexOfName(name);
  return i < 0 ? String() : GetValueFromIndex(i);
}

void TStrings::SetValue(const String& name, const String& value) {
  int i = IndexOfName(name);
  // An empty value removes the first pair of that name, or does nothing when there is none.
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  if (i < 0) {
    Add(name + U"=" + value);
  } else {
    Put(i, name + U"=" + value);
  }
}

void TStrings::BeginUpdate() {
  if (update_count_++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  // The count drops before SetUpdateState is called, so that TStringList::Changed finds it at zero
  // and raises OnChange. An EndUpdate with no update open is ignored.
  if (update_count_ > 0 && --update_count_ == 0) SetUpdateState(false);
}

void TStrings::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TStrings*>(Source)) {
    // Clear would empty the source too if it were this same list.
    if (src == this) return;
    BeginUpdate();
    Clear();
    AddStrings(*src);
    EndUpdate();
    return;
  }
  TPersistent::Assign(Source);
}

void TStrings::AssignTo(TPersistent* Dest) const {
  TPersistent::AssignTo(Dest);
}

// Compares the texts exactly, whatever the case setting, and ignores attached objects.
bool TStrings::Equals(const TStrings& other) const {
  if (GetCount() != other.GetCount()) return false;
  for (int i = 0; i < GetCount(); ++i) {
    if (Get(i) != other.Get(i)) return false;
  }
  return true;
}

void TStrings::DefineProperties(TFiler& Filer) {
  bool has_data = GetCount() > 0;
  // Against an ancestor form the list is written whenever it differs, even when empty, so that
  // reading it back clears the inherited lines.
  if (auto* a = dynamic_cast<const TStrings*>(Filer.Ancestor())) has_data = !Equals(*a);
  Filer.DefineProperty(
      "Strings",
      [this](TReader& r) {
        BeginUpdate();
        Clear();
        // A single string in place of a list is read as a list of one line.
        if (r.NextValue() == form::TValueType::List) {
          r.ReadListBegin();
          while (!r.EndOfList())
            Add(r.ReadString());
          r.ReadListEnd();
        } else {
          Add(r.ReadString());
        }
        EndUpdate();
      },
      [this](TWriter& w) {
        w.WriteListBegin();
        for (int i = 0; i < GetCount(); ++i)
          w.WriteString(Get(i));
        w.WriteListEnd();
      },
      has_data);
}

void TStrings::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EStreamError("Cannot open file \"" + path + "\"");
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string bytes = ss.str();
  // Drops a UTF-8 byte order mark, which would otherwise become part of the first line.
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  SetText(FromUtf8(bytes));
}

void TStrings::SaveToFile(const std::string& path) const {
  std::ofstream out(path, std::ios::binary);
  if (!out) throw EStreamError("Cannot create file \"" + path + "\"");
  out << ToUtf8(GetText());
  if (!out) throw EStreamError("Cannot write file \"" + path + "\"");
}

// TStringList

TStringList::~TStringList() {
  if (owns_objects_) {
    for (auto& it : items_)
      delete it.object;
  }
}

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= GetCount()) RaiseListIndexError(index);
}

const String& TStringList::Get(int index) const {
  CheckIndex(index);
  return items_[index].text;
}

void TStringList::Put(int index, const String& s) {
  if (sorted_) throw EListError("Operation not allowed on sorted list");
  CheckIndex(index);
  // Writing the same text raises no events. The comparison is exact, so a change of case alone
  // does count.
  if (items_[index].text == s) return;
  Changing();
  items_[index].text = s;
  Changed();
}

TObject* TStringList::GetObject(int index) const {
  CheckIndex(index);
  return items_[index].object;
}

void TStringList::PutObject(int index, TObject* object) {
  CheckIndex(index);
  Changing();
  items_[index].object = object;
  Changed();
}

int TStringList::Add(const String& s) {
  if (!sorted_) {
    InsertItem(GetCount(), s, nullptr);
    return GetCount() - 1;
  }
  int index;
  if (Find(s, index)) {
    // dupIgnore returns the equal item's index and adds nothing. With dupAccept, Find gave the
    // first equal item, and the new one goes in before it.
    if (duplicates_ == dupIgnore) return index;
    if (duplicates_ == dupError) throw EListError("String list does not allow duplicates");
  }
  InsertItem(index, s, nullptr);
  return index;
}

void TStringList::Insert(int index, const String& s) {
  if (sorted_) throw EListError("Operation not allowed on sorted list");
  if (index < 0 || index > GetCount()) RaiseListIndexError(index);
  InsertItem(index, s, nullptr);
}

void TStringList::InsertItem(int index, const String& s, TObject* object) {
  Changing();
  items_.insert(items_.begin() + index, Item{s, object});
  Changed();
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  Changing();
  TObject* o = items_[index].object;
  // The item leaves the list before its object is freed, so code run by that destructor does not
  // find a dangling pointer here.
  items_.erase(items_.begin() + index);
  if (owns_objects_) delete o;
  Changed();
}

void TStringList::Clear() {
  if (items_.empty()) return;
  Changing();
  std::vector<Item> old;
  old.swap(items_);
  if (owns_objects_) {
    for (auto& it : old)
      delete it.object;
  }
  Changed();
}

int TStringList::IndexOf(const String& s) const {
  if (!sorted_) return TStrings::IndexOf(s);
  int index;
  return Find(s, index) ? index : -1;
}

void TStringList::SetSorted(bool on) {
  if (on == sorted_) return;
  if (on) Sort();
  sorted_ = on;
}

void TStringList::SetCaseSensitive(bool on) {
  if (on == GetCaseSensitive()) return;
  TStrings::SetCaseSensitive(on);
  // The order depends on case sensitivity, so a sorted list is sorted again once the base has
  // stored the new setting; otherwise Find would search a wrong order.
  if (sorted_) Sort();
}

void TStringList::Sort() {
  Changing();
  std::stable_sort(items_.begin(), items_.end(), [this](const Item& a, const Item& b) {
    return CompareStrings(a.text, b.text) < 0;
  });
  Changed();
}

bool TStringList::Find(const String& s, int& index) const {
  int lo = 0, hi = GetCount() - 1;
  bool found = false;
  // Without a match, lo ends at the first item greater than s: in a, c, e a search for d gives
  // index 2. On a match dupAccept searches on to the left for the first equal item, while the
  // other modes set lo to mid, which is past hi, and so stop at once.
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = CompareStrings(items_[mid].text, s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        if (duplicates_ != dupAccept) lo = mid;
      }
    }
  }
  index = lo;
  return found;
}

void TStringList::SetUpdateState(bool updating) {
  if (updating) {
    Changing();
  } else {
    Changed();
  }
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

}  // namespace kiv
