// The window table: handles, the parent/child tree, text, bounds, styles and
// the procedure chain, the z-order of the top-level windows and the hit
// tests, the observer's notifications, plus the default behaviour of the
// standard classes other than the edit (see Window.h). One lock guards the
// table so that other threads can post to a window; procedures and the
// observer are always called outside it.
#include "platform/win/Window.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/base/SysUtils.h"
#include "platform/win/EditModel.h"
#include "platform/win/Input.h"
#include "platform/win/MultiByte.h"
#include "platform/win/WindowInternal.h"

namespace {

// Keeps each window as a record in one process-wide table and drives it by messages: functions
// look up or change the record and then send messages through the window's procedure, and what the
// procedure passes on ends in DefWindowProc, which acts by the window's kind. Creation links the
// record before WM_CREATE is sent, and destruction unlinks it after the last message, so
// procedures can query the window throughout. Child order lives in the parent's record and
// top-level order in the table. The mutex is not recursive: helpers ending in Locked expect it
// held, while Find takes it itself.
enum TWindowKind { wkGeneric, wkEdit, wkComboBox, wkListBox, wkButton };

// One window's state. The table owns it through a unique_ptr, so its address survives a rehash of
// the map and pointers to it hold until DestroyWindow erases the entry.
struct TWindowRec {
  HWND Handle = 0;
  std::string ClassName;
  TWindowKind Kind = wkGeneric;
  // 0 for a top-level window. A window with a parent is listed in that parent's Children, one
  // without in TopLevels.
  HWND Parent = 0;
  HWND Owner = 0;              // a popup's owner
  std::vector<HWND> Children;  // z-order, top first
  int ID = 0;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  LONG_PTR UserData = 0;
  TRect Bounds;  // in the parent's client coordinates
  // An edit's text is read from its model instead; see TextOf.
  std::string Text;
  TWndProc Proc;
  // Taken from the creating thread. Shared, so that WindowQueue can hand out a reference that
  // outlives the record.
  std::shared_ptr<TThreadQueue> Queue;
  // Set on entry to DestroyWindow: a nested call for the same window then returns false, and
  // CreateWindowEx refuses it as a parent.
  bool Destroying = false;
  std::unique_ptr<TEditModel> Edit;
  // Combo box and list box state kept by the default procedure.
  int DroppedWidth = 0;
  bool DroppedDown = false;
  // -1 means no selection.
  int CurSel = -1;
  int TopIndex = 0;
};

struct TWindowTable {
  std::mutex Lock;
  std::unordered_map<HWND, std::unique_ptr<TWindowRec>> Windows;
  std::vector<HWND> TopLevels;  // z-order, frontmost first; WS_EX_TOPMOST ones lead
  // Keys are upper case; registration and creation both pass names through UpperCase, so their
  // case does not matter.
  std::unordered_map<std::string, TWindowKind> Classes{{"EDIT", wkEdit},
                                                       {"COMBOBOX", wkComboBox},
                                                       {"LISTBOX", wkListBox},
                                                       {"COMBOLBOX", wkListBox},
                                                       {"BUTTON", wkButton}};
  std::uint32_t Counter = 0;
};

// Never destroyed: windows may still be destroyed by static destructors of other libraries.
TWindowTable& Table() {
  static TWindowTable* table = new TWindowTable;
  return *table;
}

// Callers hold the table lock.
TWindowRec* FindLocked(HWND h) {
  // Handle 0 is never a key, so loops that climb by FindLocked(r->Parent) end with null after the
  // top-level window.
  auto& windows = Table().Windows;
  auto it = windows.find(h);
  return it == windows.end() ? nullptr : it->second.get();
}

// Only the creating (user-interface) thread changes a record, so that thread
// may read a record it found without holding the lock.
TWindowRec* Find(HWND h) {
  if (h == 0) return nullptr;
  std::lock_guard<std::mutex> lock(Table().Lock);
  return FindLocked(h);
}

// Joins the process id, shifted up by 24 bits, with a 24-bit counter: process 5 and counter 3 give
// 0x5000003. Counter 0 is skipped, so a handle is never 0, and after a wrap numbers still in use
// are passed over.
HWND NewHandleLocked() {
  auto& t = Table();
  const auto pid = static_cast<HWND>(getpid());
  for (;;) {
    t.Counter = (t.Counter + 1) & 0xFFFFFF;
    if (t.Counter == 0) continue;
    const HWND h = (pid << 24) | static_cast<HWND>(t.Counter);
    if (t.Windows.find(h) == t.Windows.end()) return h;
  }
}

const std::string& TextOf(const TWindowRec& r) { return r.Edit ? r.Edit->Text() : r.Text; }

bool IsTopmost(const TWindowRec& r) { return (r.ExStyle & WS_EX_TOPMOST) != 0; }

// Puts a top-level window into the z-order: after a given window, at the
// bottom, or (HWND_TOP and unknown handles) in front of its band. Callers
// hold the lock and have taken the window out of the list.
void InsertTopLevelLocked(TWindowRec& r, HWND after) {
  auto& list = Table().TopLevels;
  if (after == HWND_BOTTOM) {
    list.push_back(r.Handle);
    return;
  }
  if (after != HWND_TOP) {
    auto it = std::find(list.begin(), list.end(), after);
    if (it != list.end()) {
      list.insert(it + 1, r.Handle);
      return;
    }
  }
  // A window that is not topmost goes behind the leading topmost ones: with T1, T2, A in the list
  // it lands before A. WS_EX_TOPMOST in the record must therefore be up to date before the call.
  auto front = list.begin();
  if (!IsTopmost(r))
    while (front != list.end() && IsTopmost(*FindLocked(*front))) ++front;
  list.insert(front, r.Handle);
}

// The pointer is loaded once, so the null test and the call see the same observer even if
// SetWindowObserver swaps it in between.
void Changed(HWND h, TWindowChange change) {
  if (TWindowObserver* o = kv_win::WindowObserver.load(std::memory_order_acquire)) o->WindowChanged(h, change);
}

void ChangedIfTopLevel(const TWindowRec& r, TWindowChange change) {
  if (r.Parent == 0) Changed(r.Handle, change);
}

// Reports to the parent as a control does: ID in the low word, code in the high word, the window's
// handle in lParam. The ID is cut to 16 bits, and without a parent nothing is sent.
void Notify(HWND h, WORD code) {
  const HWND parent = GetParent(h);
  if (parent != 0) SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(h)), code), h);
}

}  // namespace

