// TCustomForm and TForm: top-level windows with a frame, a caption, an
// active control, key preview, a list of action lists searched for
// shortcuts, and modal showing.
//
// Creation is two-phase. New<TMyForm>(owner) runs the C++ constructors,
// which only build the object; AfterConstruction then
//   1. applies the form descriptions of the class chain, ancestors first
//      (each class's description is found by the class name in the header
//      line of the embedded `*.form` resources; see FormLoader.h),
//   2. runs the virtual Create() chain, the platform's "constructor body
//      after inherited Create": descendants write
//        void Create() override { inherited::Create(); ... }
//      and see every component of the full description there,
//   3. raises OnCreate (DoCreate), and shows the form if the description
//      made it visible.
// OnDestroy is raised by BeforeDestruction, which whoever frees a form
// calls before deleting it (a destructor can no longer reach the
// descendant's handler).
//
// ShowModal shows the form, disables the other forms and runs a modal loop
// until ModalResult is not 0 (a button with a modal result, Close or Esc on
// the Cancel button set it), asking OnCloseQuery and OnClose before it ends.
// The backend is asked first (the headless backend hands the form to the
// test's hook); when the queue then runs dry with the form still open and
// the backend can deliver no input, the loop raises EModalStall.
#pragma once
#include <memory>
#include <vector>

#include "platform/forms/CustomControl.h"
#include "platform/forms/WinControl.h"

class TCustomActionList;

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
const TTypeInfo* TypeInfoOf(TFormStyle*);

enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
const TTypeInfo* TypeInfoOf(TPosition*);

enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
const TTypeInfo* TypeInfoOf(TBorderIcon*);
const TTypeInfo* TypeInfoOf(TBorderIcons*);

enum TWindowState { wsNormal, wsMinimized, wsMaximized };
const TTypeInfo* TypeInfoOf(TWindowState*);

enum TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = TSet<TFormStateItem>;

class TCustomForm : public TWinControl {
  KV_CLASS(TCustomForm, TWinControl)

 public:
  explicit TCustomForm(TComponent* AOwner);
  // Leaves the screen's list; the windows, children and components go with the bases.
  ~TCustomForm() override;

  // Second creation step (see the file comment): descriptions, Create(), OnCreate.
  void AfterConstruction() override;
  // The platform's constructor body; descendants call the inherited one first.
  virtual void Create();
  // Raises OnDestroy (once); call it before deleting a form whose handlers must see it.
  void BeforeDestruction() override;

