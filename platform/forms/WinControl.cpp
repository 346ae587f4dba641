// TWinControl: the window made on demand and its procedure, children and
// their order, alignment and anchors, focus and tab order, and the key path
// (shortcuts and dialog keys before dispatch, key events after).
#include "platform/forms/WinControl.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "platform/actions/Menus.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/base/SysUtils.h"
#include "platform/forms/Application.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormsInternal.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/win/Input.h"

using kv_forms::CaptureControl;

namespace {

// A function-local static is built on first use, so a control made during static start-up finds it
// ready. The pointers are not owned: AttachHandle adds an entry, and WM_NCDESTROY or
// DestroyWindowHandle takes it out before the control goes.
std::unordered_map<HWND, TWinControl*>& handleMap() {
  static std::unordered_map<HWND, TWinControl*> map;
  return map;
}

// ClientToScreen and ScreenToClient on handles use the controls' own geometry.
void installOriginHook() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  SetClientOriginHook([](HWND hWnd, TPoint& Origin) {
    TWinControl* c = FindControl(hWnd);
    // A handle of no control leaves Origin as it was; false tells the caller that nothing was
    // filled in.
    if (c == nullptr) return false;
    Origin = c->ClientOrigin();
    return true;
  });
}

bool inLoading(const TComponent* c) { return c->ComponentState().Contains(csLoading); }
bool inDestroying(const TComponent* c) { return c->ComponentState().Contains(csDestroying); }

// The first enabled item carrying the shortcut, depth first; its action is updated first.
bool menuItemShortCut(TMenuItem* item, TShortCut sc) {
  for (int i = 0; i < item->Count(); ++i) {
    TMenuItem* child = item->Items(i);
    if (child->ShortCut() == sc) {
      if (TBasicActionLink* link = child->ActionLink()) link->Update();
      // A disabled match ends the search of this item's children, later siblings included; the
      // caller one level up goes on with its next item.
      if (!child->Enabled()) return false;
      child->Click();
      return true;
    }
    if (menuItemShortCut(child, sc)) return true;
  }
  return false;
}

}  // namespace

TWinControl* FindControl(HWND hWnd) {
  if (hWnd == 0) return nullptr;
  auto& map = handleMap();
  // Looked up with find, since operator[] would add an empty entry for each foreign handle asked
  // about.
  auto it = map.find(hWnd);
  return it == map.end() ? nullptr : it->second;
}

KV_IMPLEMENT_CLASS(TWinControl) {}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  Destroying();
  if (FParent != nullptr) RemoveFocus(true);
  if (FHandle != 0) DestroyWindowHandle();
  // Children go first, whoever owns them, as the platform frees them.
  while (!FWinControls.empty() || !FControls.empty()) {
    TControl* c;
    if (!FWinControls.empty()) {
      // Each child leaves the lists before it is freed, so the loop always shrinks them and no
      // list holds a freed pointer. The last, topmost child goes first.
      c = FWinControls.back();
      FWinControls.pop_back();
      FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), c), FTabList.end());
    } else {
      c = FControls.back();
      FControls.pop_back();
    }
    // With the link cleared, a windowed child's destructor skips its own RemoveFocus and
    // RemoveControl calls, which would otherwise reach back into this half-destroyed parent.
    c->FParent = nullptr;
    FreeObject(c);
  }
  // Leave the parent while this is still a windowed control, so the parent
  // takes it out of its list of windowed children.
  if (FParent != nullptr) FParent->RemoveControl(this);
}

// --- the window -------------------------------------------------------------------

HWND TWinControl::Handle() const {
  // The window is a lazily made part of the state, hence the cast: even a const caller can cause
  // the windows of this control and its parents to be created. Test HandleAllocated where that is
  // unwanted.
  if (FHandle == 0) const_cast<TWinControl*>(this)->CreateHandle();
  return FHandle;
}

void TWinControl::CreateHandle() {
  if (FHandle != 0) return;
  // The parent's window has to exist first, because CreateParams passes its handle as WndParent.
  // The call climbs the chain until it meets a parent that already has a window.
  if (FParent != nullptr) FParent->HandleNeeded();
  CreateWnd();
}

