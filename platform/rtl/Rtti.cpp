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

std::unique_ptr<TTypeInfo> newType(TTypeKind kind, std::string name) {
  auto t = std::make_unique<TTypeInfo>();
  t->Kind = kind;
  t->Name = std::move(name);
  return t;
}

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

const TPropInfo& needProp(const TObject* obj, std::string_view name) {
  const TPropInfo* p = GetPropInfo(obj, name);
  if (p == nullptr) raiseUnknownProp(obj, name);
  return *p;
}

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

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

// --- TTypeInfo -------------------------------------------------------------

bool TTypeInfo::IdentToValue(std::string_view ident, std::int64_t& value) const {
  for (const auto& [name, v] : Idents)
    if (SameText(name, ident)) {
      value = v;
      return true;
    }
  return false;
}

bool TTypeInfo::ValueToIdent(std::int64_t value, std::string& ident) const {
  for (const auto& [name, v] : Idents)
    if (v == value) {
      ident = name;
      return true;
    }
  return false;
}

std::unique_ptr<const TTypeInfo> MakeEnumTypeInfo(std::string name,
                                                  std::initializer_list<const char*> idents) {
  auto t = newType(tkEnumeration, std::move(name));
  std::int64_t i = 0;
  for (const char* id : idents) t->Idents.emplace_back(id, i++);
  return t;
}

std::unique_ptr<const TTypeInfo> MakeIntIdentTypeInfo(
    std::string name, std::initializer_list<std::pair<const char*, std::int64_t>> idents) {
  auto t = newType(tkInteger, std::move(name));
  for (const auto& [id, v] : idents) t->Idents.emplace_back(id, v);
  return t;
}

std::unique_ptr<const TTypeInfo> MakeSetTypeInfo(std::string name, const TTypeInfo* elementType) {
  auto t = newType(tkSet, std::move(name));
  t->ElementType = elementType;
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
  auto& slot = types[classGetter];
  if (!slot) {
    slot = newType(tkClass, "class");  // the name would need the class, which may be under construction
    slot->ClassGetter = classGetter;
  }
  return slot.get();
}

const TTypeInfo* MethodTypeInfo(const char* signature) {
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<TTypeInfo>> types;
  std::lock_guard<std::mutex> g(lock);
  auto& slot = types[signature];
  if (!slot) {
    slot = newType(tkMethod, "TMethod");
    slot->Signature = signature;
  }
  return slot.get();
}

// --- TClassInfo ------------------------------------------------------------

TClassInfo::TClassInfo(std::string name, const TClassInfo* parent)
    : FName(std::move(name)), FParent(parent) {}

bool TClassInfo::InheritsFrom(const TClassInfo* other) const {
  for (const TClassInfo* c = this; c != nullptr; c = c->FParent)
    if (c == other) return true;
  return false;
}

TComponent* TClassInfo::Create(TComponent* owner) const {
  if (FFactory == nullptr) return nullptr;
  std::unique_ptr<TComponent> c(FFactory(owner));
  c->AfterConstruction();
  return c.release();
}

const TPropInfo* TClassInfo::FindProp(std::string_view name) const {
  for (const TClassInfo* c = this; c != nullptr; c = c->FParent)
    for (const TPropInfo& p : c->FProps)
      if (SameText(p.Name, name)) return &p;
  return nullptr;
}

const TMethodInfo* TClassInfo::FindMethod(std::string_view name) const {
  for (const TClassInfo* c = this; c != nullptr; c = c->FParent)
    for (const TMethodInfo& m : c->FMethods)
      if (SameText(m.Name, name)) return &m;
  return nullptr;
}

const TMethodInfo* TClassInfo::FindMethodByCode(void* code) const {
  for (const TClassInfo* c = this; c != nullptr; c = c->FParent)
    for (const TMethodInfo& m : c->FMethods)
      if (m.Code == code) return &m;
  return nullptr;
}

const TFieldInfo* TClassInfo::FindField(std::string_view name) const {
  for (const TClassInfo* c = this; c != nullptr; c = c->FParent)
    for (const TFieldInfo& f : c->FFields)
      if (SameText(f.Name, name)) return &f;
  return nullptr;
}

