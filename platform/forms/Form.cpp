// TCustomForm: two-phase creation, the frame and position, showing and
// activation, focus bookkeeping with enter/exit events, the modal loop,
// closing, dialog keys, shortcuts through the action lists, idle updates.
#include "platform/forms/Form.h"

#include <algorithm>

#include "platform/actions/Action.h"
#include "platform/actions/Menus.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/forms/Application.h"
#include "platform/forms/Backend.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/PublishGroups.h"
#include "platform/forms/Screen.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"

namespace {

const char* const kCannotFocus = "Cannot focus a disabled or invisible window";

// Whether the control and its parents below Form are visible and enabled: a
// form not shown yet may already name it as the control to focus when it is.
bool mayBecomeActive(const TControl* Control, const TCustomForm* Form) {
  // Meeting null before Form means the control lies outside the form, which also counts as no.
  // Form itself is not tested, so a hidden form can still accept the control.
  for (const TControl* c = Control; c != Form; c = c->Parent())
    if (c == nullptr || !c->Visible() || !c->Enabled()) return false;
  return true;
}

// Looks at the direct components of owner alone; a list owned by one of those components is not
// found and has to come in through AddActionList.
void collectActionLists(TComponent* owner, std::vector<TCustomActionList*>& out) {
  for (int i = 0; i < owner->ComponentCount(); ++i)
    if (auto* list = dynamic_cast<TCustomActionList*>(owner->Components(i))) out.push_back(list);
}

}  // namespace

