// Class descriptions, published-property access by name and the class
// registry.
#include "platform/rtl/Rtti.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/rtl/Component.h"

namespace {

// Builds the type descriptions, searches class descriptions, and uses both to read, write and bind
// properties of live objects by name. An access by name goes from the object to its ClassInfo, up
// the parent chain to a TPropInfo, and then through the accessor functions stored there; the
// type's Kind decides which of them apply. Shared type descriptions and the class registry live in
// function statics behind mutexes, whereas class descriptions carry no lock and are filled while a
// class describes itself, before others read them.
std::unique_ptr<TTypeInfo> newType(TTypeKind kind, std::string name) {
  auto t = std::make_unique<TTypeInfo>();
  t->Kind = kind;
  t->Name = std::move(name);
  return t;
}

// The name alone is the key, so kind counts only on the first call for that name. Later calls
// return the same pointer, which lets GetPropValue recognise Boolean by comparing addresses.
const TTypeInfo* simpleType(TTypeKind kind, const char* name) {
  // One per kind for the whole process (this library is loaded once).
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<TTypeInfo>> types;
  std::lock_guard<std::mutex> g(lock);
  auto& slot = types[name];
  if (!slot) {
    slot = newType(kind, name);
    if (kind == tkEnumeration) slot->Idents = {{"False", 0}, {"True", 1}};
  }
  return slot.get();
}

[[noreturn]] void raiseUnknownProp(const TObject* obj, std::string_view name) {
  throw EPropertyError("Property " + std::string(name) + " does not exist in " +
                       (obj ? obj->ClassName() : std::string("nil")));
}

// A null object ends in the exception too, because GetPropInfo answers null for it; the message
// then says "nil". Callers may therefore use obj freely after this returns.
const TPropInfo& needProp(const TObject* obj, std::string_view name) {
  const TPropInfo* p = GetPropInfo(obj, name);
  if (p == nullptr) raiseUnknownProp(obj, name);
  return *p;
}

// With elements a, b, c at 0, 1, 2, bits 5 gives "[a,c]" and bits 0 gives "[]". A bit without an
// identifier is written as its number, so bits 9 gives "[a,3]".
std::string setToString(const TTypeInfo* type, std::uint64_t bits) {
  std::string out = "[";
  const TTypeInfo* el = type->ElementType;
  bool first = true;
  for (int i = 0; i < 64; ++i) {
    if (!(bits & (std::uint64_t(1) << i))) continue;
    std::string ident;
    if (el == nullptr || !el->ValueToIdent(i, ident)) ident = std::to_string(i);
    if (!first) out += ",";
    out += ident;
    first = false;
  }
  return out + "]";
}

struct Registry {
  std::mutex Lock;
  std::vector<const TClassInfo*> Classes;  // later registrations win
};

// Built on first use, because the registration statics of different .cpp files run in no fixed
// order and any of them may be the first to need it.
Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

// --- TTypeInfo -------------------------------------------------------------

bool TTypeInfo::IdentToValue(std::string_view Ident, std::int64_t& Value) const {
  // The first match wins, and Value is left untouched when nothing matches.
  for (const auto& [name, v] : Idents)
    if (SameText(name, Ident)) {
      Value = v;
      return true;
    }
  return false;
}

bool TTypeInfo::ValueToIdent(std::int64_t Value, std::string& Ident) const {
  // If several identifiers share a value, the one listed first is returned.
  for (const auto& [name, v] : Idents)
    if (v == Value) {
      Ident = name;
      return true;
    }
  return false;
}

std::unique_ptr<const TTypeInfo> MakeEnumTypeInfo(std::string Name,
                                                  std::initializer_list<const char*> Idents) {
  auto t = newType(tkEnumeration, std::move(Name));
  std::int64_t i = 0;
  // Ordinals follow the order of the list from 0, so three identifiers get 0, 1 and 2. The range
  // check in VariantToOrdinal relies on this numbering having no gaps.
  for (const char* id : Idents) t->Idents.emplace_back(id, i++);
  return t;
}

std::unique_ptr<const TTypeInfo> MakeIntIdentTypeInfo(
    std::string Name, std::initializer_list<std::pair<const char*, std::int64_t>> Idents) {
  auto t = newType(tkInteger, std::move(Name));
  for (const auto& [id, v] : Idents) t->Idents.emplace_back(id, v);
  return t;
}

std::unique_ptr<const TTypeInfo> MakeSetTypeInfo(std::string Name, const TTypeInfo* ElementType) {
  auto t = newType(tkSet, std::move(Name));
  // Only the pointer is kept, so the element type must live at least as long as the set type.
  t->ElementType = ElementType;
  return t;
}

const TTypeInfo* BooleanTypeInfo() { return simpleType(tkEnumeration, "Boolean"); }
const TTypeInfo* IntegerTypeInfo() { return simpleType(tkInteger, "Integer"); }
const TTypeInfo* Int64TypeInfo() { return simpleType(tkInt64, "Int64"); }
const TTypeInfo* FloatTypeInfo() { return simpleType(tkFloat, "Double"); }
const TTypeInfo* StringTypeInfo() { return simpleType(tkString, "string"); }
const TTypeInfo* VariantTypeInfo() { return simpleType(tkVariant, "Variant"); }

const TTypeInfo* ClassTypeInfo(const TClassInfo* (*classGetter)()) {
  static std::mutex lock;
  static std::map<const TClassInfo* (*)(), std::unique_ptr<TTypeInfo>> types;
  std::lock_guard<std::mutex> g(lock);
  // The getter's address is the key and the getter is not called here. Calling it while that class
  // is still describing itself would re-enter the initialisation of the static in its
  // StaticClassInfo.
  auto& slot = types[classGetter];
  if (!slot) {
    slot = newType(tkClass, "class");  // the name would need the class, which may be under construction
    slot->ClassGetter = classGetter;
  }
  return slot.get();
}

const TTypeInfo* MethodTypeInfo(const char* Signature) {
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<TTypeInfo>> types;
  std::lock_guard<std::mutex> g(lock);
  auto& slot = types[Signature];
  if (!slot) {
    slot = newType(tkMethod, "TMethod");
    slot->Signature = Signature;
  }
  return slot.get();
}

// --- TClassInfo ------------------------------------------------------------

TClassInfo::TClassInfo(std::string AName, const TClassInfo* AParent)
    : FName(std::move(AName)), FParent(AParent) {}

bool TClassInfo::InheritsFrom(const TClassInfo* Other) const {
  // The walk starts at this class, so a class inherits from itself. Descriptions are compared by
  // address, not by name, and a null Other gives false.
  for (const TClassInfo* c = this; c != nullptr; c = c->FParent)
    if (c == Other) return true;
  return false;
}

TComponent* TClassInfo::Create(TComponent* Owner) const {
  if (FFactory == nullptr) return nullptr;
  // Holds the component so that it is deleted if AfterConstruction throws; on success release()
  // hands it to the caller.
  std::unique_ptr<TComponent> c(FFactory(Owner));
  c->AfterConstruction();
  return c.release();
}

const TPropInfo* TClassInfo::FindProp(std::string_view AName) const {
  // The nearest class is searched first, so a property published again by a descendant hides the
  // ancestor's entry.
  for (const TClassInfo* c = this; c != nullptr; c = c->FParent)
    for (const TPropInfo& p : c->FProps)
      if (SameText(p.Name, AName)) return &p;
  return nullptr;
}

const TMethodInfo* TClassInfo::FindMethod(std::string_view AName) const {
  for (const TClassInfo* c = this; c != nullptr; c = c->FParent)
    for (const TMethodInfo& m : c->FMethods)
      if (SameText(m.Name, AName)) return &m;
  return nullptr;
}

const TMethodInfo* TClassInfo::FindMethodByCode(void* Code) const {
  for (const TClassInfo* c = this; c != nullptr; c = c->FParent)
    for (const TMethodInfo& m : c->FMethods)
      if (m.Code == Code) return &m;
  return nullptr;
}

const TFieldInfo* TClassInfo::FindField(std::string_view AName) const {
  for (const TClassInfo* c = this; c != nullptr; c = c->FParent)
    for (const TFieldInfo& f : c->FFields)
      if (SameText(f.Name, AName)) return &f;
  return nullptr;
}

// The chain is collected from this class upwards and then walked backwards to put the root first.
// The result points into the FProps vectors, so adding a property to one of these classes
// afterwards can invalidate it.
std::vector<const TPropInfo*> TClassInfo::AllProps() const {
  std::vector<const TClassInfo*> chain;
  for (const TClassInfo* c = this; c != nullptr; c = c->FParent) chain.push_back(c);
  std::vector<const TPropInfo*> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const TPropInfo& p : (*it)->FProps) {
      // A descendant that publishes a property again replaces the ancestor's entry.
      auto same = std::find_if(out.begin(), out.end(),
                               [&](const TPropInfo* q) { return SameText(q->Name, p.Name); });
      // The replacement keeps the ancestor's position: if the parent publishes A, B and the child
      // A, C, the result is the child's A, then B, then C.
      if (same != out.end())
        *same = &p;
      else
        out.push_back(&p);
    }
  return out;
}

