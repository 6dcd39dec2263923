#pragma once
// Event<Args...>: a synchronous multicast list of handlers.
//
// `raise` calls every handler in subscription order, on the caller's thread,
// before it returns. A handler subscribed twice runs twice; raising with no
// subscribers does nothing. `subscribe` returns a Subscription, a movable
// value that unsubscribes when reset, reassigned or destroyed; keep it in the
// subscriber (typically a member reset in onDisable).
//
// Changing the list during a raise is safe: a handler added during a raise
// does not run in that raise; one removed during a raise does not run after
// its removal; a handler may reset its own subscription, and the event (or
// its owner) may be destroyed by a handler, in which case the raise finishes
// with the handlers it still has, none of which have been removed. A
// Subscription may outlive its Event: resetting it then does nothing.
//
// Event is constexpr-constructible (no allocation until the first
// subscription), so class-wide events are plain inline static members,
// constant-initialised before any code runs:
//
//   struct ActionsContainer { static inline Event<int> onUpdateCoin; };
//
// or, where a function is preferred, a function-local static:
//
//   static Event<int>& onFoo() { static Event<int> e; return e; }
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace verbora::engine {

namespace detail {
// The part of an event a Subscription can reach; kept alive by the event and
// by any raise in progress.
class EventListBase {
 public:
  virtual ~EventListBase() = default;
  virtual void remove(std::uint64_t id) = 0;
};
}  // namespace detail

class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<detail::EventListBase> list, std::uint64_t id)
      : m_list(std::move(list)), m_id(id) {}
  Subscription(Subscription&& other) noexcept
      : m_list(std::move(other.m_list)), m_id(std::exchange(other.m_id, 0)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      reset();
      m_list = std::move(other.m_list);
      m_id = std::exchange(other.m_id, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }

  // Unsubscribes; does nothing if already reset or if the event is gone.
  void reset() {
    if (m_id == 0) return;
    std::uint64_t id = std::exchange(m_id, 0);
    if (auto list = m_list.lock()) list->remove(id);
    m_list.reset();
  }
  // True while subscribed to a live event.
  bool isActive() const { return m_id != 0 && !m_list.expired(); }

 private:
  std::weak_ptr<detail::EventListBase> m_list;
  std::uint64_t m_id = 0;
};

// Keeps several subscriptions and resets them together.
class SubscriptionSet {
 public:
  void add(Subscription subscription) { m_items.push_back(std::move(subscription)); }
  SubscriptionSet& operator+=(Subscription subscription) {
    add(std::move(subscription));
    return *this;
  }
  // Unsubscribes everything held.
  void reset() { m_items.clear(); }
  std::size_t size() const { return m_items.size(); }

 private:
  std::vector<Subscription> m_items;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  constexpr Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() = default;

  // Adds a handler at the end of the list; it runs from the next raise on.
  [[nodiscard]] Subscription subscribe(Handler handler) {
    if (!m_list) m_list = std::make_shared<List>();
    std::uint64_t id = m_list->nextId++;
    m_list->entries.push_back({id, std::make_shared<Handler>(std::move(handler))});
    return Subscription(m_list, id);
  }

  // Calls the handlers in subscription order with `args`.
  void raise(Args... args) const {
    if (!m_list) return;
    std::shared_ptr<List> list = m_list;  // survives the event's destruction by a handler
    const std::size_t count = list->entries.size();
    ++list->raising;
    for (std::size_t i = 0; i < count && i < list->entries.size(); ++i) {
      if (list->entries[i].id == 0) continue;
      std::shared_ptr<Handler> handler = list->entries[i].handler;  // may unsubscribe itself
      (*handler)(args...);
    }
    if (--list->raising == 0 && list->removedDuringRaise) list->compact();
  }
  void operator()(Args... args) const { raise(args...); }

  // Number of live handlers.
  std::size_t subscriberCount() const {
    if (!m_list) return 0;
    std::size_t n = 0;
    for (const auto& e : m_list->entries) n += e.id != 0;
    return n;
  }
  // Removes every handler; their Subscriptions become inactive.
  void clear() {
    if (!m_list) return;
    for (auto& e : m_list->entries) e.id = 0;
    m_list->removedDuringRaise = true;
    if (m_list->raising == 0) m_list->compact();
  }

 private:
  struct Entry {
    std::uint64_t id;  // 0 = removed, freed when no raise is running
    std::shared_ptr<Handler> handler;
  };
  struct List : detail::EventListBase {
    std::vector<Entry> entries;
    std::uint64_t nextId = 1;
    int raising = 0;
    bool removedDuringRaise = false;
    void remove(std::uint64_t id) override {
      for (auto& e : entries) {
        if (e.id == id) {
          e.id = 0;
          break;
        }
      }
      if (raising == 0)
        compact();
      else
        removedDuringRaise = true;
    }
    void compact() {
      std::erase_if(entries, [](const Entry& e) { return e.id == 0; });
      removedDuringRaise = false;
    }
  };
  std::shared_ptr<List> m_list;
};

}  // namespace verbora::engine
