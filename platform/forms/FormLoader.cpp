// Applies parsed form descriptions to components, and finds the embedded
// description of a class.
#include "platform/forms/FormLoader.h"

#include <dlfcn.h>

#include <functional>
#include <typeinfo>
#include <vector>

#include "platform/actions/Action.h"
#include "platform/actions/Menus.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/base/SysUtils.h"
#include "platform/forms/Control.h"
#include "platform/forms/FormsInternal.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/StringList.h"

namespace {

// Turns a parsed form description into live components. A TLoader walks the node tree under one
// root, finding or creating a component per node, setting its properties and then descending into
// its children. References to components are queued as TFixup entries during the walk and resolved
// after it, since a name may belong to a component further down. Then csReading is cleared and
// Loaded is called on what was touched. The lookup functions match embedded resources to a class
// by their header, preferring libraries that hold its code. InitInheritedComponent joins both
// halves, running a fresh TLoader per described class, ancestors first.
struct TFixup {
  TObject* Target = nullptr;
  std::string Prop;
  std::string RefName;
  int Line = 0;
  // The scope the name was written in: inside an inline frame this is the frame, which is searched
  // before the outer root.
  TComponent* LookupRoot = nullptr;
};

// Made for a single Run: FLoaded and FFixups fill up during the walk and are not cleared, so a
// second Run would process the first one's entries again.
class TLoader {
 public:
  // ClassDescription: the description of one of the root's classes, whose
  // named objects must each have a published field of the root's class.
  TLoader(TComponent* root, std::string_view source, bool classDescription)
      : FRoot(root), FSource(source), FClassDescription(classDescription) {}

  void Run(const TFormNode& node) {
    Mark(FRoot);
    if (!node.Name.empty()) NameRoot(node);
    // No child of this description exists yet, so a root property that names one depends on the
    // fixup queue.
    ApplyProperties(FRoot, node.Properties, FRoot);
    for (const TFormNode& child : node.Children) ReadChild(child, FRoot, FRoot);
    ResolveFixups();
    // A separate pass before the first Loaded, so that a Loaded method looking at another
    // component of this load finds csReading gone there too.
    for (TComponent* c : FLoaded) c->SetComponentStateItem(csReading, false);
    for (TComponent* c : FLoaded) c->Loaded();
  }

 private:
  [[noreturn]] void Fail(int line, const std::string& what) const {
    throw EReadError(FSource + "(" + std::to_string(line) + "): " + what);
  }

  // Two inherited blocks may name the same component; the scan keeps it in FLoaded once, so Loaded
  // runs on it once per Run.
  void Mark(TComponent* c) {
    for (TComponent* seen : FLoaded)
      if (seen == c) return;
    c->SetComponentStateItem(csLoading, true);
    c->SetComponentStateItem(csReading, true);
    FLoaded.push_back(c);
  }

  // The root takes the description's name, made unique among its owner's components.
  void NameRoot(const TFormNode& node) {
    std::string name = node.Name;
    if (TComponent* owner = FRoot->Owner()) {
      // With Form1 and Form1_1 taken by others, the rounds test Form1, Form1_1, then Form1_2 and
      // stop there. Finding the root itself also ends the search, so a root that already has the
      // name keeps it.
      for (int i = 1;; ++i) {
        TComponent* other = owner->FindComponent(name);
        if (other == nullptr || other == FRoot) break;
        name = node.Name + "_" + std::to_string(i);
      }
    }
    try {
      FRoot->SetName(name);
    } catch (const Exception& e) {
      Fail(node.Line, e.Message());
    }
  }

