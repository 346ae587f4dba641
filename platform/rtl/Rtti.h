// Run-time class descriptions: published properties read and written by
// name, published methods found by name (to bind event handlers from form
// descriptions), published component fields, and the registry that creates a
// component from its class name.
//
// A class declares KV_CLASS(TName, TParent) in its body and describes itself in
// its .cpp:
//
//   KV_IMPLEMENT_CLASS(TButton) {
//     b.Prop("Caption", &TButton::Caption, &TButton::SetCaption);
//     b.Prop("OnClick", &TButton::OnClick, &TButton::SetOnClick);
//     b.Method<&TButton::Click>("Click");
//   }
//
// Enumerations, sets of them and integers with identifiers (colours) are
// described by an overload `const TTypeInfo* TypeInfoOf(TEnum*)` declared next
// to the type and defined in a .cpp, found by argument-dependent lookup.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/base/Variant.h"
#include "platform/rtl/Events.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Set.h"

class TComponent;

enum TTypeKind {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkMethod,
  tkWChar,
  tkLString,
  tkWString,
  tkVariant,
  tkArray,
  tkRecord,
  tkInterface,
  tkInt64,
  tkDynArray
};

// Description of a property's type.
class TTypeInfo {
 public:
  TTypeKind Kind = tkUnknown;
  std::string Name;
  // tkEnumeration: identifier of each ordinal (Boolean: "False", "True").
  // tkInteger with identifiers (colours, cursors): identifier/value pairs.
  std::vector<std::pair<std::string, std::int64_t>> Idents;
  const TTypeInfo* ElementType = nullptr;  // tkSet: the enumeration
  std::string Signature;                   // tkMethod: the handler signature
  // tkClass: the declared class, looked up when asked (class descriptions may
  // refer to each other while they are being built).
  const TClassInfo* (*ClassGetter)() = nullptr;
  const TClassInfo* ClassType() const { return ClassGetter ? ClassGetter() : nullptr; }

  // Identifier → value (case-insensitive); false when unknown.
  bool IdentToValue(std::string_view Ident, std::int64_t& Value) const;
  // Value → identifier; false when the value has none.
  bool ValueToIdent(std::int64_t Value, std::string& Ident) const;
};

// Type descriptions, made once per type by the TypeInfoOf overload of the type,
// which keeps the result in a static of its .cpp:
//   const TTypeInfo* TypeInfoOf(TAlign*) {
//     static const auto t = MakeEnumTypeInfo("TAlign", {"alNone", "alTop", ...});
//     return t.get();
//   }
// A set type (TSet<TAnchorKind>) has its own overload made with MakeSetTypeInfo.
std::unique_ptr<const TTypeInfo> MakeEnumTypeInfo(std::string Name,
                                                  std::initializer_list<const char*> Idents);
std::unique_ptr<const TTypeInfo> MakeIntIdentTypeInfo(
    std::string Name, std::initializer_list<std::pair<const char*, std::int64_t>> Idents);
std::unique_ptr<const TTypeInfo> MakeSetTypeInfo(std::string Name, const TTypeInfo* ElementType);
const TTypeInfo* BooleanTypeInfo();
const TTypeInfo* IntegerTypeInfo();
const TTypeInfo* Int64TypeInfo();
const TTypeInfo* FloatTypeInfo();
const TTypeInfo* StringTypeInfo();
const TTypeInfo* VariantTypeInfo();
const TTypeInfo* ClassTypeInfo(const TClassInfo* (*ClassGetter)());
const TTypeInfo* MethodTypeInfo(const char* Signature);

// A published property. Values travel as Variants: ordinals and sets as
// integers, enumerations as ordinals (GetPropValue turns them into identifiers).
struct TPropInfo {
  std::string Name;
  const TTypeInfo* Type = nullptr;
  std::function<Variant(const TObject*)> Get;              // ordinal, float, string, variant, set
  std::function<void(TObject*, const Variant&)> Set;       // null: read-only
  std::function<TObject*(const TObject*)> GetObject;       // tkClass
  std::function<void(TObject*, TObject*)> SetObject;       // tkClass; null: read-only
  std::function<TMethod(const TObject*)> GetMethod;        // tkMethod
  std::function<void(TObject*, TMethod)> SetMethod;        // tkMethod
  bool Writable() const { return Set || SetObject || SetMethod; }
};

// A published method: a handler that form descriptions bind by name.
struct TMethodInfo {
  std::string Name;
  std::string Signature;         // the handler's signature, to check the event's
  void* Code = nullptr;          // the thunk, as TEvent<Sig>::Bind makes it
  void* (*Adjust)(TObject*) = nullptr;  // object pointer as the thunk expects it
};