namespace kv_win {

// Copies the shared pointer under the lock, so a thread posting to the window keeps a live queue
// even if the window is destroyed straight afterwards.
std::shared_ptr<TThreadQueue> WindowQueue(HWND hWnd) {
  std::lock_guard<std::mutex> lock(Table().Lock);
  TWindowRec* r = FindLocked(hWnd);
  return r ? r->Queue : nullptr;
}

// The model belongs to the window's record: do not keep the pointer past the window's destruction.
// Null for other kinds and unknown handles.
TEditModel* WindowEditModel(HWND hWnd) {
  TWindowRec* r = Find(hWnd);
  return r ? r->Edit.get() : nullptr;
}

std::atomic<TWindowObserver*> WindowObserver{nullptr};

void NotifyQueueWake() {
  if (TWindowObserver* o = WindowObserver.load(std::memory_order_acquire)) o->QueueWake();
}

// Adds up the positions along the parent chain: a child at (10, 20) in a top-level window at (100,
// 50) gives (110, 70). Origin is left alone when the handle is unknown.
bool WindowTableScreenOrigin(HWND hWnd, TPoint& Origin) {
  std::lock_guard<std::mutex> lock(Table().Lock);
  TWindowRec* r = FindLocked(hWnd);
  if (r == nullptr) return false;
  Origin = TPoint{};
  for (; r != nullptr; r = FindLocked(r->Parent)) {
    Origin.X += r->Bounds.Left;
    Origin.Y += r->Bounds.Top;
  }
  return true;
}

}  // namespace kv_win

TWndProc MakeWndProc(TWndProcFunction Proc, void* Data) {
  return TWndProc::FromMethod(TMethod{reinterpret_cast<void*>(Proc), Data});
}

// The class takes over the kind of its base and with it the default behaviour; an unknown base
// gives a generic class, so register the base first. Windows copy the kind when created, so
// registering a name again affects later windows only.
void RegisterWindowClass(std::string_view ClassName, std::string_view BaseClassName) {
  auto& t = Table();
  std::lock_guard<std::mutex> lock(t.Lock);
  auto base = t.Classes.find(UpperCase(BaseClassName));
  // The right side of an assignment is evaluated first, so base is read before operator[] can
  // insert and rehash, which would invalidate the iterator.
  t.Classes[UpperCase(ClassName)] = base == t.Classes.end() ? wkGeneric : base->second;
}