void TWinControl::CreateParams(TCreateParams& Params) {
  Params = TCreateParams{};
  Params.Caption = Text();
  Params.X = Left();
  Params.Y = Top();
  Params.Width = Width();
  Params.Height = Height();
  Params.WinClassName = ClassName();
  if (FParent != nullptr) {
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    Params.WndParent = FParent->Handle();
    // Only a child can start out visible. A control without a parent is created hidden and shown
    // later by UpdateShowing, which sees FShowingWindow still false.
    if (Visible()) Params.Style |= WS_VISIBLE;
  }
  if (FTabStop) Params.Style |= WS_TABSTOP;
  if (!Enabled()) Params.Style |= WS_DISABLED;
}

void TWinControl::CreateSubClass(TCreateParams& Params, std::string_view ControlClassName) {
  Params.BaseClassName = std::string(ControlClassName);
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  {
    FControlState.Include(csCreating);
    // The guard clears csCreating even when CreateWindowHandle throws, so a failed attempt does
    // not leave the control marked as being created.
    TScopeGuard created([this] { FControlState.Exclude(csCreating); });
    CreateWindowHandle(params);
  }
  if (FHandle == 0) throw EOSError("Error creating window of " + Name() + " (" + ClassName() + ")", 0);
  // Records what the style already did, so that the next UpdateShowing calls ShowWindow only when
  // Visible() differs from it.
  FShowingWindow = (params.Style & WS_VISIBLE) != 0;
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  RegisterWindowClass(Params.WinClassName, Params.BaseClassName);
  HWND h = CreateWindowEx(Params.ExStyle, Params.WinClassName, Params.Caption, Params.Style, Params.X, Params.Y,
                          Params.Width, Params.Height, Params.WndParent, 0,
                          MakeWndProc(&TWinControl::MainWndProc, this), Params.Param);
  // Normally the first message sent during CreateWindowEx has already attached the handle through
  // MainWndProc. This covers a window that was created without any message reaching it.
  if (h != 0 && FHandle == 0) AttachHandle(h);
}

void TWinControl::AttachHandle(HWND Wnd) {
  // Installed before the first handle enters the map, so coordinate conversion can use the
  // control's geometry from its first message on.
  installOriginHook();
  FHandle = Wnd;
  handleMap()[Wnd] = this;
}

LRESULT TWinControl::MainWndProc(void* Data, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<TWinControl*>(Data);
  // WM_NCDESTROY is left out because attaching on the last message would put a dying handle back
  // into the map.
  if (self->FHandle == 0 && Msg != WM_NCDESTROY) self->AttachHandle(hWnd);
  TMessage m;
  m.Msg = Msg;
  m.WParam = wParam;
  m.LParam = lParam;
  // An exception must not travel through the window procedure into its caller. It is reported
  // here, and the message is answered with the Result reached so far.
  try {
    self->WndProc(m);
  } catch (...) {
    Application()->HandleException(self);
  }
  return m.Result;
}

void TWinControl::DestroyHandle() {
  if (FHandle == 0) return;
  // Children go first, each through its own DestroyWnd, so that every one can save its text while
  // its window still exists. Destroying this window first could take theirs away before that.
  for (TWinControl* c : FWinControls) c->DestroyHandle();
  DestroyWnd();
}

void TWinControl::DestroyWnd() {
  // The window held the text; the control keeps it from now on.
  FText = Text();
  DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
  if (FHandle == 0) return;
  FControlState.Include(csDestroyingHandle);
  // Kept in a local because WM_NCDESTROY sets FHandle to 0 while DestroyWindow is still running.
  HWND h = FHandle;
  ::DestroyWindow(h);
  FControlState.Exclude(csDestroyingHandle);
  // WM_NCDESTROY normally forgets the handle; a window destroyed without it still goes.
  if (FHandle == h) {
    handleMap().erase(h);
    FHandle = 0;
  }
  FShowingWindow = false;
}