// A published component field, filled by the form loader with the component of that name.
struct TFieldInfo {
  std::string Name;
  const TClassInfo* (*Type)() = nullptr;  // the field's class
  // Stores the component (null clears); false when it is not of the field's class.
  std::function<bool(TObject*, TComponent*)> Set;
  std::function<TComponent*(const TObject*)> Get;
};

class TClassInfo {
 public:
  using TFactory = TComponent* (*)(TComponent* Owner);

  TClassInfo(std::string AName, const TClassInfo* AParent);
  const std::string& Name() const { return FName; }
  const TClassInfo* Parent() const { return FParent; }
  bool InheritsFrom(const TClassInfo* Other) const;
  // Creates a component of this class (constructor, then AfterConstruction);
  // null for classes that cannot be created by name.
  TComponent* Create(TComponent* Owner) const;
  bool Creatable() const { return FFactory != nullptr; }

  // Lookups search this class, then its ancestors; names compare without regard to case.
  const TPropInfo* FindProp(std::string_view AName) const;
  const TMethodInfo* FindMethod(std::string_view AName) const;
  const TMethodInfo* FindMethodByCode(void* Code) const;
  const TFieldInfo* FindField(std::string_view AName) const;
  // Properties of the ancestors first, then this class's, each in declaration order.
  std::vector<const TPropInfo*> AllProps() const;
  const std::vector<TPropInfo>& OwnProps() const { return FProps; }
  const std::vector<TMethodInfo>& OwnMethods() const { return FMethods; }
  const std::vector<TFieldInfo>& OwnFields() const { return FFields; }

  // Used by TClassBuilder while the class describes itself.
  void AddProp(TPropInfo P);
  void AddMethod(TMethodInfo M);
  void AddField(TFieldInfo F);
  void SetFactory(TFactory Value) { FFactory = Value; }

 private:
  std::string FName;
  const TClassInfo* FParent;
  TFactory FFactory = nullptr;
  std::vector<TPropInfo> FProps;
  std::vector<TMethodInfo> FMethods;
  std::vector<TFieldInfo> FFields;
};

// --- property access by name --------------------------------------------

bool IsPublishedProp(const TObject* Obj, std::string_view Name);
const TPropInfo* GetPropInfo(const TObject* Obj, std::string_view Name);  // null when absent
// The value; enumerations and sets as identifiers when PreferStrings ("alClient",
// "[akTop,akRight]"). EPropertyError when there is no such property.
Variant GetPropValue(const TObject* Obj, std::string_view Name, bool PreferStrings = true);
// Sets the value; enumerations accept identifiers or ordinals, sets "[a,b]" or
// a bit mask, integers with identifiers accept either. EPropertyError when the
// property is absent, read-only, or the value does not suit it.
void SetPropValue(TObject* Obj, std::string_view Name, const Variant& Value);
TObject* GetObjectProp(const TObject* Obj, std::string_view Name);
void SetObjectProp(TObject* Obj, std::string_view Name, TObject* Value);
TMethod GetMethodProp(const TObject* Obj, std::string_view Name);
void SetMethodProp(TObject* Obj, std::string_view Name, TMethod Value);
// Binds the published method `MethodName` of `root` to the event property
// `PropName` of `target`; EPropertyError when either is missing or their
// signatures differ.
void BindEventByName(TObject* Target, std::string_view PropName, TObject* Root,
                     std::string_view MethodName);
// The name of root's published method that an event's code belongs to ("" if none).
std::string MethodName(const TObject* Root, void* Code);
// Follows "Font.Height"-style paths through object properties; answers the
// object owning the last part and puts that part into LastName.
TObject* ResolvePropPath(TObject* Obj, std::string_view Path, std::string& LastName);

// --- class registry -------------------------------------------------------

void RegisterClass(const TClassInfo* Cls);
void UnRegisterClass(const TClassInfo* Cls);
const TClassInfo* GetClass(std::string_view Name);   // null when unknown
const TClassInfo* FindClass(std::string_view Name);  // EClassNotFound when unknown

// Keeps a class registered while the library that defines it is loaded.
class TClassRegistration {
 public:
  explicit TClassRegistration(const TClassInfo* Cls) : FClass(Cls) { RegisterClass(Cls); }
  ~TClassRegistration() { UnRegisterClass(FClass); }
  TClassRegistration(const TClassRegistration&) = delete;
  TClassRegistration& operator=(const TClassRegistration&) = delete;

 private:
  const TClassInfo* FClass;
};

// --- describing a class ----------------------------------------------------

