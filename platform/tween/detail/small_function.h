#pragma once
// SmallFunction: a move-only callable wrapper with an inline buffer, used
// for the callbacks, getters and setters that tweens store. Callables of up
// to kInlineBytes bytes (six pointers) live inside the wrapper, whatever
// they capture, so creating a tween with a typical game callback allocates
// nothing; larger ones go to the heap. Constructible from any callable with
// a matching signature, std::function included (an empty std::function or a
// null function pointer gives an empty SmallFunction).

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine::detail {

template <class T>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};

template <class Signature>
class SmallFunction;

template <class R, class... Args>
class SmallFunction<R(Args...)> {
 public:
  static constexpr std::size_t kInlineBytes = 48;
  static constexpr std::size_t kAlign = alignof(std::max_align_t);

  SmallFunction() = default;
  SmallFunction(std::nullptr_t) {}
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, SmallFunction> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
  SmallFunction(F&& f) {  // NOLINT(google-explicit-constructor): takes lambdas like std::function
    using D = std::decay_t<F>;
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || IsStdFunction<D>::value)
      if (!f) return;
    if constexpr (Inline<D>) {
      ::new (static_cast<void*>(_buffer)) D(std::forward<F>(f));
      _ops = &kInlineOps<D>;
    } else {
      *reinterpret_cast<D**>(_buffer) = new D(std::forward<F>(f));
      _ops = &kHeapOps<D>;
    }
  }
  SmallFunction(SmallFunction&& other) noexcept { MoveFrom(other); }
  SmallFunction& operator=(SmallFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      MoveFrom(other);
    }
    return *this;
  }
  SmallFunction& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }
  SmallFunction(const SmallFunction&) = delete;
  SmallFunction& operator=(const SmallFunction&) = delete;
  ~SmallFunction() { Reset(); }

  explicit operator bool() const { return _ops != nullptr; }

  // Calls the callable (which must be set).
  R operator()(Args... args) const { return _ops->call(_buffer, std::forward<Args>(args)...); }

  // The stored callable when it is a D kept inline, or nullptr.
  template <class D>
  const D* InlineTarget() const {
    return _ops == &kInlineOps<D> ? std::launder(reinterpret_cast<const D*>(_buffer)) : nullptr;
  }

 private:
  struct Ops {
    R (*call)(void* buffer, Args&&... args);
    void (*relocate)(void* to, void* from);  // move-constructs `to` from `from`, destroys `from`
    void (*destroy)(void* buffer);
  };

  template <class D>
  static constexpr bool Inline = sizeof(D) <= kInlineBytes && alignof(D) <= kAlign &&
                                 std::is_nothrow_move_constructible_v<D>;

  template <class D>
  static R Invoke(D& f, Args&&... args) {
    if constexpr (std::is_void_v<R>)
      std::invoke(f, std::forward<Args>(args)...);
    else
      return std::invoke(f, std::forward<Args>(args)...);
  }
  template <class D>
  static D& At(void* buffer) {
    return *std::launder(reinterpret_cast<D*>(buffer));
  }

  template <class D>
  static constexpr Ops kInlineOps = {
      [](void* b, Args&&... args) -> R { return Invoke(At<D>(b), std::forward<Args>(args)...); },
      [](void* to, void* from) {
        ::new (to) D(std::move(At<D>(from)));
        At<D>(from).~D();
      },
      [](void* b) { At<D>(b).~D(); },
  };
  template <class D>
  static constexpr Ops kHeapOps = {
      [](void* b, Args&&... args) -> R { return Invoke(*At<D*>(b), std::forward<Args>(args)...); },
      [](void* to, void* from) { ::new (to) D*(At<D*>(from)); },
      [](void* b) { delete At<D*>(b); },
  };

  void MoveFrom(SmallFunction& other) noexcept {
    if (!other._ops) return;
    other._ops->relocate(_buffer, other._buffer);
    _ops = other._ops;
    other._ops = nullptr;
  }
  void Reset() {
    if (!_ops) return;
    const Ops* ops = _ops;
    _ops = nullptr;
    ops->destroy(_buffer);
  }

  alignas(kAlign) mutable unsigned char _buffer[kInlineBytes];
  const Ops* _ops = nullptr;
};

}  // namespace engine::detail
