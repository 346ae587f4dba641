// Menu items, menus, popup menus, hot keys and the popup presenter.
#include "platform/actions/Menus.h"

#include <algorithm>

#include "platform/actions/ImageList.h"
#include "platform/base/SysUtils.h"

namespace {

bool isHotkeyChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Not owned. While it is null, Popup still runs its event and hot key steps but shows nothing.
TPopupMenuPresenter* gPresenter = nullptr;
// Not owned; the destructor of TPopupMenu resets it, so it does not outlive the menu it points to.
TPopupMenu* gLastPopup = nullptr;

}  // namespace

const TTypeInfo* TypeInfoOf(TMenuAutoFlag*) {
  static const auto t = MakeEnumTypeInfo("TMenuAutoFlag", {"maAutomatic", "maManual", "maParent"});
  return t.get();
}

// Turns "&File" into "File", "A && B" into "A & B" and "Open(&O)" into "Open". A lone "&" is
// dropped, also at the very end, and the character after it is copied on the next turn.
std::string StripHotkey(std::string_view Caption) {
  std::string out;
  out.reserve(Caption.size());
  const std::size_t n = Caption.size();
  for (std::size_t i = 0; i < n; ++i) {
    char c = Caption[i];
    if (c != '&') {
      out += c;
      continue;
    }
    if (i + 1 < n && Caption[i + 1] == '&') {  // "&&" is a literal "&"
      out += '&';
      ++i;
    } else if (i > 0 && Caption[i - 1] == '(' && i + 2 < n && Caption[i + 2] == ')' &&
               static_cast<unsigned char>(Caption[i + 1]) < 0x80) {
      out.pop_back();  // the "(" already copied
      // Lands on the ")", which the loop's own step then passes.
      i += 2;
    }
  }
  return out;
}

// Answers the character after the first single "&" in upper case, or 0 for none: "Save && E&xit"
// gives X. The loop stops one short of the end, so a trailing "&" marks nothing.
char GetHotkey(std::string_view Caption) {
  for (std::size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != '&') continue;
    if (Caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return UpCase(Caption[i + 1]);
  }
  return 0;
}

// Hot key marks do not count: "&Open" and "Open(&O)" are the same caption.
bool SameCaption(std::string_view A, std::string_view B) {
  return SameText(StripHotkey(A), StripHotkey(B));
}

// --- TMenuActionLink ---------------------------------------------------------

KV_IMPLEMENT_CLASS(TMenuActionLink) {}

TMenuActionLink::TMenuActionLink(TMenuItem* AClient) : TBasicActionLink(AClient), FClient(AClient) {}

void TMenuActionLink::AssignClient(TObject* AClient) {
  TBasicActionLink::AssignClient(AClient);
  FClient = dynamic_cast<TMenuItem*>(AClient);
}

TCustomAction* TMenuActionLink::CustomAction() const { return dynamic_cast<TCustomAction*>(Action()); }

// Hot keys the menu assigned itself must not cut the item loose from its action.
bool TMenuActionLink::IsCaptionLinked() const {
  return TBasicActionLink::IsCaptionLinked() && SameCaption(FClient->Caption(), CustomAction()->Caption());
}
bool TMenuActionLink::IsCheckedLinked() const {
  return TBasicActionLink::IsCheckedLinked() && FClient->Checked() == CustomAction()->Checked();
}
bool TMenuActionLink::IsEnabledLinked() const {
  return TBasicActionLink::IsEnabledLinked() && FClient->Enabled() == CustomAction()->Enabled();
}
bool TMenuActionLink::IsHintLinked() const {
  return TBasicActionLink::IsHintLinked() && FClient->Hint() == CustomAction()->Hint();
}
bool TMenuActionLink::IsImageIndexLinked() const {
  return TBasicActionLink::IsImageIndexLinked() && FClient->ImageIndex() == CustomAction()->ImageIndex();
}
bool TMenuActionLink::IsShortCutLinked() const {
  return TBasicActionLink::IsShortCutLinked() && FClient->ShortCut() == CustomAction()->ShortCut();
}
bool TMenuActionLink::IsVisibleLinked() const {
  return TBasicActionLink::IsVisibleLinked() && FClient->Visible() == CustomAction()->Visible();
}
bool TMenuActionLink::IsOnExecuteLinked() const {
  // OnExecute belongs to the basic action, so no cast to TCustomAction is needed here.
  return TBasicActionLink::IsOnExecuteLinked() && FClient->OnClick() == Action()->OnExecute();
}