// The pointer argument serves to select the overload and is never read, so callers may pass null.
// The names follow the order of the enumerators in Form.h; keep both in step when adding one. The
// static local is built on the first call.
const TTypeInfo* TypeInfoOf(TFormStyle*) {
  static const auto t = MakeEnumTypeInfo("TFormStyle", {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TPosition*) {
  static const auto t = MakeEnumTypeInfo(
      "TPosition", {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
                    "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TBorderIcon*) {
  static const auto t = MakeEnumTypeInfo("TBorderIcon", {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TBorderIcons*) {
  static const auto t = MakeSetTypeInfo("TBorderIcons", TypeInfoOf(static_cast<TBorderIcon*>(nullptr)));
  return t.get();
}

const TTypeInfo* TypeInfoOf(TWindowState*) {
  static const auto t = MakeEnumTypeInfo("TWindowState", {"wsNormal", "wsMinimized", "wsMaximized"});
  return t.get();
}

// The walk starts at Control itself, so a form passed in is its own nearest form, and null gives
// null. With a control on form B that is parented on form A, the result is B, or A when TopForm is
// set.
TCustomForm* GetParentForm(const TControl* Control, bool TopForm) {
  TCustomForm* nearest = nullptr;
  TCustomForm* top = nullptr;
  for (const TControl* c = Control; c != nullptr; c = c->Parent()) {
    if (auto* f = dynamic_cast<TCustomForm*>(const_cast<TControl*>(c))) {
      if (nearest == nullptr) nearest = f;
      top = f;
    }
  }
  return TopForm ? top : nearest;
}

// For callers that cannot go on without a form: it throws where GetParentForm answers null.
TCustomForm* ValidParentForm(const TControl* Control, bool TopForm) {
  TCustomForm* f = GetParentForm(Control, TopForm);
  if (f == nullptr)
    throw EInvalidOperation("Control '" + (Control ? Control->Name() : std::string()) + "' has no parent window");
  return f;
}

// --- TCustomForm --------------------------------------------------------------------

KV_IMPLEMENT_CLASS(TCustomForm) {}

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  // Stays set until AfterConstruction has run Create(); meanwhile UpdateShowing does nothing and
  // ShowModal refuses to run.
  FFormState.Include(fsCreating);
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FVisible = false;
  FParentFont = false;
  FParentColor = false;
  FColor = clBtnFace;
  FLeft = 0;
  FTop = 0;
  FWidth = 320;
  FHeight = 240;
  Screen()->AddForm(this);
}

TCustomForm::~TCustomForm() {
  Destroying();
  FActiveControl = nullptr;
  FFocusedControl = nullptr;
  if (Application()->MainForm() == this) Application()->SetMainForm(nullptr);
  // Clearing FActive directly, not through SetActive, keeps OnDeactivate from being raised out of
  // the destructor: a later SetActive(false) on this form finds the flag down and returns.
  bool wasActive = FActive;
  FActive = false;
  Screen()->RemoveForm(this);
  // The window manager hands the keyboard to the form that was active before.
  if (wasActive)
    if (TCustomForm* next = Screen()->LastActiveForm(this)) next->SetActive(true);
}

void TCustomForm::AfterConstruction() {
  TWinControl::AfterConstruction();
  InitInheritedComponent(this, TCustomForm::StaticClassInfo());
  // The lists that came with the description join before Create(), so descendants can already look
  // them up or reorder them there.
  SyncActionLists();
  Create();
  // Cleared before OnCreate, so a CM_VISIBLECHANGED sent from the handler shows the form at once.
  // The UpdateShowing below then finds the form already shown and merely passes the call on.
  FFormState.Exclude(fsCreating);
  DoCreate();
  if (Visible()) UpdateShowing();
}

void TCustomForm::Create() {}

void TCustomForm::BeforeDestruction() {
  if (FDestroyFired) return;
  // Set before the handler runs, so a nested call from within OnDestroy cannot raise the event
  // again.
  FDestroyFired = true;
  inherited::BeforeDestruction();
  DoDestroy();
}

void TCustomForm::DoCreate() {
  if (FOnCreate) FOnCreate(this);
}

void TCustomForm::DoDestroy() {
  if (FOnDestroy) FOnDestroy(this);
}

void TCustomForm::DoShow() {
  if (FOnShow) FOnShow(this);
}

void TCustomForm::DoHide() {
  if (FOnHide) FOnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (FOnClose) FOnClose(this, Action);
}

void TCustomForm::Activate() {
  if (FOnActivate) FOnActivate(this);
}

void TCustomForm::Deactivate() {
  if (FOnDeactivate) FOnDeactivate(this);
}

// --- frame and position ------------------------------------------------------------------

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // CreateParams turns the border style into window styles, so an existing window is rebuilt. The
  // children are then realigned because the new frame changes the client area.
  if (HandleAllocated()) RecreateWnd();
  Realign();
}

TRect TCustomForm::ClientRect() const {
  // While a description is read, the client size it set is the one to build
  // on: setting ClientWidth must not undo a ClientHeight read before it.
  if (FPendingClientSize) return Rect(0, 0, FPendingClientWidth, FPendingClientHeight);
  // The frame holds the thickness of each side. With 4 left, 4 right, 24 top and 4 bottom, a form
  // of 320 by 240 has a client area of 312 by 212. A form smaller than its frame gets 0, not a
  // negative size.
  TRect f = Backend()->FormFrame(FBorderStyle);
  return Rect(0, 0, std::max(0, Width() - f.Left - f.Right), std::max(0, Height() - f.Top - f.Bottom));
}

void TCustomForm::SetClientSize(int AClientWidth, int AClientHeight) {
  if (ComponentState().Contains(csLoading)) {
    // The border style may still change; the size is applied once the description is read.
    FPendingClientSize = true;
    FPendingClientWidth = AClientWidth;
    FPendingClientHeight = AClientHeight;
    return;
  }
  TWinControl::SetClientSize(AClientWidth, AClientHeight);
}

// Adds the left and top frame thickness to the outer corner. A form without a parent takes Left
// and Top as that corner: Left 100 with a left frame of 4 gives X 104.
TPoint TCustomForm::ClientOrigin() const {
  TRect f = Backend()->FormFrame(FBorderStyle);
  if (Parent() != nullptr) {
    TPoint p = TControl::ClientOrigin();
    return Point(p.X + f.Left, p.Y + f.Top);
  }
  return Point(Left() + f.Left, Top() + f.Top);
}

// UpdateShowing calls this at each change from hidden to shown, so a centred form that was moved
// is centred again the next time. The positions that fall to default leave the bounds alone, as
// does having a parent.
void TCustomForm::ApplyPosition() {
  if (Parent() != nullptr) return;
  const TCustomForm* center = nullptr;
  switch (FPosition) {
    case poMainFormCenter:
      center = Application()->MainForm();
      break;
    case poOwnerFormCenter:
      // An owner that is not a form, or no owner, falls back to the main form.
      center = dynamic_cast<TCustomForm*>(Owner());
      if (center == nullptr) center = Application()->MainForm();
      break;
    case poScreenCenter:
    case poDesktopCenter:
      break;
    default:
      return;
  }
  // A form cannot be centred on itself, and a hidden form gives no useful place; both cases use
  // the screen instead.
  if (center == this || (center != nullptr && !center->Showing())) center = nullptr;
  TRect area = Backend()->ScreenRect();
  int x, y;
  if (center != nullptr) {
    // Half the difference in size goes on each side: a form 320 wide over one at Left 100 with
    // Width 800 gets 100 + 480 / 2 = 340. A form wider than the one below it starts further left
    // than that one.
    x = center->Left() + (center->Width() - Width()) / 2;
    y = center->Top() + (center->Height() - Height()) / 2;
  } else {
    x = area.Left + (area.Width() - Width()) / 2;
    y = area.Top + (area.Height() - Height()) / 2;
  }
  // Keeps the top left corner on the screen, even for a form larger than the screen. The right and
  // bottom edges may still reach beyond it.
  SetBounds(std::max(x, area.Left), std::max(y, area.Top), Width(), Height());
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // A form is a top-level window unless it has a parent, so the child style is taken off and put
  // back for a parented form alone.
  Params.Style &= ~(WS_CHILD | WS_VISIBLE);
  if (Parent() != nullptr) Params.Style |= WS_CHILD;
  switch (FBorderStyle) {
    // WS_POPUP and WS_CHILD exclude each other, so a borderless form with a parent gets no popup
    // style.
    case bsNone: Params.Style |= Parent() ? 0 : WS_POPUP; break;
    case bsSingle:
    case bsToolWindow: Params.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable:
    case bsSizeToolWin: Params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      Params.Style |= WS_POPUP | WS_CAPTION;
      Params.ExStyle |= WS_EX_DLGMODALFRAME;
      break;
  }
  if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) Params.ExStyle |= WS_EX_TOOLWINDOW;
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
  if (FBorderIcons.Contains(biSystemMenu)) Params.Style |= WS_SYSMENU;
}

// --- showing and activation -------------------------------------------------------------------

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
  // A form that was hidden is activated by UpdateShowing. This covers the one that was showing
  // already but was not active.
  if (Visible() && FShown && !FActive && Enabled()) SetActive(true);
}

// Brings FShown in line with Visible and the parent's state and raises the events when it changes.
// When nothing changes for the form itself, the call still goes on to TWinControl. An error in
// OnShow or OnHide is reported and the change goes ahead regardless.
void TCustomForm::UpdateShowing() {
  if (FFormState.Contains(fsCreating) || ComponentState().Contains(csDestroying)) return;
  bool show = Visible() && (Parent() == nullptr || Parent()->Showing());
  if (show == FShown) {
    TWinControl::UpdateShowing();
    return;
  }
  if (show) {
    FFormState.Include(fsShowing);
    try {
      // OnShow runs while Showing() still answers false, and before ApplyPosition, so a size or
      // Position set by the handler counts when the form is placed.
      DoShow();
    } catch (...) {
      Application()->HandleException(this);
    }
    ApplyPosition();
    FShown = true;
    TWinControl::UpdateShowing();
    FFormState.Exclude(fsShowing);
    FFormState.Include(fsVisible);
    // A form inside a parent is shown without taking the activation from the form around it.
    if (Parent() == nullptr && Enabled()) SetActive(true);
  } else {
    try {
      DoHide();
    } catch (...) {
      Application()->HandleException(this);
    }
    FShown = false;
    FFormState.Exclude(fsVisible);
    TWinControl::UpdateShowing();
    // Comes after FShown is cleared, so the form already reports itself hidden when OnDeactivate
    // runs and the next form takes over.
    if (FActive) {
      SetActive(false);
      if (TCustomForm* next = Screen()->LastActiveForm(this)) next->SetActive(true);
    }
  }
}

void TCustomForm::SetActive(bool Value) {
  if (FActive == Value) return;
  if (Value) {
    TCustomForm* old = Screen()->ActiveForm();
    // The old form leaves first, so its OnDeactivate comes before the OnActivate of this one.
    if (old != nullptr && old != this) old->SetActive(false);
    // The flag and the screen's active form are set before the focus moves, so OnEnter handlers
    // already find this form active.
    FActive = true;
    Screen()->SetActiveForm(this);
    // With no active control chosen yet, the first one FindNextControl offers takes the focus; if
    // there is none, the form's own window gets it.
    if (FActiveControl == nullptr) {
      TWinControl* first = FindNextControl(nullptr, true, true, false);
      if (first != nullptr) SetActiveControl(first);
    }
    // The focus is placed before OnActivate, so the handler can move it elsewhere and have the
    // last word.
    SetWindowFocus();
    Activate();
  } else {
    FActive = false;
    if (Screen()->ActiveForm() == this) Screen()->SetActiveForm(nullptr);
    Deactivate();
  }
}

void TCustomForm::SetWindowFocus() {
  // An active control that is hidden or disabled for the moment stays FActiveControl, while the
  // form's own window holds the focus in its place.
  TWinControl* target = (FActiveControl != nullptr && FActiveControl->CanFocus()) ? FActiveControl : this;
  ::SetFocus(target->Handle());
}

void TCustomForm::SetFocus() {
  if (!FActive) {
    if (!(Visible() && FShown && Enabled())) throw EInvalidOperation(kCannotFocus);
    // SetActive places the focus itself, hence the return.
    SetActive(true);
    return;
  }
  SetWindowFocus();
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  // While loading, the control's visible and enabled state is not tested, as the description may
  // still change it. The control must belong to this form even then.
  bool loading = ComponentState().Contains(csLoading);
  if (Control != nullptr &&
      (Control == this || GetParentForm(Control) != this || !(loading || mayBecomeActive(Control, this))))
    throw EInvalidOperation(kCannotFocus);
  FActiveControl = Control;
  // On an inactive form the choice is just remembered; SetActive moves the focus later. Null
  // clears the choice and leaves the window focus where it is.
  if (!loading && FActive && Control != nullptr) SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* Control) {
  bool wasActive = FActive;
  SetActiveControl(Control);
  // SetActiveControl does nothing when Control is the active control already, so the focus is
  // checked here as well: it may have gone to another window in the meantime.
  if (!wasActive) {
    SetFocus();
  } else if (Control != nullptr && !Control->Focused()) {
    SetWindowFocus();
  }
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (ComponentState().Contains(csDestroying)) return true;
  // Focus on the form's own window does not replace the remembered active control.
  if (Control != this) FActiveControl = Control;
  Screen()->SetActiveControl(Control);
  // The mark is up while an outer call for the same control is raising its events; the nested call
  // backs out and leaves the work to the outer one.
  if (Control->ControlState().Contains(csFocusing)) return false;
  Control->FControlState.Include(csFocusing);
  TScopeGuard unmark([Control] { Control->FControlState.Exclude(csFocusing); });
  // With no earlier focus the walk starts at the form, so nothing is left and the controls from
  // the form down to Control are entered.
  if (FFocusedControl == nullptr) FFocusedControl = this;
  if (FFocusedControl != Control) {
    // Leave what no longer holds the focus, from the old control upwards…
    while (FFocusedControl != nullptr && !FFocusedControl->ContainsControl(Control)) {
      HWND before = GetFocus();
      // Going from an edit in panel A to one in panel B on the same form, the first edit and panel
      // A get CM_EXIT, then panel B and the second edit get CM_ENTER. The form contains both and
      // gets neither.
      FFocusedControl->Perform(CM_EXIT);
      // A handler that moved the focus started a call of its own for the new control, so carrying
      // on here would raise events for a focus that is gone.
      if (GetFocus() != before) return false;
      FFocusedControl = FFocusedControl->Parent();
    }
    // …and enter what now holds it, from the outside in.
    while (FFocusedControl != Control) {
      // Climbs from Control to the direct child of the level reached so far, which is the next one
      // to enter.
      TWinControl* step = Control;
      while (step->Parent() != FFocusedControl) step = step->Parent();
      FFocusedControl = step;
      HWND before = GetFocus();
      step->Perform(CM_ENTER);
      if (GetFocus() != before) return false;
    }
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(static_cast<TControl*>(Control)));
  }
  return true;
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  if (Control == nullptr) return;
  // The record moves up to the parent, so the next focus change does not send CM_EXIT to a control
  // that has left.
  if (Removing && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->Parent();
  if (Control->ContainsControl(FActiveControl)) {
    FActiveControl = nullptr;
    if (Screen()->ActiveControl() != nullptr && Control->ContainsControl(Screen()->ActiveControl()))
      Screen()->SetActiveControl(nullptr);
  }
}

// --- modal showing and closing ------------------------------------------------------------------

int TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || FFormState.Contains(fsModal) || FFormState.Contains(fsCreating))
    throw EInvalidOperation("Cannot make a visible window modal");
  // May be null; the guard below then leaves the activation as it is.
  TCustomForm* before = Screen()->ActiveForm();
  // A window holding the mouse (the double click that opened the dialog) lets
  // go, or the dialog would get no clicks.
  if (HWND captured = GetCapture()) {
    SendMessage(captured, WM_CANCELMODE, 0, 0);
    ReleaseCapture();
  }
  // The other windows take no input while the dialog is up.
  std::vector<HWND> disabled;
  for (int i = 0; i < Screen()->FormCount(); ++i) {
    TCustomForm* f = Screen()->Forms(i);
    // Windows disabled already are left out of the list. When dialog B opens dialog C, C disables
    // B but skips the main form that B disabled, so closing C does not open the main form to input
    // too early.
    if (f != this && f->HandleAllocated() && f->Showing() && IsWindowEnabled(f->FHandle)) {
      EnableWindow(f->FHandle, false);
      disabled.push_back(f->FHandle);
    }
  }
  FFormState.Include(fsModal);
  // However the loop ends, the other windows take input again and the form
  // that was active before is again. An error of a handler on the way is
  // shown, as one of a message would be: it must not undo the result.
  TScopeGuard restore([&] {
    try {
      // Comes before Hide, because hiding the active form passes the activation on and the next
      // window should take input by then. A window destroyed during the loop is skipped.
      for (HWND h : disabled)
        if (IsWindow(h)) EnableWindow(h, true);
      FFormState.Exclude(fsModal);
      if (!ComponentState().Contains(csDestroying)) Hide();
      // The earlier form may have been freed during the loop, so its address is looked up among
      // the living forms before the pointer is used.
      bool alive = false;
      for (int i = 0; i < Screen()->FormCount(); ++i) alive = alive || Screen()->Forms(i) == before;
      if (alive && before != this && before->Showing() && before->Enabled() && Screen()->ActiveForm() != before)
        before->SetActive(true);
    } catch (...) {
      Application()->HandleException(this);
    }
  });
  Show();
  // A result left from an earlier showing would end the loop at once.
  FModalResult = mrNone;
  Backend()->ModalLoopStarted(this);
  for (;;) {
    if (Application()->Terminated()) FModalResult = mrCancel;
    if (FModalResult != mrNone) {
      // CloseModal puts the result back to mrNone when OnCloseQuery or OnClose refuses, and the
      // loop then carries on.
      CloseModal();
      if (FModalResult != mrNone) break;
    }
    if (!Application()->HandleMessageOrWait() && FModalResult == mrNone)
      throw EModalStall("Modal form '" + Name() + "' (" + ClassName() + ") is still open and no input can come");
  }
  return FModalResult;
}

