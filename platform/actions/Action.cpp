// Actions, their client links and action lists.
#include "platform/actions/Action.h"

#include <algorithm>

#include "platform/actions/ImageList.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"

// --- TBasicActionLink --------------------------------------------------------

KV_IMPLEMENT_CLASS(TBasicActionLink) {}

// A C++ base constructor cannot reach a descendant's AssignClient, so it
// stores the client itself; client links keep their typed pointer in their own constructor.
TBasicActionLink::TBasicActionLink(TObject* AClient) : FClient(AClient) {}

// The action holds this link as a raw pointer, so the link must leave the client list before it
// goes, or the next push would reach a dead object.
TBasicActionLink::~TBasicActionLink() {
  if (FAction != nullptr) FAction->UnRegisterChanges(this);
}

void TBasicActionLink::AssignClient(TObject* AClient) { FClient = AClient; }

// FAction is not assigned here: UnRegisterChanges clears it and RegisterChanges sets it, which
// keeps the pointer and the action's client list in step. Linking copies none of the action's
// properties to the client.
void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (Value == FAction) return;
  if (FAction != nullptr) FAction->UnRegisterChanges(this);
  if (Value != nullptr) Value->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* AComponent) {
  TBasicAction* action = FAction;
  if (action == nullptr) return false;
  // Set before the run so that the handlers can ask the action which component started it. The
  // guard below resets it on a normal return and on an exception alike.
  action->SetActionComponent(AComponent);
  // The handler may have freed the action (its links then read null).
  TScopeGuard reset([this, action] {
    if (FAction == action) action->SetActionComponent(nullptr);
  });
  return action->Execute();
}

bool TBasicActionLink::Update() { return FAction != nullptr && FAction->Update(); }

// The cast of a null FAction gives null, so an unlinked client answers false. A plain TBasicAction
// also answers false, because the caption and the other shown properties begin with TCustomAction.
bool TBasicActionLink::IsCaptionLinked() const { return dynamic_cast<TCustomAction*>(FAction) != nullptr; }
bool TBasicActionLink::IsCheckedLinked() const { return dynamic_cast<TCustomAction*>(FAction) != nullptr; }
bool TBasicActionLink::IsEnabledLinked() const { return dynamic_cast<TCustomAction*>(FAction) != nullptr; }
bool TBasicActionLink::IsHintLinked() const { return dynamic_cast<TCustomAction*>(FAction) != nullptr; }
bool TBasicActionLink::IsImageIndexLinked() const { return dynamic_cast<TCustomAction*>(FAction) != nullptr; }
bool TBasicActionLink::IsShortCutLinked() const { return dynamic_cast<TCustomAction*>(FAction) != nullptr; }
bool TBasicActionLink::IsVisibleLinked() const { return dynamic_cast<TCustomAction*>(FAction) != nullptr; }
// OnExecute already exists in TBasicAction, so a link to any kind of action counts here.
bool TBasicActionLink::IsOnExecuteLinked() const { return FAction != nullptr; }

void TBasicActionLink::SetCaption(const std::string&) {}
void TBasicActionLink::SetChecked(bool) {}
void TBasicActionLink::SetEnabled(bool) {}
void TBasicActionLink::SetHint(const std::string&) {}
void TBasicActionLink::SetImageIndex(int) {}
void TBasicActionLink::SetShortCut(TShortCut) {}
void TBasicActionLink::SetVisible(bool) {}
void TBasicActionLink::SetOnExecute(TNotifyEvent) {}

void TBasicActionLink::Change() {
  if (FOnChange) FOnChange(FAction);
}

// --- TBasicAction ------------------------------------------------------------

KV_IMPLEMENT_CLASS(TBasicAction) {}

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

// Destroying marks the component first, which makes Change return early from here on. The links
// are cleared directly, since UnRegisterChanges would erase from FClients while the loop walks it.
TBasicAction::~TBasicAction() {
  Destroying();
  for (TBasicActionLink* link : FClients) link->FAction = nullptr;
  FClients.clear();
}

// True means that a handler was assigned and called, not that it achieved anything. No member is
// read after the call, as the handler may free the action.
bool TBasicAction::Execute() {
  if (!FOnExecute) return false;
  FOnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!FOnUpdate) return false;
  FOnUpdate(this);
  return true;
}

// The links receive the new handler while FOnExecute still holds the old one, so a link can check
// whether its client was following the action.
void TBasicAction::SetOnExecute(TNotifyEvent Value) {
  if (Value == FOnExecute) return;
  for (TBasicActionLink* link : ClientSnapshot()) link->SetOnExecute(Value);
  FOnExecute = Value;
  Change();
}

