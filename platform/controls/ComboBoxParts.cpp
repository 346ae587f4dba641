// The window procedures of a combo box: the box's own WndProc and default
// processing, the procedures of its edit part and list part (which pass
// every message through ComboWndProc), and the keys and clicks the box, the
// edit part and the list part answer.
#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/base/SysUtils.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/ControlsInternal.h"
#include "platform/controls/Looks.h"
#include "platform/forms/Application.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Form.h"
#include "platform/win/Input.h"

namespace {

// Runs the messages of a combo box and of the parts inside it. EditPartProc and ListPartProc both
// lead through PartProc to ComboWndProc, which raises the box's focus and key events and then
// hands the message to EditPartDefault or ListPartDefault. Keys sent to the box itself join that
// path at EditPartDefault when there is an edit part; otherwise BoxDefProc moves the selection
// itself. FEditHandle and FListHandle tell which parts exist, 0 meaning none, and are tested
// before a message is forwarded. User picks go through MoveSelection or SelectByUser, program
// requests through SetItemIndex.
constexpr int kFirst = std::numeric_limits<int>::min();
// Home and End pass kFirst and kLast to MoveSelection in place of a step count; being the ends of
// the int range, they stay distinct from the small steps the arrow and page keys pass.
constexpr int kLast = std::numeric_limits<int>::max();

// Turns box coordinates into coordinates of a part whose rectangle in the box is R. With R at Left
// 2, Top 24, a click at (10, 30) becomes (8, 6).
LPARAM Shifted(LPARAM LParam, const TRect& R) {
  return PointToLParam(Point(GET_X_LPARAM(LParam) - R.Left, GET_Y_LPARAM(LParam) - R.Top));
}

bool IsMouseMessage(UINT Msg) {
  return Msg == WM_LBUTTONDOWN || Msg == WM_LBUTTONUP || Msg == WM_LBUTTONDBLCLK || Msg == WM_MOUSEMOVE;
}

// Copies Text into the caller's buffer of Size bytes (with the terminating 0); answers the bytes copied.
LRESULT CopyText(const std::string& Text, WPARAM Size, LPARAM Buffer) {
  if (Buffer == 0) return 0;
  auto* out = reinterpret_cast<char*>(Buffer);
  // Size 0 sets no limit and copies the whole text, which CB_GETLBTEXT and LB_GETTEXT rely on
  // because those messages carry no buffer size. Otherwise one byte is kept for the 0: "Hello"
  // with Size 4 copies "Hel" and answers 3.
  const std::size_t n = Size == 0 ? Text.size() : std::min<std::size_t>(Text.size(), Size - 1);
  std::memcpy(out, Text.data(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

}  // namespace

// --- the box ------------------------------------------------------------------------------

void TCustomComboBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      // Without an edit part the text is that of the selected item. While loading it is
      // FLoadedText, where WM_SETTEXT put it, since the items may not be there to match yet.
      if (!HasEditPart()) {
        const std::string text = ComponentState().Contains(csLoading) ? FLoadedText : ItemText(FItemIndex);
        Message.Result = Message.Msg == WM_GETTEXTLENGTH ? static_cast<LRESULT>(text.size())
                                                         : CopyText(text, Message.WParam, Message.LParam);
        return;
      }
      if (FEditHandle != 0) {
        // Calls the edit's previous procedure directly, so asking for the text does not pass
        // through ComboWndProc again.
        Message.Result = CallWindowProc(FDefEditProc, FEditHandle, Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      break;
    case WM_SETTEXT: {
      // A null pointer counts as the empty text.
      const std::string text = Message.LParam != 0 ? reinterpret_cast<const char*>(Message.LParam) : "";
      Message.Result = 1;
      if (!HasEditPart()) {
        // Without an edit part the text can only be that of an item.
        if (ComponentState().Contains(csLoading))
          FLoadedText = text;
        else
          SetItemIndex(FItems->IndexOf(text));
        return;
      }
      if (FEditHandle != 0) {
        SetEditText(text);
        return;
      }
      break;
    }
    case CN_COMMAND:
      switch (HIWORD(Message.WParam)) {
        case CBN_EDITCHANGE: Change(); break;
        case CBN_DROPDOWN: DropDown(); break;
        case CBN_CLOSEUP: CloseUp(); break;
        case CBN_DBLCLK: DblClick(); break;
        default: break;
      }
      Message.Result = 0;
      return;
    case WM_NCDESTROY:
      // The base class handles the message while both handles are still set; they are cleared only
      // afterwards.
      TWinControl::WndProc(Message);
      FEditHandle = FListHandle = 0;
      return;
    default:
      break;
  }
  TWinControl::WndProc(Message);
}

LRESULT TCustomComboBox::BoxDefProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // Read once, before the message changes anything; the cases below compare against this state. A
  // csSimple box never counts as dropped, as its list is part of the box.
  const bool dropped = FStyle != csSimple && DefWindowProc(hWnd, CB_GETDROPPEDSTATE, 0, 0) != 0;
  // A click sent to the box over the list inside it is the list's.
  if (IsMouseMessage(Msg) && FListHandle != 0 && FStyle == csSimple) {
    const TRect list = ListPartRect();
    if (PtInRect(list, Point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
      return SendMessage(FListHandle, Msg, wParam, Shifted(lParam, list));
  }
  switch (Msg) {
    case WM_SETFOCUS:
      // Typing goes to the edit part.
      if (FEditHandle != 0) ::SetFocus(FEditHandle);
      Invalidate();
      return 0;
    case WM_KILLFOCUS: {
      const auto to = static_cast<HWND>(wParam);
      // Focus moving to the box's own edit or list part leaves the list open; moving anywhere else
      // closes it.
      if (to != FEditHandle && to != FListHandle && dropped) SetDroppedDown(false);
      Invalidate();
      return DefWindowProc(hWnd, Msg, wParam, lParam);
    }
    case WM_GETDLGCODE:
      // While the list is open the box asks for all keys, so that a dialog does not take Enter and
      // Esc before they can close the list.
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (dropped ? DLGC_WANTALLKEYS : 0);
    case WM_KEYDOWN:
    case WM_CHAR:
      if (FEditHandle != 0) {
        // The key events have run for the box already; the edit part does the rest.
        TMessage m{Msg, wParam, lParam, 0};
        EditPartDefault(m, FDefEditProc);
        return m.Result;
      }
      // With no edit part there is no caret to move, so Left and Right step through the items just
      // as Up and Down do in NavigationKey.
      if (Msg == WM_KEYDOWN) {
        switch (wParam) {
          case VK_LEFT: MoveSelection(-1); return 0;
          case VK_RIGHT: MoveSelection(1); return 0;
          case VK_HOME: MoveSelection(kFirst); return 0;
          case VK_END: MoveSelection(kLast); return 0;
          default: NavigationKey(static_cast<WORD>(wParam), false); return 0;
        }
      } else {
        const auto c = static_cast<unsigned char>(wParam & 0xFF);
        if ((c == VK_RETURN || c == VK_ESCAPE) && dropped) {
          SetDroppedDown(false);
          return 0;
        }
        if (c >= 32 && c != 127) {
          // TakeCharacter also removes the waiting trail bytes from the queue, so a multi-byte
          // character makes one search and its later bytes do not start searches of their own. A
          // negative index leaves the selection as it is.
          const int index = FindByFirstCharacter(kv_controls::TakeCharacter(hWnd, c));
          if (index >= 0) SelectByUser(index);
        }
        return 0;
      }
    case WM_SYSKEYDOWN:
      if (NavigationKey(static_cast<WORD>(wParam), true)) return 0;
      return DefWindowProc(hWnd, Msg, wParam, lParam);
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
    case EM_SETSEL:
    case EM_GETSEL:
    case EM_REPLACESEL:
    case EM_SETREADONLY:
    case EM_LIMITTEXT:
      // SendMessage goes through the edit part's window procedure, and so through ComboWndProc,
      // unlike the direct calls to FDefEditProc below.
      return FEditHandle != 0 ? SendMessage(FEditHandle, Msg, wParam, lParam) : 0;
    case CB_GETEDITSEL:
      return FEditHandle != 0 ? CallWindowProc(FDefEditProc, FEditHandle, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
      if (FEditHandle == 0) return CB_ERR;
      // Both ends travel as 16-bit halves of lParam. The cast through SHORT keeps the sign, so
      // 0xFFFF reaches EM_SETSEL as -1 and not as 65535; 0 and -1 together select the whole text.
      CallWindowProc(FDefEditProc, FEditHandle, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lParam))),
                     static_cast<SHORT>(HIWORD(lParam)));
      return 1;
    case CB_LIMITTEXT:
      SetMaxLength(static_cast<int>(wParam));
      return 1;
    case CB_GETCOUNT: return FItems->Count();
    case CB_GETCURSEL: return FItemIndex;
    case CB_SETCURSEL:
      SetItemIndex(static_cast<int>(static_cast<std::intptr_t>(wParam)));
      // Answers the index the box really holds after the call, not the one asked for; no selection
      // is reported as CB_ERR.
      return FItemIndex < 0 ? CB_ERR : FItemIndex;
    case CB_GETLBTEXTLEN: {
      const int i = static_cast<int>(static_cast<std::intptr_t>(wParam));
      return i < 0 || i >= FItems->Count() ? CB_ERR : static_cast<LRESULT>(FItems->Get(i).size());
    }
    case CB_GETLBTEXT: {
      const int i = static_cast<int>(static_cast<std::intptr_t>(wParam));
      if (i < 0 || i >= FItems->Count()) return CB_ERR;
      // The caller's buffer must hold the item's length, as CB_GETLBTEXTLEN gives it, plus one
      // byte for the 0.
      return CopyText(FItems->Get(i), 0, lParam);
    }
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: {
      const std::string wanted = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
      const int count = FItems->Count();
      const int after = static_cast<int>(static_cast<std::intptr_t>(wParam));
      for (int k = 0; k < count; ++k) {
        // The search starts after the given item and wraps round, testing that item last. With 5
        // items and wParam 3 the order is 4, 0, 1, 2, 3; with -1 it starts at item 0. An empty
        // list never enters the loop, so the remainder is not taken by 0.
        const int i = (std::max(after, -1) + 1 + k) % count;
        const std::string item = FItems->Get(i);
        // CB_FINDSTRING compares only as many bytes of the item as the wanted text has,
        // CB_FINDSTRINGEXACT the whole item.
        const std::string head = Msg == CB_FINDSTRING ? item.substr(0, wanted.size()) : item;
        if (SameText(head, wanted)) return i;
      }
      return CB_ERR;
    }
    case CB_GETITEMHEIGHT: return ItemHeight();
    case CB_SETITEMHEIGHT: SetItemHeight(static_cast<int>(lParam)); return 0;
    case CB_GETTOPINDEX: return FTopIndex;
    case CB_SETTOPINDEX:
      // The inner max keeps the upper bound from falling below 0 when there are no items. With 10
      // items a request for 12 gives 9.
      FTopIndex = std::clamp(static_cast<int>(wParam), 0, std::max(0, FItems->Count() - 1));
      LayoutParts();
      Invalidate();
      return 0;
    case CB_SHOWDROPDOWN: {
      if (FStyle == csSimple) return 1;
      const bool drop = wParam != 0;
      // A request for the state the list is already in ends here, so no second CBN_DROPDOWN or
      // CBN_CLOSEUP is sent.
      if (drop == dropped) return 1;
      if (!drop) {
        // The list is hidden and the highlight put back on the selected item before the close is
        // notified, so CloseUp runs with the list already gone.
        ShowListPart(false);
        FHotIndex = FItemIndex;
        return DefWindowProc(hWnd, Msg, wParam, lParam);  // CBN_CLOSEUP: CloseUp
      }
      FHotIndex = FItemIndex;
      // CBN_DROPDOWN (DropDown) comes first: its handler may still add items.
      const LRESULT result = DefWindowProc(hWnd, Msg, wParam, lParam);
      ShowListPart(true);
      return result;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      kv_controls::FocusOnClick(this);
      if (FStyle == csSimple) return 0;
      const TPoint p = Point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      // The text area of an editable box is for typing; only its button opens the list.
      if (FStyle == csDropDown && !PtInRect(TLooks::DropButtonRect(ClientRect()), p)) return 0;
      SetDroppedDown(!dropped);
      return 0;
    }
    case WM_COMMAND:
      // Repaints the box for every change of the edit's text. Returning early keeps EN_CHANGE from
      // DefWindowProc when the text came from the program.
      if (static_cast<HWND>(lParam) == FEditHandle && HIWORD(wParam) == EN_CHANGE) {
        Invalidate();
        if (FSettingEditText) return 0;  // the program's own text: no notification
      }
      return DefWindowProc(hWnd, Msg, wParam, lParam);
    default:
      return DefWindowProc(hWnd, Msg, wParam, lParam);
  }
}

// Answers whether the key was used up; EditPartDefault hands an unused key on to the edit's own
// procedure. Home, End, Left and Right are therefore not handled here, which leaves them to the
// caret while there is an edit part.
bool TCustomComboBox::NavigationKey(WORD Key, bool Alt) {
  if (Alt) {
    if (Key != VK_DOWN && Key != VK_UP) return false;
    // A csSimple box has no list to open, yet Alt+Up and Alt+Down still count as used.
    if (FStyle != csSimple) SetDroppedDown(!DroppedDown());
    return true;
  }
  // A page is one row less than the list shows: a FDropDownCount of 8 steps by 7. The max keeps
  // the step at 1 or more, since a count of 1 would give 0.
  const int page = std::max(1, FDropDownCount - 1);
  switch (Key) {
    case VK_F4:
      if (FStyle != csSimple) SetDroppedDown(!DroppedDown());
      return true;
    case VK_UP: MoveSelection(-1); return true;
    case VK_DOWN: MoveSelection(1); return true;
    case VK_PRIOR: MoveSelection(-page); return true;
    case VK_NEXT: MoveSelection(page); return true;
    default: return false;
  }
}

// --- the parts --------------------------------------------------------------------------------

LRESULT TCustomComboBox::EditPartProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return PartProc(hWnd, FDefEditProc, Msg, wParam, lParam);
}

LRESULT TCustomComboBox::ListPartProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return PartProc(hWnd, FDefListProc, Msg, wParam, lParam);
}