  // Handles one node and recurses. parent is where the component is placed, while lookupRoot owns
  // it and is the scope for names; the two differ once a component sits inside another one. An
  // inherited node takes an existing component and leaves its owner, parent and field alone.
  void ReadChild(const TFormNode& node, TComponent* parent, TComponent* lookupRoot) {
    TComponent* comp = nullptr;
    if (node.Kind == fnInherited) {
      comp = lookupRoot->FindComponent(node.Name);
      if (comp == nullptr)
        Fail(node.Line, "Component " + node.Name + " of an inherited block not found in " + lookupRoot->ClassName());
      // An unregistered class name skips the check instead of failing. A registered one has to be
      // the component's class or one of its ancestors.
      const TClassInfo* cls = GetClass(node.ClassName);
      if (cls != nullptr && !comp->InheritsFrom(cls))
        Fail(node.Line, "Component " + node.Name + " is a " + comp->ClassName() + ", not a " + node.ClassName);
      Mark(comp);
    } else {
      const TClassInfo* cls = GetClass(node.ClassName);
      if (cls == nullptr) Fail(node.Line, "Class " + node.ClassName + " not found");
      if (!cls->Creatable()) Fail(node.Line, "Class " + node.ClassName + " cannot be created by name");
      // Tested before Create, so a duplicate name fails before a second component is made.
      if (!node.Name.empty() && lookupRoot->FindComponent(node.Name) != nullptr)
        Fail(node.Line, "A component named " + node.Name + " already exists");
      try {
        comp = cls->Create(lookupRoot);
      } catch (const EReadError&) {
        // Passed on unchanged, so a source and line already in the message are not wrapped in
        // those of this node.
        throw;
      } catch (const Exception& e) {
        Fail(node.Line, "Cannot create " + node.Name + ": " + e.Message());
      }
      // Marked before naming, placing and property setting, so the component is in its loading
      // state while those setters run.
      Mark(comp);
      try {
        comp->SetName(node.Name);
      } catch (const Exception& e) {
        Fail(node.Line, e.Message());
      }
      SetParentComponent(comp, parent, node);
      if (!node.Name.empty()) {
        const TFieldInfo* f = lookupRoot->ClassInfo()->FindField(node.Name);
        // A member the class declares but forgot to register would stay null.
        if (f == nullptr && FClassDescription && lookupRoot == FRoot)
          Fail(node.Line, "Component " + node.Name + " (" + node.ClassName + ") has no published field in " +
                              lookupRoot->ClassName());
        // A field that exists but refuses the component fails the load in either mode;
        // FClassDescription matters just for a missing field.
        if (f != nullptr && !f->Set(lookupRoot, comp))
          Fail(node.Line, "Field " + node.Name + " of " + lookupRoot->ClassName() + " is not a " + comp->ClassName());
      }
    }
    ApplyProperties(comp, node.Properties, lookupRoot);
    // Below an inline node, names belong to the frame: an inherited Edit1 inside Frame1 is looked
    // up in Frame1, not in the form. The frame's own properties, applied above, still use the
    // outer scope.
    TComponent* childRoot = node.Kind == fnInline ? comp : lookupRoot;
    for (const TFormNode& child : node.Children) ReadChild(child, comp, childRoot);
  }

  void SetParentComponent(TComponent* comp, TComponent* parent, const TFormNode& node) {
    if (parent == nullptr) return;
    try {
      comp->SetParentComponent(parent);
    } catch (const Exception& e) {
      Fail(node.Line, "Cannot place " + node.Name + " in " + parent->Name() + ": " + e.Message());
    }
  }

  void ApplyProperties(TObject* obj, const std::vector<TFormProperty>& props, TComponent* lookupRoot) {
    for (const TFormProperty& p : props) ApplyProperty(obj, p, lookupRoot);
  }

