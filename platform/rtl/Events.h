// Events as method pointers: code plus object, comparable for equality, the
// way the platform binds a handler of one object to an event of another.
//
//   btn->SetOnClick(TNotifyEvent::Bind<&TMyForm::BtnClick>(this));
//   if (btn->OnClick() == TNotifyEvent::Bind<&TMyForm::BtnClick>(this)) ...
//
// The code part is a thunk generated per handler; its address is unique within
// one library, so compare handlers in the library that bound them.
#pragma once
#include <cstddef>
#include <type_traits>

class TObject;

// An untyped method pointer: what the platform's TMethod holds.
struct TMethod {
  void* Code = nullptr;
  void* Data = nullptr;
  bool operator==(const TMethod&) const = default;
};

namespace kv_detail {
template <class M>
struct MemberFn;
template <class R, class K, class... A>
struct MemberFn<R (K::*)(A...)> {
  using Class = K;
  using Sig = R(A...);
};
template <class R, class K, class... A>
struct MemberFn<R (K::*)(A...) const> {
  using Class = const K;
  using Sig = R(A...);
};
}  // namespace kv_detail

template <class Sig>
class TEvent;

template <class R, class... A>
class TEvent<R(A...)> {
 public:
  using TSignature = R(A...);
  using TThunk = R (*)(void*, A...);

  TEvent() = default;
  TEvent(std::nullptr_t) {}

  // The handler M (a member function with exactly this signature) of obj.
  template <auto M, class C>
  static TEvent Bind(C* Obj) {
    using Traits = kv_detail::MemberFn<decltype(M)>;
    static_assert(std::is_same_v<typename Traits::Sig, TSignature>,
                  "handler signature differs from the event's");
    using K = typename Traits::Class;
    TEvent e;
    e.FCode = &Thunk<M>;
    e.FData = const_cast<void*>(static_cast<const void*>(static_cast<K*>(Obj)));
    return e;
  }
  // A callable object (for instance a lambda the caller keeps alive) as handler.
  template <class L>
  static TEvent Of(L& Callable) {
    return Bind<&L::operator()>(&Callable);
  }
  // An event from a raw code address and object, as a caller across a library
  // boundary passes it; the code must be a thunk of this signature.
  static TEvent FromMethod(TMethod AMethod) {
    TEvent e;
    e.FCode = reinterpret_cast<TThunk>(AMethod.Code);
    e.FData = AMethod.Data;
    return e;
  }
  TMethod Method() const { return TMethod{reinterpret_cast<void*>(FCode), FData}; }

  bool Assigned() const { return FCode != nullptr; }
  explicit operator bool() const { return FCode != nullptr; }
  void Clear() { *this = TEvent(); }
  // Calls the handler; an unassigned event must not be called.
  R operator()(A... Args) const { return FCode(FData, static_cast<A>(Args)...); }
  void* Data() const { return FData; }

  bool operator==(const TEvent& O) const { return FCode == O.FCode && FData == O.FData; }

  template <auto M>
  static R Thunk(void* Self, A... Args) {
    using K = typename kv_detail::MemberFn<decltype(M)>::Class;
    return (static_cast<K*>(Self)->*M)(static_cast<A>(Args)...);
  }

 private:
  TThunk FCode = nullptr;
  void* FData = nullptr;
};

// Sender-only notification, the most common event.
using TNotifyEvent = TEvent<void(TObject* Sender)>;