// Catches exceptions here so that none passes out of a window procedure into the system; the
// message then answers whatever Result held, 0 at the start.
LRESULT TCustomComboBox::PartProc(HWND Part, TWndProc Previous, UINT Msg, WPARAM wParam, LPARAM lParam) {
  TMessage m{Msg, wParam, lParam, 0};
  try {
    ComboWndProc(m, Part, Previous);
  } catch (...) {
    Application()->HandleException(this);
  }
  // The handle is cleared after the message has run, because ComboWndProc picks the part's default
  // processing by comparing against it.
  if (Msg == WM_NCDESTROY) {
    if (Part == FEditHandle) FEditHandle = 0;
    if (Part == FListHandle) FListHandle = 0;
  }
  return m.Result;
}

void TCustomComboBox::ComboWndProc(TMessage& Message, HWND ComboWnd, TWndProc ComboProc) {
  switch (Message.Msg) {
    case WM_SETFOCUS: {
      // The focus in a part is the box's focus.
      TCustomForm* form = GetParentForm(this);
      // When the form refuses to make the box its focused control, the part does not process the
      // focus message at all.
      if (form != nullptr && !form->SetFocusedControl(this)) return;
      break;
    }
    case WM_KILLFOCUS:
      if (ControlState().Contains(csFocusing)) return;
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // A handler that uses up the key stops it here, before navigation or the edit sees it.
      // Key-downs of the list part skip DoKeyDown and go straight to ListPartDefault.
      if (ComboWnd != FListHandle && DoKeyDown(Message)) return;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (DoKeyUp(Message)) return;
      break;
    case WM_CHAR:
      if (DoKeyPress(Message)) return;
      break;
    default:
      break;
  }
  if (ComboWnd != 0 && ComboWnd == FEditHandle)
    EditPartDefault(Message, ComboProc);
  else if (ComboWnd != 0 && ComboWnd == FListHandle)
    ListPartDefault(Message, ComboProc);
  else
    Message.Result = CallWindowProc(ComboProc, ComboWnd, Message.Msg, Message.WParam, Message.LParam);
}