void TClassInfo::AddProp(TPropInfo P) { FProps.push_back(std::move(P)); }
void TClassInfo::AddMethod(TMethodInfo M) { FMethods.push_back(std::move(M)); }
void TClassInfo::AddField(TFieldInfo F) { FFields.push_back(std::move(F)); }

// --- helpers used by TClassBuilder -----------------------------------------

namespace kv_detail {

// A null pointer becomes 0, the one number that SetPropValue accepts for an object property.
Variant PointerToVariant(const void* P) {
  return Variant(static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(P)));
}

void RaisePropertyValueError(const std::string& Prop, const std::string& Why) {
  throw EPropertyError("Invalid value for property " + Prop + ": " + Why);
}

std::int64_t VariantToOrdinal(const TTypeInfo* Type, const Variant& V, const std::string& Prop) {
  if (V.IsString()) {
    std::string ident = Trim(V.AsString());
    // Identifiers are tried before numbers. For an enumeration, text must be an identifier, so the
    // text "1" is refused where the number 1 is accepted.
    std::int64_t value = 0;
    if (Type != nullptr && Type->IdentToValue(ident, value)) return value;
    if (Type != nullptr && Type->Kind == tkEnumeration)
      RaisePropertyValueError(Prop, "'" + ident + "' is not a value of " + Type->Name);
    return V.AsInt64();  // a number written as text
  }
  std::int64_t value = V.AsInt64();
  // With three identifiers, 0 to 2 pass. Types of another kind have no range to check against, so
  // their value goes through as it is.
  if (Type != nullptr && Type->Kind == tkEnumeration &&
      (value < 0 || value >= static_cast<std::int64_t>(Type->Idents.size())))
    RaisePropertyValueError(Prop, std::to_string(value) + " is out of range for " + Type->Name);
  return value;
}

