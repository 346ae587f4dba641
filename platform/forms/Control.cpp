// TControl: state kept by the control itself, geometry and anchors, text,
// font and colour inheritance, mouse messages turned into events, the
// action link, and painting through PaintWindow.
#include "platform/forms/Control.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/actions/Menus.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/forms/Backend.h"
#include "platform/forms/ControlActionLink.h"
#include "platform/forms/CustomControl.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormsInternal.h"
#include "platform/forms/WinControl.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/win/Input.h"

namespace kv_forms {

// The graphic control that has the mouse through its parent's window, or null. SetMouseCapture
// puts only controls without a window of their own here. It is a reference to one static for the
// whole process, so callers both read and assign through it.
TControl*& CaptureControl() {
  static TControl* control = nullptr;
  return control;
}


}  // namespace kv_forms

using kv_forms::CaptureControl;

KV_IMPLEMENT_CLASS(TControl) {
  b.Prop("Left", &TControl::Left, &TControl::SetLeft);
  b.Prop("Top", &TControl::Top, &TControl::SetTop);
  b.Prop("Width", &TControl::Width, &TControl::SetWidth);
  b.Prop("Height", &TControl::Height, &TControl::SetHeight);
  b.Prop("Cursor", &TControl::Cursor, &TControl::SetCursor);
  b.Prop("Hint", &TControl::Hint, &TControl::SetHint);
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {
  FFont->SetOnChange(TNotifyEvent::Bind<&TControl::FontChanged>(this));
}

// Destroying() runs first so that an Invalidate caused by leaving the parent finds csDestroying
// and does not hand the backend a dying control. The capture pointer has to be cleared too, or it
// would outlive the object.
TControl::~TControl() {
  Destroying();
  if (CaptureControl() == this) CaptureControl() = nullptr;
  FActionLink.reset();
  if (FParent != nullptr) SetParent(nullptr);
}

// --- geometry ------------------------------------------------------------------

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Negative sizes become 0 before the comparison, so asking for width -5 on a control already 0
  // wide counts as no change.
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  bool sized = AWidth != FWidth || AHeight != FHeight;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  UpdateWindowBounds();
  // While ApplyAnchors is moving the control the snapshot must stay as it was; any other move
  // takes a new one, so that later parent resizes start from the new place.
  if (!FAnchorMove) UpdateAnchorRules();
  Invalidate();
  RequestAlign();
  // Comes last, so an OnResize handler sees the new bounds already stored and the parent already
  // told.
  if (sized) SizeChanged();
}

void TControl::SizeChanged() {
  if (!ComponentState().Contains(csLoading)) Resize();
}

TRect TControl::ClientRect() const { return Rect(0, 0, FWidth, FHeight); }

// Keeps the difference between outer and client size. If ClientRect answers 92 for a control 100
// wide, asking for a client width of 200 gives 100 + (200 - 92) = 208.
void TControl::SetClientSize(int AClientWidth, int AClientHeight) {
  TRect client = ClientRect();
  SetBounds(FLeft, FTop, FWidth + (AClientWidth - client.Width()), FHeight + (AClientHeight - client.Height()));
}

// Adds up positions along the parent chain. A control without a parent takes its own Left and Top
// as screen coordinates, which ends the recursion.
TPoint TControl::ClientOrigin() const {
  if (FParent == nullptr) return Point(FLeft, FTop);
  TPoint p = FParent->ClientOrigin();
  return Point(p.X + FLeft, p.Y + FTop);
}

TPoint TControl::ClientToScreen(TPoint P) const {
  TPoint o = ClientOrigin();
  return Point(P.X + o.X, P.Y + o.Y);
}

TPoint TControl::ScreenToClient(TPoint P) const {
  TPoint o = ClientOrigin();
  return Point(P.X - o.X, P.Y - o.Y);
}

// Climbs from this control and adds each Left and Top until it reaches AParent, whose own position
// is not added. Null means the direct parent. A control at (5, 6) in a panel at (10, 20) maps (0,
// 0) to (15, 26) in the panel's parent. Throws when there is no parent or the chain ends before
// AParent is met.
TPoint TControl::ClientToParent(TPoint P, TWinControl* AParent) const {
  if (AParent == nullptr) AParent = FParent;
  if (AParent == nullptr) throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  const TControl* c = this;
  while (c != AParent) {
    if (c->FParent == nullptr)
      throw EInvalidOperation("'" + AParent->Name() + "' is not a parent of '" + Name() + "'");
    P.X += c->FLeft;
    P.Y += c->FTop;
    c = c->FParent;
  }
  return P;
}