  static Variant ToVariant(const TFormValue& v) {
    switch (v.Kind) {
      case fvInteger:
        // 2147483647 is handed over as an int, 2147483648 as a 64-bit value.
        if (v.Integer >= INT32_MIN && v.Integer <= INT32_MAX) return Variant(static_cast<int>(v.Integer));
        return Variant(v.Integer);
      case fvFloat: return Variant(v.Float);
      case fvString:
      case fvIdent:
      case fvBinary: return Variant(v.Text);
      case fvSet: {
        // Builds the bracketed text form of a set, for example [akLeft,akTop], and [] when it is
        // empty.
        std::string s = "[";
        for (std::size_t i = 0; i < v.Set.size(); ++i) s += (i ? "," : "") + v.Set[i];
        return Variant(s + "]");
      }
      default: return Variant();
    }
  }

  // Gives numbers in a string list their text form, so ('a' 5) yields the lines a and 5.
  static std::string ItemText(const TFormValue& v) {
    switch (v.Kind) {
      case fvInteger: return std::to_string(v.Integer);
      case fvFloat: return FloatToStr(v.Float);
      default: return v.Text;
    }
  }

  void FillStrings(TStrings* list, const TFormValue& value, const std::string& name) {
    // Checked before Clear, so a value of the wrong kind leaves the existing lines in place.
    if (value.Kind != fvList) Fail(value.Line, "List of strings expected for " + name);
    TUpdateLock<TStrings> lock(list);
    try {
      list->Clear();
      for (const TFormValue& item : value.Items) list->Add(ItemText(item));
    } catch (const EReadError&) {
      throw;
    } catch (const std::exception& e) {
      // A line the list refuses is an error of the description, as any other.
      Fail(value.Line, "Property " + name + " (" + list->ClassName() + "): " + e.what());
    }
  }

  void ApplyProperty(TObject* obj, const TFormProperty& p, TComponent* lookupRoot) {
    const std::string where = " (" + obj->ClassName() + ")";
    std::string last;
    TObject* target = nullptr;
    try {
      // For Font.Size the path leads to the Font object as target, with Size left in last. What
      // follows works on target, not on obj.
      target = ResolvePropPath(obj, p.Name, last);
    } catch (const Exception& e) {
      Fail(p.Line, "Property " + p.Name + where + ": " + e.Message());
    }
    // `Items.Strings = (…)`: the list object itself takes the lines.
    if (SameText(last, "Strings")) {
      // A target that is no string list falls through, and Strings is then looked up as an
      // ordinary property.
      if (auto* list = dynamic_cast<TStrings*>(target)) {
        FillStrings(list, p.Value, p.Name);
        return;
      }
    }
    const TPropInfo* info = GetPropInfo(target, last);
    if (info == nullptr) Fail(p.Line, "Property " + p.Name + " does not exist in " + target->ClassName());
    try {
      switch (info->Type->Kind) {
        case tkMethod: {
          if (p.Value.Kind != fvIdent) Fail(p.Line, "Handler name expected for " + p.Name);
          // Handlers are sought in the root's class even for components inside an inline frame.
          if (FRoot->ClassInfo()->FindMethod(p.Value.Text) == nullptr)
            Fail(p.Line, "Handler " + p.Value.Text + " for " + p.Name + " not found in " + FRoot->ClassName());
          BindEventByName(target, last, FRoot, p.Value.Text);
          return;
        }
        case tkClass: {
          if (p.Value.Kind == fvIdent) {
            if (SameText(p.Value.Text, "nil")) {
              // nil clears the reference at once and needs no fixup.
              SetObjectProp(target, last, nullptr);
            } else {
              // The target is held as a plain pointer, so it has to stay alive until
              // ResolveFixups.
              FFixups.push_back(TFixup{target, last, p.Value.Text, p.Line, lookupRoot});
            }
            return;
          }
          // A null sub-object fails both casts below and ends in the error after them.
          TObject* sub = GetObjectProp(target, last);
          if (p.Value.Kind == fvList) {
            if (auto* list = dynamic_cast<TStrings*>(sub)) {
              FillStrings(list, p.Value, p.Name);
              return;
            }
          } else if (p.Value.Kind == fvCollection) {
            if (auto* coll = dynamic_cast<IFormCollection*>(sub)) {
              // Items already there, such as those from an ancestor's description, are replaced
              // rather than added to.
              coll->ClearFormItems();
              for (const TFormCollectionItem& item : p.Value.Collection) {
                TPersistent* it = coll->AddFormItem();
                if (it == nullptr) Fail(item.Line, "Collection " + p.Name + " made no item");
                // Items share the enclosing name scope, and component references inside them join
                // the same fixup queue.
                ApplyProperties(it, item.Properties, lookupRoot);
              }
              return;
            }
          }
          Fail(p.Line, "Component name expected for " + p.Name);
        }
        default:
          // ToVariant has no form for these kinds and would give an empty Variant, so they are
          // refused here.
          if (p.Value.Kind == fvList || p.Value.Kind == fvCollection)
            Fail(p.Line, "Property " + p.Name + " takes a single value");
          SetPropValue(target, last, ToVariant(p.Value));
      }
    } catch (const EReadError&) {
      // The Fail calls inside this try arrive here too; without the rethrow their messages could
      // get a second location prefix.
      throw;
    } catch (const std::exception& e) {
      Fail(p.Line, "Property " + p.Name + where + ": " + e.what());
    }
  }