std::uint64_t VariantToSetBits(const TTypeInfo* Type, const Variant& V, const std::string& Prop) {
  // A number is taken as the mask itself and is not compared with the element type.
  if (!V.IsString()) return static_cast<std::uint64_t>(V.AsInt64());
  std::string text = Trim(V.AsString());
  if (text.size() < 2 || text.front() != '[' || text.back() != ']')
    RaisePropertyValueError(Prop, "'" + text + "' is not a set");
  std::uint64_t bits = 0;
  std::string inner = text.substr(1, text.size() - 2);
  std::size_t start = 0;
  // For "[akTop, akRight]" the inner text has 14 characters: the first round ends at the comma at
  // 5, the second takes " akRight" from 6 and trims it, and start becomes 15, which ends the loop.
  // "[]" makes one round with an empty part, which is skipped, and gives 0.
  while (start <= inner.size()) {
    std::size_t comma = inner.find(',', start);
    if (comma == std::string::npos) comma = inner.size();
    std::string ident = Trim(std::string_view(inner).substr(start, comma - start));
    if (!ident.empty()) {
      std::int64_t value = 0;
      const TTypeInfo* el = Type ? Type->ElementType : nullptr;
      // The mask has 64 bits, and shifting by a negative count or by more than 63 is undefined, so
      // such values are refused even when the identifier is known.
      if (el == nullptr || !el->IdentToValue(ident, value) || value < 0 || value > 63)
        RaisePropertyValueError(Prop, "'" + ident + "' is not an element of " +
                                          (Type ? Type->Name : std::string("the set")));
      bits |= std::uint64_t(1) << value;
    }
    start = comma + 1;
  }
  return bits;
}