void TBasicAction::SetActionComponent(TComponent* Value) {
  if (Value == FActionComponent) return;
  FActionComponent = Value;
  // Kept registered afterwards: the pair may be partners for other reasons
  // too (a control watching its action), and a stale notice only clears a pointer.
  if (Value != nullptr) Value->FreeNotification(this);
}

// A link belongs to one action at a time, so it leaves its former action before joining this one.
// The search keeps it in the list once; a second entry would push each change to the client twice.
void TBasicAction::RegisterChanges(TBasicActionLink* Value) {
  if (Value == nullptr) return;
  if (Value->FAction != nullptr && Value->FAction != this) Value->FAction->UnRegisterChanges(Value);
  Value->FAction = this;
  if (std::find(FClients.begin(), FClients.end(), Value) == FClients.end()) FClients.push_back(Value);
}

// The link's pointer is cleared only when it was found here, so a call with another action's link
// leaves that link connected.
void TBasicAction::UnRegisterChanges(TBasicActionLink* Value) {
  auto it = std::find(FClients.begin(), FClients.end(), Value);
  if (it == FClients.end()) return;
  FClients.erase(it);
  Value->FAction = nullptr;
}

// The action's own OnChange runs before the links. The copy of the clients is taken after that
// handler, so links it adds or removes are already accounted for.
void TBasicAction::Change() {
  if (ComponentState().Contains(csDestroying)) return;
  if (FOnChange) FOnChange(this);
  for (TBasicActionLink* link : ClientSnapshot()) link->Change();
}

void TBasicAction::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // This is the notice SetActionComponent registered for: a component freed while it is the
  // current one must not stay behind as a dangling pointer.
  if (Operation == opRemove && AComponent == FActionComponent) FActionComponent = nullptr;
}

// --- TContainedAction --------------------------------------------------------

KV_IMPLEMENT_CLASS(TContainedAction) {
  b.Prop("Category", &TContainedAction::Category, &TContainedAction::SetCategory);
}

TContainedAction::TContainedAction(TComponent* AOwner) : TBasicAction(AOwner) {}

// Leaving the list here keeps dead pointers out of it, and the list's destructor counts on this to
// finish its loop.
TContainedAction::~TContainedAction() {
  Destroying();
  if (FActionList != nullptr) FActionList->RemoveAction(this);
}

// The list's handler comes first; if it reports the action as handled, the action's own OnExecute
// does not run. Otherwise the result says whether an own handler was assigned.
bool TContainedAction::Execute() {
  if (FActionList != nullptr && FActionList->ExecuteAction(this)) return true;
  return TBasicAction::Execute();
}

bool TContainedAction::Update() {
  if (FActionList != nullptr && FActionList->UpdateAction(this)) return true;
  return TBasicAction::Update();
}

// FActionList is changed by RemoveAction and AddAction, not here. A list that is being freed
// refuses the action, which then ends up in no list.
void TContainedAction::SetActionList(TCustomActionList* Value) {
  if (Value == FActionList) return;
  if (FActionList != nullptr) FActionList->RemoveAction(this);
  if (Value != nullptr) Value->AddAction(this);
}

void TContainedAction::SetParentComponent(TComponent* AParent) {
  if (auto* list = dynamic_cast<TCustomActionList*>(AParent)) SetActionList(list);
}

TComponent* TContainedAction::GetParentComponent() const { return FActionList; }

int TContainedAction::Index() const { return FActionList ? FActionList->IndexOfAction(this) : -1; }

// Value is the final position, with no correction for the removal: in A, B, C, D, moving A to 2
// leaves B, C, D and then gives B, C, A, D. A Value of 9 is clamped to 3. The clamp's bounds are
// in order because a list that FActionList points to holds at least this action.
void TContainedAction::SetIndex(int Value) {
  if (FActionList == nullptr) return;
  auto& list = FActionList->FActions;
  int cur = Index();
  Value = std::clamp(Value, 0, static_cast<int>(list.size()) - 1);
  if (cur < 0 || cur == Value) return;
  list.erase(list.begin() + cur);
  list.insert(list.begin() + Value, this);
  FActionList->Change();
}

// Category has no push through the links; clients learn of it only through Change.
void TContainedAction::SetCategory(const std::string& Value) {
  if (Value == FCategory) return;
  FCategory = Value;
  Change();
}

// --- TCustomAction -----------------------------------------------------------

KV_IMPLEMENT_CLASS(TCustomAction) {}