// Inverse of ClientToParent: maps this control's origin into AParent and subtracts it, so it
// throws in the same cases.
TPoint TControl::ParentToClient(TPoint P, TWinControl* AParent) const {
  TPoint o = ClientToParent(Point(0, 0), AParent);
  return Point(P.X - o.X, P.Y - o.Y);
}

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  TAlign old = FAlign;
  FAlign = Value;
  // Aligned controls keep their anchors out of the way of alignment.
  if (old == alNone || Value == alNone) UpdateAnchorRules();
  RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
  if (FAnchors == Value) return;
  FAnchors = Value;
  UpdateAnchorRules();
}

// Takes the snapshot ApplyAnchors calculates from: the bounds now and the parent's client size
// now. With only left and top anchored the parent's size has no influence, so the snapshot is
// marked invalid and ApplyAnchors does nothing.
void TControl::UpdateAnchorRules() {
  if (FAnchors == TAnchors{akLeft, akTop} || FParent == nullptr) {
    FAnchorOrigin.Valid = false;
    return;
  }
  TRect pc = FParent->ClientRect();
  FAnchorOrigin.Valid = true;
  FAnchorOrigin.Bounds = BoundsRect();
  FAnchorOrigin.ParentWidth = pc.Width();
  FAnchorOrigin.ParentHeight = pc.Height();
}

// Works out the bounds from the snapshot, not from the current bounds, so rounding does not add up
// over many resizes. Take left 10, width 80 and a parent going from 200 to 300: left and right
// anchored gives width 180, right alone gives left 110, neither gives (10 + 40) * 300 / 200 - 40 =
// 35.
void TControl::ApplyAnchors(int ParentClientWidth, int ParentClientHeight) {
  if (!FAnchorOrigin.Valid) return;
  const TRect& o = FAnchorOrigin.Bounds;
  int left = o.Left, top = o.Top, width = o.Width(), height = o.Height();
  int dx = ParentClientWidth - FAnchorOrigin.ParentWidth;
  int dy = ParentClientHeight - FAnchorOrigin.ParentHeight;
  if (FAnchors.Contains(akRight)) {
    if (FAnchors.Contains(akLeft))
      width += dx;
    else
      left += dx;
  } else if (!FAnchors.Contains(akLeft) && FAnchorOrigin.ParentWidth > 0) {
    // Neither edge: the centre keeps its relative place.
    left = (o.Left + o.Width() / 2) * ParentClientWidth / FAnchorOrigin.ParentWidth - width / 2;
  }
  if (FAnchors.Contains(akBottom)) {
    if (FAnchors.Contains(akTop))
      height += dy;
    else
      top += dy;
  } else if (!FAnchors.Contains(akTop) && FAnchorOrigin.ParentHeight > 0) {
    top = (o.Top + o.Height() / 2) * ParentClientHeight / FAnchorOrigin.ParentHeight - height / 2;
  }
  // Tells SetBounds to leave the snapshot alone. Without it, a width squeezed to 0 by a small
  // parent would become the new starting point and would not come back when the parent grows
  // again.
  TValueRestorer<bool> anchorMove(FAnchorMove, true);
  SetBounds(left, top, width, height);
}

void TControl::RequestAlign() {
  if (FParent != nullptr) FParent->ChildBoundsChanged(this);
}

void TControl::Resize() {
  if (FOnResize) FOnResize(this);
}

// --- state ---------------------------------------------------------------------

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  // Sent as a message so that it passes through WndProc like any other; TControl itself only
  // repaints. The parent realigns afterwards, with FVisible already changed.
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
  RequestAlign();
}

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED);
}

// Leaves the old parent before entering the new one. The anchor snapshot is taken after the
// insert, because it has to measure the new parent's client area.
void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (FParent != nullptr) FParent->RemoveControl(this);
  if (AParent != nullptr) {
    AParent->InsertControl(this);
    UpdateAnchorRules();
  }
}

void TControl::SetParentComponent(TComponent* Value) {
  if (auto* w = dynamic_cast<TWinControl*>(Value)) SetParent(w);
}