TObject* CheckObjectClass(TObject* Value, const TClassInfo* (*cls)(), const std::string& Prop) {
  // The setter made by TClassBuilder::Prop casts the result down with static_cast, so an object of
  // another class has to be stopped here. Null passes, since it clears the property.
  if (Value != nullptr && cls != nullptr && !Value->InheritsFrom(cls()))
    RaisePropertyValueError(Prop, Value->ClassName() + " is not a " + cls()->Name());
  return Value;
}

}  // namespace kv_detail

// --- property access by name -------------------------------------------------

bool IsPublishedProp(const TObject* Obj, std::string_view Name) {
  return GetPropInfo(Obj, Name) != nullptr;
}

const TPropInfo* GetPropInfo(const TObject* Obj, std::string_view Name) {
  if (Obj == nullptr) return nullptr;
  return Obj->ClassInfo()->FindProp(Name);
}

Variant GetPropValue(const TObject* Obj, std::string_view Name, bool PreferStrings) {
  const TPropInfo& p = needProp(Obj, Name);
  if (p.Type->Kind == tkMethod)
    throw EPropertyError("Property " + p.Name + " is an event and has no value");
  Variant v = p.Get ? p.Get(Obj) : Variant();
  if (!PreferStrings) return v;
  // Boolean is also of kind tkEnumeration but keeps its own Variant value instead of becoming
  // "True" or "False". An ordinal without an identifier falls through and is returned as a number.
  if (p.Type->Kind == tkEnumeration && p.Type != BooleanTypeInfo()) {
    std::string ident;
    if (p.Type->ValueToIdent(v.AsInt64(), ident)) return Variant(ident);
  } else if (p.Type->Kind == tkSet) {
    return Variant(setToString(p.Type, static_cast<std::uint64_t>(v.AsInt64())));
  }
  return v;
}

void SetPropValue(TObject* Obj, std::string_view Name, const Variant& Value) {
  const TPropInfo& p = needProp(Obj, Name);
  // Object properties never fill Set, so they are dealt with before the test of Set below, which
  // would report a writable one as read-only.
  if (p.Type->Kind == tkClass) {
    if (!p.SetObject) throw EPropertyError("Property " + p.Name + " is read-only");
    if (Value.IsNull() || Value.IsEmpty() || (Value.IsNumeric() && Value.AsInt64() == 0)) {
      p.SetObject(Obj, nullptr);
      return;
    }
    throw EPropertyError("Property " + p.Name + " takes an object (use SetObjectProp)");
  }
  if (p.Type->Kind == tkMethod) throw EPropertyError("Property " + p.Name + " is an event");
  if (!p.Set) throw EPropertyError("Property " + p.Name + " is read-only");
  p.Set(Obj, Value);
}

TObject* GetObjectProp(const TObject* Obj, std::string_view Name) {
  const TPropInfo& p = needProp(Obj, Name);
  if (p.Type->Kind != tkClass) throw EPropertyError("Property " + p.Name + " is not an object");
  return p.GetObject(Obj);
}

void SetObjectProp(TObject* Obj, std::string_view Name, TObject* Value) {
  const TPropInfo& p = needProp(Obj, Name);
  if (p.Type->Kind != tkClass) throw EPropertyError("Property " + p.Name + " is not an object");
  if (!p.SetObject) throw EPropertyError("Property " + p.Name + " is read-only");
  p.SetObject(Obj, Value);
}

TMethod GetMethodProp(const TObject* Obj, std::string_view Name) {
  const TPropInfo& p = needProp(Obj, Name);
  if (p.Type->Kind != tkMethod) throw EPropertyError("Property " + p.Name + " is not an event");
  return p.GetMethod(Obj);
}

