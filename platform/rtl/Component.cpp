// TPersistent and TComponent: ownership, names and free notification.
#include "platform/rtl/Component.h"

#include <algorithm>

#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"

namespace {

// Keeps components in an ownership tree and tells them when others come and go. Each owner lists
// its components, each component points back at its owner, and Insert and Remove change both sides
// together. Free notification is a second, mutual link between components that need not share an
// owner. Notices of insertion and removal travel down through owned components, so references can
// be cleared while the pointer is still valid. Names are checked against the owner before they
// change.
bool identStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool identChar(char c) { return identStart(c) || (c >= '0' && c <= '9'); }

}  // namespace

bool IsValidIdent(std::string_view Name) {
  if (Name.empty()) return true;
  if (!identStart(Name[0])) return false;
  return std::all_of(Name.begin() + 1, Name.end(), identChar);
}

// --- TPersistent -------------------------------------------------------------

KV_IMPLEMENT_CLASS(TPersistent) {}

// The source does the work through its AssignTo, whose base version throws, so a pair of classes
// works only once one side overrides its method.
void TPersistent::Assign(TPersistent* Source) {
  if (Source != nullptr) {
    Source->AssignTo(this);
    return;
  }
  throw EConvertError("Cannot assign a nil to a " + ClassName());
}

void TPersistent::AssignTo(TPersistent* Dest) {
  throw EConvertError("Cannot assign a " + ClassName() + " to a " +
                      (Dest ? Dest->ClassName() : std::string("nil")));
}

// --- TComponent --------------------------------------------------------------

const TTypeInfo* TypeInfoOf(TComponentStateItem*) {
  static const auto t = MakeEnumTypeInfo(
      "TComponentStateItem", {"csLoading", "csReading", "csWriting", "csDestroying", "csDesigning",
                              "csAncestor", "csUpdating", "csFixups", "csFreeNotification",
                              "csInline", "csDesignInstance"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TComponentState*) {
  static const auto t =
      MakeSetTypeInfo("TComponentState", TypeInfoOf(static_cast<TComponentStateItem*>(nullptr)));
  return t.get();
}

KV_IMPLEMENT_CLASS(TComponent) {
  b.Prop("Name", &TComponent::Name, &TComponent::SetName);
  b.Prop("Tag", &TComponent::Tag, &TComponent::SetTag);
}

TComponent::TComponent(TComponent* AOwner) {
  // The owner's Notification runs while only the TComponent part of this object exists, so a
  // handler for opInsert must not use the derived class yet.
  if (AOwner != nullptr) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Partners drop their references to this component before it goes.
  while (!FFreeNotifies.empty()) {
    // The partner leaves the list before it is called and drops its own entry for this component,
    // so the loop ends and neither side keeps a dangling link.
    TComponent* partner = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    partner->RemoveNotification(this);
    partner->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

void TComponent::Destroying() {
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FComponents[static_cast<std::size_t>(Index)];
}

int TComponent::ComponentIndex() const {
  if (FOwner == nullptr) return -1;
  auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TComponent::SetComponentIndex(int Value) {
  if (FOwner == nullptr) return;
  auto& list = FOwner->FComponents;
  int cur = ComponentIndex();
  if (cur < 0) return;
  Value = std::clamp(Value, 0, static_cast<int>(list.size()) - 1);
  if (Value == cur) return;
  // Value is the index after the move: with A, B, C, D, moving A to 2 leaves B, C, D and then
  // gives B, C, A, D.
  list.erase(list.begin() + cur);
  list.insert(list.begin() + Value, this);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (AComponent == nullptr) return;
  // The name is checked before the old owner lets go, so a clash throws with both owners
  // unchanged.
  if (!AComponent->FName.empty() && FindComponent(AComponent->FName) != nullptr)
    throw EComponentError("A component named " + AComponent->FName + " already exists");
  if (AComponent->FOwner != nullptr) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent->FOwner != this) return;
  // The notice goes out while AComponent is still listed, so it hears of its own removal too.
  Notification(AComponent, opRemove);
  Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
  auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it != FComponents.end()) FComponents.erase(it);
  AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    // Detached first, so the list shrinks on each pass and the component's destructor finds no
    // owner to call back.
    Remove(c);
    FreeObject(c);
  }
}

void TComponent::SetName(const std::string& Value) {
  if (Value == FName) return;
  if (!IsValidIdent(Value))
    throw EComponentError("'" + Value + "' is not a valid component name");
  if (FOwner != nullptr) {
    // The owner may throw here, so this comes before FName changes.
    FOwner->ValidateRename(this, FName, Value);
  }
  FName = Value;
}

void TComponent::ValidateRename(TComponent* AComponent, const std::string& CurName,
                                const std::string& NewName) {
  (void)CurName;
  if (NewName.empty()) return;
  TComponent* other = FindComponent(NewName);
  // Finding the component itself is fine: that lets a name change only in case, such as Edit1 to
  // EDIT1.
  if (other != nullptr && other != AComponent)
    throw EComponentError("A component named " + NewName + " already exists");
}

TComponent* TComponent::FindComponent(std::string_view AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, AName)) return c;
  return nullptr;
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent == this) return;
  // Both lists get an entry, since either side may die first, and a repeated request adds none.
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
  if (std::find(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this) ==
      AComponent->FFreeNotifies.end())
    AComponent->FFreeNotifies.push_back(this);
  FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr) return;
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
  if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // Leaving an owner also ends the free notification between this component and AComponent, even
  // when AComponent lives on.
  if (Operation == opRemove && AComponent != nullptr) RemoveFreeNotification(AComponent);
  // Copy: a handler may free components while the notice travels.
  std::vector<TComponent*> owned = FComponents;
  // The copy may hold components freed by an earlier handler, so each pointer is looked up in the
  // live list before it is used.
  for (TComponent* c : owned)
    if (std::find(FComponents.begin(), FComponents.end(), c) != FComponents.end())
      c->Notification(AComponent, Operation);
}

void TComponent::SetComponentStateItem(TComponentStateItem Item, bool On) {
  if (On)
    FComponentState.Include(Item);
  else
    FComponentState.Exclude(Item);
}