void TWinControl::RecreateWnd() {
  if (FHandle == 0) return;
  // Read before the window goes. A control that was showing gets its window back at once, with
  // those of its showing children; otherwise the next call of Handle makes it.
  bool wasShowing = Showing();
  DestroyHandle();
  if (wasShowing) UpdateShowing();
}

bool TWinControl::Showing() const {
  if (!Visible()) return false;
  // One hidden ancestor is enough for false. A root without a parent also answers false unless its
  // class overrides this.
  return FParent != nullptr && FParent->Showing();
}

void TWinControl::UpdateShowing() {
  if (inDestroying(this)) return;
  if (Showing()) {
    HandleNeeded();
    // Walked by index against the current size, because creating a window can run handlers that
    // add or remove children, which would invalidate an iterator.
    for (std::size_t i = 0; i < FWinControls.size(); ++i) FWinControls[i]->UpdateShowing();
  }
  // Compared with Visible(), not Showing(): a child of a hidden parent keeps its own visible state
  // and comes back with the parent. An existing window is hidden here even when the branch above
  // was skipped.
  if (FHandle != 0 && FShowingWindow != Visible()) {
    FShowingWindow = Visible();
    ShowWindow(FHandle, FShowingWindow ? SW_SHOW : SW_HIDE);
  }
}

// --- children ----------------------------------------------------------------------

TControl* TWinControl::Controls(int Index) const {
  // Both lists are seen as one range. With 2 graphic and 3 windowed children, index 1 is
  // FControls[1], index 2 is FWinControls[0], and index 5 throws.
  int graphic = static_cast<int>(FControls.size());
  if (Index < 0 || Index >= ControlCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return Index < graphic ? FControls[static_cast<std::size_t>(Index)]
                         : FWinControls[static_cast<std::size_t>(Index - graphic)];
}

void TWinControl::InsertControl(TControl* AControl) {
  // A control that is already a child here is ignored, so it cannot be listed twice. One with
  // another parent must have left it before, since that parent's lists are not touched here.
  if (AControl == nullptr || AControl->FParent == this) return;
  // Sent before the lists change, while CM_CONTROLCHANGE follows once the child is in place.
  // RemoveControl mirrors this: CM_CONTROLCHANGE while the child is still listed,
  // CM_CONTROLLISTCHANGE after it has gone.
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
  AControl->FParent = this;
  auto* win = dynamic_cast<TWinControl*>(AControl);
  if (win != nullptr) {
    // The end of the list is the front of the z-order, so a new child starts topmost among its
    // kind and last in tab order.
    FWinControls.push_back(win);
    FTabList.push_back(win);
  } else {
    FControls.push_back(AControl);
  }
  // While the child is being read from a description, inherited colours, windows and alignment
  // wait; Loaded of the controls concerned makes up for the last two.
  if (!AControl->ComponentState().Contains(csReading)) {
    AControl->Perform(CM_PARENTCOLORCHANGED);
    AControl->Perform(CM_PARENTFONTCHANGED);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED);
    if (win != nullptr) win->UpdateShowing();
    AlignControl(AControl);
  }
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
}

void TWinControl::RemoveControl(TControl* AControl) {
  if (AControl == nullptr || AControl->FParent != this) return;
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
  // Found by address: a control that is being destroyed no longer answers as
  // the class it was inserted as.
  auto win = std::find_if(FWinControls.begin(), FWinControls.end(),
                          [&](TWinControl* w) { return static_cast<TControl*>(w) == AControl; });
  if (win != FWinControls.end()) {
    TWinControl* w = *win;
    // A control in its destructor has already given up focus and window. For any other the focus
    // goes first, while FParent still leads to the form.
    if (!inDestroying(w)) {
      w->RemoveFocus(true);
      w->DestroyHandle();
    }
    FWinControls.erase(win);
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), w), FTabList.end());
  } else {
    // Without this the capture pointer would go on naming a control that has left, and may soon be
    // freed.
    if (CaptureControl() == AControl) CaptureControl() = nullptr;
    // A graphic child has no window whose removal would uncover the parent, so the place it was
    // painted in has to be drawn again.
    Invalidate();
    FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
  }
  AControl->FParent = nullptr;
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
  if (!inDestroying(this)) Realign();
}