void TCustomForm::CloseModal() {
  // A refused query leaves caNone, which cancels the result just as a handler choosing caNone
  // does.
  TCloseAction action = caNone;
  if (CloseQuery()) {
    action = caHide;
    DoClose(action);
  }
  switch (action) {
    case caNone: FModalResult = mrNone; break;
    // Release merely posts a message, so the form still exists while ShowModal cleans up and
    // returns the result. Hiding is left to the guard in ShowModal.
    case caFree: Release(); break;
    default: break;
  }
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (FOnCloseQuery) FOnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  if (FFormState.Contains(fsModal)) {
    // The modal loop sees the result and asks OnCloseQuery and OnClose itself; asking here too
    // would raise both twice.
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = FFormStyle == fsMDIChild ? caMinimize : caHide;
  DoClose(action);
  if (action == caNone) return;
  // For the main form any action but caNone ends the application, whatever the handler chose.
  if (Application()->MainForm() == this) {
    Application()->Terminate();
  } else if (action == caHide) {
    Hide();
  } else if (action == caMinimize) {
    FWindowState = wsMinimized;
  } else {
    Release();
  }
}

// Posted, not sent, so the handler that asked for it can return before the form is deleted.
void TCustomForm::Release() { PostMessage(Handle(), CM_RELEASE); }

// --- messages ----------------------------------------------------------------------------------

void TCustomForm::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CLOSE:
      Close();
      return;
    case CM_RELEASE:
      // The object is gone after this call, so no member may be touched on the way out.
      FreeObject(this);
      return;
    case WM_NEXTDLGCTL:
      // LParam tells how to read WParam: as the handle of the window to focus when it is not 0,
      // else as the direction, where 0 means the next control and any other value the previous
      // one.
      if (Message.LParam != 0) {
        if (TWinControl* c = FindControl(static_cast<HWND>(Message.WParam))) c->SetFocus();
      } else {
        SelectNext(FActiveControl, Message.WParam == 0, true);
      }
      return;
    case CM_DIALOGKEY:
      // GetKeyState is negative while a key is down, so this asks that Alt is up. In the same way
      // Tab works here without Ctrl, and Shift turns its direction round.
      if (GetKeyState(VK_MENU) >= 0) {
        WORD key = static_cast<WORD>(Message.WParam);
        if (key == VK_TAB && GetKeyState(VK_CONTROL) >= 0) {
          SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
          Message.Result = 1;
          return;
        }
        if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) {
          if (FActiveControl != nullptr && FActiveControl->Parent() != nullptr) {
            // Arrow keys move among the controls of the active control's own parent, right and
            // down going forward, where Tab searches from the form.
            FActiveControl->Parent()->SelectNext(FActiveControl, key == VK_RIGHT || key == VK_DOWN, false);
            Message.Result = 1;
          }
          return;
        }
      }
      TWinControl::WndProc(Message);
      return;
    case CM_VISIBLECHANGED:
      // While creating, only the wish to be visible is kept (AfterConstruction shows the form).
      if (FFormState.Contains(fsCreating)) return;
      UpdateShowing();
      return;
    default:
      TWinControl::WndProc(Message);
  }
}

