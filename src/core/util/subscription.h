#pragma once
// Callbacks that end with their owner. An object that lends a callback to a longer-lived one
// (the App's operations, the command list) keeps the Subscription it got; when the object goes,
// the subscription goes with it and takes the callback back, whichever of the two ends first.
// Nothing can then call into an object that is gone, whatever the order of destruction.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tv {

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> end) : end_(std::move(end)) {}
  Subscription(Subscription&& other) noexcept : end_(std::exchange(other.end_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      end_ = std::exchange(other.end_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  void Reset() {
    if (auto end = std::exchange(end_, nullptr)) end();
  }

 private:
  std::function<void()> end_;
};

// The subscriptions of one owner; declare it as the owner's last member, so that it ends
// before anything its callbacks use.
class Subscriptions {
 public:
  Subscriptions& operator+=(Subscription s) {
    list_.push_back(std::move(s));
    return *this;
  }
  void Clear() {
    // Newest first, as members are destroyed.
    while (!list_.empty()) list_.pop_back();
  }
  ~Subscriptions() { Clear(); }

 private:
  std::vector<Subscription> list_;
};

// One callback at a time: the latest binding answers; ending it leaves the operation empty
// (not an older binding: an operation has one implementer).
template <typename Signature>
class Operation;

template <typename R, typename... Args>
class Operation<R(Args...)> {
 public:
  Operation() = default;
  // Moving carries the binding along (a list of commands may grow).
  Operation(Operation&& other) noexcept
      : state_(std::exchange(other.state_, std::make_shared<State>())) {}
  Operation& operator=(Operation&& other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

  [[nodiscard]] Subscription Bind(std::function<R(Args...)> fn) {
    const uint64_t id = ++state_->lastId;
    state_->id = id;
    state_->fn = std::move(fn);
    return Subscription([weak = std::weak_ptr<State>(state_), id] {
      if (auto state = weak.lock(); state && state->id == id) {
        state->id = 0;
        state->fn = nullptr;
      }
    });
  }

  explicit operator bool() const { return static_cast<bool>(state_->fn); }
  // A copy of the callback, for a caller whose call may rebind the operation.
  std::function<R(Args...)> Get() const { return state_->fn; }
  R operator()(Args... args) const { return state_->fn(std::forward<Args>(args)...); }

 private:
  struct State {
    uint64_t id = 0;
    uint64_t lastId = 0;
    std::function<R(Args...)> fn;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Many listeners, called in the order they came; Connect(fn, true) puts one before all others.
// A listener that ends during a call is not called any more in that call.
template <typename... Args>
class Signal {
 public:
  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  [[nodiscard]] Subscription Connect(std::function<void(Args...)> fn, bool first = false) {
    const uint64_t id = ++state_->lastId;
    auto& slots = state_->slots;
    slots.insert(first ? slots.begin() : slots.end(), Slot{id, std::move(fn)});
    return Subscription([weak = std::weak_ptr<State>(state_), id] {
      if (auto state = weak.lock())
        std::erase_if(state->slots, [id](const Slot& s) { return s.id == id; });
    });
  }

  bool Empty() const { return state_->slots.empty(); }
  explicit operator bool() const { return !Empty(); }

  void operator()(Args... args) const {
    // Listeners may come and go while they are called: call by id, each at most once.
    std::vector<uint64_t> ids;
    ids.reserve(state_->slots.size());
    for (const Slot& s : state_->slots) ids.push_back(s.id);
    const std::shared_ptr<State> keep = state_;
    for (uint64_t id : ids) {
      auto it = std::find_if(keep->slots.begin(), keep->slots.end(),
                             [id](const Slot& s) { return s.id == id; });
      if (it == keep->slots.end()) continue;
      const std::function<void(Args...)> fn = it->fn;
      fn(args...);
    }
  }

 private:
  struct Slot {
    uint64_t id;
    std::function<void(Args...)> fn;
  };
  struct State {
    uint64_t lastId = 0;
    std::vector<Slot> slots;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace tv
