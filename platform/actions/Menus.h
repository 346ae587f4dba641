// Menus: a tree of menu items (caption, "-" for a separator, check mark,
// default item, shortcut, image, click handler, or an action they follow),
// the menu that holds the root item, and the popup menu that a control shows
// at a point. Captions carry hot-key markers ("&F", or "(&F)" after a text
// without Latin letters); items are found by caption with the markers and
// case ignored, as the platform compares captions.
//
// Ownership: items belong to the component that created them (the form of
// the description, or the menu) and are also children of their parent item,
// which frees its remaining children when it is freed.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/actions/Action.h"
#include "platform/base/Exceptions.h"
#include "platform/rtl/Component.h"

KV_DECLARE_EXCEPTION(EMenuError, Exception);  // an item inserted twice or not found

class TMenu;
class TMenuItem;
class TPopupMenu;
class TCustomImageList;

// Who assigns hot keys to captions: the menu itself when it pops up
// (maAutomatic), nobody (maManual), or as the parent item/menu says (maParent).
enum TMenuAutoFlag { maAutomatic, maManual, maParent };
using TMenuItemAutoFlag = TMenuAutoFlag;
const TTypeInfo* TypeInfoOf(TMenuAutoFlag*);

// The caption without its hot-key markers: "&&" gives "&", a single "&" goes,
// and a "(&X)" group goes whole ("显示(&A)" gives "显示").
std::string StripHotkey(std::string_view Caption);
// The hot key of a caption (upper case), or 0 when it has none.
char GetHotkey(std::string_view Caption);
// Whether two captions are the same once hot-key markers are stripped, ASCII
// letters compared without regard to case (the platform's caption comparison).
bool SameCaption(std::string_view A, std::string_view B);

// The link of a menu item to its action: the item follows the action's
// caption, check mark, enabled state, hint, image, shortcut, visibility and
// execute handler for as long as its own value equals the action's.
class TMenuActionLink : public TBasicActionLink {
  KV_CLASS(TMenuActionLink, TBasicActionLink)

 public:
  explicit TMenuActionLink(TMenuItem* AClient);

  bool IsCaptionLinked() const override;
  bool IsCheckedLinked() const override;
  bool IsEnabledLinked() const override;
  bool IsHintLinked() const override;
  bool IsImageIndexLinked() const override;
  bool IsShortCutLinked() const override;
  bool IsVisibleLinked() const override;
  bool IsOnExecuteLinked() const override;
  void SetCaption(const std::string& Value) override;
  void SetChecked(bool Value) override;
  void SetEnabled(bool Value) override;
  void SetHint(const std::string& Value) override;
  void SetImageIndex(int Value) override;
  void SetShortCut(TShortCut Value) override;
  void SetVisible(bool Value) override;
  void SetOnExecute(TNotifyEvent Value) override;

 protected:
  void AssignClient(TObject* AClient) override;

 private:
  TCustomAction* CustomAction() const;
  TMenuItem* FClient = nullptr;
};

class TMenuItem : public TComponent {
  KV_CLASS(TMenuItem, TComponent)

 public:
  explicit TMenuItem(TComponent* AOwner);
  // Frees the remaining children, leaves the parent and unlinks the action.
  ~TMenuItem() override;