// Reads the text by messages, so a WndProc or DefaultHandler that keeps its text elsewhere is
// asked as well. The cast is needed because Perform is not const.
std::string TControl::Text() const {
  auto* self = const_cast<TControl*>(this);
  LRESULT len = self->Perform(WM_GETTEXTLENGTH);
  if (len <= 0) return {};
  // One extra character for the terminator: "abc" reports 3, gets a buffer of 4, and is cut back
  // to 3 below. The clamp also covers a handler that answers a negative count or more than it
  // announced.
  std::string buf(static_cast<std::size_t>(len) + 1, '\0');
  LRESULT got = self->Perform(WM_GETTEXT, static_cast<WPARAM>(buf.size()), reinterpret_cast<LPARAM>(buf.data()));
  buf.resize(static_cast<std::size_t>(std::clamp<LRESULT>(got, 0, len)));
  return buf;
}

// Compares with what WM_GETTEXT answers, then sends two messages: WM_SETTEXT stores the text and
// CM_TEXTCHANGED announces it. An unchanged text sends neither.
void TControl::SetText(const std::string& Value) {
  if (Text() == Value) return;
  Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
  Perform(CM_TEXTCHANGED);
}

void TControl::TextChanged() { Invalidate(); }

void TControl::SetShowHint(bool Value) {
  // Cleared before the comparison: setting a value explicitly detaches the control from its parent
  // even if the value is the same.
  FParentShowHint = false;
  if (FShowHint == Value) return;
  FShowHint = Value;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value) {
  if (FParentShowHint == Value) return;
  FParentShowHint = Value;
  // During loading only the flag is stored; Loaded then sends CM_PARENTSHOWHINTCHANGED to fetch
  // the parent's value.
  if (Value && FParent != nullptr && !ComponentState().Contains(csLoading)) {
    bool parentValue = FParent->ShowHint();
    if (FShowHint != parentValue) {
      FShowHint = parentValue;
      Perform(CM_SHOWHINTCHANGED);
    }
  }
}

// Copies the settings into the control's own font object, which keeps the change handler bound in
// the constructor. The caller keeps its font, and null is ignored.
void TControl::SetFont(TFont* Value) {
  if (Value != nullptr) FFont->Assign(Value);
}

void TControl::FontChanged(TObject*) {
  // A change made by anyone but the CM_PARENTFONTCHANGED case in WndProc is the control's own
  // choice and ends the inheritance.
  if (!FTakingParentFont) FParentFont = false;
  Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  if (Value && FParent != nullptr && !ComponentState().Contains(csLoading)) Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetColor(TColor Value) {
  FParentColor = false;
  if (FColor == Value) return;
  FColor = Value;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  if (Value && FParent != nullptr && !ComponentState().Contains(csLoading)) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu == Value) return;
  // Free notification lets Notification clear FPopupMenu when the menu is destroyed first; the old
  // menu's registration is withdrawn before the pointer is replaced.
  if (FPopupMenu != nullptr) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED);
}

// A windowed control has the capture when its existing handle has it. A graphic control has no
// handle, so CaptureControl tells which one is using the parent's.
bool TControl::MouseCapture() const {
  if (auto* w = dynamic_cast<const TWinControl*>(this)) return w->HandleAllocated() && GetCapture() == w->FHandle;
  return CaptureControl() == this;
}

void TControl::SetMouseCapture(bool Value) {
  if (MouseCapture() == Value) return;
  auto* self = dynamic_cast<TWinControl*>(this);
  // A graphic control captures through its parent's window, and only if that handle already
  // exists; otherwise a request to capture is dropped.
  HWND wnd = self ? self->Handle() : (FParent && FParent->HandleAllocated() ? FParent->FHandle : 0);
  if (Value) {
    if (self == nullptr) {
      if (wnd == 0) return;
      CaptureControl() = this;
    }
    ::SetCapture(wnd);
  } else {
    if (CaptureControl() == this) CaptureControl() = nullptr;
    // Released only if this window still has the capture, so one that has since passed to another
    // window is left alone.
    if (GetCapture() == wnd) ReleaseCapture();
  }
}

// --- actions -------------------------------------------------------------------

TBasicAction* TControl::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

std::unique_ptr<TControlActionLink> TControl::CreateActionLink() {
  return std::make_unique<TControlActionLink>(this);
}