// Also called from BoxDefProc with keys sent to the box, after the key events have run; it must
// not raise them again.
void TCustomComboBox::EditPartDefault(TMessage& Message, TWndProc ComboProc) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
      if (NavigationKey(static_cast<WORD>(Message.WParam), false)) {
        Message.Result = 0;
        return;
      }
      break;
    case WM_SYSKEYDOWN:
      if (NavigationKey(static_cast<WORD>(Message.WParam), true)) {
        Message.Result = 0;
        return;
      }
      break;
    case WM_CHAR: {
      const auto c = static_cast<unsigned char>(Message.WParam & 0xFF);
      if ((c == VK_RETURN || c == VK_ESCAPE) && DroppedDown()) {
        SetDroppedDown(false);
        Message.Result = 0;
        return;
      }
      break;
    }
    case WM_KILLFOCUS: {
      const auto to = static_cast<HWND>(Message.WParam);
      // HandleAllocated comes first, so Handle() and DroppedDown() are asked only when the box has
      // a window.
      if (HandleAllocated() && to != Handle() && to != FListHandle && DroppedDown()) SetDroppedDown(false);
      Invalidate();
      break;
    }
    case WM_LBUTTONDOWN:
      kv_controls::FocusOnClick(this);
      break;
    default:
      break;
  }
  Message.Result = CallWindowProc(ComboProc, FEditHandle, Message.Msg, Message.WParam, Message.LParam);
  // Runs after the edit has taken the key, so the repaint finds the new text.
  if (Message.Msg == WM_CHAR || Message.Msg == WM_KEYDOWN) Invalidate();
}