namespace kv_detail {

template <class T>
struct IsTSet : std::false_type {};
template <class E>
struct IsTSet<TSet<E>> : std::true_type {
  using Element = E;
};
template <class T>
struct IsTEvent : std::false_type {};
template <class S>
struct IsTEvent<TEvent<S>> : std::true_type {};

template <class G>
struct GetterTraits;
template <class R, class K>
struct GetterTraits<R (K::*)() const> {
  using Value = std::remove_cv_t<std::remove_reference_t<R>>;
};

Variant PointerToVariant(const void* P);
[[noreturn]] void RaisePropertyValueError(const std::string& Prop, const std::string& Why);
std::int64_t VariantToOrdinal(const TTypeInfo* Type, const Variant& V, const std::string& Prop);
std::uint64_t VariantToSetBits(const TTypeInfo* Type, const Variant& V, const std::string& Prop);
TObject* CheckObjectClass(TObject* Value, const TClassInfo* (*Cls)(), const std::string& Prop);

template <class T>
const TTypeInfo* TypeInfoFor() {
  if constexpr (std::is_same_v<T, bool>) {
    return BooleanTypeInfo();
  } else if constexpr (std::is_enum_v<T>) {
    return TypeInfoOf(static_cast<T*>(nullptr));
  } else if constexpr (std::is_integral_v<T>) {
    return sizeof(T) > 4 ? Int64TypeInfo() : IntegerTypeInfo();
  } else if constexpr (std::is_floating_point_v<T>) {
    return FloatTypeInfo();
  } else if constexpr (std::is_same_v<T, std::string>) {
    return StringTypeInfo();
  } else if constexpr (std::is_same_v<T, Variant>) {
    return VariantTypeInfo();
  } else if constexpr (IsTSet<T>::value) {
    return TypeInfoOf(static_cast<T*>(nullptr));
  } else if constexpr (IsTEvent<T>::value) {
    return MethodTypeInfo(typeid(typename T::TSignature).name());
  } else if constexpr (std::is_pointer_v<T>) {
    return ClassTypeInfo(&std::remove_cv_t<std::remove_pointer_t<T>>::StaticClassInfo);
  } else {
    static_assert(sizeof(T) == 0, "unsupported published property type");
  }
}

template <class T>
Variant ToVariant(const T& V) {
  if constexpr (std::is_same_v<T, bool>) {
    return Variant(V);
  } else if constexpr (std::is_enum_v<T>) {
    return Variant(static_cast<std::int64_t>(V));
  } else if constexpr (std::is_integral_v<T>) {
    if constexpr (sizeof(T) > 4 || std::is_same_v<T, std::uint32_t>)
      return Variant(static_cast<std::int64_t>(V));
    else
      return Variant(static_cast<int>(V));
  } else if constexpr (std::is_floating_point_v<T>) {
    return Variant(static_cast<double>(V));
  } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, Variant>) {
    return Variant(V);
  } else if constexpr (IsTSet<T>::value) {
    return Variant(static_cast<std::int64_t>(V.Bits()));
  } else {
    static_assert(sizeof(T) == 0, "not a value property");
  }
}

template <class T>
T FromVariant(const TTypeInfo* Type, const Variant& V, const std::string& Prop) {
  try {
    if constexpr (std::is_same_v<T, bool>) {
      return V.AsBoolean();
    } else if constexpr (std::is_enum_v<T>) {
      return static_cast<T>(VariantToOrdinal(Type, V, Prop));
    } else if constexpr (std::is_integral_v<T>) {
      return static_cast<T>(V.AsInt64());
    } else if constexpr (std::is_floating_point_v<T>) {
      return static_cast<T>(V.AsDouble());
    } else if constexpr (std::is_same_v<T, std::string>) {
      return V.AsString();
    } else if constexpr (std::is_same_v<T, Variant>) {
      return V;
    } else if constexpr (IsTSet<T>::value) {
      return T::FromBits(VariantToSetBits(Type, V, Prop));
    } else {
      static_assert(sizeof(T) == 0, "not a value property");
    }
  } catch (const std::exception& e) {
    RaisePropertyValueError(Prop, e.what());
  }
}

}  // namespace kv_detail

template <class C>
class TClassBuilder {
 public:
  explicit TClassBuilder(TClassInfo& Info) : FInfo(Info) {}