  // Answers null when nothing matches, which ResolveFixups reports. A plain name is tried among
  // the components of the scope, then those of the root, and last against the names of the scope
  // and the root themselves, so a component wins over a root of the same name.
  TComponent* FindReference(const std::string& name, TComponent* lookupRoot) const {
    std::size_t dot = name.find('.');
    if (dot != std::string::npos) {
      // "Owner.Component": a component of another root reachable from here.
      std::string head = name.substr(0, dot);
      // For Data1.Query1 the head Data1 is compared with the root's name, then sought among the
      // root's components, and last among those of the root's owner, which reaches a sibling of
      // the root.
      TComponent* owner = SameText(head, FRoot->Name()) ? FRoot : FRoot->FindComponent(head);
      if (owner == nullptr && FRoot->Owner() != nullptr) owner = FRoot->Owner()->FindComponent(head);
      return owner ? owner->FindComponent(name.substr(dot + 1)) : nullptr;
    }
    if (TComponent* c = lookupRoot->FindComponent(name)) return c;
    if (TComponent* c = FRoot->FindComponent(name)) return c;
    if (SameText(lookupRoot->Name(), name)) return lookupRoot;
    if (SameText(FRoot->Name(), name)) return FRoot;
    return nullptr;
  }

  void ResolveFixups() {
    for (const TFixup& f : FFixups) {
      TComponent* ref = FindReference(f.RefName, f.LookupRoot);
      if (ref == nullptr) Fail(f.Line, "Component " + f.RefName + " for " + f.Prop + " not found");
      try {
        SetObjectProp(f.Target, f.Prop, ref);
      } catch (const std::exception& e) {
        Fail(f.Line, "Property " + f.Prop + ": " + e.what());
      }
    }
  }