TCustomAction::TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}

// Update runs first so that an OnUpdate handler can set Enabled just before it is tested. With
// AutoCheck the toggle comes before the handler, which therefore sees the new Checked, and the
// toggle stands even when no handler runs and the answer is false. Visible is not tested here.
bool TCustomAction::Execute() {
  Update();
  if (!FEnabled) return false;
  if (FAutoCheck) SetChecked(!FChecked);
  return TContainedAction::Execute();
}

// Each setter pushes through the links before storing, so a link can still
// compare its client's value with the action's old one.
void TCustomAction::SetCaption(const std::string& Value) {
  // Returning on an equal value means an OnUpdate handler can set the same caption on every pass
  // without causing pushes or repaints.
  if (Value == FCaption) return;
  // When "Save" becomes "Save as", Caption() still answers "Save" during this loop. A client
  // showing "Save" can thus be recognised as following, and one with its own text left alone.
  for (TBasicActionLink* link : ClientSnapshot()) link->SetCaption(Value);
  FCaption = Value;
  Change();
}

void TCustomAction::SetHint(const std::string& Value) {
  if (Value == FHint) return;
  for (TBasicActionLink* link : ClientSnapshot()) link->SetHint(Value);
  FHint = Value;
  Change();
}

void TCustomAction::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  for (TBasicActionLink* link : ClientSnapshot()) link->SetImageIndex(Value);
  FImageIndex = Value;
  Change();
}

void TCustomAction::SetShortCut(TShortCut Value) {
  if (Value == FShortCut) return;
  for (TBasicActionLink* link : ClientSnapshot()) link->SetShortCut(Value);
  FShortCut = Value;
  Change();
}

// Execute and IsShortCut read the stored flag after calling Update, so a change made in OnUpdate
// takes effect in the same run.
void TCustomAction::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  for (TBasicActionLink* link : ClientSnapshot()) link->SetEnabled(Value);
  FEnabled = Value;
  Change();
}

// Hiding an action keeps IsShortCut from running it, but a direct Execute still works.
void TCustomAction::SetVisible(bool Value) {
  if (Value == FVisible) return;
  for (TBasicActionLink* link : ClientSnapshot()) link->SetVisible(Value);
  FVisible = Value;
  Change();
}

// Execute also comes through here for AutoCheck, so the toggle reaches the clients like any other
// change.
void TCustomAction::SetChecked(bool Value) {
  if (Value == FChecked) return;
  for (TBasicActionLink* link : ClientSnapshot()) link->SetChecked(Value);
  FChecked = Value;
  Change();
}

TCustomImageList* TCustomAction::Images() const {
  return ActionList() != nullptr ? ActionList()->Images() : nullptr;
}

// --- TAction -----------------------------------------------------------------

KV_IMPLEMENT_CLASS(TAction) {
  // Each name is tied to the ordinary setter, so a value set by name goes through the same push
  // and Change as one set in code.
  b.Prop("AutoCheck", &TAction::AutoCheck, &TAction::SetAutoCheck);
  b.Prop("Caption", &TAction::Caption, &TAction::SetCaption);
  b.Prop("Checked", &TAction::Checked, &TAction::SetChecked);
  b.Prop("Enabled", &TAction::Enabled, &TAction::SetEnabled);
  b.Prop("Hint", &TAction::Hint, &TAction::SetHint);
  b.Prop("ImageIndex", &TAction::ImageIndex, &TAction::SetImageIndex);
  b.Prop("ShortCut", &TAction::ShortCut, &TAction::SetShortCut);
  b.Prop("Visible", &TAction::Visible, &TAction::SetVisible);
  b.Prop("OnExecute", &TAction::OnExecute, &TAction::SetOnExecute);
  b.Prop("OnUpdate", &TAction::OnUpdate, &TAction::SetOnUpdate);
}

TAction::TAction(TComponent* AOwner) : TCustomAction(AOwner) {}

// --- TCustomActionList -------------------------------------------------------

KV_IMPLEMENT_CLASS(TCustomActionList) {}

TCustomActionList::TCustomActionList(TComponent* AOwner) : TComponent(AOwner) {}

// Each delete runs the action's destructor, which calls RemoveAction and so shortens FActions;
// without that the loop would never end. Taking the last action each time means no others have to
// shift.
TCustomActionList::~TCustomActionList() {
  Destroying();
  // AddAction refuses from now on, so code that runs during the deletions cannot refill the list.
  FFreeing = true;
  // Each action leaves the list (and its owner) as it goes.
  while (!FActions.empty()) delete FActions.back();
}