bool TWinControl::ContainsControl(const TControl* AControl) const {
  for (const TControl* c = AControl; c != nullptr; c = c->Parent())
    if (c == this) return true;
  return false;
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) const {
  // Pos and the children's bounds share this control's client coordinates. Both lists are searched
  // from the end because the last entry is in front, and windowed children come first because
  // their windows lie over anything painted on the parent.
  auto hits = [&](TControl* c) {
    return c->Visible() && (c->Enabled() || AllowDisabled) && PtInRect(c->BoundsRect(), Pos);
  };
  if (AllowWinControls)
    for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it)
      if (hits(*it)) return *it;
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
    if (hits(*it)) return *it;
  return nullptr;
}

TControl* TWinControl::FindChildControl(std::string_view ControlName) const {
  // Unnamed controls have an empty name, so an empty search would otherwise answer the first of
  // them.
  if (ControlName.empty()) return nullptr;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (SameText(c->Name(), ControlName)) return c;
  }
  return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
  for (int i = 0; i < ControlCount(); ++i) {
    Controls(i)->WndProc(Message);
    // The children share one message object, so what one changes in it the next one sees. Result
    // should be 0 on entry, or the first child that leaves it alone ends the round.
    if (Message.Result != 0) return;
  }
}

// --- geometry and alignment ---------------------------------------------------------

void TWinControl::UpdateWindowBounds() {
  // Without a window nothing is lost: CreateParams reads the same bounds when one is made.
  if (FHandle != 0) SetWindowPos(FHandle, 0, FLeft, FTop, FWidth, FHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The children are placed anew before OnResize.
void TWinControl::SizeChanged() {
  Realign();
  TControl::SizeChanged();
}

void TWinControl::RequestAlign() { TControl::RequestAlign(); }

void TWinControl::ChildBoundsChanged(TControl* AControl) { AlignControl(AControl); }

void TWinControl::EnableAlign() {
  // Pairs can be nested, and a surplus call stops at 0 rather than going negative, which would
  // make the next DisableAlign ineffective.
  if (FAlignLevel > 0) --FAlignLevel;
  if (FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

void TWinControl::AlignControl(TControl* AControl) {
  if (inDestroying(this)) return;
  if (FAlignLevel != 0 || inLoading(this)) {
    FControlState.Include(csAlignmentNeeded);
    return;
  }
  // The raised level also guards against re-entry: SetBounds on a child can lead back here through
  // ChildBoundsChanged, and that call then only sets csAlignmentNeeded.
  DisableAlign();
  // The pass answers what was asked for meanwhile, so enabling does not align again.
  TScopeGuard enable([this] {
    FControlState.Exclude(csAlignmentNeeded);
    EnableAlign();
  });
  TRect r = ClientRect();
  AlignControls(AControl, r);
}

void TWinControl::AdjustClientRect(TRect&) {}

void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  AdjustClientRect(Rect);
  // Taken unadjusted, as anchors are measured against the whole client area, while aligned
  // children share the narrower Rect.
  TRect client = ClientRect();
  // Each alignment takes its strip from what the earlier ones left. In a 200 by 100 client area an
  // alTop child 20 high gets (0, 0, 200, 20), then an alLeft child 50 wide gets (0, 20, 50, 80),
  // and alClient is left with (50, 20, 150, 80), given as left, top, width, height.
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) {
    // Controls of this alignment in placing order; the one that caused the pass first among equals.
    std::vector<TControl*> list;
    if (AControl != nullptr && AControl->Align() == a && AControl->Visible() && AControl->Parent() == this)
      list.push_back(AControl);
    for (int i = 0; i < ControlCount(); ++i) {
      TControl* c = Controls(i);
      if (c->Align() != a || !c->Visible() || c == AControl) continue;
      // Children nearest their edge are placed first, so they keep their relative positions. For
      // alBottom, a child ending at 100 goes before one ending at 90 and gets the edge itself.
      auto before = [a](TControl* c1, TControl* c2) {
        switch (a) {
          case alTop: return c1->Top() < c2->Top();
          case alBottom: return c1->Top() + c1->Height() >= c2->Top() + c2->Height();
          case alLeft: return c1->Left() < c2->Left();
          case alRight: return c1->Left() + c1->Width() >= c2->Left() + c2->Width();
          default: return false;
        }
      };
      std::size_t j = 0;
      while (j < list.size() && !before(c, list[j])) ++j;
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(j), c);
    }
    for (TControl* c : list) {
      int w = Rect.Width(), h = Rect.Height();
      // The size along the stacking direction is the child's own, and the other comes from Rect.
      // When earlier children have used up more than there was, Rect turns negative and the child
      // keeps its own size instead.
      if (w < 0 || a == alLeft || a == alRight) w = c->Width();
      if (h < 0 || a == alTop || a == alBottom) h = c->Height();
      int l = Rect.Left, t = Rect.Top;
      switch (a) {
        case alTop: Rect.Top += h; break;
        case alBottom: Rect.Bottom -= h; t = Rect.Bottom; break;
        case alLeft: Rect.Left += w; break;
        case alRight: Rect.Right -= w; l = Rect.Right; break;
        // alClient takes nothing from Rect, so several such children are all given the same
        // rectangle and lie over each other.
        default: break;
      }
      {
        TValueRestorer<bool> anchorMove(c->FAnchorMove, true);
        c->SetBounds(l, t, w, h);
      }
      // A control that refused the size gives back or takes the difference.
      switch (a) {
        // If 20 was asked for and the child stayed 30 high, h - Height() is -10 and Top moves 10
        // further down, so the next child starts below it.
        case alTop: Rect.Top -= h - c->Height(); break;
        case alBottom: Rect.Bottom += h - c->Height(); break;
        case alLeft: Rect.Left -= w - c->Width(); break;
        case alRight: Rect.Right += w - c->Width(); break;
        default: break;
      }
    }
  }
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Hidden children are included here, unlike in the aligned passes, so their anchors keep up
    // with the client size until they are shown.
    if (c->Align() == alNone) c->ApplyAnchors(client.Width(), client.Height());
  }
}