std::vector<const TPropInfo*> TClassInfo::AllProps() const {
  std::vector<const TClassInfo*> chain;
  for (const TClassInfo* c = this; c != nullptr; c = c->FParent) chain.push_back(c);
  std::vector<const TPropInfo*> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const TPropInfo& p : (*it)->FProps) {
      // A descendant that publishes a property again replaces the ancestor's entry.
      auto same = std::find_if(out.begin(), out.end(),
                               [&](const TPropInfo* q) { return SameText(q->Name, p.Name); });
      if (same != out.end())
        *same = &p;
      else
        out.push_back(&p);
    }
  return out;
}

void TClassInfo::AddProp(TPropInfo p) { FProps.push_back(std::move(p)); }
void TClassInfo::AddMethod(TMethodInfo m) { FMethods.push_back(std::move(m)); }
void TClassInfo::AddField(TFieldInfo f) { FFields.push_back(std::move(f)); }

// --- helpers used by TClassBuilder -----------------------------------------

namespace kv_detail {

Variant PointerToVariant(const void* p) {
  return Variant(static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(p)));
}

void RaisePropertyValueError(const std::string& prop, const std::string& why) {
  throw EPropertyError("Invalid value for property " + prop + ": " + why);
}

std::int64_t VariantToOrdinal(const TTypeInfo* type, const Variant& v, const std::string& prop) {
  if (v.IsString()) {
    std::string ident = Trim(v.AsString());
    std::int64_t value = 0;
    if (type != nullptr && type->IdentToValue(ident, value)) return value;
    if (type != nullptr && type->Kind == tkEnumeration)
      RaisePropertyValueError(prop, "'" + ident + "' is not a value of " + type->Name);
    return v.AsInt64();  // a number written as text
  }
  std::int64_t value = v.AsInt64();
  if (type != nullptr && type->Kind == tkEnumeration &&
      (value < 0 || value >= static_cast<std::int64_t>(type->Idents.size())))
    RaisePropertyValueError(prop, std::to_string(value) + " is out of range for " + type->Name);
  return value;
}

std::uint64_t VariantToSetBits(const TTypeInfo* type, const Variant& v, const std::string& prop) {
  if (!v.IsString()) return static_cast<std::uint64_t>(v.AsInt64());
  std::string text = Trim(v.AsString());
  if (text.size() < 2 || text.front() != '[' || text.back() != ']')
    RaisePropertyValueError(prop, "'" + text + "' is not a set");
  std::uint64_t bits = 0;
  std::string inner = text.substr(1, text.size() - 2);
  std::size_t start = 0;
  while (start <= inner.size()) {
    std::size_t comma = inner.find(',', start);
    if (comma == std::string::npos) comma = inner.size();
    std::string ident = Trim(std::string_view(inner).substr(start, comma - start));
    if (!ident.empty()) {
      std::int64_t value = 0;
      const TTypeInfo* el = type ? type->ElementType : nullptr;
      if (el == nullptr || !el->IdentToValue(ident, value) || value < 0 || value > 63)
        RaisePropertyValueError(prop, "'" + ident + "' is not an element of " +
                                          (type ? type->Name : std::string("the set")));
      bits |= std::uint64_t(1) << value;
    }
    start = comma + 1;
  }
  return bits;
}

TObject* CheckObjectClass(TObject* value, const TClassInfo* (*cls)(), const std::string& prop) {
  if (value != nullptr && cls != nullptr && !value->InheritsFrom(cls()))
    RaisePropertyValueError(prop, value->ClassName() + " is not a " + cls()->Name());
  return value;
}

}  // namespace kv_detail

// --- property access by name -------------------------------------------------

bool IsPublishedProp(const TObject* obj, std::string_view name) {
  return GetPropInfo(obj, name) != nullptr;
}

const TPropInfo* GetPropInfo(const TObject* obj, std::string_view name) {
  if (obj == nullptr) return nullptr;
  return obj->ClassInfo()->FindProp(name);
}

Variant GetPropValue(const TObject* obj, std::string_view name, bool preferStrings) {
  const TPropInfo& p = needProp(obj, name);
  if (p.Type->Kind == tkMethod)
    throw EPropertyError("Property " + p.Name + " is an event and has no value");
  Variant v = p.Get ? p.Get(obj) : Variant();
  if (!preferStrings) return v;
  if (p.Type->Kind == tkEnumeration && p.Type != BooleanTypeInfo()) {
    std::string ident;
    if (p.Type->ValueToIdent(v.AsInt64(), ident)) return Variant(ident);
  } else if (p.Type->Kind == tkSet) {
    return Variant(setToString(p.Type, static_cast<std::uint64_t>(v.AsInt64())));
  }
  return v;
}

