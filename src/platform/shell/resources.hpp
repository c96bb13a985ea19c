#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

namespace talvora::shell {

/// Objects that live in the shell while a page holds their ids. Safe for any thread.
class Resources {
 public:
  template <class T>
  std::uint32_t add(std::shared_ptr<T> object) {
    const std::scoped_lock lock(mutex_);
    entries_.emplace(++last_id_, Entry{typeid(T), std::move(object)});
    return last_id_;
  }

  /// Null unless `rid` names a `T`.
  template <class T>
  std::shared_ptr<T> get(std::uint32_t rid) const {
    const std::scoped_lock lock(mutex_);
    const auto found = entries_.find(rid);
    if (found == entries_.end() || found->second.type != typeid(T)) return nullptr;
    return std::const_pointer_cast<T>(std::static_pointer_cast<const T>(found->second.object));
  }

  /// False when there is no such resource.
  bool close(std::uint32_t rid) {
    const std::scoped_lock lock(mutex_);
    return entries_.erase(rid) > 0;
  }

 private:
  struct Entry {
    std::type_index type;
    std::shared_ptr<const void> object;
  };

  mutable std::mutex mutex_;
  std::map<std::uint32_t, Entry> entries_;
  std::uint32_t last_id_ = 0;
};

}  // namespace talvora::shell
