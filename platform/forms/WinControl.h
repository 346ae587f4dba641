// TWinControl: a control with a window of its own, a parent for other
// controls, a place for the keyboard focus and a stop in the tab order.
//
// The window is made only when it is first needed (Handle, focusing, or the
// form being shown): CreateParams describes it, CreateWnd makes it and
// replays the state kept so far (text, bounds, visibility, enabled state);
// descendants override CreateWnd to replay their own state after the
// inherited step. The window's procedure is the control's WndProc;
// DefaultHandler passes what the control leaves to the window class's
// default behaviour (an "EDIT" edits, see CreateSubClass).
//
// Keys: before a key-down is dispatched, the message loop sends CN_KEYDOWN,
// which offers the key to the popup menus up the parent chain and the form's
// shortcuts, then (Tab, arrows, Enter, Esc the control does not want) to the
// form as CM_DIALOGKEY: Tab moves the focus, Esc and Enter go to the Cancel
// and Default buttons (a button answers CM_DIALOGKEY itself). Dispatched key
// messages raise the form's key events first when it previews keys, then the
// control's KeyDown/KeyPress/KeyUp; a key set to 0 stops there.
//
// Children are kept as the platform keeps them: controls without a window
// first, then windowed ones, each in z-order (back to front). Alignment places
// aligned children along the edges of the client area (top, bottom, left,
// right, then client), in position order, and moves anchored ones when the
// client area changes size; DisableAlign/EnableAlign bracket several changes
// into one pass.
#pragma once
#include <string_view>
#include <vector>

#include "platform/forms/Control.h"
#include "platform/win/Window.h"

// What the window of a control is made with.
struct TCreateParams {
  std::string Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  HWND WndParent = 0;
  void* Param = nullptr;
  std::string WinClassName;   // the window class: the control's class name unless changed
  std::string BaseClassName;  // the standard class whose behaviour it takes ("EDIT"), "" for none
};

class TWinControl : public TControl {
  KV_CLASS(TWinControl, TControl)

 public:
  explicit TWinControl(TComponent* AOwner);
  // Destroys the window, then every child control (whoever owns it), then the owned components.
  ~TWinControl() override;

  // --- the window ------------------------------------------------------------

  // The window, made (with the parents' windows) when there is none yet.
  HWND Handle() const;
  bool HandleAllocated() const { return FHandle != 0; }
  void HandleNeeded() const { (void)Handle(); }
  // Destroys the window (children's windows with it); the state stays with the control.
  void DestroyHandle();
  // Destroys the window and makes it again (on demand) from the kept state.
  void RecreateWnd();
  // The procedure DefaultHandler ends in (unassigned: the class's default behaviour).
  TWndProc DefWndProc() const { return FDefWndProc; }
  void SetDefWndProc(TWndProc Value) { FDefWndProc = Value; }

  // Whether the control is on screen: visible, and its parent (or, for a form, itself) showing.
  virtual bool Showing() const;

  // --- children --------------------------------------------------------------