// Attaches the control to an action through a link that is created once and reused for later
// actions. The action's properties are copied at once; if the action is still loading, only over
// values that are still at their defaults. Null drops the link but leaves the copied properties as
// they are.
void TControl::SetAction(TBasicAction* Value) {
  if (Value == nullptr) {
    FActionLink.reset();
    FControlStyle.Exclude(csActionClient);
    return;
  }
  FControlStyle.Include(csActionClient);
  if (!FActionLink) FActionLink = CreateActionLink();
  FActionLink->SetAction(Value);
  FActionLink->SetOnChange(TNotifyEvent::Bind<&TControl::DoActionChange>(this));
  ActionChange(Value, Value->ComponentState().Contains(csLoading));
  // Notification relies on this to drop the link when the action is destroyed before the control.
  Value->FreeNotification(this);
}

void TControl::DoActionChange(TObject*) { Invalidate(); }

// Copies the action's properties to the control. With CheckDefaults a property the control has set
// for itself is kept: a control named Button1 with the caption "Button1" takes the action's
// "Save", but one captioned "Store" does not. Actions that are not a TCustomAction are ignored.
void TControl::ActionChange(TBasicAction* Sender, bool CheckDefaults) {
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (a == nullptr) return;
  if (!CheckDefaults || Caption().empty() || Caption() == Name()) SetCaption(a->Caption());
  if (!CheckDefaults || Enabled()) SetEnabled(a->Enabled());
  if (!CheckDefaults || FHint.empty()) SetHint(a->Hint());
  if (!CheckDefaults || Visible()) SetVisible(a->Visible());
  if (!CheckDefaults || !FOnClick) FOnClick = a->OnExecute();
}

void TControl::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

// ActionChange copies the action's OnExecute into FOnClick, so an equal handler means the click
// belongs to the action and goes through the link. A different handler takes precedence and the
// action is not executed.
void TControl::Click() {
  TBasicAction* action = Action();
  if (FOnClick && action != nullptr && !(FOnClick == action->OnExecute()))
    FOnClick(this);
  else if (FActionLink && action != nullptr)
    FActionLink->Execute(this);
  else if (FOnClick)
    FOnClick(this);
}

void TControl::DblClick() {
  if (FOnDblClick) FOnDblClick(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
  if (FActionLink && AComponent == FActionLink->Action()) {
    FActionLink.reset();
    FControlStyle.Exclude(csActionClient);
  }
}

// --- messages --------------------------------------------------------------------

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m;
  m.Msg = Msg;
  m.WParam = WParam;
  m.LParam = LParam;
  WndProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEMOVE:
      HandleMouseMessage(Message);
      return;
    case WM_CONTEXTMENU: {
      // The default handling goes first, and a nonzero result from it ends the matter. Then the
      // OnContextPopup handler may claim the click, and only after that is the control's own menu
      // shown. The handler gets client coordinates, the menu screen coordinates.
      DefaultHandler(Message);
      if (Message.Result != 0) return;
      TPoint screen = Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
      bool handled = false;
      DoContextPopup(ScreenToClient(screen), handled);
      Message.Result = handled ? 1 : 0;
      if (handled || FPopupMenu == nullptr || !FPopupMenu->AutoPopup()) return;
      FPopupMenu->SetPopupComponent(this);
      FPopupMenu->Popup(screen.X, screen.Y);
      Message.Result = 1;
      return;
    }
    case CM_TEXTCHANGED:
      TextChanged();
      return;
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
    case CM_ENABLEDCHANGED:
    case CM_VISIBLECHANGED:
      Invalidate();
      return;
    case CM_PARENTFONTCHANGED:
      if (FParentFont) {
        // A nonzero WParam means the sender passes the font itself in LParam; otherwise the parent
        // is asked. The colour message below follows the same convention.
        TFont* source = Message.WParam != 0 ? reinterpret_cast<TFont*>(Message.LParam)
                                            : (FParent ? FParent->Font() : nullptr);
        if (source != nullptr) {
          TValueRestorer<bool> takingParentFont(FTakingParentFont, true);
          FFont->Assign(source);
        }
      }
      return;
    case CM_PARENTCOLORCHANGED:
      if (FParentColor) {
        TColor c = Message.WParam != 0 ? static_cast<TColor>(Message.LParam)
                                       : (FParent ? FParent->Color() : FColor);
        SetColor(c);
        // SetColor has just cleared the flag as if the colour had been chosen explicitly, so it is
        // set again to keep following the parent.
        FParentColor = true;
      }
      return;
    case CM_PARENTSHOWHINTCHANGED:
      if (FParentShowHint && FParent != nullptr && FShowHint != FParent->ShowHint()) {
        FShowHint = FParent->ShowHint();
        Perform(CM_SHOWHINTCHANGED);
      }
      return;
    default:
      DefaultHandler(Message);
  }
}