TContainedAction* TCustomActionList::Actions(int Index) const {
  // The test is made on the signed value: −1 is rejected here, before the cast below would turn it
  // into a huge index.
  if (Index < 0 || Index >= ActionCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FActions[static_cast<std::size_t>(Index)];
}

// Membership is read from the action's own pointer, without a search. On a move the old list fires
// its Change first, and this list fires only once both the vector and the pointer are set.
void TCustomActionList::AddAction(TContainedAction* Action) {
  if (Action == nullptr || Action->FActionList == this || FFreeing) return;
  if (Action->FActionList != nullptr) Action->FActionList->RemoveAction(Action);
  FActions.push_back(Action);
  Action->FActionList = this;
  Change();
}

void TCustomActionList::RemoveAction(TContainedAction* Action) {
  auto it = std::find(FActions.begin(), FActions.end(), Action);
  if (it == FActions.end()) return;
  FActions.erase(it);
  // Cleared before Change, so a handler already sees the action as being outside the list.
  Action->FActionList = nullptr;
  Change();
}

// Compares addresses only and never reads through Action, so the loops below may ask about an
// action that a handler has already freed.
int TCustomActionList::IndexOfAction(const TBasicAction* Action) const {
  auto it = std::find(FActions.begin(), FActions.end(), Action);
  return it == FActions.end() ? -1 : static_cast<int>(it - FActions.begin());
}

// An action that is disabled, hidden or without a handler does not end the search. If two actions
// share a shortcut and the first is disabled, the second one runs.
bool TCustomActionList::IsShortCut(TShortCut AShortCut) {
  if (AShortCut == scNone) return false;
  // A copy: a handler may free actions, or the whole list with its frame.
  const std::vector<TContainedAction*> actions = FActions;
  for (TContainedAction* contained : actions) {
    if (IndexOfAction(contained) < 0) continue;  // freed or moved by an earlier handler
    // The cast reads the object, so it has to follow the membership test above.
    auto* action = dynamic_cast<TCustomAction*>(contained);
    if (action == nullptr || action->ShortCut() != AShortCut) continue;
    // Refreshes Enabled and Visible before they are tested. Execute updates once more, so OnUpdate
    // can run twice for one key press.
    action->Update();
    if (!action->Enabled() || !action->Visible()) continue;
    // Returns at once without touching the list again, since the handler may have freed it.
    if (action->Execute()) return true;
  }
  return false;
}

bool TCustomActionList::IsShortCut(WORD Key, TShiftState Shift) { return IsShortCut(::ShortCut(Key, Shift)); }

// handled starts as false, so a list handler that leaves it alone lets the action's own handler
// run.
bool TCustomActionList::ExecuteAction(TBasicAction* Action) {
  if (!FOnExecute) return false;
  bool handled = false;
  FOnExecute(Action, handled);
  return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action) {
  if (!FOnUpdate) return false;
  bool handled = false;
  FOnUpdate(Action, handled);
  return handled;
}

// Does not stop at the first success, as every action needs its update. Actions that an earlier
// handler removed are skipped, and those added during the pass wait for the next one.
bool TCustomActionList::UpdateActions() {
  bool any = false;
  const std::vector<TContainedAction*> actions = FActions;
  for (TContainedAction* action : actions)
    if (IndexOfAction(action) >= 0 && action->Update()) any = true;
  return any;
}

void TCustomActionList::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  FImages = Value;
  // The former image list is not unregistered; a late notice from it is harmless because
  // Notification compares with the current FImages.
  if (Value != nullptr) Value->FreeNotification(this);
  Change();
}

// Silent during destruction, when the actions leave one by one and a handler would see a
// half-emptied list.
void TCustomActionList::Change() {
  if (ComponentState().Contains(csDestroying)) return;
  if (FOnChange) FOnChange(this);
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The pointer is cleared directly rather than through SetImages, so OnChange does not fire when
  // the image list is freed.
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

// --- TActionList -------------------------------------------------------------

KV_IMPLEMENT_CLASS(TActionList) {
  b.Prop("Images", &TActionList::Images, &TActionList::SetImages);
  b.Prop("OnChange", &TActionList::OnChange, &TActionList::SetOnChange);
  b.Prop("OnExecute", &TActionList::OnExecute, &TActionList::SetOnExecute);
  b.Prop("OnUpdate", &TActionList::OnUpdate, &TActionList::SetOnUpdate);
}

TActionList::TActionList(TComponent* AOwner) : TCustomActionList(AOwner) {}