// --- focus and tab order ----------------------------------------------------------------

int TWinControl::TabOrder() const {
  if (FParent == nullptr) return -1;
  auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int Value) {
  if (inLoading(this)) {
    // The siblings may not exist yet; the parent applies it once the description is read.
    FPendingTabOrder = Value;
    return;
  }
  MoveInTabList(Value);
}

void TWinControl::MoveInTabList(int Value) {
  int cur = TabOrder();
  if (cur < 0) return;
  auto& list = FParent->FTabList;
  // Being in the list (cur is not negative) means it is not empty, so the clamp range is valid. In
  // a list of 4, a Value of 9 becomes 3.
  Value = std::clamp(Value, 0, static_cast<int>(list.size()) - 1);
  if (Value == cur) return;
  list.erase(list.begin() + cur);
  // Value is the final position, counted after the removal: moving A to 2 in A B C D gives B C A
  // D.
  list.insert(list.begin() + Value, this);
}

void TWinControl::ApplyPendingTabOrders() {
  std::vector<TWinControl*> pending;
  for (TWinControl* c : FWinControls)
    if (c->FPendingTabOrder >= 0) pending.push_back(c);
  // The sort is stable, so children with equal values keep their child order. For children A, B, C
  // with values 2, 0, 1 the list goes from A B C to B A C, then B C A, and A is already in place.
  std::stable_sort(pending.begin(), pending.end(),
                   [](TWinControl* a, TWinControl* b) { return a->FPendingTabOrder < b->FPendingTabOrder; });
  // Ascending, each to its place: the ones before it are already where they belong.
  for (TWinControl* c : pending) {
    int v = c->FPendingTabOrder;
    // Reset before the move, so a later Loaded does not apply the value again over changes made
    // since.
    c->FPendingTabOrder = -1;
    c->MoveInTabList(v);
  }
}