void SetPropValue(TObject* obj, std::string_view name, const Variant& value) {
  const TPropInfo& p = needProp(obj, name);
  if (p.Type->Kind == tkClass) {
    if (!p.SetObject) throw EPropertyError("Property " + p.Name + " is read-only");
    if (value.IsNull() || value.IsEmpty() || (value.IsNumeric() && value.AsInt64() == 0)) {
      p.SetObject(obj, nullptr);
      return;
    }
    throw EPropertyError("Property " + p.Name + " takes an object (use SetObjectProp)");
  }
  if (p.Type->Kind == tkMethod) throw EPropertyError("Property " + p.Name + " is an event");
  if (!p.Set) throw EPropertyError("Property " + p.Name + " is read-only");
  p.Set(obj, value);
}

TObject* GetObjectProp(const TObject* obj, std::string_view name) {
  const TPropInfo& p = needProp(obj, name);
  if (p.Type->Kind != tkClass) throw EPropertyError("Property " + p.Name + " is not an object");
  return p.GetObject(obj);
}

void SetObjectProp(TObject* obj, std::string_view name, TObject* value) {
  const TPropInfo& p = needProp(obj, name);
  if (p.Type->Kind != tkClass) throw EPropertyError("Property " + p.Name + " is not an object");
  if (!p.SetObject) throw EPropertyError("Property " + p.Name + " is read-only");
  p.SetObject(obj, value);
}

TMethod GetMethodProp(const TObject* obj, std::string_view name) {
  const TPropInfo& p = needProp(obj, name);
  if (p.Type->Kind != tkMethod) throw EPropertyError("Property " + p.Name + " is not an event");
  return p.GetMethod(obj);
}

void SetMethodProp(TObject* obj, std::string_view name, TMethod value) {
  const TPropInfo& p = needProp(obj, name);
  if (p.Type->Kind != tkMethod) throw EPropertyError("Property " + p.Name + " is not an event");
  if (!p.SetMethod) throw EPropertyError("Property " + p.Name + " is read-only");
  p.SetMethod(obj, value);
}

void BindEventByName(TObject* target, std::string_view propName, TObject* root,
                     std::string_view methodName) {
  const TPropInfo& p = needProp(target, propName);
  if (p.Type->Kind != tkMethod) throw EPropertyError("Property " + p.Name + " is not an event");
  if (!p.SetMethod) throw EPropertyError("Property " + p.Name + " is read-only");
  const TMethodInfo* m = root ? root->ClassInfo()->FindMethod(methodName) : nullptr;
  if (m == nullptr)
    throw EPropertyError("Method " + std::string(methodName) + " does not exist in " +
                         (root ? root->ClassName() : std::string("nil")));
  if (m->Signature != p.Type->Signature)
    throw EPropertyError("Method " + m->Name + " does not fit event " + p.Name);
  p.SetMethod(target, TMethod{m->Code, m->Adjust(root)});
}

std::string MethodName(const TObject* root, void* code) {
  if (root == nullptr || code == nullptr) return {};
  const TMethodInfo* m = root->ClassInfo()->FindMethodByCode(code);
  return m ? m->Name : std::string();
}

TObject* ResolvePropPath(TObject* obj, std::string_view path, std::string& lastName) {
  std::string_view rest = path;
  for (;;) {
    std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos) {
      lastName = std::string(rest);
      return obj;
    }
    std::string_view part = rest.substr(0, dot);
    TObject* next = GetObjectProp(obj, part);
    if (next == nullptr)
      throw EPropertyError("Property " + std::string(part) + " of " + obj->ClassName() + " is nil");
    obj = next;
    rest = rest.substr(dot + 1);
  }
}

// --- class registry ----------------------------------------------------------

void RegisterClass(const TClassInfo* cls) {
  if (cls == nullptr) return;
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.Lock);
  r.Classes.push_back(cls);
}

void UnRegisterClass(const TClassInfo* cls) {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.Lock);
  auto it = std::find(r.Classes.rbegin(), r.Classes.rend(), cls);
  if (it != r.Classes.rend()) r.Classes.erase(std::next(it).base());
}

const TClassInfo* GetClass(std::string_view name) {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.Lock);
  for (auto it = r.Classes.rbegin(); it != r.Classes.rend(); ++it)
    if (SameText((*it)->Name(), name)) return *it;
  return nullptr;
}

const TClassInfo* FindClass(std::string_view name) {
  const TClassInfo* c = GetClass(name);
  if (c == nullptr) throw EClassNotFound("Class " + std::string(name) + " not found");
  return c;
}