void SetMethodProp(TObject* Obj, std::string_view Name, TMethod Value) {
  const TPropInfo& p = needProp(Obj, Name);
  if (p.Type->Kind != tkMethod) throw EPropertyError("Property " + p.Name + " is not an event");
  if (!p.SetMethod) throw EPropertyError("Property " + p.Name + " is read-only");
  p.SetMethod(Obj, Value);
}

void BindEventByName(TObject* Target, std::string_view PropName, TObject* Root,
                     std::string_view MethodName) {
  const TPropInfo& p = needProp(Target, PropName);
  if (p.Type->Kind != tkMethod) throw EPropertyError("Property " + p.Name + " is not an event");
  if (!p.SetMethod) throw EPropertyError("Property " + p.Name + " is read-only");
  const TMethodInfo* m = Root ? Root->ClassInfo()->FindMethod(MethodName) : nullptr;
  if (m == nullptr)
    throw EPropertyError("Method " + std::string(MethodName) + " does not exist in " +
                         (Root ? Root->ClassName() : std::string("nil")));
  // SetMethod turns the raw address back into a thunk of the event's type without a check, so this
  // comparison is what keeps a handler from being called with the wrong arguments. All tests come
  // before the assignment, so a failed binding leaves the old handler in place.
  if (m->Signature != p.Type->Signature)
    throw EPropertyError("Method " + m->Name + " does not fit event " + p.Name);
  // The thunk casts its void pointer straight to the handler's class. Adjust supplies the pointer
  // to exactly that class, which can differ from Root's address under multiple inheritance.
  p.SetMethod(Target, TMethod{m->Code, m->Adjust(Root)});
}

std::string MethodName(const TObject* Root, void* Code) {
  if (Root == nullptr || Code == nullptr) return {};
  // Only the code address is compared, not the object the event is bound to. A handler that is not
  // published gives an empty string.
  const TMethodInfo* m = Root->ClassInfo()->FindMethodByCode(Code);
  return m ? m->Name : std::string();
}

// For "Font.Height" the first round replaces Obj with the object in Font and leaves "Height",
// which has no dot and goes to LastName. The last part is not looked up, so an unknown name there
// shows only when the caller uses it. A path without a dot returns Obj itself, even if it is null.
TObject* ResolvePropPath(TObject* Obj, std::string_view Path, std::string& LastName) {
  std::string_view rest = Path;
  for (;;) {
    std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos) {
      LastName = std::string(rest);
      return Obj;
    }
    std::string_view part = rest.substr(0, dot);
    TObject* next = GetObjectProp(Obj, part);
    if (next == nullptr)
      throw EPropertyError("Property " + std::string(part) + " of " + Obj->ClassName() + " is nil");
    Obj = next;
    rest = rest.substr(dot + 1);
  }
}

// --- class registry ----------------------------------------------------------

void RegisterClass(const TClassInfo* Cls) {
  if (Cls == nullptr) return;
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.Lock);
  // Duplicates are kept: a class registered twice has two entries and must be unregistered twice
  // to disappear.
  r.Classes.push_back(Cls);
}

void UnRegisterClass(const TClassInfo* Cls) {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.Lock);
  auto it = std::find(r.Classes.rbegin(), r.Classes.rend(), Cls);
  // The base of a reverse iterator points one element past the one it refers to; advancing it
  // first makes base() the found element, which erase needs.
  if (it != r.Classes.rend()) r.Classes.erase(std::next(it).base());
}

const TClassInfo* GetClass(std::string_view Name) {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.Lock);
  // The search runs from the latest registration back, so a class hides an earlier one of the same
  // name until it is unregistered.
  for (auto it = r.Classes.rbegin(); it != r.Classes.rend(); ++it)
    if (SameText((*it)->Name(), Name)) return *it;
  return nullptr;
}

const TClassInfo* FindClass(std::string_view Name) {
  const TClassInfo* c = GetClass(Name);
  if (c == nullptr) throw EClassNotFound("Class " + std::string(Name) + " not found");
  return c;
}