// This setter and those below pass on the action's new value only while the item still agrees with
// the action, so a value the item was given for itself survives. The comparison is with what the
// action holds at that moment, so the call must come before the action takes the new value. If
// both say "Open", the item follows; an item saying "Open file" keeps its text.
void TMenuActionLink::SetCaption(const std::string& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}
void TMenuActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) FClient->SetChecked(Value);
}
void TMenuActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}
void TMenuActionLink::SetHint(const std::string& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}
void TMenuActionLink::SetImageIndex(int Value) {
  if (IsImageIndexLinked()) FClient->SetImageIndex(Value);
}
void TMenuActionLink::SetShortCut(TShortCut Value) {
  if (IsShortCutLinked()) FClient->SetShortCut(Value);
}
void TMenuActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value);
}
void TMenuActionLink::SetOnExecute(TNotifyEvent Value) {
  if (IsOnExecuteLinked()) FClient->SetOnClick(Value);
}

// --- TMenuItem ---------------------------------------------------------------

KV_IMPLEMENT_CLASS(TMenuItem) {
  b.Prop("Action", &TMenuItem::Action, &TMenuItem::SetAction);
  b.Prop("AutoHotkeys", &TMenuItem::AutoHotkeys, &TMenuItem::SetAutoHotkeys);
  b.Prop("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
  b.Prop("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked);
  b.Prop("Default", &TMenuItem::Default, &TMenuItem::SetDefault);
  b.Prop("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled);
  b.Prop("Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
  b.Prop("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex);
  b.Prop("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut);
  b.Prop("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible);
  b.Prop("OnClick", &TMenuItem::OnClick, &TMenuItem::SetOnClick);
}

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
  Destroying();
  // Children go first; each leaves this item as it is freed.
  while (!FItems.empty()) delete FItems.back();
  // Without this the parent's list would keep a pointer to a freed item. It is also what shortens
  // the list in the parent's own delete loops.
  if (FParent != nullptr) FParent->Remove(this);
  FActionLink.reset();
}

TMenuItem* TMenuItem::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FItems[static_cast<std::size_t>(Index)];
}

// Every check comes before the first change, so a refused insertion leaves both items as they
// were. Once inserted, Item is freed by this item's destructor or Clear unless it is taken out
// first.
void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (Item == nullptr) return;
  if (Item->FParent != nullptr) throw EMenuError("Menu inserted twice");
  if (Index < 0 || Index > Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  // A loop in the tree would make the climbs to the root, as in GetParentMenu, run forever.
  for (const TMenuItem* p = this; p != nullptr; p = p->FParent)
    if (p == Item) throw EMenuError("Menu inserted into itself");
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

// Only detaches the item; it is not freed, unlike in Clear. With its parent reset it can be
// inserted elsewhere.
void TMenuItem::Delete(int Index) {
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  TMenuItem* item = FItems[static_cast<std::size_t>(Index)];
  FItems.erase(FItems.begin() + Index);
  item->FParent = nullptr;
}

void TMenuItem::Remove(TMenuItem* Item) {
  int i = IndexOf(Item);
  if (i < 0) throw EMenuError("Sub-menu is not in menu");
  Delete(i);
}

void TMenuItem::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return (Item == nullptr || it == FItems.end()) ? -1 : static_cast<int>(it - FItems.begin());
}

// Looks at direct children only; the first match wins.
TMenuItem* TMenuItem::Find(std::string_view ACaption) const {
  for (TMenuItem* item : FItems)
    if (SameCaption(item->FCaption, ACaption)) return item;
  return nullptr;
}

// A default item that is hidden is passed over.
TMenuItem* TMenuItem::DefaultItem() const {
  for (TMenuItem* item : FItems)
    if (item->FDefault && item->FVisible) return item;
  return nullptr;
}

int TMenuItem::MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }

void TMenuItem::SetMenuIndex(int Value) {
  if (FParent == nullptr) return;
  auto& list = FParent->FItems;
  int cur = MenuIndex();
  // The upper limit is size - 1 because the item is taken out before it is put back, which leaves
  // the list one shorter. Moving A to 2 in A B C D gives B C D, then B C A D, so the item ends
  // exactly at Value.
  Value = std::clamp(Value, 0, static_cast<int>(list.size()) - 1);
  if (cur == Value) return;
  list.erase(list.begin() + cur);
  list.insert(list.begin() + Value, this);
}

// Only a menu's root item carries FMenu, hence the climb. Answers null for items in no menu, and
// while the menu is being destroyed.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* root = this;
  while (root->FParent != nullptr) root = root->FParent;
  return root->FMenu;
}

// A menu as parent stands for its root item. Other kinds of parent are ignored, and Insert still
// refuses an item that already has a parent.
void TMenuItem::SetParentComponent(TComponent* AParent) {
  if (auto* menu = dynamic_cast<TMenu*>(AParent)) {
    menu->Items()->Add(this);
  } else if (auto* item = dynamic_cast<TMenuItem*>(AParent)) {
    item->Add(this);
  }
}

TComponent* TMenuItem::GetParentComponent() const {
  // Counterpart of SetParentComponent: items at the top level name the menu, not its internal root
  // item.
  if (FParent != nullptr && FParent->FMenu != nullptr) return FParent->FMenu;
  return FParent;
}

void TMenuItem::SetDefault(bool Value) {
  if (Value == FDefault) return;
  // The loop clears this item as well, so its own flag has to be set afterwards.
  if (Value && FParent != nullptr)
    for (TMenuItem* sibling : FParent->FItems) sibling->FDefault = false;
  FDefault = Value;
}

// The nearest explicit setting wins on the way up: below a maManual item, a maParent item answers
// false whatever the menu says. The menu is asked only at the root, and a tree without a menu
// counts as automatic.
bool TMenuItem::IsAutoHotkeys() const {
  for (const TMenuItem* item = this; item != nullptr; item = item->FParent) {
    if (item->FAutoHotkeys == maAutomatic) return true;
    if (item->FAutoHotkeys == maManual) return false;
    if (item->FParent == nullptr) return item->FMenu == nullptr || item->FMenu->AutoHotkeys() == maAutomatic;
  }
  return true;
}

// Gives visible items without a hot key one that their siblings do not use, and answers whether a
// caption changed here or further down. "Save" and "Save As" become "&Save" and "S&ave As". Items
// that have a key keep it, so running this again before each popup does not reshuffle the keys.
bool TMenuItem::RethinkHotkeys() {
  bool changed = false;
  if (IsAutoHotkeys()) {
    // Keys present already are gathered from all siblings first, so that an early item cannot take
    // a key that a later one brings with it.
    std::string used;
    for (const TMenuItem* item : FItems)
      if (item->FVisible && !item->IsLine())
        if (char k = GetHotkey(item->FCaption)) used += k;
    for (TMenuItem* item : FItems) {
      if (!item->FVisible || item->IsLine() || item->FCaption.empty() || GetHotkey(item->FCaption))
        continue;
      const std::string& c = item->FCaption;
      std::size_t pos = std::string::npos;
      for (std::size_t i = 0; i < c.size() && pos == std::string::npos; ++i)
        if (isHotkeyChar(c[i]) && used.find(UpCase(c[i])) == std::string::npos) pos = i;
      if (pos != std::string::npos) {
        used += UpCase(c[pos]);
        item->FCaption.insert(pos, "&");
        changed = true;
        continue;
      }
      // No usable Latin letter of its own: a bracketed hot key after the text.
      for (const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"; *k; ++k)
        if (used.find(*k) == std::string::npos) {
          used += *k;
          item->FCaption += std::string("(&") + *k + ")";
          changed = true;
          break;
        }
    }
  }
  // Children are visited even when this item is manual, since one of them may be set to
  // maAutomatic itself. Each level starts with its own list of used keys.
  for (TMenuItem* item : FItems)
    if (item->RethinkHotkeys()) changed = true;
  return changed;
}

TCustomImageList* TMenuItem::GetImageList() const {
  TMenu* menu = GetParentMenu();
  return menu ? menu->Images() : nullptr;
}

TBasicAction* TMenuItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

void TMenuItem::SetAction(TBasicAction* Value) {
  if (Value == nullptr) {
    // Only the link goes; values taken from the action stay in the item.
    FActionLink.reset();
    return;
  }
  if (!FActionLink) FActionLink = std::make_unique<TMenuActionLink>(this);
  FActionLink->SetAction(Value);
  // An action that is still loading may not have its final values yet, so it fills only what the
  // item has left at default.
  ActionChange(Value, Value->ComponentState().Contains(csLoading));
}

void TMenuItem::Loaded() {
  TComponent::Loaded();
  // The description may name the action before the item's own values are
  // read; now that they are, the action fills only what is still default.
  if (TBasicAction* a = Action()) ActionChange(a, true);
}

// With CheckDefaults false the action's values replace the item's. With true, only fields still at
// their default are filled: an item with caption "Open file" and image index -1 keeps the caption
// and takes the action's image. A value set on purpose but equal to the default cannot be told
// apart and is replaced too. Sender must not be null.
void TMenuItem::ActionChange(TBasicAction* Sender, bool CheckDefaults) {
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  // A plain action has no caption, image or state to offer, only its handler.
  if (a == nullptr) {
    if (!CheckDefaults || !FOnClick) FOnClick = Sender->OnExecute();
    return;
  }
  if (!CheckDefaults || FCaption.empty()) FCaption = a->Caption();
  if (!CheckDefaults || !FChecked) FChecked = a->Checked();
  // The default here is true, as for FVisible below, so the test is not negated.
  if (!CheckDefaults || FEnabled) FEnabled = a->Enabled();
  if (!CheckDefaults || FHint.empty()) FHint = a->Hint();
  if (!CheckDefaults || FImageIndex == -1) FImageIndex = a->ImageIndex();
  if (!CheckDefaults || FShortCut == 0) FShortCut = a->ShortCut();
  if (!CheckDefaults || FVisible) FVisible = a->Visible();
  if (!CheckDefaults || !FOnClick) FOnClick = a->OnExecute();
}

// A handler of the item's own goes before the action. When OnClick is merely the one copied from
// the action by ActionChange, the click goes through the link instead, so the action itself
// executes and the handler is not called directly as well.
void TMenuItem::Click() {
  if (!FEnabled) return;
  TBasicAction* action = Action();
  if (FOnClick && action != nullptr && !(FOnClick == action->OnExecute()))
    FOnClick(this);
  else if (action != nullptr)
    FActionLink->Execute(this);
  else if (FOnClick)
    FOnClick(this);
}

// --- TMenu -------------------------------------------------------------------

KV_IMPLEMENT_CLASS(TMenu) {
  b.Prop("AutoHotkeys", &TMenu::AutoHotkeys, &TMenu::SetAutoHotkeys);
  b.Prop("Images", &TMenu::Images, &TMenu::SetImages);
}

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner) {
  // The root item holds the top-level items as its children. It is owned by the menu as a
  // component, and its FMenu is what GetParentMenu finds at the end of its climb.
  FItems = new TMenuItem(this);
  FItems->FMenu = this;
}

TMenu::~TMenu() {
  Destroying();
  // The root item is one of this menu's components and goes with them; it
  // must not point back at a half-destroyed menu meanwhile.
  FItems->FMenu = nullptr;
}

void TMenu::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  FImages = Value;
  // The list is not owned and may be freed first; this request lets Notification clear the pointer
  // then.
  if (Value != nullptr) Value->FreeNotification(this);
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The comparison matters because a list that was replaced earlier may still report its end.
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

// --- TPopupMenu --------------------------------------------------------------

KV_IMPLEMENT_CLASS(TPopupMenu) {
  b.Prop("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup);
  b.Prop("OnPopup", &TPopupMenu::OnPopup, &TPopupMenu::SetOnPopup);
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

TPopupMenu::~TPopupMenu() {
  Destroying();
  if (gLastPopup == this) gLastPopup = nullptr;
}

// The order counts: the position is stored before OnPopup so that the handler can read it, and hot
// keys are set after the handler so that items it adds or renames get theirs before the menu is
// shown.
void TPopupMenu::Popup(int X, int Y) {
  FPopupX = X;
  FPopupY = Y;
  DoPopup(this);
  // A menu not set to maAutomatic skips the whole tree here, including items that are set to
  // maAutomatic themselves.
  if (AutoHotkeys() == maAutomatic) Items()->RethinkHotkeys();
  // Recorded before presenting, and also when there is no presenter, so LastPopupMenu already
  // answers this menu while it is shown.
  gLastPopup = this;
  if (gPresenter != nullptr) gPresenter->PresentPopupMenu(this, X, Y);
}

void TPopupMenu::DoPopup(TObject* Sender) {
  if (FOnPopup) FOnPopup(Sender);
}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
  if (Value == FPopupComponent) return;
  FPopupComponent = Value;
  // As with the images of a menu, the component is not owned, and Notification forgets it when it
  // goes.
  if (Value != nullptr) Value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  // The inherited call must stay, as it clears the image list pointer.
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

// Answers the previous presenter so that a caller can put it back later. Neither one is freed
// here, and null switches presenting off.
TPopupMenuPresenter* SetPopupMenuPresenter(TPopupMenuPresenter* Presenter) {
  TPopupMenuPresenter* old = gPresenter;
  gPresenter = Presenter;
  return old;
}

// Null before the first popup, after ClearLastPopupMenu and once the menu last shown is destroyed.
TPopupMenu* LastPopupMenu() { return gLastPopup; }
void ClearLastPopupMenu() { gLastPopup = nullptr; }