// Answers 0 when the parent is unknown or being destroyed, when WM_CREATE answers -1, and when the
// procedure destroys the window during WM_CREATE. The observer hears of the window only after
// WM_CREATE has succeeded.
HWND CreateWindowEx(DWORD ExStyle, std::string_view ClassName, std::string_view WindowName,
                    DWORD Style, int X, int Y, int Width, int Height, HWND Parent, int ID,
                    TWndProc WndProc, void* Param) {
  HWND h = 0;
  {
    auto& t = Table();
    std::lock_guard<std::mutex> lock(t.Lock);
    TWindowRec* parent = nullptr;
    if (Parent != 0) {
      parent = FindLocked(Parent);
      if (parent == nullptr || parent->Destroying) return 0;
    }
    auto rec = std::make_unique<TWindowRec>();
    h = NewHandleLocked();
    rec->Handle = h;
    rec->ClassName.assign(ClassName);
    auto kind = t.Classes.find(UpperCase(ClassName));
    rec->Kind = kind == t.Classes.end() ? wkGeneric : kind->second;
    // A popup given a parent is owned by it and stays top-level.
    const bool owned = parent != nullptr && (Style & WS_POPUP) != 0 && (Style & WS_CHILD) == 0;
    rec->Parent = owned ? 0 : Parent;
    rec->Owner = owned ? Parent : 0;
    rec->ID = ID;
    rec->Style = Style;
    rec->ExStyle = ExStyle;
    // Negative sizes become 0, as in SetWindowPos.
    rec->Bounds = Bounds(X, Y, std::max(0, Width), std::max(0, Height));
    rec->Proc = WndProc;
    rec->Queue = kv_win::CurrentThreadQueue();
    if (rec->Kind == wkEdit) {
      rec->Edit = std::make_unique<TEditModel>();
      rec->Edit->SetText(WindowName);
      rec->Edit->SetReadOnly((Style & ES_READONLY) != 0);
    } else {
      rec->Text.assign(WindowName);
    }
    // Stays valid after the move below, which hands over ownership but leaves the record where it
    // is.
    TWindowRec& r = *rec;
    t.Windows.emplace(h, std::move(rec));
    // A new child joins at the bottom of its siblings, while a new top-level window goes to the
    // front of its band.
    if (r.Parent != 0)
      parent->Children.push_back(h);
    else
      InsertTopLevelLocked(r, HWND_TOP);
  }
  // The views need not end in a zero byte, but the create structure carries C strings. These
  // copies live until the function returns, so a procedure that wants the names later must copy
  // them.
  const std::string className(ClassName), windowName(WindowName);
  TCreateStruct cs;
  cs.Param = Param;
  cs.Parent = Parent;
  cs.ID = ID;
  cs.X = X;
  cs.Y = Y;
  cs.Width = Width;
  cs.Height = Height;
  cs.Style = Style;
  cs.ExStyle = ExStyle;
  cs.WindowName = windowName.c_str();
  cs.ClassName = className.c_str();
  if (SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return 0;
  }
  // Looked up again because the procedure may have destroyed the window while handling WM_CREATE.
  TWindowRec* r = Find(h);
  if (r == nullptr) return 0;
  ChangedIfTopLevel(*r, wcCreated);
  return h;
}

// Works from the outside in: owned popups, children, input state, then the window's own WM_DESTROY
// and WM_NCDESTROY, the observer, and the table entry last. False for an unknown handle or a
// destruction already under way.
bool DestroyWindow(HWND hWnd) {
  TWindowRec* r = Find(hWnd);
  if (r == nullptr || r->Destroying) return false;
  r->Destroying = true;
  // Owned popups go first, then the children, as the platform orders it.
  std::vector<HWND> owned;
  {
    std::lock_guard<std::mutex> lock(Table().Lock);
    // The handles are collected first, since destroying a popup takes the lock again and changes
    // this list.
    for (HWND h : Table().TopLevels)
      if (FindLocked(h)->Owner == hWnd) owned.push_back(h);
  }
  for (HWND h : owned) DestroyWindow(h);
  // A copy, because each destroyed child erases itself from the parent's list. The loop runs from
  // the bottom child to the top one.
  const std::vector<HWND> children = r->Children;
  for (auto it = children.rbegin(); it != children.rend(); ++it) DestroyWindow(*it);
  kv_win::ForgetWindowInput(hWnd);
  SendMessage(hWnd, WM_DESTROY);
  SendMessage(hWnd, WM_NCDESTROY);
  // Reported while the record still exists, so the observer can still query the window.
  if (TWindowRec* still = Find(hWnd)) ChangedIfTopLevel(*still, wcDestroyed);
  std::unique_ptr<TWindowRec> dead;
  {
    std::lock_guard<std::mutex> lock(Table().Lock);
    auto& windows = Table().Windows;
    auto it = windows.find(hWnd);
    if (it == windows.end()) return true;
    if (TWindowRec* parent = FindLocked(it->second->Parent))
      std::erase(parent->Children, hWnd);
    else
      std::erase(Table().TopLevels, hWnd);
    dead = std::move(it->second);
    windows.erase(it);
  }
  return true;  // the record dies here, outside the lock
}

