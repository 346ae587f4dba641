// TControl: the base of everything that sits on a form. A control keeps its
// own state (position, size, alignment, anchors, visibility, enabled state,
// text, font, colour, hint, popup menu, cursor, action) and works before it
// has a window: every setter returns early when nothing changes, stores the
// value and touches the window only when one exists (windowed controls
// replay their state when the window is created, see WinControl.h).
//
// Messages reach a control through its virtual WndProc (descendants override
// it and call the inherited one for what they leave); DefaultHandler ends the
// chain. Mouse messages become the dynamic notifications MouseDown, MouseUp,
// MouseMove, Click and DblClick, which raise the OnMouseDown … events. A
// control without a window gets its mouse messages from its parent, which
// finds it under the mouse.
//
// Control messages (CM_*, ControlTypes.h) tell a control about changes of its
// own state and of its parent's (font, colour, show-hint), so children with
// ParentFont or ParentColor follow their parent.
//
// Published here, as on the platform: Left, Top, Width, Height, Cursor and
// Hint (TComponent adds Name and Tag). Each descendant publishes the rest of
// what it shows (Align, Caption or Text, Font, Color, events …).
#pragma once
#include <memory>
#include <string>

#include "platform/forms/ControlTypes.h"
#include "platform/graphics/Colors.h"
#include "platform/base/Geometry.h"
#include "platform/rtl/Component.h"

class TBasicAction;
class TCanvas;
class TControlActionLink;
class TCustomForm;
class TFont;
class TPopupMenu;
class TWinControl;

class TControl : public TComponent {
  KV_CLASS(TControl, TComponent)

 public:
  explicit TControl(TComponent* AOwner);
  // Leaves its parent (dropping the focus if it held it), frees its action link and font.
  ~TControl() override;

  // --- position and size (pixels, in the parent's client coordinates) -----