  // --- appearance ------------------------------------------------------------

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  // Changes the frame; the outer size stays, the client area follows.
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value) { FBorderIcons = Value; }
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value) { FFormStyle = Value; }
  // Where the form goes when it is shown: as designed, centred on the
  // screen, on the main form or on its owner form.
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value) { FWindowState = Value; }

  // The client area leaves out the frame of the border style; while a
  // description is read, the client size it has set so far.
  TRect ClientRect() const override;
  // While a description is read, the size waits until the border style is known.
  void SetClientSize(int AClientWidth, int AClientHeight) override;
  TPoint ClientOrigin() const override;

  // --- showing and closing -------------------------------------------------------

  // Visible and brought to the front (OnShow first, then the position, then activation).
  void Show();
  void Hide() { SetVisible(false); }
  // Shows the form modally and answers its modal result. EInvalidOperation
  // "Cannot make a visible window modal" when it is visible, disabled or
  // already modal; EModalStall when input runs out (see the file comment).
  virtual int ShowModal();
  // A modal form gets mrCancel; another asks OnCloseQuery, then OnClose,
  // and hides (or ends the application when it is the main form, or frees
  // itself on caFree).
  void Close();
  // OnCloseQuery's answer (true when unassigned).
  virtual bool CloseQuery();
  // Frees the form once the messages now waiting are handled.
  void Release();

  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  TFormState FormState() const { return FFormState; }

  bool Showing() const override { return FShown; }
  // Whether the form is the active window.
  bool Active() const { return FActive; }

  // --- focus ------------------------------------------------------------------------

  TWinControl* ActiveControl() const { return FActiveControl; }
  // The control to have the focus (null: none). EInvalidOperation "Cannot
  // focus a disabled or invisible window" for a control of another form or
  // one that cannot take the focus (not checked while loading). On the
  // active form the focus moves at once.
  void SetActiveControl(TWinControl* Control);
  // Makes Control the active control and activates the form if it is not.
  void FocusControl(TWinControl* Control);
  // Called when Control's window got the focus: raises OnExit up from the
  // old focus and OnEnter down to the new one, broadcasts CM_FOCUSCHANGED.
  // Answers false when a handler moved the focus elsewhere meanwhile.
  bool SetFocusedControl(TWinControl* Control);
  // Control is hidden, disabled or leaving: it and its children give up the active control.
  void DefocusControl(TWinControl* Control, bool Removing);
  // Activates the form and focuses its active control. EInvalidOperation when the form is hidden or disabled.
  void SetFocus() override;

  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }

  // --- action lists ---------------------------------------------------------------------
  // The form's action lists in the order they are searched for shortcuts:
  // its own lists, then those of its frames, each appended when it arrives.

  int ActionListCount() const;
  TCustomActionList* ActionLists(int Index) const;
  int IndexOfActionList(const TCustomActionList* List) const;
  // Appends a list (once; null is ignored).
  void AddActionList(TCustomActionList* List);
  // Takes a list out (an unknown one is ignored).
  void RemoveActionList(TCustomActionList* List);
  // Moves a list to NewIndex (clamped); an unknown one is ignored.
  void MoveActionList(TCustomActionList* List, int NewIndex);
  // The first action list, in order, that runs an action for the key; false when none does.
  virtual bool IsShortCut(WORD Key, TShiftState Shift);
  // Idle work of a showing form: each action list updates its actions,
  // then each linked control its action.
  virtual void UpdateActions();

  // The form's canvas (see CustomControl.h).
  TCanvas* Canvas() const;

  // --- events -------------------------------------------------------------------------------

  TNotifyEvent OnCreate() const { return FOnCreate; }
  void SetOnCreate(TNotifyEvent Value) { FOnCreate = Value; }
  TNotifyEvent OnDestroy() const { return FOnDestroy; }
  void SetOnDestroy(TNotifyEvent Value) { FOnDestroy = Value; }
  TNotifyEvent OnShow() const { return FOnShow; }
  void SetOnShow(TNotifyEvent Value) { FOnShow = Value; }
  TNotifyEvent OnHide() const { return FOnHide; }
  void SetOnHide(TNotifyEvent Value) { FOnHide = Value; }
  TCloseEvent OnClose() const { return FOnClose; }
  void SetOnClose(TCloseEvent Value) { FOnClose = Value; }
  TCloseQueryEvent OnCloseQuery() const { return FOnCloseQuery; }
  void SetOnCloseQuery(TCloseQueryEvent Value) { FOnCloseQuery = Value; }
  TNotifyEvent OnActivate() const { return FOnActivate; }
  void SetOnActivate(TNotifyEvent Value) { FOnActivate = Value; }
  TNotifyEvent OnDeactivate() const { return FOnDeactivate; }
  void SetOnDeactivate(TNotifyEvent Value) { FOnDeactivate = Value; }
  TNotifyEvent OnPaint() const { return FOnPaint; }
  void SetOnPaint(TNotifyEvent Value) { FOnPaint = Value; }

  void WndProc(TMessage& Message) override;
  // Applies the client size read from the description, then what TWinControl does.
  void Loaded() override;

 protected:
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& Action);
  // Raise OnActivate / OnDeactivate.
  virtual void Activate();
  virtual void Deactivate();
  // Fills the client area with the colour, then raises OnPaint.
  virtual void Paint();
  void PaintWindow(TCanvas* Surface) override;

  void CreateParams(TCreateParams& Params) override;
  void UpdateShowing() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TApplication;
  friend class TScreen;

  void SetActive(bool Value);
  void SetWindowFocus();
  void CloseModal();
  void ApplyPosition();
  void SyncActionLists();

  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TFormStyle FFormStyle = fsNormal;
  TPosition FPosition = poDesigned;
  TWindowState FWindowState = wsNormal;
  TModalResult FModalResult = mrNone;
  TFormState FFormState;
  bool FShown = false;
  bool FActive = false;
  bool FKeyPreview = false;
  bool FDestroyFired = false;
  bool FPendingClientSize = false;
  int FPendingClientWidth = 0;
  int FPendingClientHeight = 0;
  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  std::vector<TCustomActionList*> FActionLists;
  std::vector<TCustomActionList*> FKnownActionLists;  // seen once; not added again by the scan
  std::unique_ptr<TControlCanvas> FCanvas;
  TNotifyEvent FOnCreate;
  TNotifyEvent FOnDestroy;
  TNotifyEvent FOnShow;
  TNotifyEvent FOnHide;
  TCloseEvent FOnClose;
  TCloseQueryEvent FOnCloseQuery;
  TNotifyEvent FOnActivate;
  TNotifyEvent FOnDeactivate;
  TNotifyEvent FOnPaint;
};

// The form of form descriptions: publishes the properties and events.
class TForm : public TCustomForm {
  KV_CLASS(TForm, TCustomForm)

 public:
  explicit TForm(TComponent* AOwner);
};