bool IsWindow(HWND hWnd) { return Find(hWnd) != nullptr; }

// Answers 0 for an owned popup too; its owner comes from GetWindow with GW_OWNER.
HWND GetParent(HWND hWnd) {
  TWindowRec* r = Find(hWnd);
  return r ? r->Parent : 0;
}

// Answers the previous parent, so 0 means either failure or a window that was top-level. Bounds
// keep their numbers, which from now on count from the new parent's origin.
HWND SetParent(HWND hWndChild, HWND hWndNewParent) {
  HWND old = 0;
  {
    std::lock_guard<std::mutex> lock(Table().Lock);
    TWindowRec* child = FindLocked(hWndChild);
    if (child == nullptr) return 0;
    TWindowRec* parent = nullptr;
    if (hWndNewParent != 0) {
      parent = FindLocked(hWndNewParent);
      if (parent == nullptr) return 0;
      // Climbs from the new parent to its root. Meeting the child rejects its descendants as well
      // as the child itself; a cycle would keep the parent-chain loops from ending.
      for (TWindowRec* p = parent; p != nullptr; p = FindLocked(p->Parent))
        if (p == child) return 0;  // would make a cycle
    }
    old = child->Parent;
    if (TWindowRec* oldParent = FindLocked(old))
      std::erase(oldParent->Children, hWndChild);
    else
      std::erase(Table().TopLevels, hWndChild);
    child->Parent = hWndNewParent;
    if (parent != nullptr) {
      parent->Children.push_back(hWndChild);
      // A window has a parent or an owner, not both.
      child->Owner = 0;
    } else {
      InsertTopLevelLocked(*child, HWND_TOP);
    }
  }
  // For the backend a window that gains or loses its parent comes or goes.
  if ((old == 0) != (hWndNewParent == 0)) Changed(hWndChild, hWndNewParent == 0 ? wcCreated : wcDestroyed);
  return old;
}

// Answers for GW_OWNER only; other commands give 0.
HWND GetWindow(HWND hWnd, UINT Cmd) {
  TWindowRec* r = Find(hWnd);
  return r != nullptr && Cmd == GW_OWNER ? r->Owner : 0;
}

HWND GetAncestor(HWND hWnd, UINT Flags) {
  std::lock_guard<std::mutex> lock(Table().Lock);
  TWindowRec* r = FindLocked(hWnd);
  if (r == nullptr) return 0;
  switch (Flags) {
    case GA_PARENT: return r->Parent;
    case GA_ROOT:
    case GA_ROOTOWNER:
      // Climbs to the top-level window, then for GA_ROOTOWNER hops to its owner and climbs again,
      // as the owner may itself be a child. For a button in dialog D owned by form M, GA_ROOT
      // gives D and GA_ROOTOWNER gives M. The owner is found because DestroyWindow removes owned
      // popups before their owner.
      for (;;) {
        while (r->Parent != 0) r = FindLocked(r->Parent);
        if (Flags != GA_ROOTOWNER || r->Owner == 0) return r->Handle;
        r = FindLocked(r->Owner);
      }
    default: return 0;
  }
}

// Answers a copy, so callers may create or destroy windows while going through it. Handle 0 gives
// the top-level windows.
std::vector<HWND> GetChildWindows(HWND hWndParent) {
  std::lock_guard<std::mutex> lock(Table().Lock);
  if (hWndParent == 0) return Table().TopLevels;
  TWindowRec* r = FindLocked(hWndParent);
  return r ? r->Children : std::vector<HWND>{};
}

bool IsChild(HWND hWndParent, HWND hWnd) {
  std::lock_guard<std::mutex> lock(Table().Lock);
  for (TWindowRec* r = FindLocked(hWnd); r != nullptr; r = FindLocked(r->Parent))
    if (r->Handle == hWndParent) return true;
  return false;
}

std::string GetClassName(HWND hWnd) {
  TWindowRec* r = Find(hWnd);
  return r ? r->ClassName : std::string();
}

int GetDlgCtrlID(HWND hWnd) {
  TWindowRec* r = Find(hWnd);
  return r ? r->ID : 0;
}

LONG_PTR GetWindowLongPtr(HWND hWnd, int Index) {
  TWindowRec* r = Find(hWnd);
  if (r == nullptr) return 0;
  switch (Index) {
    case GWL_STYLE: return r->Style;
    case GWL_EXSTYLE: return r->ExStyle;
    case GWL_ID: return r->ID;
    case GWLP_USERDATA: return r->UserData;
    default: return 0;
  }
}