void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  if (FHandle != 0) {
    LONG_PTR style = GetWindowLongPtr(FHandle, GWL_STYLE);
    // CreateParams reads FTabStop only when a window is made, so an existing window needs its
    // style bit changed here.
    SetWindowLongPtr(FHandle, GWL_STYLE, Value ? (style | WS_TABSTOP) : (style & ~LONG_PTR(WS_TABSTOP)));
  }
  Perform(CM_TABSTOPCHANGED);
}

bool TWinControl::CanFocus() const {
  TCustomForm* form = GetParentForm(this);
  if (form == nullptr) return false;
  // The form counts too: a control of an invisible or disabled form cannot take the focus.
  for (const TControl* c = this;; c = c->Parent()) {
    // Running out of parents before the form is met also means no focus.
    if (c == nullptr || !c->Visible() || !c->Enabled()) return false;
    if (c == form) return true;
  }
}

void TWinControl::SetFocus() {
  TCustomForm* form = GetParentForm(this);
  if (form == nullptr) throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  form->FocusControl(this);
}

// Uses FHandle rather than Handle(), so that asking does not create a window.
bool TWinControl::Focused() const { return FHandle != 0 && GetFocus() == FHandle; }

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
  // Hidden, disabled and non-tab-stop controls are listed too; FindNextControl does the filtering.
  // A with children A1 and A2, followed by B, gives A, A1, A2, B.
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  int n = static_cast<int>(list.size());
  auto it = std::find(list.begin(), list.end(), CurControl);
  // With a null or unknown CurControl the start lies just outside the wanted end: forward from n -
  // 1 the first step lands on 0, backward from 0 it lands on n - 1.
  int start = it == list.end() ? (GoForward ? n - 1 : 0) : static_cast<int>(it - list.begin());
  int i = start;
  // The starting position is tested last, so CurControl itself is answered when it is the only
  // candidate.
  do {
    if (GoForward) {
      if (++i == n) i = 0;
    } else {
      if (i == 0) i = n;
      --i;
    }
    TWinControl* c = list[static_cast<std::size_t>(i)];
    if (c->CanFocus() && (!CheckTabStop || c->TabStop()) && (!CheckParent || c->Parent() == this)) return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // The two checks are opposites: with tab stops the search covers all descendants, without them
  // it stays among direct children.
  TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop);
  if (next != nullptr) next->SetFocus();
}

void TWinControl::SelectFirst() {
  TWinControl* c = FindNextControl(nullptr, true, true, false);
  // The second search accepts controls without a tab stop, so focus can still land somewhere when
  // no descendant has one.
  if (c == nullptr) c = FindNextControl(nullptr, true, false, false);
  if (c != nullptr) c->SetFocus();
}

void TWinControl::RemoveFocus(bool Removing) {
  if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, Removing);
}

void TWinControl::SetEnabled(bool Value) { TControl::SetEnabled(Value); }