// Turns a raw mouse message into the control's events. A double-click arrives as down, up,
// double-click, up: the first release calls Click, the second press calls DblClick without setting
// csClicked, and so the last release does not click again. csNoStdEvents silences MouseDown,
// MouseUp and MouseMove, but not Click or DblClick.
void TControl::HandleMouseMessage(TMessage& Message) {
  const UINT msg = Message.Msg;
  DefaultHandler(Message);
  TShiftState shift = KeysToShiftState(Message.WParam);
  int x = GET_X_LPARAM(Message.LParam);
  int y = GET_Y_LPARAM(Message.LParam);
  bool stdEvents = !FControlStyle.Contains(csNoStdEvents);
  auto down = [&](TMouseButton b, bool dbl) {
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    if (b == mbLeft) {
      FControlState.Include(csLButtonDown);
      if (!dbl && FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
      if (dbl && FControlStyle.Contains(csDoubleClicks)) DblClick();
    }
    if (dbl) shift.Include(ssDouble);
    if (stdEvents) MouseDown(b, shift, x, y);
  };
  auto up = [&](TMouseButton b) {
    // The capture goes and csClicked is cleared before Click runs, because a click handler may
    // open a dialog with its own message loop, which must not start with the mouse still held
    // here.
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
    if (b == mbLeft) {
      FControlState.Exclude(csLButtonDown);
      if (FControlState.Contains(csClicked)) {
        FControlState.Exclude(csClicked);
        // The click counts only if the button is released over the control. Coordinates are
        // signed, so a release 3 pixels left of the edge gives x = -3 and is rejected.
        if (PtInRect(ClientRect(), Point(x, y))) Click();
      }
    }
    if (stdEvents) MouseUp(b, shift, x, y);
  };
  switch (msg) {
    case WM_LBUTTONDOWN: down(mbLeft, false); break;
    case WM_LBUTTONDBLCLK: down(mbLeft, true); break;
    case WM_RBUTTONDOWN: down(mbRight, false); break;
    case WM_RBUTTONDBLCLK: down(mbRight, true); break;
    case WM_MBUTTONDOWN: down(mbMiddle, false); break;
    case WM_MBUTTONDBLCLK: down(mbMiddle, true); break;
    case WM_LBUTTONUP: up(mbLeft); break;
    case WM_MBUTTONUP: up(mbMiddle); break;
    case WM_RBUTTONUP: {
      up(mbRight);
      // The release of the right button asks for the context menu, at the screen point.
      TPoint screen = ClientToScreen(Point(x, y));
      Perform(WM_CONTEXTMENU, 0, PointToLParam(screen));
      break;
    }
    case WM_MOUSEMOVE:
      if (stdEvents) MouseMove(shift, x, y);
      break;
    default: break;
  }
}

void TControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXTLENGTH:
      Message.Result = static_cast<LRESULT>(FText.size());
      return;
    case WM_GETTEXT: {
      auto* buf = reinterpret_cast<char*>(Message.LParam);
      std::size_t size = static_cast<std::size_t>(Message.WParam);
      if (buf == nullptr || size == 0) {
        Message.Result = 0;
        return;
      }
      // WParam counts the terminator too: "Hello" with a size of 4 copies "Hel" plus the null and
      // answers 3.
      std::size_t n = std::min(FText.size(), size - 1);
      std::memcpy(buf, FText.data(), n);
      buf[n] = '\0';
      Message.Result = static_cast<LRESULT>(n);
      return;
    }
    case WM_SETTEXT: {
      const char* s = reinterpret_cast<const char*>(Message.LParam);
      FText = s ? s : "";
      Message.Result = 1;
      return;
    }
    default:
      // Zero means not handled; the WM_CONTEXTMENU case in WndProc goes on only when it finds
      // this.
      Message.Result = 0;
  }
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FOnMouseDown) FOnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FOnMouseUp) FOnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (FOnMouseMove) FOnMouseMove(this, Shift, X, Y);
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (FOnContextPopup) FOnContextPopup(this, MousePos, Handled);
}

// --- z-order and painting ------------------------------------------------------------