  // A property with a getter and a setter (null for read-only). Getter and
  // setter may be members of an ancestor of C.
  template <class G, class S>
  TClassBuilder& Prop(const char* Name, G Getter, S Setter) {
    using T = typename kv_detail::GetterTraits<G>::Value;
    TPropInfo p;
    p.Name = Name;
    p.Type = kv_detail::TypeInfoFor<T>();
    if constexpr (kv_detail::IsTEvent<T>::value) {
      p.GetMethod = [Getter](const TObject* o) {
        return (static_cast<const C*>(o)->*Getter)().Method();
      };
      if constexpr (!std::is_null_pointer_v<S>)
        p.SetMethod = [Setter](TObject* o, TMethod m) {
          (static_cast<C*>(o)->*Setter)(T::FromMethod(m));
        };
    } else if constexpr (std::is_pointer_v<T>) {
      p.GetObject = [Getter](const TObject* o) -> TObject* {
        return const_cast<std::remove_cv_t<std::remove_pointer_t<T>>*>(
            (static_cast<const C*>(o)->*Getter)());
      };
      p.Get = [Getter](const TObject* o) {
        return kv_detail::PointerToVariant((static_cast<const C*>(o)->*Getter)());
      };
      if constexpr (!std::is_null_pointer_v<S>) {
        auto cls = &std::remove_cv_t<std::remove_pointer_t<T>>::StaticClassInfo;
        std::string prop = Name;
        p.SetObject = [Setter, cls, prop](TObject* o, TObject* v) {
          (static_cast<C*>(o)->*Setter)(static_cast<T>(kv_detail::CheckObjectClass(v, cls, prop)));
        };
      }
    } else {
      p.Get = [Getter](const TObject* o) {
        return kv_detail::ToVariant<T>((static_cast<const C*>(o)->*Getter)());
      };
      if constexpr (!std::is_null_pointer_v<S>) {
        const TTypeInfo* type = p.Type;
        std::string prop = Name;
        p.Set = [Setter, type, prop](TObject* o, const Variant& v) {
          (static_cast<C*>(o)->*Setter)(kv_detail::FromVariant<T>(type, v, prop));
        };
      }
    }
    FInfo.AddProp(std::move(p));
    return *this;
  }

  // A published method, bindable by name to events of its signature.
  template <auto M>
  TClassBuilder& Method(const char* Name) {
    using Traits = kv_detail::MemberFn<decltype(M)>;
    using Sig = typename Traits::Sig;
    using E = TEvent<Sig>;
    TMethodInfo m;
    m.Name = Name;
    m.Signature = typeid(Sig).name();
    m.Code = reinterpret_cast<void*>(&E::template Thunk<M>);
    m.Adjust = [](TObject* o) -> void* {
      using K = std::remove_cv_t<typename Traits::Class>;
      return static_cast<void*>(static_cast<K*>(static_cast<C*>(o)));
    };
    FInfo.AddMethod(std::move(m));
    return *this;
  }

  // A published component field (a pointer member of C to a component class).
  template <class F, class K>
  TClassBuilder& Field(const char* Name, F* K::*AField) {
    TFieldInfo f;
    f.Name = Name;
    f.Type = &F::StaticClassInfo;
    f.Set = [AField](TObject* o, TComponent* c) -> bool {
      if (c == nullptr) {
        static_cast<C*>(o)->*AField = nullptr;
        return true;
      }
      F* typed = dynamic_cast<F*>(c);
      if (typed == nullptr) return false;
      static_cast<C*>(o)->*AField = typed;
      return true;
    };
    f.Get = [AField](const TObject* o) -> TComponent* { return static_cast<const C*>(o)->*AField; };
    FInfo.AddField(std::move(f));
    return *this;
  }

  // Builds the description of C once (from C::StaticClassInfo).
  static std::unique_ptr<const TClassInfo> Make(const char* Name) {
    const TClassInfo* parent = nullptr;
    if constexpr (!std::is_same_v<C, TObject>) parent = C::inherited::StaticClassInfo();
    auto info = std::make_unique<TClassInfo>(Name, parent);
    TClassBuilder<C> b(*info);
    if constexpr (std::is_base_of_v<TComponent, C> && !std::is_abstract_v<C> &&
                  std::is_constructible_v<C, TComponent*>) {
      info->SetFactory([](TComponent* owner) -> TComponent* { return new C(owner); });
    }
    C::DescribeClass(b);
    return info;
  }

 private:
  TClassInfo& FInfo;
};

// Defines the class description of Name (declared by KV_CLASS), registers the
// class while its library is loaded, and opens the body of DescribeClass.
#define KV_IMPLEMENT_CLASS(Name)                                                   \
  const TClassInfo* Name::StaticClassInfo() {                                      \
    static const std::unique_ptr<const TClassInfo> info = TClassBuilder<Name>::Make(#Name); \
    return info.get();                                                             \
  }                                                                                \
  static const TClassRegistration kvClassRegistration_##Name(Name::StaticClassInfo()); \
  void Name::DescribeClass([[maybe_unused]] TClassBuilder<Name>& b)
