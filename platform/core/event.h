#pragma once
// Event<Args...>: a multicast notification. A subscription made with an
// owner lives as long as the owner: once the owner is destroyed the handler
// is skipped and dropped, so a destroyed level is never called back.
// Handlers run in subscription order. Subscribing or unsubscribing from
// inside a handler is allowed: a handler added during an invoke runs from
// the next invoke on; one removed during an invoke does not run after.
// Copying an event gives an event with no subscribers (a cloned component
// starts unsubscribed). Main thread only.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/object.h"

namespace engine {

using SubscriptionId = std::size_t;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) {}
  Event& operator=(const Event&) { return *this; }

  // Subscribes a handler that lives as long as `owner`.
  SubscriptionId Subscribe(const Object& owner, Handler handler) {
    return Add(owner.GetInstanceId(), std::move(handler));
  }
  // Subscribes a handler with no owner; it lives until unsubscribed.
  SubscriptionId Subscribe(Handler handler) { return Add(ObjectId{}, std::move(handler)); }

  void Unsubscribe(SubscriptionId id) {
    for (auto& entry : _entries)
      if (entry.id == id) Drop(entry);
  }
  // Drops every subscription owned by `owner`.
  void UnsubscribeAll(const Object& owner) {
    for (auto& entry : _entries)
      if (entry.owned && entry.owner == owner.GetInstanceId()) Drop(entry);
  }
  void Clear() {
    for (auto& entry : _entries) Drop(entry);
  }

  // Number of live subscriptions (owners still alive).
  std::size_t Count() const {
    std::size_t n = 0;
    for (const auto& entry : _entries)
      if (entry.handler && (!entry.owned || Object::Find(entry.owner))) ++n;
    return n;
  }

  void Invoke(Args... args) {
    ++_invoking;
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
      Entry& entry = _entries[i];
      if (!entry.handler) continue;
      if (entry.owned && !Object::Find(entry.owner)) {
        Drop(entry);
        continue;
      }
      // Copy: the handler may unsubscribe itself (or grow the list) while it runs.
      Handler handler = entry.handler;
      handler(args...);
    }
    if (--_invoking == 0 && _dropped) Compact();
  }

 private:
  struct Entry {
    SubscriptionId id;
    ObjectId owner;
    bool owned;
    Handler handler;
  };

  SubscriptionId Add(ObjectId owner, Handler handler) {
    if (!_invoking && _dropped) Compact();
    SubscriptionId id = ++_nextId;
    _entries.push_back(Entry{id, owner, static_cast<bool>(owner), std::move(handler)});
    return id;
  }
  void Drop(Entry& entry) {
    if (!entry.handler) return;
    entry.handler = nullptr;
    _dropped = true;
  }
  void Compact() {
    std::erase_if(_entries, [](const Entry& e) { return !e.handler; });
    _dropped = false;
  }

  std::vector<Entry> _entries;
  SubscriptionId _nextId = 0;
  int _invoking = 0;
  bool _dropped = false;
};

}  // namespace engine