void TControl::SetZOrderPosition(int Position) {
  if (FParent == nullptr) return;
  if (auto* w = dynamic_cast<TWinControl*>(this)) {
    auto& list = FParent->FWinControls;
    auto it = std::find(list.begin(), list.end(), w);
    if (it == list.end()) return;
    list.erase(it);
    Position = std::clamp(Position, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + Position, w);
  } else {
    auto& list = FParent->FControls;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    Position = std::clamp(Position, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + Position, this);
  }
}

void TControl::SetZOrder(bool TopMost) {
  if (FParent == nullptr) return;
  SetZOrderPosition(TopMost ? std::numeric_limits<int>::max() : 0);
  if (FAlign != alNone) RequestAlign();
  Invalidate();
}

void TControl::Invalidate() {
  // Counts every request, including those during destruction that do not reach the backend.
  ++FInvalidateCount;
  if (!ComponentState().Contains(csDestroying)) Backend()->InvalidateControl(this);
}

void TControl::Update() {
  if (!ComponentState().Contains(csDestroying)) Backend()->UpdateControl(this);
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::PaintWindow(TCanvas*) {}

void TControl::PaintTo(TCanvas* Canvas, int X, int Y) {
  if (Canvas == nullptr) return;
  // The control paints in its own coordinates, and nothing of it lands outside its client area.
  auto bracket = PaintBracket(*Canvas, Point(X, Y), ClientRect());
  // Wholly outside the clip (a repaint of another part of the window): nothing to paint.
  if (Canvas->HasClip() && IsRectEmpty(Canvas->ClipRect())) return;
  PaintWindow(Canvas);
}

// Catches up on what the setters put off while csLoading was set: colour, font and hint setting
// from the parent, then the action's properties, which fill in only values still at their
// defaults.
void TControl::Loaded() {
  TComponent::Loaded();
  if (FParent != nullptr) {
    if (FParentColor) Perform(CM_PARENTCOLORCHANGED);
    if (FParentFont) Perform(CM_PARENTFONTCHANGED);
    if (FParentShowHint) Perform(CM_PARENTSHOWHINTCHANGED);
  }
  if (TBasicAction* a = Action()) ActionChange(a, true);
}

// --- TControlActionLink ------------------------------------------------------------------

KV_IMPLEMENT_CLASS(TControlActionLink) {}

// The base constructor cannot reach this class's AssignClient, so it is called here to fill
// FClient.
TControlActionLink::TControlActionLink(TControl* AClient) : TBasicActionLink(AClient) { AssignClient(AClient); }

void TControlActionLink::AssignClient(TObject* AClient) {
  TBasicActionLink::AssignClient(AClient);
  // Null for a client that is not a TControl; the linked checks below then answer false and the
  // setters do nothing.
  FClient = dynamic_cast<TControl*>(AClient);
}

TCustomAction* TControlActionLink::CustomAction() const { return dynamic_cast<TCustomAction*>(Action()); }

// A property counts as linked while the control's value still equals the action's. The setters
// below test this first, so they must be called while the action still holds its old value. With
// both captions "Save", a new "Store" is passed on; a control captioned "Keep" stays as it is.
bool TControlActionLink::IsCaptionLinked() const {
  TCustomAction* a = CustomAction();
  return TBasicActionLink::IsCaptionLinked() && a && FClient && FClient->Caption() == a->Caption();
}

bool TControlActionLink::IsEnabledLinked() const {
  TCustomAction* a = CustomAction();
  return TBasicActionLink::IsEnabledLinked() && a && FClient && FClient->Enabled() == a->Enabled();
}

bool TControlActionLink::IsHintLinked() const {
  TCustomAction* a = CustomAction();
  return TBasicActionLink::IsHintLinked() && a && FClient && FClient->Hint() == a->Hint();
}

bool TControlActionLink::IsVisibleLinked() const {
  TCustomAction* a = CustomAction();
  return TBasicActionLink::IsVisibleLinked() && a && FClient && FClient->Visible() == a->Visible();
}

bool TControlActionLink::IsOnExecuteLinked() const {
  // Needs only a TBasicAction, so unlike the checks above it also works for actions that are not a
  // TCustomAction.
  TBasicAction* a = Action();
  return TBasicActionLink::IsOnExecuteLinked() && a && FClient && FClient->OnClick() == a->OnExecute();
}

void TControlActionLink::SetCaption(const std::string& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}

void TControlActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}

void TControlActionLink::SetHint(const std::string& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}

void TControlActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value);
}

void TControlActionLink::SetOnExecute(TNotifyEvent Value) {
  if (IsOnExecuteLinked()) FClient->SetOnClick(Value);
}
