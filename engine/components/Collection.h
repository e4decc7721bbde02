#pragma once
// Collections: owned, ordered items of one class, written in form files as `< item ... end >`.

#include <functional>
#include <memory>
#include <vector>

#include "engine/components/Persistent.h"

namespace kiv {

class TCollection;

class TCollectionItem : public TPersistent {
  KIV_CLASS(TCollectionItem, TPersistent)
 public:
  explicit TCollectionItem(TCollection* collection);
  ~TCollectionItem() override;
  TCollection* GetCollection() const { return collection_; }
  int GetIndex() const;
  void SetIndex(int index);
  int GetID() const { return id_; }
  TPersistent* GetOwner() const override;
  std::string GetNamePath() const override;

 protected:
  void Changed(bool all_items);

 private:
  friend class TCollection;
  TCollection* collection_ = nullptr;
  int id_ = 0;
};

class TCollection : public TPersistent {
  KIV_CLASS(TCollection, TPersistent)
 public:
  using TItemFactory = std::function<TCollectionItem*(TCollection*)>;
  /// Items are made by the factory; owner is the object the collection belongs to.
  TCollection(TPersistent* owner, const TClassInfo& item_class, TItemFactory factory);
  ~TCollection() override;

  int Count() const { return static_cast<int>(items_.size()); }
  TCollectionItem* Items(int index) const;
  TCollectionItem* Add();
  TCollectionItem* Insert(int index);
  void Delete(int index);
  void Clear();
  const TClassInfo& ItemClass() const { return item_class_; }
  TPersistent* GetOwner() const override { return owner_; }
  void Assign(const TPersistent* Source) override;
  void BeginUpdate() { ++update_count_; }
  void EndUpdate();
  /// Told after a change of one item (nullptr: of the whole collection).
  std::function<void(TCollectionItem*)> OnUpdate;

 private:
  friend class TCollectionItem;
  void Changed(TCollectionItem* item);
  TPersistent* owner_;
  const TClassInfo& item_class_;
  TItemFactory factory_;
  std::vector<TCollectionItem*> items_;
  int next_id_ = 0;
  int update_count_ = 0;
  bool clearing_ = false;
};

}  // namespace kiv