  int Left() const { return FLeft; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  int Top() const { return FTop; }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  int Width() const { return FWidth; }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  int Height() const { return FHeight; }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  // Moves and sizes the control in one step; nothing happens when nothing
  // changes. Moves its window if it has one, realigns the parent when the
  // control is aligned, realigns its own children and raises OnResize when
  // the size changed. Negative sizes are taken as 0.
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& Rect) { SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height()); }

  // The client area in the control's own coordinates: (0, 0, Width, Height)
  // here; a form leaves out its frame.
  virtual TRect ClientRect() const;
  int ClientWidth() const { return ClientRect().Width(); }
  void SetClientWidth(int Value) { SetClientSize(Value, ClientHeight()); }
  int ClientHeight() const { return ClientRect().Height(); }
  void SetClientHeight(int Value) { SetClientSize(ClientWidth(), Value); }
  // Sizes the control so that its client area has the given size.
  virtual void SetClientSize(int AClientWidth, int AClientHeight);

  // Screen coordinates of the client area's top-left corner (the parent
  // chain's positions added up; a top-level form adds its frame).
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint Point) const;
  TPoint ScreenToClient(TPoint Point) const;
  // Client coordinates → those of AParent (an ancestor; null: the direct
  // parent). EInvalidOperation when AParent is not an ancestor.
  TPoint ClientToParent(TPoint Point, TWinControl* AParent = nullptr) const;
  TPoint ParentToClient(TPoint Point, TWinControl* AParent = nullptr) const;

  // alNone keeps the bounds as set; the others let the parent place the
  // control along an edge or over the remaining client area. Realigns the parent.
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  // Edges of the parent the control keeps its distance to when the parent is
  // resized (akLeft and akTop by default); only for alNone.
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);

  // --- state ---------------------------------------------------------------

  bool Visible() const { return FVisible; }
  // Shows or hides the control (CM_VISIBLECHANGED); the parent realigns.
  void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return FEnabled; }
  // Enables or disables the control (CM_ENABLEDCHANGED; a window is enabled or disabled with it).
  virtual void SetEnabled(bool Value);

  TWinControl* Parent() const { return FParent; }
  // Moves the control under a new parent (null: none). EInvalidOperation when
  // the control would become its own parent. Leaving a parent drops the focus
  // and the window; a new parent hands down its font, colour and show-hint to
  // a control that takes them from its parent.
  virtual void SetParent(TWinControl* AParent);
  // The form loader's way to place a nested object: a windowed control becomes the parent.
  void SetParentComponent(TComponent* Value) override;

  // Caption and Text are the same text under the platform's two names;
  // descendants publish the one they show. Reading goes through WM_GETTEXT,
  // so a windowed control answers its window's text once it has one.
  std::string Caption() const { return Text(); }
  void SetCaption(const std::string& Value) { SetText(Value); }
  std::string Text() const;
  // Stores the text (WM_SETTEXT, then CM_TEXTCHANGED); nothing when it is unchanged.
  void SetText(const std::string& Value);

  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  bool ShowHint() const { return FShowHint; }
  // Stores it, clears ParentShowHint, tells the children (CM_PARENTSHOWHINTCHANGED).
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);

  // The control's own font (never null); changing it clears ParentFont.
  TFont* Font() const { return FFont.get(); }
  // Copies the given font into the control's (null is ignored).
  void SetFont(TFont* Value);
  bool ParentFont() const { return FParentFont; }
  // True takes the parent's font now and whenever it changes.
  void SetParentFont(bool Value);

  TColor Color() const { return FColor; }
  // Stores the colour, clears ParentColor (CM_COLORCHANGED).
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);

  // The menu that pops up on a right click (free notification clears it).
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  virtual void SetPopupMenu(TPopupMenu* Value);

  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);

  // The action the control follows (caption, enabled, visible, hint, click);
  // null unlinks. Assigning copies the action's properties.
  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);
  TControlActionLink* ActionLink() const { return FActionLink.get(); }

  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  TControlState ControlState() const { return FControlState; }
  void SetControlState(TControlState Value) { FControlState = Value; }

  // Whether the control holds the mouse (a control without a window holds it through its parent's).
  bool MouseCapture() const;
  void SetMouseCapture(bool Value);

  // --- events --------------------------------------------------------------

  TNotifyEvent OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent Value) { FOnClick = Value; }
  TNotifyEvent OnDblClick() const { return FOnDblClick; }
  void SetOnDblClick(TNotifyEvent Value) { FOnDblClick = Value; }
  TMouseEvent OnMouseDown() const { return FOnMouseDown; }
  void SetOnMouseDown(TMouseEvent Value) { FOnMouseDown = Value; }
  TMouseEvent OnMouseUp() const { return FOnMouseUp; }
  void SetOnMouseUp(TMouseEvent Value) { FOnMouseUp = Value; }
  TMouseMoveEvent OnMouseMove() const { return FOnMouseMove; }
  void SetOnMouseMove(TMouseMoveEvent Value) { FOnMouseMove = Value; }
  TNotifyEvent OnResize() const { return FOnResize; }
  void SetOnResize(TNotifyEvent Value) { FOnResize = Value; }
  TContextPopupEvent OnContextPopup() const { return FOnContextPopup; }
  void SetOnContextPopup(TContextPopupEvent Value) { FOnContextPopup = Value; }

  // --- behaviour -----------------------------------------------------------

  // A click: OnClick when it is set and differs from the action's handler,
  // else the action (when linked), else OnClick.
  virtual void Click();
  // Raises OnDblClick.
  virtual void DblClick();
  // Lets the linked action update itself (OnUpdate); idle processing calls it.
  virtual void InitiateAction();

  // Sends a message straight to WndProc and answers its Result.
  LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  // Handles a message; descendants override it and call the inherited one.
  virtual void WndProc(TMessage& Message);
  // The end of the chain: text messages are answered from the stored text; anything else answers 0.
  virtual void DefaultHandler(TMessage& Message);

  // Front or back among the siblings; aligned siblings realign.
  void BringToFront() { SetZOrder(true); }
  void SendToBack() { SetZOrder(false); }
  virtual void SetZOrder(bool TopMost);

  // Asks for a repaint (the backend decides when; the headless one records it).
  virtual void Invalidate();
  // Paints now what is invalid in the control's window (the backend does it; nothing headless).
  virtual void Update();
  void Repaint();
  void Refresh() { Repaint(); }
  // Paints the control and its children onto Canvas with the control's
  // top-left at (X, Y), each through its own PaintWindow; one wholly outside
  // the canvas's clip is left out (a repaint of another part of its window).
  virtual void PaintTo(TCanvas* Canvas, int X, int Y);

  // Ends loading: takes the parent's font, colour and show-hint if it should,
  // records the anchor distances.
  void Loaded() override;

  // How many times Invalidate was asked since the control was made (for tests).
  int InvalidateCount() const { return FInvalidateCount; }

 protected:
  friend class TWinControl;
  friend class TCustomForm;

  // Dynamic notifications, each raising its event.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  // After a change of size: raises OnResize.
  virtual void Resize();
  // Steps of SetBounds that windowed controls extend: moving the window to
  // the stored bounds, and what follows a change of size (here Resize, not
  // while loading).
  virtual void UpdateWindowBounds() {}
  virtual void SizeChanged();
  // Asks the menu, or OnContextPopup first, to pop up at MousePos (client coordinates).
  virtual void DoContextPopup(TPoint MousePos, bool& Handled);

  // Paints the control's own content (not its children) on Canvas in its
  // client coordinates; the base paints nothing.
  virtual void PaintWindow(TCanvas* Canvas);

  // Copies the action's caption, enabled state, hint, visibility and handler;
  // with CheckDefaults only into properties still at their defaults.
  virtual void ActionChange(TBasicAction* Sender, bool CheckDefaults);
  // The link kind of this control (descendants follow more properties).
  virtual std::unique_ptr<TControlActionLink> CreateActionLink();

  // Asks the parent to realign when the control takes part in alignment or anchoring.
  virtual void RequestAlign();
  // The text changed (CM_TEXTCHANGED): repaint.
  virtual void TextChanged();

  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Moves the control within the parent's list, as SetZOrder does (no realign).
  void SetZOrderPosition(int Position);

 private:
  void FontChanged(TObject* Sender);
  void DoActionChange(TObject* Sender);
  void HandleMouseMessage(TMessage& Message);
  void UpdateAnchorRules();
  void ApplyAnchors(int ParentClientWidth, int ParentClientHeight);

  struct TAnchorOrigin {
    bool Valid = false;
    TRect Bounds;
    int ParentWidth = 0;
    int ParentHeight = 0;
  };

  int FLeft = 0;
  int FTop = 0;
  int FWidth = 0;
  int FHeight = 0;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  TAnchorOrigin FAnchorOrigin;
  bool FAnchorMove = false;  // the parent's alignment is placing the control
  bool FVisible = true;
  bool FEnabled = true;
  TWinControl* FParent = nullptr;
  std::string FText;
  std::string FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  bool FTakingParentFont = false;
  TColor FColor = clWindow;
  bool FParentColor = true;
  TPopupMenu* FPopupMenu = nullptr;
  TCursor FCursor = crDefault;
  std::unique_ptr<TControlActionLink> FActionLink;
  TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState FControlState;
  int FInvalidateCount = 0;
  TNotifyEvent FOnClick;
  TNotifyEvent FOnDblClick;
  TMouseEvent FOnMouseDown;
  TMouseEvent FOnMouseUp;
  TMouseMoveEvent FOnMouseMove;
  TNotifyEvent FOnResize;
  TContextPopupEvent FOnContextPopup;
};

// The form a control sits on: the outermost form of its parent chain (or the
// nearest one when TopForm is false); null when there is none.
TCustomForm* GetParentForm(const TControl* Control, bool TopForm = true);
// As GetParentForm; EInvalidOperation "Control 'X' has no parent window" when there is none.
TCustomForm* ValidParentForm(const TControl* Control, bool TopForm = true);