void TCustomForm::Loaded() {
  if (FPendingClientSize) {
    // Cleared first, so ClientRect goes back to working from the real frame. The base method is
    // called directly because the override would store the size again if csLoading is still set.
    FPendingClientSize = false;
    TWinControl::SetClientSize(FPendingClientWidth, FPendingClientHeight);
  }
  TWinControl::Loaded();
  SyncActionLists();
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FActiveControl) FActiveControl = nullptr;
  if (AComponent == FFocusedControl) FFocusedControl = nullptr;
  // The lists are dropped from both vectors: a stale address among the known lists could make
  // SyncActionLists pass over a new list created at the same place.
  auto drop = [AComponent](std::vector<TCustomActionList*>& v) {
    v.erase(std::remove_if(v.begin(), v.end(),
                           [AComponent](TCustomActionList* l) { return static_cast<TComponent*>(l) == AComponent; }),
            v.end());
  };
  drop(FActionLists);
  drop(FKnownActionLists);
}

// --- action lists and shortcuts --------------------------------------------------------------------

void TCustomForm::SyncActionLists() {
  // Lists the form owns join in the order they appear, each once.
  std::vector<TCustomActionList*> own;
  collectActionLists(this, own);
  for (TCustomActionList* l : own)
    if (std::find(FKnownActionLists.begin(), FKnownActionLists.end(), l) == FKnownActionLists.end()) AddActionList(l);
}