void TWinControl::SetZOrder(bool TopMost) {
  TControl::SetZOrder(TopMost);
  if (FHandle != 0)
    SetWindowPos(FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// --- keys ------------------------------------------------------------------------------------

void TWinControl::KeyDown(WORD& Key, TShiftState Shift) {
  if (FOnKeyDown) FOnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(WORD& Key, TShiftState Shift) {
  if (FOnKeyUp) FOnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key) {
  if (FOnKeyPress) FOnKeyPress(this, Key);
}

bool TWinControl::DoKey(TMessage& Message, TKeyStep Step) {
  TCustomForm* form = GetParentForm(this);
  // The test against this ends the recursion when the form handles its own step. A key the form
  // changes is written back to Message, so the control then works with the changed one; a key it
  // zeroes never gets here.
  if (form != nullptr && form != this && form->KeyPreview() && static_cast<TWinControl*>(form)->DoKey(Message, Step))
    return true;
  if (FControlStyle.Contains(csNoStdEvents)) return false;
  if (Step == ksPress) {
    char key = static_cast<char>(static_cast<unsigned char>(Message.WParam & 0xFF));
    KeyPress(key);
    // The handler's replacement goes on to the default procedure: turning 'a' into 'A' makes an
    // edit window insert 'A'. A zero makes WndProc skip DefaultHandler.
    Message.WParam = static_cast<unsigned char>(key);
    return key == 0;
  }
  WORD key = static_cast<WORD>(Message.WParam);
  if (Step == ksDown)
    KeyDown(key, KeyDataToShiftState(Message.LParam));
  else
    KeyUp(key, KeyDataToShiftState(Message.LParam));
  Message.WParam = key;
  return key == 0;
}

bool TWinControl::IsMenuKey(WORD Key, TShiftState Shift) {
  TShortCut sc = ShortCut(Key, Shift);
  // An item without a shortcut carries 0, so searching for 0 would click the first such item.
  // Otherwise the nearest control's popup menu wins over those of its parents.
  if (sc != 0)
    for (TControl* c = this; c != nullptr; c = c->Parent())
      if (TPopupMenu* menu = c->PopupMenu())
        if (menuItemShortCut(menu->Items(), sc)) return true;
  TCustomForm* form = GetParentForm(this);
  return form != nullptr && form->IsShortCut(Key, Shift);
}

void TWinControl::DoEnter() {
  if (FOnEnter) FOnEnter(this);
}

void TWinControl::DoExit() {
  if (FOnExit) FOnExit(this);
}

// --- messages ----------------------------------------------------------------------------------

void TWinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS: {
      TCustomForm* form = GetParentForm(this);
      // The form can refuse the focus; the window class then does not learn of it.
      if (form != nullptr && !form->SetFocusedControl(this)) return;
      DefaultHandler(Message);
      return;
    }
    case WM_KILLFOCUS:
      if (FControlState.Contains(csFocusing)) return;
      DefaultHandler(Message);
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEMOVE: {
      // A child without a window under the mouse (or holding it) gets the message in its own coordinates.
      TControl* target = nullptr;
      // While this window holds the capture, the pointer's position no longer chooses the target.
      // Without a capturing child of its own, this control keeps the message even when the mouse
      // is over a graphic child.
      if (FHandle != 0 && GetCapture() == FHandle) {
        if (CaptureControl() != nullptr && CaptureControl()->Parent() == this) target = CaptureControl();
      } else {
        // A disabled graphic child is passed over, so the message goes to what is behind it or to
        // this control. Windowed children are left out because their windows receive their own
        // mouse messages.
        target = ControlAtPos(Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)), false);
      }
      if (target != nullptr) {
        // With a child at (100, 40), a mouse position of (110, 45) reaches it as (10, 5).
        TPoint p = Point(GET_X_LPARAM(Message.LParam) - target->Left(), GET_Y_LPARAM(Message.LParam) - target->Top());
        Message.Result = target->Perform(Message.Msg, Message.WParam, PointToLParam(p));
        return;
      }
      TControl::WndProc(Message);
      return;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!DoKeyDown(Message)) DefaultHandler(Message);
      return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (!DoKeyUp(Message)) DefaultHandler(Message);
      return;
    case WM_CHAR:
      if (!DoKeyPress(Message)) DefaultHandler(Message);
      return;
    case WM_COMMAND:
      // Notifications of a child window go back to the control that owns it.
      if (Message.LParam != 0) {
        if (TWinControl* c = FindControl(static_cast<HWND>(Message.LParam)); c != nullptr && c != this) {
          Message.Result = c->Perform(CN_COMMAND, Message.WParam, Message.LParam);
          return;
        }
      }
      DefaultHandler(Message);
      return;
    case WM_NCDESTROY: {
      // The default procedure must still see this last message, and DefaultHandler reaches it only
      // while FHandle is set. The handle is therefore forgotten afterwards.
      HWND h = FHandle;
      DefaultHandler(Message);
      if (h != 0) handleMap().erase(h);
      FHandle = 0;
      FShowingWindow = false;
      return;
    }
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN: {
      WORD key = static_cast<WORD>(Message.WParam);
      // A Result of 1 reports the key as used up before dispatch; 0 lets it go on as an ordinary
      // key message. Each way out below has to leave the right one.
      Message.Result = 1;
      if (IsMenuKey(key, KeyDataToShiftState(Message.LParam))) return;
      LRESULT mask = 0;
      switch (key) {
        case VK_TAB: mask = DLGC_WANTTAB; break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: mask = DLGC_WANTARROWS; break;
        case VK_RETURN:
        case VK_ESCAPE:
        case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
        default: break;
      }
      // Only a listed key the control claims in neither answer is offered to the form. Tab on a
      // control whose dialog code has DLGC_WANTTAB skips this and is dispatched; on others it goes
      // to CM_DIALOGKEY, and is dispatched only if nobody there takes it.
      if (mask != 0 && Perform(CM_WANTSPECIALKEY, key) == 0 && (Perform(WM_GETDLGCODE) & mask) == 0) {
        TCustomForm* form = GetParentForm(this);
        if (form != nullptr && form->Perform(CM_DIALOGKEY, key, Message.LParam) != 0) return;
      }
      Message.Result = 0;
      return;
    }
    case CN_CHAR:
    case CN_SYSCHAR:
    case CN_KEYUP:
      Message.Result = 0;
      return;
    case CM_DIALOGKEY:
    case CM_FOCUSCHANGED:
      // A windowed child that gets this broadcasts it in turn unless it handles the message
      // itself, so it travels down the tree until a non-zero Result stops it.
      Broadcast(Message);
      return;
    case CM_ENTER:
      DoEnter();
      return;
    case CM_EXIT:
      DoExit();
      return;
    case CM_ENABLEDCHANGED:
      // The focus moves away before the window is disabled, so a disabled window is not left
      // holding it. The same order holds for hiding below.
      if (!Enabled() && FParent != nullptr) RemoveFocus(false);
      if (FHandle != 0) EnableWindow(FHandle, Enabled());
      Invalidate();
      return;
    case CM_VISIBLECHANGED:
      if (!Visible() && FParent != nullptr) RemoveFocus(false);
      UpdateShowing();
      Invalidate();
      return;
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
    case CM_SHOWHINTCHANGED: {
      // The control's own change becomes the matching parent notice, which leaves each child to
      // decide whether it follows.
      UINT notice = Message.Msg == CM_FONTCHANGED    ? CM_PARENTFONTCHANGED
                    : Message.Msg == CM_COLORCHANGED ? CM_PARENTCOLORCHANGED
                                                     : CM_PARENTSHOWHINTCHANGED;
      Invalidate();
      for (int i = 0; i < ControlCount(); ++i) Controls(i)->Perform(notice);
      return;
    }
    default:
      TControl::WndProc(Message);
  }
}

