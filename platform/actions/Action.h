// Actions and action lists: a command (caption, hint, image, shortcut,
// enabled/visible/checked state, execute and update handlers) kept apart from
// the controls, tool buttons and menu items that offer it. Each such client
// holds a TBasicActionLink; the action pushes every property change through
// the links of its clients, and a link passes it on to its client only while
// the client still shows the action's value (a client that set its own
// caption keeps it). A form searches its action lists, in order, for the
// action of a pressed shortcut (TCustomActionList::IsShortCut).
//
// Ownership: an action belongs to its owner (as a rule the form or frame of
// the description) and is a member of at most one action list; a list frees
// its member actions when it is freed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/actions/ShortCut.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Events.h"

class TBasicAction;
class TContainedAction;
class TCustomAction;
class TCustomActionList;
class TCustomImageList;

// The connection of one client (control, tool button, menu item) to its
// action. Descendants for each kind of client override AssignClient, the
// Is…Linked tests and the Set… pushes; the base answers "linked" for every
// property of a TCustomAction and pushes nothing.
class TBasicActionLink : public TObject {
  KV_CLASS(TBasicActionLink, TObject)

 public:
  // A link for AClient (may be null); calls AssignClient(AClient).
  explicit TBasicActionLink(TObject* AClient);
  // Leaves the client list of its action.
  ~TBasicActionLink() override;

  // The linked action, or null (also after the action was freed).
  TBasicAction* Action() const { return FAction; }
  // Links to Value (null unlinks); joins Value's client list, leaves the old one's.
  virtual void SetAction(TBasicAction* Value);
  TObject* Client() const { return FClient; }

  // Runs the action on behalf of AComponent (its ActionComponent while it
  // runs); answers whether a handler ran; false without an action.
  virtual bool Execute(TComponent* AComponent = nullptr);
  // Runs the action's Update; answers whether an update handler ran; false without an action.
  virtual bool Update();

  // Whether the client still follows the action's property: the base answers
  // true when the action is a TCustomAction; client links also compare the
  // client's current value with the action's.
  virtual bool IsCaptionLinked() const;
  virtual bool IsCheckedLinked() const;
  virtual bool IsEnabledLinked() const;
  virtual bool IsHintLinked() const;
  virtual bool IsImageIndexLinked() const;
  virtual bool IsShortCutLinked() const;
  virtual bool IsVisibleLinked() const;
  virtual bool IsOnExecuteLinked() const;

  // Called by the action before it stores a new value; a client link sets the
  // client's property when the matching Is…Linked answers true. The base does nothing.
  virtual void SetCaption(const std::string& Value);
  virtual void SetChecked(bool Value);
  virtual void SetEnabled(bool Value);
  virtual void SetHint(const std::string& Value);
  virtual void SetImageIndex(int Value);
  virtual void SetShortCut(TShortCut Value);
  virtual void SetVisible(bool Value);
  virtual void SetOnExecute(TNotifyEvent Value);

  // Raised (Sender = the action) after the action changed, once its linked
  // properties have been pushed: a client repaints. A client must not copy all
  // of the action's properties here, which would override its own caption.
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  // Fires OnChange; the action calls it from its Change.
  virtual void Change();

 protected:
  // Stores the client; descendants keep a typed pointer as well.
  virtual void AssignClient(TObject* AClient);

 private:
  friend class TBasicAction;
  TObject* FClient = nullptr;
  TBasicAction* FAction = nullptr;
  TNotifyEvent FOnChange;
};

// The platform's name for the link of a client that follows an action's properties.
using TActionLink = TBasicActionLink;

// A command with execute and update handlers, and the links of its clients.
class TBasicAction : public TComponent {
  KV_CLASS(TBasicAction, TComponent)

 public:
  explicit TBasicAction(TComponent* AOwner);
  // Unlinks every client (their links then answer a null action).
  ~TBasicAction() override;

  // Runs OnExecute (Sender = this) when assigned; answers whether it ran.
  virtual bool Execute();
  // Runs OnUpdate (Sender = this) when assigned; answers whether it ran.
  virtual bool Update();

  TNotifyEvent OnExecute() const { return FOnExecute; }
  // Stores the handler; pushes it to the clients' links first (SetOnExecute); fires Change.
  void SetOnExecute(TNotifyEvent Value);
  TNotifyEvent OnUpdate() const { return FOnUpdate; }
  void SetOnUpdate(TNotifyEvent Value) { FOnUpdate = Value; }
  // Raised by Change after any property change.
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

  // The client component that is executing the action (set by a link's Execute), or null.
  TComponent* ActionComponent() const { return FActionComponent; }
  void SetActionComponent(TComponent* Value);

  // The links of the clients, in the order they linked.
  int ClientCount() const { return static_cast<int>(FClients.size()); }
  TBasicActionLink* Clients(int Index) const { return FClients.at(static_cast<std::size_t>(Index)); }
  // Adds a link to the clients (once); null is ignored.
  void RegisterChanges(TBasicActionLink* Value);
  // Removes a link from the clients; an unknown link is ignored.
  void UnRegisterChanges(TBasicActionLink* Value);

 protected:
  // Fires OnChange, then every client link's Change.
  virtual void Change();
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // A copy of the clients, so a push may unlink a client while it runs.
  std::vector<TBasicActionLink*> ClientSnapshot() const { return FClients; }