int TCustomForm::ActionListCount() const { return static_cast<int>(FActionLists.size()); }

TCustomActionList* TCustomForm::ActionLists(int Index) const {
  if (Index < 0 || Index >= ActionListCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FActionLists[static_cast<std::size_t>(Index)];
}

int TCustomForm::IndexOfActionList(const TCustomActionList* List) const {
  auto it = std::find(FActionLists.begin(), FActionLists.end(), List);
  return it == FActionLists.end() ? -1 : static_cast<int>(it - FActionLists.begin());
}

void TCustomForm::AddActionList(TCustomActionList* List) {
  if (List == nullptr) return;
  // Recorded as known even if the list is taken out later. The scan then does not bring back a
  // list that RemoveActionList removed, while a direct call here still can.
  if (std::find(FKnownActionLists.begin(), FKnownActionLists.end(), List) == FKnownActionLists.end())
    FKnownActionLists.push_back(List);
  if (IndexOfActionList(List) >= 0) return;
  FActionLists.push_back(List);
  // A list owned elsewhere would not announce its end to this form by itself, and Notification
  // needs that to drop the pointer.
  if (List->Owner() != this) FreeNotification(List);
}

void TCustomForm::RemoveActionList(TCustomActionList* List) {
  int i = IndexOfActionList(List);
  if (i < 0) return;
  FActionLists.erase(FActionLists.begin() + i);
}

void TCustomForm::MoveActionList(TCustomActionList* List, int NewIndex) {
  int i = IndexOfActionList(List);
  if (i < 0) return;
  FActionLists.erase(FActionLists.begin() + i);
  // The index counts places after the list was taken out. Moving A to 2 in A, B, C leaves B, C,
  // and inserting at 2 gives B, C, A.
  NewIndex = std::clamp(NewIndex, 0, static_cast<int>(FActionLists.size()));
  FActionLists.insert(FActionLists.begin() + NewIndex, List);
}

bool TCustomForm::IsShortCut(WORD Key, TShiftState Shift) {
  // Picks up lists added to the form since the last scan, so a list created at run time needs no
  // registration.
  SyncActionLists();
  TShortCut sc = ShortCut(Key, Shift);
  if (sc == 0) return false;
  std::vector<TCustomActionList*> lists = FActionLists;  // a handler may reorder them
  for (TCustomActionList* l : lists)
    if (IndexOfActionList(l) >= 0 && l->IsShortCut(sc)) return true;
  return false;
}

void TCustomForm::UpdateActions() {
  if (!Showing() || ComponentState().Contains(csDestroying)) return;
  SyncActionLists();
  // Works on a copy for the same reason as IsShortCut: handlers may change the lists, and one
  // removed meanwhile is skipped by the index test.
  std::vector<TCustomActionList*> lists = FActionLists;
  for (TCustomActionList* l : lists)
    if (IndexOfActionList(l) >= 0) l->UpdateActions();
  // Controls linked to actions outside these lists update those actions.
  std::vector<TControl*> stack{this};
  while (!stack.empty()) {
    TControl* c = stack.back();
    stack.pop_back();
    // A hidden control is passed over together with everything on it, since its children are never
    // put on the stack.
    if (!c->Visible()) continue;
    if (auto* contained = dynamic_cast<TContainedAction*>(c->Action())) {
      // Actions in the form's own lists were updated above; asking again through each linked
      // control would repeat that work.
      if (IndexOfActionList(contained->ActionList()) < 0) c->InitiateAction();
    } else if (c->Action() != nullptr) {
      c->InitiateAction();
    }
    if (auto* w = dynamic_cast<TWinControl*>(c))
      for (int i = 0; i < w->ControlCount(); ++i) stack.push_back(w->Controls(i));
  }
}

// --- painting ---------------------------------------------------------------------------------------

TCanvas* TCustomForm::Canvas() const { return FCanvas.get(); }

void TCustomForm::PaintWindow(TCanvas* Surface) {
  FCanvas->SetTarget(Surface);
  // Detaches the canvas even if OnPaint throws, so it never keeps a surface whose painting is
  // over.
  TScopeGuard detach([this] { FCanvas->SetTarget(nullptr); });
  FCanvas->SetFont(Font());
  Paint();
}

void TCustomForm::Paint() {
  // The brush is set on each painting, because an OnPaint handler may have left another colour or
  // style in it.
  FCanvas->Brush()->SetColor(Color());
  FCanvas->Brush()->SetStyle(bsSolid);
  FCanvas->FillRect(ClientRect());
  if (FOnPaint) FOnPaint(this);
}

// --- TForm --------------------------------------------------------------------------------------------

KV_IMPLEMENT_CLASS(TForm) {
  kv_forms::PublishPlacement(b);
  kv_forms::PublishFont(b);
  kv_forms::PublishColor(b);
  kv_forms::PublishMouseEvents(b);
  kv_forms::PublishKeyEvents(b);
  b.Prop("Caption", &TForm::Caption, &TForm::SetCaption);
  // Both client sizes arrive while the description is read, and SetClientSize holds them back
  // until Loaded, so they may stand before or after BorderStyle.
  b.Prop("ClientWidth", &TForm::ClientWidth, &TForm::SetClientWidth);
  b.Prop("ClientHeight", &TForm::ClientHeight, &TForm::SetClientHeight);
  b.Prop("BorderStyle", &TForm::BorderStyle, &TForm::SetBorderStyle);
  b.Prop("BorderIcons", &TForm::BorderIcons, &TForm::SetBorderIcons);
  b.Prop("FormStyle", &TForm::FormStyle, &TForm::SetFormStyle);
  b.Prop("Position", &TForm::Position, &TForm::SetPosition);
  b.Prop("WindowState", &TForm::WindowState, &TForm::SetWindowState);
  b.Prop("KeyPreview", &TForm::KeyPreview, &TForm::SetKeyPreview);
  b.Prop("ActiveControl", &TForm::ActiveControl, &TForm::SetActiveControl);
  b.Prop("OnCreate", &TForm::OnCreate, &TForm::SetOnCreate);
  b.Prop("OnDestroy", &TForm::OnDestroy, &TForm::SetOnDestroy);
  b.Prop("OnShow", &TForm::OnShow, &TForm::SetOnShow);
  b.Prop("OnHide", &TForm::OnHide, &TForm::SetOnHide);
  b.Prop("OnClose", &TForm::OnClose, &TForm::SetOnClose);
  b.Prop("OnCloseQuery", &TForm::OnCloseQuery, &TForm::SetOnCloseQuery);
  b.Prop("OnActivate", &TForm::OnActivate, &TForm::SetOnActivate);
  b.Prop("OnDeactivate", &TForm::OnDeactivate, &TForm::SetOnDeactivate);
  b.Prop("OnPaint", &TForm::OnPaint, &TForm::SetOnPaint);
  b.Prop("OnResize", &TForm::OnResize, &TForm::SetOnResize);
}

TForm::TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