  int ControlCount() const { return static_cast<int>(FControls.size() + FWinControls.size()); }
  // Graphic children first, then windowed ones, each back to front; EListError outside 0 … ControlCount−1.
  TControl* Controls(int Index) const;
  // Takes AControl as a child (SetParent calls it); null is ignored.
  void InsertControl(TControl* AControl);
  // Gives up a child (SetParent calls it); a control that is no child is ignored.
  void RemoveControl(TControl* AControl);
  // Whether AControl is this control or one of its descendants.
  bool ContainsControl(const TControl* AControl) const;
  // The topmost visible child under Pos (client coordinates); disabled ones
  // only with AllowDisabled, windowed ones only with AllowWinControls; null when none.
  TControl* ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls = false) const;
  // The direct child of that name (compared without case), or null.
  TControl* FindChildControl(std::string_view ControlName) const;
  // Sends the message to each child until one answers a non-zero Result.
  void Broadcast(TMessage& Message);

  // --- focus and tab order ------------------------------------------------------

  // Position among the parent's windowed children in tab order (−1 without a
  // parent); setting moves it there, clamped to the list. While a description
  // is read the value waits until the siblings exist.
  int TabOrder() const;
  void SetTabOrder(int Value);
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  // Whether the control, its parents and its form are all visible and enabled
  // (a control of a form not shown yet answers false); false without a form.
  virtual bool CanFocus() const;
  // Gives the control the focus through its form. EInvalidOperation "Cannot
  // focus a disabled or invisible window" when it or the form cannot take it,
  // "Control 'X' has no parent window" when it sits on no form.
  virtual void SetFocus();
  // Whether the control's window has the focus.
  virtual bool Focused() const;
  // Windowed descendants in tab order, depth first (a child, then its own list).
  void GetTabOrderList(std::vector<TWinControl*>& List) const;
  // The control after (or before) CurControl in tab order among the
  // descendants that can take the focus, with a tab stop when CheckTabStop,
  // direct children only when CheckParent; wraps around; null when none.
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                               bool CheckParent) const;
  // Focuses the control FindNextControl answers (descendants of this control); nothing when none.
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
  // Focuses the first control in tab order that can take it.
  void SelectFirst();

  // --- alignment -----------------------------------------------------------------

  void DisableAlign() { ++FAlignLevel; }
  // Ends a DisableAlign; the last one realigns when an alignment was asked for meanwhile.
  void EnableAlign();
  bool AlignDisabled() const { return FAlignLevel > 0; }
  // Places the aligned and anchored children now (deferred while disabled or loading).
  void Realign();

  // --- events ----------------------------------------------------------------------

  TNotifyEvent OnEnter() const { return FOnEnter; }
  void SetOnEnter(TNotifyEvent Value) { FOnEnter = Value; }
  TNotifyEvent OnExit() const { return FOnExit; }
  void SetOnExit(TNotifyEvent Value) { FOnExit = Value; }
  TKeyEvent OnKeyDown() const { return FOnKeyDown; }
  void SetOnKeyDown(TKeyEvent Value) { FOnKeyDown = Value; }
  TKeyPressEvent OnKeyPress() const { return FOnKeyPress; }
  void SetOnKeyPress(TKeyPressEvent Value) { FOnKeyPress = Value; }
  TKeyEvent OnKeyUp() const { return FOnKeyUp; }
  void SetOnKeyUp(TKeyEvent Value) { FOnKeyUp = Value; }

  // --- overrides ---------------------------------------------------------------------

  void SetEnabled(bool Value) override;
  void SetZOrder(bool TopMost) override;
  void WndProc(TMessage& Message) override;
  // Passes the message to DefWndProc when the window exists, else answers as TControl does.
  void DefaultHandler(TMessage& Message) override;
  void PaintTo(TCanvas* Canvas, int X, int Y) override;
  void Invalidate() override;
  // Applies the tab orders read from a form description, then realigns.
  void Loaded() override;

 protected:
  void UpdateWindowBounds() override;
  void SizeChanged() override;

  // The window's class, styles, position and caption. Descendants adjust the
  // inherited values (a child gets WS_CHILD, WS_VISIBLE when visible,
  // WS_DISABLED when disabled, WS_TABSTOP with a tab stop).
  virtual void CreateParams(TCreateParams& Params);
  // Makes the window take the behaviour of a standard class ("EDIT", "COMBOBOX", "LISTBOX", "BUTTON").
  static void CreateSubClass(TCreateParams& Params, std::string_view ControlClassName);
  // Makes the window and replays the state; descendants replay theirs after the inherited step.
  virtual void CreateWnd();
  // Creates the window from the parameters (registers the class first).
  virtual void CreateWindowHandle(const TCreateParams& Params);
  // Keeps what the window holds (its text) before it goes; descendants keep theirs first.
  virtual void DestroyWnd();
  virtual void DestroyWindowHandle();
  // Shows or hides the window as the control's showing state says, making the
  // windows of showing children; a form shows itself through it.
  virtual void UpdateShowing();

  // Places the aligned children within Rect and moves anchored ones; AControl
  // is the child whose change caused the pass (null: none), placed first among equals.
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  // Shrinks the client rectangle to what children may cover (panels leave out their bevels).
  virtual void AdjustClientRect(TRect& Rect);

  virtual void KeyDown(WORD& Key, TShiftState Shift);
  virtual void KeyUp(WORD& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);
  // The form's preview, then KeyDown (KeyUp, KeyPress); true when the key was eaten (set to 0).
  bool DoKeyDown(TMessage& Message) { return DoKey(Message, ksDown); }
  bool DoKeyUp(TMessage& Message) { return DoKey(Message, ksUp); }
  bool DoKeyPress(TMessage& Message) { return DoKey(Message, ksPress); }
  // Raise OnEnter / OnExit when the focus enters or leaves the control.
  virtual void DoEnter();
  virtual void DoExit();
  // Offers a key-down to the popup menus up the parent chain, then to the form's shortcuts.
  virtual bool IsMenuKey(WORD Key, TShiftState Shift);

  void RequestAlign() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Stores the window handle (first message of a new window) and the control for FindControl.
  void AttachHandle(HWND Wnd);

 private:
  friend class TControl;
  friend class TCustomForm;

  static LRESULT MainWndProc(void* Data, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
  enum TKeyStep { ksDown, ksUp, ksPress };
  // The form's preview, then the step's handler; the key of Message as the handler left it.
  bool DoKey(TMessage& Message, TKeyStep Step);
  void CreateHandle();
  void AlignControl(TControl* AControl);
  void DoAlign(TControl* AControl, TRect& Rect);
  void RemoveFocus(bool Removing);
  void ApplyPendingTabOrders();
  void MoveInTabList(int Value);
  void ChildBoundsChanged(TControl* AControl);

  HWND FHandle = 0;
  TWndProc FDefWndProc;
  std::vector<TControl*> FControls;      // children without a window, back to front
  std::vector<TWinControl*> FWinControls;  // windowed children, back to front
  std::vector<TWinControl*> FTabList;    // windowed children in tab order
  bool FTabStop = false;
  int FPendingTabOrder = -1;  // read from a description, applied by the parent's Loaded
  int FAlignLevel = 0;
  bool FAligning = false;
  bool FShowingWindow = false;  // the window was last shown (not hidden)
  TNotifyEvent FOnEnter;
  TNotifyEvent FOnExit;
  TKeyEvent FOnKeyDown;
  TKeyPressEvent FOnKeyPress;
  TKeyEvent FOnKeyUp;
};

// The control whose window is hWnd, or null (also for windows of no control,
// such as the parts a combo box makes).
TWinControl* FindControl(HWND hWnd);