void TCustomComboBox::ListPartDefault(TMessage& Message, TWndProc ComboProc) {
  const int count = FItems->Count();
  // A press outside the open list is the popup's: it closes the list.
  TRect client;
  // The range covers presses, releases and double clicks of the left, right and middle buttons but
  // not WM_MOUSEMOVE. A release outside the list thus goes to the popup and picks nothing.
  const bool press = Message.Msg >= WM_LBUTTONDOWN && Message.Msg <= WM_MBUTTONDBLCLK;
  if (press && GetClientRect(FListHandle, client) &&
      !PtInRect(client, Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)))) {
    Message.Result = CallWindowProc(ComboProc, FListHandle, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  switch (Message.Msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN: {
      const int index = ItemAtListY(GET_Y_LPARAM(Message.LParam));
      // Repaints only when the highlight moves to another row; a position on no row keeps the last
      // one.
      if (index >= 0 && index != FHotIndex) {
        FHotIndex = index;
        Invalidate();
      }
      Message.Result = 0;
      return;
    }
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: {
      // The row is worked out while the list is still open, before SetDroppedDown closes it.
      const int index = ItemAtListY(GET_Y_LPARAM(Message.LParam));
      if (index < 0) return;
      // The list closes before the pick is told, so handlers see a closed box.
      if (FStyle != csSimple) SetDroppedDown(false);
      SelectByUser(index);
      if (Message.Msg == WM_LBUTTONDBLCLK) DblClick();
      Message.Result = 0;
      return;
    }
    case WM_KEYDOWN:
      switch (Message.WParam) {
        case VK_RETURN:
        case VK_ESCAPE: SetDroppedDown(false); break;
        case VK_HOME: MoveSelection(kFirst); break;
        case VK_END: MoveSelection(kLast); break;
        default: NavigationKey(static_cast<WORD>(Message.WParam), false); break;
      }
      Message.Result = 0;
      return;
    case WM_CHAR: {
      const auto c = static_cast<unsigned char>(Message.WParam & 0xFF);
      if (c >= 32 && c != 127) {
        // Trail bytes are taken from the list part's own messages, hence FListHandle here where
        // BoxDefProc passes the box's window.
        const int index = FindByFirstCharacter(kv_controls::TakeCharacter(FListHandle, c));
        if (index >= 0) SelectByUser(index);
      }
      Message.Result = 0;
      return;
    }
    case LB_GETCOUNT: Message.Result = count; return;
    case LB_GETCURSEL: Message.Result = FItemIndex; return;
    case LB_SETCURSEL:
      SetItemIndex(static_cast<int>(static_cast<std::intptr_t>(Message.WParam)));
      Message.Result = FItemIndex < 0 ? LB_ERR : FItemIndex;
      return;
    case LB_GETTEXTLEN:
    case LB_GETTEXT: {
      const int i = static_cast<int>(static_cast<std::intptr_t>(Message.WParam));
      if (i < 0 || i >= count) {
        Message.Result = LB_ERR;
        return;
      }
      const std::string text = FItems->Get(i);
      Message.Result = Message.Msg == LB_GETTEXTLEN ? static_cast<LRESULT>(text.size())
                                                    : CopyText(text, 0, Message.LParam);
      return;
    }
    case LB_GETTOPINDEX: Message.Result = FTopIndex; return;
    case LB_SETTOPINDEX:
      FTopIndex = std::clamp(static_cast<int>(Message.WParam), 0, std::max(0, count - 1));
      Invalidate();
      Message.Result = 0;
      return;
    case LB_GETITEMHEIGHT: Message.Result = ItemHeight(); return;
    default:
      Message.Result = CallWindowProc(ComboProc, FListHandle, Message.Msg, Message.WParam, Message.LParam);
  }
}
