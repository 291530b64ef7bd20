#pragma once
// Multicast callbacks. Listeners are identified by what was added: an object
// with a member function, a free function, or the token returned for a
// lambda. Adding the same listener twice calls it twice; removing it once
// removes one copy. Adding or removing while the callback is being raised is
// safe: listeners added during a raise wait for the next one, removed ones
// are skipped at once.
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct ListenerKey {
  const void* target = nullptr;
  unsigned char method[16] = {};
  uint64_t token = 0;
  bool operator==(const ListenerKey& o) const {
    return target == o.target && token == o.token && std::memcmp(method, o.method, sizeof method) == 0;
  }
};

namespace callback_detail {
template <class M>
ListenerKey MemberKey(const void* target, M method) {
  static_assert(sizeof(M) <= 16, "member pointer too large");
  ListenerKey key;
  key.target = target;
  std::memcpy(key.method, &method, sizeof(M));
  return key;
}
uint64_t NextToken();
}  // namespace callback_detail

template <class... Args>
class Callback {
 public:
  using Fn = std::function<void(Args...)>;

  template <class T>
  void Add(T* target, void (T::*method)(Args...)) {
    Push(callback_detail::MemberKey(target, method), [target, method](Args... a) { (target->*method)(a...); });
  }
  template <class T>
  void Remove(T* target, void (T::*method)(Args...)) {
    Erase(callback_detail::MemberKey(target, method));
  }
  void Add(void (*fn)(Args...)) { Push(callback_detail::MemberKey(nullptr, fn), fn); }
  void Remove(void (*fn)(Args...)) { Erase(callback_detail::MemberKey(nullptr, fn)); }

  // A lambda or other callable: keep the token to remove it later.
  uint64_t Add(Fn fn) {
    ListenerKey key;
    key.token = callback_detail::NextToken();
    Push(key, std::move(fn));
    return key.token;
  }
  void Remove(uint64_t token) {
    ListenerKey key;
    key.token = token;
    Erase(key);
  }

  void Clear() {
    for (auto& l : listeners_) l->alive = false;
    if (raising_ == 0) listeners_.clear();
  }
  // Setting a callback to empty removes every listener.
  Callback& operator=(std::nullptr_t) {
    Clear();
    return *this;
  }

  int Count() const {
    int n = 0;
    for (auto& l : listeners_) n += l->alive ? 1 : 0;
    return n;
  }
  bool Empty() const { return Count() == 0; }

  void Invoke(Args... args) {
    ++raising_;
    const size_t count = listeners_.size();
    for (size_t i = 0; i < count && i < listeners_.size(); ++i) {
      // Listeners live on the heap and are only freed once no raise is in
      // progress, so a listener may add or remove listeners while it runs.
      Listener* l = listeners_[i].get();
      if (l->alive) l->fn(args...);
    }
    if (--raising_ == 0) Compact();
  }
  void operator()(Args... args) { Invoke(args...); }

 private:
  struct Listener {
    ListenerKey key;
    Fn fn;
    bool alive = true;
  };
  void Push(ListenerKey key, Fn fn) {
    listeners_.push_back(std::make_unique<Listener>(Listener{key, std::move(fn), true}));
  }
  void Erase(const ListenerKey& key) {
    for (auto& l : listeners_) {
      if (l->alive && l->key == key) {
        l->alive = false;
        break;
      }
    }
    if (raising_ == 0) Compact();
  }
  void Compact() {
    std::erase_if(listeners_, [](const std::unique_ptr<Listener>& l) { return !l->alive; });
  }

  std::vector<std::unique_ptr<Listener>> listeners_;
  int raising_ = 0;
};

// A list of calls wired up in a scene, raised together with no argument.
class SceneEvent {
 public:
  void AddListener(std::function<void()> fn) { calls_.Add(std::move(fn)); }
  template <class T>
  void AddListener(T* target, void (T::*method)()) {
    calls_.Add(target, method);
  }
  template <class T>
  void RemoveListener(T* target, void (T::*method)()) {
    calls_.Remove(target, method);
  }
  void RemoveAllListeners() { calls_.Clear(); }
  int GetListenerCount() const { return calls_.Count(); }
  void Invoke() { calls_.Invoke(); }

 private:
  Callback<> calls_;
};