void TWinControl::DefaultHandler(TMessage& Message) {
  if (FHandle == 0) {
    TControl::DefaultHandler(Message);
    return;
  }
  Message.Result = CallWindowProc(FDefWndProc, FHandle, Message.Msg, Message.WParam, Message.LParam);
}

// --- painting and loading -------------------------------------------------------------------------

void TWinControl::Invalidate() { TControl::Invalidate(); }

void TWinControl::PaintTo(TCanvas* Canvas, int X, int Y) {
  if (Canvas == nullptr) return;
  TControl::PaintTo(Canvas, X, Y);
  // The children paint inside this control's client area, each inside its own bounds.
  auto bracket = PaintBracket(*Canvas, Point(X, Y), ClientRect());
  // When nothing of the client area is left to draw, the whole subtree is skipped.
  if (Canvas->HasClip() && IsRectEmpty(Canvas->ClipRect())) return;
  // Index order is back to front with graphic children first, so those in front paint over those
  // behind, as on screen.
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Visible()) c->PaintTo(Canvas, c->Left(), c->Top());
  }
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // A control read into a parent that is not loading has no later Loaded of that parent to rely
  // on, so it asks for its place now. While the parent is loading, the value waits for all
  // siblings.
  if (FPendingTabOrder >= 0 && FParent != nullptr && !inLoading(FParent)) FParent->ApplyPendingTabOrders();
  ApplyPendingTabOrders();
  // Makes up for the passes AlignControl put off while loading.
  Realign();
  // Children read into a control already on screen get their windows now.
  if (Showing()) UpdateShowing();
}

void TWinControl::Notification(TComponent* AComponent, TOperation Operation) {
  TControl::Notification(AComponent, Operation);
}