  TComponent* FRoot;
  std::string FSource;
  bool FClassDescription;
  // In order of first marking, so the root comes first and a parent precedes the children created
  // under it.
  std::vector<TComponent*> FLoaded;
  std::vector<TFixup> FFixups;
};

bool endsWithForm(const std::string& fileName) {
  // A bare .form does not count, since at least one character has to precede the suffix.
  return fileName.size() > 5 && SameText(std::string_view(fileName).substr(fileName.size() - 5), ".form");
}

bool describes(const TResource& r, const std::string& className) {
  // The cheap suffix test keeps other resources from being tokenized. A form whose header can't be
  // read simply does not match.
  if (!endsWithForm(r.FileName)) return false;
  TFormNodeKind kind;
  std::string name, cls;
  return ReadFormHeader(r.Text(), kind, name, cls) && SameText(cls, className);
}

// The library an address lies in, as resource modules are named:
// ".../libkvQAVIN_PLUS.so" gives "kvQAVIN_PLUS", a program its file name.
std::string moduleAt(const void* address) {
  Dl_info info{};
  // dladdr answers 0 when no loaded module contains the address. The empty result is then dropped
  // by addModule.
  if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  std::string path = info.dli_fname;
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is taken.
  std::string base = path.substr(path.find_last_of('/') + 1);
  if (base.rfind("lib", 0) == 0) base = base.substr(3);
  // Cuts at the first .so, so a version suffix goes too: libforms.so.2 gives forms.
  std::size_t so = base.find(".so");
  if (so != std::string::npos) base = base.substr(0, so);
  return base;
}

void addModule(std::vector<std::string>& modules, const std::string& m) {
  if (m.empty()) return;
  for (const std::string& known : modules)
    if (known == m) return;
  modules.push_back(m);
}

// Libraries that hold code of the class (its published handlers).
void addClassModules(std::vector<std::string>& modules, const TClassInfo* cls) {
  for (const TMethodInfo& m : cls->OwnMethods()) addModule(modules, moduleAt(m.Code));
}

// The description whose header names the class: first among the resources of
// the libraries that hold the class's code, then among all.
const TResource* findDescription(const TClassInfo* cls, const std::vector<std::string>& modules) {
  const std::string& className = cls->Name();
  const TResource* own = nullptr;
  const TResource* any = nullptr;
  ForEachResource([&](const TResource& r) {
    // Once own is set, the remaining resources are passed over. Among several matches the order of
    // the walk decides, not the order of modules.
    if (own != nullptr || !describes(r, className)) return;
    for (const std::string& m : modules)
      if (SameText(r.Module, m)) {
        // Keeps the address of the visited entry, so the entries have to outlive the walk.
        own = &r;
        return;
      }
    if (any == nullptr) any = &r;
  });
  return own != nullptr ? own : any;
}

}  // namespace

void LoadFormDescription(TComponent* Root, const TFormNode& Node, std::string_view SourceName) {
  if (Root == nullptr) return;
  TLoader(Root, SourceName, false).Run(Node);
}

void LoadFormDescription(TComponent* Root, std::string_view Text, std::string_view SourceName) {
  // The whole text is parsed before the root is touched, so a syntax error leaves it unchanged.
  TFormNode node = ReadFormDescription(Text, SourceName);
  LoadFormDescription(Root, node, SourceName);
}

const TResource* FindClassDescription(const TClassInfo* Class) {
  if (Class == nullptr) return nullptr;
  std::vector<std::string> modules;
  for (const TClassInfo* c = Class; c != nullptr; c = c->Parent()) addClassModules(modules, c);
  addModule(modules, "kvplatform");
  return findDescription(Class, modules);
}

bool InitInheritedComponent(TComponent* Instance, const TClassInfo* RootAncestor) {
  if (Instance == nullptr) return false;
  std::vector<const TClassInfo*> chain;
  for (const TClassInfo* c = Instance->ClassInfo(); c != nullptr && c != RootAncestor; c = c->Parent()) {
    if (c == TComponent::StaticClassInfo()) break;
    chain.push_back(c);
  }
  std::vector<std::string> modules;
  // The type name of the dynamic class lies in a loaded library, which gives a module even for a
  // class without published methods.
  addModule(modules, moduleAt(typeid(*Instance).name()));
  for (const TClassInfo* c : chain) addClassModules(modules, c);
  addModule(modules, "kvplatform");
  bool any = false;
  // The chain was collected from the instance's class upwards. Walking it backwards lets an
  // inherited block find the components that the ancestor's description created.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const TResource* r = findDescription(*it, modules);
    if (r == nullptr) continue;
    // A complete run per class: references are resolved and Loaded is called before the next
    // description starts.
    TLoader(Instance, r->FileName, true).Run(ReadFormDescription(r->Text(), r->FileName));
    any = true;
  }
  return any;
}
