// TPersistent and TComponent: the component model. A component belongs to
// its owner and is freed with it; names are unique among the components of one
// owner (several empty names are fine); components that refer to each other
// ask for free notification, so a reference is cleared when its target dies.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/Object.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/Set.h"

class TPersistent : public TObject {
  KV_CLASS(TPersistent, TObject)

 public:
  TPersistent() = default;
  // Copies the source's state; EConvertError "Cannot assign a TX to a TY" when
  // neither side knows how (the source's AssignTo is asked before failing).
  virtual void Assign(TPersistent* Source);

 protected:
  virtual void AssignTo(TPersistent* Dest);
};

enum TOperation { opInsert, opRemove };

enum TComponentStateItem {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance
};
using TComponentState = TSet<TComponentStateItem>;
const TTypeInfo* TypeInfoOf(TComponentStateItem*);
const TTypeInfo* TypeInfoOf(TComponentState*);

class TComponent : public TPersistent {
  KV_CLASS(TComponent, TPersistent)

 public:
  explicit TComponent(TComponent* AOwner);
  // Frees the owned components (last first), tells free-notification partners
  // and leaves the owner.
  ~TComponent() override;

  // Second step of creation, after the most-derived constructor (see New<T>).
  virtual void AfterConstruction() {}
  // Marks the component as being destroyed before the destructors run.
  void BeforeDestruction() override { Destroying(); }
  // Marks the component (and its owned components) as being destroyed; safe to
  // call more than once. Destructors of descendants call it first.
  void Destroying();

  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  // The owned component at index (0 … ComponentCount−1); EListError outside.
  TComponent* Components(int Index) const;
  int ComponentIndex() const;
  void SetComponentIndex(int Value);
  // Takes over ownership of a component (removing it from its previous owner).
  void InsertComponent(TComponent* AComponent);
  // Gives up ownership without freeing.
  void RemoveComponent(TComponent* AComponent);
  // Frees every owned component, last first.
  void DestroyComponents();

  const std::string& Name() const { return FName; }
  // EComponentError when the name is not a valid identifier (empty is valid)
  // or another component of the same owner carries it (compared without case).
  void SetName(const std::string& Value);
  // The owned component of that name (compared without case), or null; an empty name finds nothing.
  TComponent* FindComponent(std::string_view AName) const;

  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }
  TComponentState ComponentState() const { return FComponentState; }

  // Asks for Notification(AComponent, opRemove) when AComponent is freed, and
  // tells AComponent the same about this one.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  // Called after a form description has been applied to the component.
  virtual void Loaded();

  // Nesting of components in a form description: an object written inside
  // another's block is given that one as parent (a control its parent control,
  // an action its action list, a menu item its parent item). Components that
  // do not nest ignore it.
  virtual void SetParentComponent(TComponent* Value) { (void)Value; }
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual bool HasParent() const { return false; }

  // For the form loader, which marks components as loading (csLoading,
  // csReading) while it applies a description.
  void SetComponentStateItem(TComponentStateItem Item, bool On);

 protected:
  // AComponent was inserted into or is leaving the owner tree, or a
  // free-notification partner is being freed. Passed on to owned components.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  // Lets a descendant refuse a name (EComponentError); called before renaming.
  virtual void ValidateRename(TComponent* AComponent, const std::string& CurName,
                              const std::string& NewName);

 private:
  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void RemoveNotification(TComponent* AComponent);

  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  std::string FName;
  int FTag = 0;
  TComponentState FComponentState;
};

// Whether a name is a valid component name: empty, or a letter or "_" followed
// by letters, digits and "_".
bool IsValidIdent(std::string_view Name);

// Creates a component (or any object with AfterConstruction) in two steps:
// the constructor, then AfterConstruction once the object is complete (forms
// and frames load their descriptions there). Frees it if the second step fails.
template <class T, class... A>
T* New(A&&... Args) {
  std::unique_ptr<T> obj(new T(std::forward<A>(Args)...));
  obj->AfterConstruction();
  return obj.release();
}
