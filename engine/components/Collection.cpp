#include "engine/components/Collection.h"

#include <algorithm>

#include "engine/components/Strings.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TCollectionItem, TPersistent)
KIV_IMPLEMENT_CLASS(TCollection, TPersistent)

TCollectionItem::TCollectionItem(TCollection* collection) : collection_(collection) {}

TCollectionItem::~TCollectionItem() {
  if (collection_ != nullptr && !collection_->clearing_) {
    auto& v = collection_->items_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
}

int TCollectionItem::GetIndex() const {
  if (collection_ == nullptr) return -1;
  auto& v = collection_->items_;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

void TCollectionItem::SetIndex(int index) {
  int cur = GetIndex();
  if (cur < 0 || index == cur) return;
  auto& v = collection_->items_;
  if (index < 0 || index >= static_cast<int>(v.size())) RaiseListIndexError(index);
  v.erase(v.begin() + cur);
  v.insert(v.begin() + index, this);
  Changed(true);
}

TPersistent* TCollectionItem::GetOwner() const {
  return collection_;
}

std::string TCollectionItem::GetNamePath() const {
  return ClassName() + "[" + std::to_string(GetIndex()) + "]";
}

void TCollectionItem::Changed(bool all_items) {
  if (collection_ != nullptr) collection_->Changed(all_items ? nullptr : this);
}

TCollection::TCollection(TPersistent* owner, const TClassInfo& item_class, TItemFactory factory)
    : owner_(owner), item_class_(item_class), factory_(std::move(factory)) {}

TCollection::~TCollection() {
  clearing_ = true;
  for (TCollectionItem* i : items_)
    delete i;
  items_.clear();
}

TCollectionItem* TCollection::Items(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return items_[index];
}

TCollectionItem* TCollection::Add() {
  return Insert(Count());
}

TCollectionItem* TCollection::Insert(int index) {
  if (index < 0 || index > Count()) RaiseListIndexError(index);
  std::unique_ptr<TCollectionItem> item(factory_(this));
  item->collection_ = this;
  item->id_ = next_id_++;
  items_.insert(items_.begin() + index, item.get());
  TCollectionItem* raw = item.release();
  Changed(nullptr);
  return raw;
}

void TCollection::Delete(int index) {
  TCollectionItem* item = Items(index);
  delete item;  // the item unlinks itself
  Changed(nullptr);
}

void TCollection::Clear() {
  if (items_.empty()) return;
  clearing_ = true;
  std::vector<TCollectionItem*> old;
  old.swap(items_);
  for (TCollectionItem* i : old)
    delete i;
  clearing_ = false;
  Changed(nullptr);
}

void TCollection::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TCollection*>(Source)) {
    BeginUpdate();
    Clear();
    for (TCollectionItem* i : src->items_)
      Add()->Assign(i);
    EndUpdate();
    return;
  }
  TPersistent::Assign(Source);
}

void TCollection::EndUpdate() {
  if (update_count_ > 0 && --update_count_ == 0) Changed(nullptr);
}

void TCollection::Changed(TCollectionItem* item) {
  if (update_count_ == 0 && OnUpdate) OnUpdate(item);
}

}  // namespace kiv