// Only stores the value and answers the old one. To show, enable or make topmost use ShowWindow,
// EnableWindow or SetWindowPos, which also send the messages or reorder the list.
LONG_PTR SetWindowLongPtr(HWND hWnd, int Index, LONG_PTR Value) {
  TWindowRec* r = Find(hWnd);
  if (r == nullptr) return 0;
  LONG_PTR old = 0;
  switch (Index) {
    case GWL_STYLE: old = r->Style; r->Style = static_cast<DWORD>(Value); break;
    case GWL_EXSTYLE: old = r->ExStyle; r->ExStyle = static_cast<DWORD>(Value); break;
    case GWL_ID: old = r->ID; r->ID = static_cast<int>(Value); break;
    case GWLP_USERDATA: old = r->UserData; r->UserData = Value; break;
    default: break;
  }
  return old;
}

TWndProc GetWindowProc(HWND hWnd) {
  TWindowRec* r = Find(hWnd);
  return r ? r->Proc : TWndProc();
}

// Answers the replaced procedure; the new one must keep it and pass messages on through
// CallWindowProc to keep the chain whole.
TWndProc SetWindowProc(HWND hWnd, TWndProc Proc) {
  TWindowRec* r = Find(hWnd);
  if (r == nullptr) return TWndProc();
  TWndProc old = r->Proc;
  r->Proc = Proc;
  return old;
}

// An empty procedure ends the chain in DefWindowProc, so a window created without one still gets
// the default behaviour.
LRESULT CallWindowProc(TWndProc PrevProc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (PrevProc) return PrevProc(hWnd, Msg, wParam, lParam);
  return DefWindowProc(hWnd, Msg, wParam, lParam);
}

// Runs the procedure directly on the calling thread, without the queue. An unknown handle gives 0,
// so sending to a window that has just been destroyed does nothing.
LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  TWindowRec* r = Find(hWnd);
  if (r == nullptr) return 0;
  const TWndProc proc = r->Proc;  // the procedure may replace itself or destroy the window
  return CallWindowProc(proc, hWnd, Msg, wParam, lParam);
}

LRESULT DefWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  TWindowRec* r = Find(hWnd);
  if (r == nullptr) return 0;
  if (r->Kind == wkEdit) {
    bool handled = false;
    // What the edit leaves unhandled goes on to the common messages below.
    const LRESULT result = kv_win::EditDefProc(hWnd, Msg, wParam, lParam, handled);
    if (handled) {
      if (Msg == WM_SETTEXT) ChangedIfTopLevel(*r, wcRetitled);
      return result;
    }
  }
  switch (Msg) {
    case WM_SETTEXT: {
      const char* text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
      // Unchanged text counts as success but is not reported as a new title.
      if (r->Text == text) return 1;
      r->Text = text;
      ChangedIfTopLevel(*r, wcRetitled);
      return 1;
    }
    case WM_GETTEXT: {
      if (wParam == 0 || lParam == 0) return 0;
      const std::string& text = TextOf(*r);
      // wParam counts the terminator. With "Hello" a wParam of 6 gives min(5, 5) = 5 and the whole
      // text is copied; a wParam of 4 gives 3, and the cut is then snapped to the start of a
      // character.
      const int room = static_cast<int>(std::min<WPARAM>(wParam - 1, text.size()));
      const int n = room == static_cast<int>(text.size())
                        ? room
                        : kv_win::SnapToCharStart(kv_win::EffectiveCodePage(0), text, room);
      auto* buffer = reinterpret_cast<char*>(lParam);
      std::memcpy(buffer, text.data(), n);
      buffer[n] = '\0';
      return n;
    }
    // Counts bytes, without the terminator.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(TextOf(*r).size());
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    // WM_MOVE and WM_SIZE arise only here, so a procedure that keeps this message to itself must
    // send them if it needs them. The bounds are copied first because a WM_MOVE handler may
    // destroy the window.
    case WM_WINDOWPOSCHANGED: {
      const auto* wp = reinterpret_cast<const TWindowPos*>(lParam);
      if (wp == nullptr) return 0;
      const TRect b = r->Bounds;
      // The mask keeps negative positions within their word: -5 is sent as 0xFFFB, and the
      // receiver must read the word as signed.
      if ((wp->flags & SWP_NOMOVE) == 0) SendMessage(hWnd, WM_MOVE, 0, MAKELPARAM(b.Left & 0xFFFF, b.Top & 0xFFFF));
      if ((wp->flags & SWP_NOSIZE) == 0)
        SendMessage(hWnd, WM_SIZE, 0, MAKELPARAM(b.Width() & 0xFFFF, b.Height() & 0xFFFF));
      return 0;
    }
    default: break;
  }
  if (r->Kind == wkComboBox) {
    switch (Msg) {
      case CB_SETDROPPEDWIDTH:
        // wParam is unsigned, so a negative width shows only after the cast to a signed type.
        if (static_cast<std::intptr_t>(wParam) < 0) return CB_ERR;
        r->DroppedWidth = static_cast<int>(wParam);
        // The list is never narrower than the box: a width of 80 for a box 120 wide answers 120,
        // while 80 stays stored in case the box shrinks.
        return std::max(r->DroppedWidth, r->Bounds.Width());
      case CB_GETDROPPEDWIDTH: return std::max(r->DroppedWidth, r->Bounds.Width());
      case CB_SHOWDROPDOWN: {
        const bool drop = wParam != 0;
        // Only a real change is notified, and the state is stored first, so a parent that asks
        // during the notification sees the new one.
        if (drop != r->DroppedDown) {
          r->DroppedDown = drop;
          Notify(hWnd, drop ? CBN_DROPDOWN : CBN_CLOSEUP);
        }
        return 1;
      }
      case CB_GETDROPPEDSTATE: return r->DroppedDown ? 1 : 0;
      case CB_SETCURSEL:
        // Any negative index clears the selection, which also answers CB_ERR. There is no upper
        // check, as the record holds no items to count.
        r->CurSel = static_cast<std::intptr_t>(wParam) < 0 ? -1 : static_cast<int>(wParam);
        return r->CurSel < 0 ? CB_ERR : r->CurSel;
      case CB_GETCURSEL: return r->CurSel;
      case WM_COMMAND:
        // The edit part's changes reach the box's parent as the box's own.
        if (HIWORD(wParam) == EN_CHANGE) Notify(hWnd, CBN_EDITCHANGE);
        return 0;
      default: break;
    }
  } else if (r->Kind == wkListBox) {
    switch (Msg) {
      case LB_SETCURSEL:
        r->CurSel = static_cast<std::intptr_t>(wParam) < 0 ? -1 : static_cast<int>(wParam);
        return r->CurSel < 0 ? LB_ERR : r->CurSel;
      case LB_GETCURSEL: return r->CurSel;
      case LB_SETTOPINDEX: r->TopIndex = std::max(0, static_cast<int>(wParam)); return 0;
      case LB_GETTOPINDEX: return r->TopIndex;
      default: break;
    }
  }
  return 0;
}