  // --- the tree ---
  int Count() const { return static_cast<int>(FItems.size()); }
  // The child at Index (0 … Count−1); EListError outside.
  TMenuItem* Items(int Index) const;
  // Inserts Item as child at Index (0 … Count); EMenuError when Item already
  // has a parent, EListError for a bad index, null is ignored.
  void Insert(int Index, TMenuItem* Item);
  // Inserts Item as last child (see Insert).
  void Add(TMenuItem* Item);
  // Takes the child at Index out of the tree without freeing it; EListError outside.
  void Delete(int Index);
  // Takes Item out of the children without freeing it; EMenuError when it is not a child.
  void Remove(TMenuItem* Item);
  // Frees every child.
  void Clear();
  // Position of Item among the children, −1 when it is not one (or null).
  int IndexOf(const TMenuItem* Item) const;
  // The first child whose caption is ACaption (SameCaption), or null.
  TMenuItem* Find(std::string_view ACaption) const;
  // The first visible child marked Default, or null.
  TMenuItem* DefaultItem() const;
  TMenuItem* Parent() const { return FParent; }
  // Position among the parent's children (−1 without a parent); setting moves it there (clamped).
  int MenuIndex() const;
  void SetMenuIndex(int Value);
  // The menu whose root item this item hangs under, or null.
  TMenu* GetParentMenu() const;
  // The form loader calls this for an item nested in a menu's or item's
  // description: the item becomes the last child there; other parents are ignored.
  void SetParentComponent(TComponent* AParent) override;
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return true; }

  // --- what it shows ---
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { FCaption = Value; }
  // Whether the item is a separator (caption "-").
  bool IsLine() const { return FCaption == "-"; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value) { FChecked = Value; }
  // The default item of its group (drawn bold, chosen by a double-click);
  // setting it clears Default on the siblings.
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value) { FShortCut = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; }
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  TMenuItemAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
  void SetAutoHotkeys(TMenuItemAutoFlag Value) { FAutoHotkeys = Value; }
  // Whether hot keys are assigned to this item's children automatically.
  bool IsAutoHotkeys() const;
  // Assigns hot keys to the visible children that have none (and so on
  // down the tree) where IsAutoHotkeys holds: the first unused Latin letter
  // or digit of the caption gets "&", a caption without one gets "(&X)"
  // with the first unused letter; answers whether a caption changed.
  bool RethinkHotkeys();
  // The image list of the parent menu, or null.
  TCustomImageList* GetImageList() const;

  TNotifyEvent OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent Value) { FOnClick = Value; }

  // --- its action ---
  TBasicAction* Action() const;
  // Links the item to Value (null unlinks; the item keeps what it shows).
  // While the action is being loaded only the item's properties still at
  // their defaults take the action's values, and Loaded does the same once
  // the item's own values are read, so a caption from the description wins;
  // at run time the item takes all of them. Afterwards it follows the action.
  void SetAction(TBasicAction* Value);
  // Ends loading: fills the properties still at their defaults from the action.
  void Loaded() override;
  TBasicActionLink* ActionLink() const { return FActionLink.get(); }

  // Picks the item: nothing when disabled; an OnClick of its own (not the
  // action's handler) runs; otherwise the action is executed (Sender = the
  // action, ActionComponent = the item); otherwise OnClick runs.
  virtual void Click();

 protected:
  // Copies the action's properties; with CheckDefaults only into properties
  // still at their defaults.
  virtual void ActionChange(TBasicAction* Sender, bool CheckDefaults);

 private:
  friend class TMenu;
  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // set on a menu's root item only
  std::unique_ptr<TMenuActionLink> FActionLink;
  std::string FCaption;
  std::string FHint;
  TShortCut FShortCut = 0;
  int FImageIndex = -1;
  bool FChecked = false;
  bool FDefault = false;
  bool FEnabled = true;
  bool FVisible = true;
  TMenuItemAutoFlag FAutoHotkeys = maParent;
  TNotifyEvent FOnClick;
};

// A menu: the root item whose children are the menu's items.
class TMenu : public TComponent {
  KV_CLASS(TMenu, TComponent)

 public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;

  // The root item (never null; its caption is empty).
  TMenuItem* Items() const { return FItems; }
  TCustomImageList* Images() const { return FImages; }
  // Stores the image list (free notification clears it).
  void SetImages(TCustomImageList* Value);
  TMenuAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
  // maParent counts as maAutomatic for a menu.
  void SetAutoHotkeys(TMenuAutoFlag Value) { FAutoHotkeys = Value == maParent ? maAutomatic : Value; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TMenuItem* FItems = nullptr;
  TCustomImageList* FImages = nullptr;
  TMenuAutoFlag FAutoHotkeys = maAutomatic;
};

// A menu that pops up at a point on behalf of a component (usually the
// control that was right-clicked).
class TPopupMenu : public TMenu {
  KV_CLASS(TPopupMenu, TMenu)

 public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;

  // Pops the menu up at screen point (X, Y): remembers the point, raises
  // OnPopup (Sender = the menu), assigns hot keys when AutoHotkeys is
  // maAutomatic, then hands the menu to the popup presenter and returns. The
  // user's pick arrives later as the chosen item's Click.
  virtual void Popup(int X, int Y);
  int PopupPointX() const { return FPopupX; }
  int PopupPointY() const { return FPopupY; }

  // The component the menu pops up for (cleared when it is freed).
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value);
  // Whether a right click on the control that carries the menu pops it up.
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }

  TNotifyEvent OnPopup() const { return FOnPopup; }
  void SetOnPopup(TNotifyEvent Value) { FOnPopup = Value; }

 protected:
  // Raises OnPopup.
  virtual void DoPopup(TObject* Sender);
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TComponent* FPopupComponent = nullptr;
  TNotifyEvent FOnPopup;
  int FPopupX = 0;
  int FPopupY = 0;
  bool FAutoPopup = true;
};

// Shows a popped-up menu to the user: a menu window of the backend, which
// returns at once; the pick arrives later as the item's Click. Menus know no
// windows, so the forms layer installs the backend's presenter (its
// services, see platform/forms/Backend.h); without one a popped menu is only
// recorded.
class TPopupMenuPresenter {
 public:
  virtual ~TPopupMenuPresenter() = default;
  virtual void PresentPopupMenu(TPopupMenu* Menu, int X, int Y) = 0;
};
// Installs the presenter (not owned; null: record only) and answers the
// previous one. Called by the forms layer when a backend is installed.
TPopupMenuPresenter* SetPopupMenuPresenter(TPopupMenuPresenter* Presenter);
// The menu that popped up last on this process, or null (also once it is freed).
TPopupMenu* LastPopupMenu();
// Forgets the last popped menu.
void ClearLastPopupMenu();