 private:
  std::vector<TBasicActionLink*> FClients;
  TNotifyEvent FOnExecute;
  TNotifyEvent FOnUpdate;
  TNotifyEvent FOnChange;
  TComponent* FActionComponent = nullptr;
};

// An action that can be a member of an action list.
class TContainedAction : public TBasicAction {
  KV_CLASS(TContainedAction, TBasicAction)

 public:
  explicit TContainedAction(TComponent* AOwner);
  // Leaves its action list.
  ~TContainedAction() override;

  // Asks the list's OnExecute first (it may handle the action), then runs the handler.
  bool Execute() override;
  // Asks the list's OnUpdate first (it may handle the update), then runs the handler.
  bool Update() override;

  TCustomActionList* ActionList() const { return FActionList; }
  // Moves the action to Value's end (null: out of any list).
  void SetActionList(TCustomActionList* Value);
  // The form loader calls this for an action nested in a list's description;
  // a parent that is not an action list is ignored.
  void SetParentComponent(TComponent* AParent) override;
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return true; }

  // Position in the action list (−1 outside a list); setting moves it there (clamped).
  int Index() const;
  void SetIndex(int Value);

  const std::string& Category() const { return FCategory; }
  void SetCategory(const std::string& Value);

 private:
  friend class TCustomActionList;
  TCustomActionList* FActionList = nullptr;
  std::string FCategory;
};

// An action with the properties that its clients show.
class TCustomAction : public TContainedAction {
  KV_CLASS(TCustomAction, TContainedAction)

 public:
  explicit TCustomAction(TComponent* AOwner);

  // Runs Update, then, when enabled, the handler; answers whether a handler ran.
  bool Execute() override;

  // Every setter returns early when nothing changes, pushes the value through
  // the clients' links, stores it and fires Change.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  // Whether Execute toggles Checked before running the handler.
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }

  // The action list's images (what ImageIndex refers to), or null.
  TCustomImageList* Images() const;

 private:
  std::string FCaption;
  std::string FHint;
  int FImageIndex = -1;
  TShortCut FShortCut = 0;
  bool FEnabled = true;
  bool FVisible = true;
  bool FChecked = false;
  bool FAutoCheck = false;
};

// The action of form descriptions: publishes the properties.
class TAction : public TCustomAction {
  KV_CLASS(TAction, TCustomAction)

 public:
  explicit TAction(TComponent* AOwner);
};

// Handler of an action list for any of its actions; setting Handled stops the action's own handler.
using TActionEvent = TEvent<void(TBasicAction* Action, bool& Handled)>;

// An ordered list of actions, searched for shortcuts and updated together.
class TCustomActionList : public TComponent {
  KV_CLASS(TCustomActionList, TComponent)

 public:
  explicit TCustomActionList(TComponent* AOwner);
  // Frees its member actions (whoever owns them).
  ~TCustomActionList() override;

  int ActionCount() const { return static_cast<int>(FActions.size()); }
  // The action at Index (0 … ActionCount−1); EListError outside.
  TContainedAction* Actions(int Index) const;
  // Appends an action (leaving its previous list); null or a member is ignored.
  void AddAction(TContainedAction* Action);
  // Takes an action out of the list without freeing it; a non-member is ignored.
  void RemoveAction(TContainedAction* Action);
  // Position of the action in the list, −1 if absent.
  int IndexOfAction(const TBasicAction* Action) const;

  // Looks up the shortcut among the member actions in order: each
  // TCustomAction carrying it is updated (OnUpdate) and, if then enabled and
  // visible, executed; answers true as soon as one ran a handler. Disabled or
  // hidden actions are skipped; 0 (no shortcut) finds nothing.
  bool IsShortCut(TShortCut AShortCut);
  // The same for a key-down message's key and modifiers (ShortCut(Key, Shift)).
  bool IsShortCut(WORD Key, TShiftState Shift);
  // Fires OnExecute for Action; answers whether the handler set Handled.
  virtual bool ExecuteAction(TBasicAction* Action);
  // Fires OnUpdate for Action; answers whether the handler set Handled.
  virtual bool UpdateAction(TBasicAction* Action);
  // Updates every member action (as idle processing does); answers whether any update handler ran.
  bool UpdateActions();

  TCustomImageList* Images() const { return FImages; }
  // Stores the image list (free notification clears it); fires Change.
  void SetImages(TCustomImageList* Value);

  TActionEvent OnExecute() const { return FOnExecute; }
  void SetOnExecute(TActionEvent Value) { FOnExecute = Value; }
  TActionEvent OnUpdate() const { return FOnUpdate; }
  void SetOnUpdate(TActionEvent Value) { FOnUpdate = Value; }
  // Raised when the list's membership or images change.
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

 protected:
  virtual void Change();
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TContainedAction;
  std::vector<TContainedAction*> FActions;
  TCustomImageList* FImages = nullptr;
  TActionEvent FOnExecute;
  TActionEvent FOnUpdate;
  TNotifyEvent FOnChange;
  bool FFreeing = false;
};

// The action list of form descriptions: publishes Images and the events.
class TActionList : public TCustomActionList {
  KV_CLASS(TActionList, TCustomActionList)

 public:
  explicit TActionList(TComponent* AOwner);
};