bool SetWindowText(HWND hWnd, std::string_view Text) {
  if (!IsWindow(hWnd)) return false;
  // The message carries a C string, so the view is copied to get a terminating zero.
  const std::string text(Text);
  SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  return true;
}

int GetWindowTextLength(HWND hWnd) { return static_cast<int>(SendMessage(hWnd, WM_GETTEXTLENGTH)); }

std::string GetWindowText(HWND hWnd) {
  const int length = GetWindowTextLength(hWnd);
  if (length <= 0) return {};
  std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
  const auto n = SendMessage(hWnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  // Length and text come from two separate messages that a procedure may answer differently; the
  // clamp keeps the result between 0 and the length first reported.
  buffer.resize(static_cast<std::size_t>(std::clamp<LRESULT>(n, 0, length)));
  return buffer;
}

// Offers the request to the procedure, applies it under the lock, then sends the result and tells
// the observer what really changed. The procedure may edit wp during WM_WINDOWPOSCHANGING, so from
// there on the code reads wp and not the parameters.
bool SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT Flags) {
  if (!IsWindow(hWnd)) return false;
  TWindowPos wp{hWnd, hWndInsertAfter, X, Y, cx, cy, Flags};
  if ((Flags & SWP_NOSENDCHANGING) == 0) SendMessage(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  TRect frame;
  bool topLevel = false, moved = false, sized = false, raised = false;
  DWORD wasStyle = 0, isStyle = 0;
  {
    std::lock_guard<std::mutex> lock(Table().Lock);
    TWindowRec* r = FindLocked(hWnd);
    if (r == nullptr) return false;
    const TRect before = r->Bounds;
    wasStyle = r->Style;
    // Moving shifts all four edges and keeps the size: left 10, right 110 moved to x 30 gives 30
    // and 130. A cx of 50 then sets the right edge to 80.
    if ((wp.flags & SWP_NOMOVE) == 0) OffsetRect(r->Bounds, wp.x - r->Bounds.Left, wp.y - r->Bounds.Top);
    if ((wp.flags & SWP_NOSIZE) == 0) {
      r->Bounds.Right = r->Bounds.Left + std::max(0, wp.cx);
      r->Bounds.Bottom = r->Bounds.Top + std::max(0, wp.cy);
    }
    if ((wp.flags & SWP_SHOWWINDOW) != 0) r->Style |= WS_VISIBLE;
    if ((wp.flags & SWP_HIDEWINDOW) != 0) r->Style &= ~WS_VISIBLE;
    isStyle = r->Style;
    TWindowRec* parent = FindLocked(r->Parent);
    if ((wp.flags & SWP_NOZORDER) == 0 && parent != nullptr) {
      auto& siblings = parent->Children;
      std::erase(siblings, hWnd);
      // Searched only after the erase, which shifts positions. The window itself is no longer
      // found, so naming it as its own predecessor puts it on top.
      auto after = std::find(siblings.begin(), siblings.end(), wp.hwndInsertAfter);
      if (wp.hwndInsertAfter == HWND_BOTTOM)
        siblings.push_back(hWnd);
      else if (after != siblings.end())
        siblings.insert(after + 1, hWnd);
      else
        siblings.insert(siblings.begin(), hWnd);  // HWND_TOP, topmost and unknown handles
    } else if ((wp.flags & SWP_NOZORDER) == 0 && r->Parent == 0) {
      HWND after = wp.hwndInsertAfter;
      // The style changes before the insertion, which reads it to choose the band. Both topmost
      // values then become HWND_TOP, the front of that band; HWND_BOTTOM also ends topmost.
      if (after == HWND_TOPMOST) r->ExStyle |= WS_EX_TOPMOST;
      if (after == HWND_NOTOPMOST || after == HWND_BOTTOM) r->ExStyle &= ~WS_EX_TOPMOST;
      if (after == HWND_TOPMOST || after == HWND_NOTOPMOST) after = HWND_TOP;
      auto& list = Table().TopLevels;
      // An index, since erasing and inserting invalidate iterators. Going from 3 to 1 counts as
      // raised; moving back or staying put is not reported.
      const auto was = std::find(list.begin(), list.end(), hWnd) - list.begin();
      std::erase(list, hWnd);
      InsertTopLevelLocked(*r, after);
      raised = std::find(list.begin(), list.end(), hWnd) - list.begin() < was;
    }
    topLevel = r->Parent == 0;
    moved = r->Bounds.Left != before.Left || r->Bounds.Top != before.Top;
    sized = r->Bounds.Width() != before.Width() || r->Bounds.Height() != before.Height();
    // The structure now takes the resulting bounds, so WM_WINDOWPOSCHANGED carries real values
    // even for a part the flags left out or a size that was clamped.
    wp.x = r->Bounds.Left;
    wp.y = r->Bounds.Top;
    wp.cx = r->Bounds.Width();
    wp.cy = r->Bounds.Height();
    frame = r->Bounds;
  }
  if ((wp.flags & SWP_FRAMECHANGED) != 0) SendMessage(hWnd, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&frame));
  SendMessage(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  // The messages above may have destroyed the window. The flags were taken under the lock and
  // describe this call's change only, whatever the handlers did since.
  if (topLevel && IsWindow(hWnd)) {
    if (moved) Changed(hWnd, wcMoved);
    if (sized) Changed(hWnd, wcResized);
    if ((wasStyle & WS_VISIBLE) != (isStyle & WS_VISIBLE)) Changed(hWnd, (isStyle & WS_VISIBLE) ? wcShown : wcHidden);
    if (raised) Changed(hWnd, wcRaised);
  }
  return true;
}

bool MoveWindow(HWND hWnd, int X, int Y, int Width, int Height, bool Repaint) {
  return SetWindowPos(hWnd, 0, X, Y, Width, Height, SWP_NOZORDER | (Repaint ? 0 : SWP_NOREDRAW));
}

bool GetWindowBounds(HWND hWnd, TRect& R) {
  std::lock_guard<std::mutex> lock(Table().Lock);
  TWindowRec* r = FindLocked(hWnd);
  if (r == nullptr) return false;
  R = r->Bounds;
  return true;
}

// Both helpers take the lock themselves, so it must not be held here. Size comes from the bounds,
// position from the sum along the parent chain.
bool GetWindowRect(HWND hWnd, TRect& R) {
  TRect b;
  TPoint origin;
  if (!GetWindowBounds(hWnd, b) || !kv_win::WindowTableScreenOrigin(hWnd, origin)) return false;
  R = Bounds(origin.X, origin.Y, b.Width(), b.Height());
  return true;
}

// The table knows no frame, so the client area is the whole window moved to (0, 0).
bool GetClientRect(HWND hWnd, TRect& R) {
  TRect b;
  if (!GetWindowBounds(hWnd, b)) return false;
  R = Rect(0, 0, b.Width(), b.Height());
  return true;
}

// Answers whether the window was visible before, not whether the call succeeded. Every command
// other than SW_HIDE simply shows.
bool ShowWindow(HWND hWnd, int CmdShow) {
  TWindowRec* r = Find(hWnd);
  if (r == nullptr) return false;
  const bool was = (r->Style & WS_VISIBLE) != 0;
  const bool show = CmdShow != SW_HIDE;
  if (was != show) {
    r->Style = show ? (r->Style | WS_VISIBLE) : (r->Style & ~WS_VISIBLE);
    SendMessage(hWnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
    if (TWindowRec* still = Find(hWnd)) ChangedIfTopLevel(*still, show ? wcShown : wcHidden);
  }
  return was;
}

// One hidden ancestor is enough for false. Owners are not asked.
bool IsWindowVisible(HWND hWnd) {
  std::lock_guard<std::mutex> lock(Table().Lock);
  TWindowRec* r = FindLocked(hWnd);
  if (r == nullptr) return false;
  for (; r != nullptr; r = FindLocked(r->Parent))
    if ((r->Style & WS_VISIBLE) == 0) return false;
  return true;
}

bool EnableWindow(HWND hWnd, bool Enable) {
  TWindowRec* r = Find(hWnd);
  if (r == nullptr) return false;
  const bool wasDisabled = (r->Style & WS_DISABLED) != 0;
  // Equal means a change is due: disabled and to be enabled, or enabled and to be disabled.
  if (wasDisabled == Enable) {
    r->Style = Enable ? (r->Style & ~WS_DISABLED) : (r->Style | WS_DISABLED);
    SendMessage(hWnd, WM_ENABLE, Enable ? 1 : 0, 0);
    if (TWindowRec* still = Find(hWnd)) ChangedIfTopLevel(*still, Enable ? wcEnabled : wcDisabled);
  }
  return wasDisabled;
}

// Looks at the window's own style only; a disabled parent does not count.
bool IsWindowEnabled(HWND hWnd) {
  TWindowRec* r = Find(hWnd);
  return r != nullptr && (r->Style & WS_DISABLED) == 0;
}

int WindowCount() {
  std::lock_guard<std::mutex> lock(Table().Lock);
  return static_cast<int>(Table().Windows.size());
}

// --- hit tests ------------------------------------------------------------------------

HWND ChildWindowFromPointEx(HWND hWndParent, TPoint Point, UINT Flags) {
  std::lock_guard<std::mutex> lock(Table().Lock);
  TWindowRec* r = FindLocked(hWndParent);
  if (r == nullptr || !PtInRect(Rect(0, 0, r->Bounds.Width(), r->Bounds.Height()), Point)) return 0;
  // The list runs top first, so the first hit is the frontmost child. Point and the children's
  // bounds share the parent's client coordinates.
  for (HWND h : r->Children) {
    const TWindowRec* c = FindLocked(h);
    if ((Flags & CWP_SKIPINVISIBLE) != 0 && (c->Style & WS_VISIBLE) == 0) continue;
    if ((Flags & CWP_SKIPDISABLED) != 0 && (c->Style & WS_DISABLED) != 0) continue;
    if (PtInRect(c->Bounds, Point)) return h;
  }
  // Inside the parent but on no child: the parent itself, unlike the 0 for a point outside.
  return hWndParent;
}

HWND ChildWindowFromPoint(HWND hWndParent, TPoint Point) { return ChildWindowFromPointEx(hWndParent, Point, CWP_ALL); }

HWND WindowFromPoint(TPoint Point) {
  HWND top = 0;
  {
    std::lock_guard<std::mutex> lock(Table().Lock);
    // Hidden windows are passed over, but a disabled top-level window still takes the hit.
    for (HWND h : Table().TopLevels) {
      const TWindowRec* r = FindLocked(h);
      if ((r->Style & WS_VISIBLE) != 0 && PtInRect(r->Bounds, Point)) {
        top = h;
        break;
      }
    }
  }
  if (top == 0) return 0;
  // The client origin may lie inside a frame the window table does not know of.
  TPoint p = Point;
  if (!ScreenToClient(top, p)) return 0;
  return DeepestChildFromPoint(top, p);
}

// Goes down one level per round and leaves Point in the coordinates of the window it answers: (60,
// 40) over a child at (50, 30) becomes (10, 10). Without a hit on a child it answers hWndParent
// and leaves Point unchanged.
HWND DeepestChildFromPoint(HWND hWndParent, TPoint& Point) {
  HWND at = hWndParent;
  for (;;) {
    const HWND child = ChildWindowFromPointEx(at, Point, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
    if (child == 0 || child == at) return at;
    TRect b;
    GetWindowBounds(child, b);
    Point.X -= b.Left;
    Point.Y -= b.Top;
    at = child;
  }
}

// Answers the previous observer, so the caller can put it back; null stops the notifications. The
// observer is not owned here and must live as long as it is set.
TWindowObserver* SetWindowObserver(TWindowObserver* Observer) { return kv_win::WindowObserver.exchange(Observer); }
