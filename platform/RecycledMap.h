#pragma once
// A hash map of short-lived entries (voices, say) that keeps the nodes of
// erased entries and reuses them for the next inserts: once it has held as
// many entries at once as it ever will, inserting and erasing allocate
// nothing.
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

template <class Key, class Value>
class RecycledMap {
 public:
  using Map = std::unordered_map<Key, Value>;

  // A fresh value under `key` (replacing any there).
  Value& Insert(Key key) {
    if (spare_.empty()) return map_.insert_or_assign(key, Value{}).first->second;
    typename Map::node_type node = std::move(spare_.back());
    spare_.pop_back();
    map_.erase(key);
    node.key() = key;
    node.mapped() = Value{};
    return map_.insert(std::move(node)).position->second;
  }
  // Room for `count` entries at once, made now: inserting and erasing then
  // allocate nothing until more than `count` are held at once. Integral keys
  // only (the nodes are made under keys not in use).
  void Reserve(size_t count) {
    static_assert(std::is_integral_v<Key>);
    map_.reserve(count);
    spare_.reserve(count);
    Key key{};
    while (map_.size() + spare_.size() < count) {
      while (map_.count(key)) ++key;
      map_.emplace(key, Value{});
      spare_.push_back(map_.extract(key));
    }
  }
  // False when there was no such entry.
  bool Erase(Key key) {
    typename Map::node_type node = map_.extract(key);
    if (!node) return false;
    spare_.push_back(std::move(node));
    return true;
  }
  Value* Find(Key key) {
    auto it = map_.find(key);
    return it == map_.end() ? nullptr : &it->second;
  }
  typename Map::iterator begin() { return map_.begin(); }
  typename Map::iterator end() { return map_.end(); }
  size_t size() const { return map_.size(); }
  void clear() {
    map_.clear();
    spare_.clear();
  }

 private:
  Map map_;
  std::vector<typename Map::node_type> spare_;
};
