#pragma once
// A callable kept in place: like std::function, but any callable of up to
// kInline bytes (a lambda with a few references and values) lives inside the
// object, so making one allocates nothing; a larger one goes to the heap, as
// std::function puts its own. Move-only. An empty std::function, an empty
// InlineFunction of another size or a null function pointer makes an empty one.
//
//   InlineFunction<void(float)> f = [self, start, end](float t) { ... };
//   if (f) f(0.5f);
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

template <class Signature, std::size_t kInline = 96>
class InlineFunction;

template <class T>
struct IsInlineFunction : std::false_type {};
template <class Signature, std::size_t kInline>
struct IsInlineFunction<InlineFunction<Signature, kInline>> : std::true_type {};

template <class R, class... Args, std::size_t kInline>
class InlineFunction<R(Args...), kInline> {
  template <class F>
  using Accepts = std::enable_if_t<!std::is_same_v<std::decay_t<F>, InlineFunction> &&
                                   std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>;

 public:
  InlineFunction() noexcept = default;
  InlineFunction(std::nullptr_t) noexcept {}  // NOLINT: as std::function
  template <class F, class = Accepts<F>>
  InlineFunction(F&& f) {  // NOLINT: converts from any callable, as std::function
    Emplace(std::forward<F>(f));
  }
  InlineFunction(InlineFunction&& other) noexcept { Take(other); }
  InlineFunction& operator=(InlineFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      Take(other);
    }
    return *this;
  }
  InlineFunction& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }
  template <class F, class = Accepts<F>>
  InlineFunction& operator=(F&& f) {
    Reset();
    Emplace(std::forward<F>(f));
    return *this;
  }
  InlineFunction(const InlineFunction&) = delete;
  InlineFunction& operator=(const InlineFunction&) = delete;
  ~InlineFunction() { Reset(); }

  explicit operator bool() const noexcept { return ops_ != nullptr; }
  R operator()(Args... args) const { return ops_->call(const_cast<void*>(Target()), std::forward<Args>(args)...); }

 private:
  struct Ops {
    R (*call)(void* target, Args&&... args);
    void (*move)(void* from, void* to) noexcept;  // into raw storage, leaving from destroyed
    void (*destroy)(void* target) noexcept;
  };

  template <class D>
  static constexpr bool kFitsInside =
      sizeof(D) <= kInline && alignof(D) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<D>;

  template <class D>
  static const Ops* InsideOps() {
    static const Ops ops{
        [](void* t, Args&&... args) -> R { return std::invoke(*static_cast<D*>(t), std::forward<Args>(args)...); },
        [](void* from, void* to) noexcept {
          ::new (to) D(std::move(*static_cast<D*>(from)));
          static_cast<D*>(from)->~D();
        },
        [](void* t) noexcept { static_cast<D*>(t)->~D(); }};
    return &ops;
  }
  // A larger callable: its pointer is what lives inside.
  template <class D>
  static const Ops* HeapOps() {
    static const Ops ops{
        [](void* t, Args&&... args) -> R { return std::invoke(**static_cast<D**>(t), std::forward<Args>(args)...); },
        [](void* from, void* to) noexcept { ::new (to) D*(*static_cast<D**>(from)); },
        [](void* t) noexcept { delete *static_cast<D**>(t); }};
    return &ops;
  }

  template <class F>
  void Emplace(F&& f) {
    using D = std::decay_t<F>;
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
      if (!f) return;
    } else if constexpr (std::is_same_v<D, std::function<R(Args...)>> || IsInlineFunction<D>::value) {
      if (!f) return;  // an empty one (of another size too) makes an empty one
    }
    if constexpr (kFitsInside<D>) {
      ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
      ops_ = InsideOps<D>();
    } else {
      ::new (static_cast<void*>(storage_)) D*(new D(std::forward<F>(f)));
      ops_ = HeapOps<D>();
    }
  }
  void Take(InlineFunction& other) noexcept {
    if (!other.ops_) return;
    other.ops_->move(other.storage_, storage_);
    ops_ = other.ops_;
    other.ops_ = nullptr;
  }
  void Reset() noexcept {
    if (ops_) ops_->destroy(storage_);
    ops_ = nullptr;
  }
  const void* Target() const { return storage_; }

  alignas(std::max_align_t) unsigned char storage_[kInline];
  const Ops* ops_ = nullptr;
};
