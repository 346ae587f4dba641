// Default behaviour of "EDIT" windows: the messages an edit control answers,
// mapped onto its TEditModel and the clipboard. Every change of the text is
// told to the parent with EN_CHANGE, as the last step, because the parent may
// destroy the edit in its handler.
#include "platform/win/Clipboard.h"
#include "platform/win/EditModel.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"
#include "platform/win/WindowInternal.h"

namespace {

void NotifyChange(HWND h) {
  const HWND parent = GetParent(h);
  if (parent != 0)
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(h)), EN_CHANGE), h);
}

void Copy(const TEditModel& m) {
  if (m.SelLength() > 0) SetClipboardText(m.SelText());
}

// A read-only edit neither copies nor removes on cut.
bool Cut(TEditModel& m) {
  if (m.ReadOnly() || m.SelLength() == 0) return false;
  Copy(m);
  return m.Clear();
}

bool Paste(TEditModel& m) { return m.Paste(GetClipboardText()); }

int AsInt(WPARAM w) { return static_cast<int>(static_cast<std::intptr_t>(w)); }

}  // namespace

namespace kv_win {

LRESULT EditDefProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, bool& Handled) {
  TEditModel* m = WindowEditModel(hWnd);
  Handled = m != nullptr;
  if (m == nullptr) return 0;
  bool changed = false;
  LRESULT result = 0;
  switch (Msg) {
    case WM_SETTEXT:
      m->SetText(lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
      changed = true;
      result = 1;
      break;
    // The clipboard keys send the clipboard messages, so a procedure that
    // subclasses the edit sees every copy, cut and paste as one message.
    case WM_CHAR:
      switch (wParam & 0xFF) {
        case 3: SendMessage(hWnd, WM_COPY); break;    // Ctrl+C
        case 22: SendMessage(hWnd, WM_PASTE); break;  // Ctrl+V
        case 24: SendMessage(hWnd, WM_CUT); break;    // Ctrl+X
        default: changed = m->KeyChar(static_cast<unsigned char>(wParam & 0xFF)); break;
      }
      break;
    case WM_KEYDOWN: {
      const bool shift = GetKeyState(VK_SHIFT) < 0;
      const bool ctrl = GetKeyState(VK_CONTROL) < 0;
      switch (wParam) {
        case VK_DELETE:
          if (shift)
            SendMessage(hWnd, WM_CUT);
          else
            changed = m->DeleteForward();
          break;
        case VK_INSERT:
          if (shift)
            SendMessage(hWnd, WM_PASTE);
          else if (ctrl)
            SendMessage(hWnd, WM_COPY);
          break;
        case VK_LEFT: m->MoveCaret(cmLeft, shift); break;
        case VK_RIGHT: m->MoveCaret(cmRight, shift); break;
        case VK_HOME: m->MoveCaret(cmHome, shift); break;
        case VK_END: m->MoveCaret(cmEnd, shift); break;
        default: break;
      }
      break;
    }
    case WM_CUT: changed = Cut(*m); break;
    case WM_COPY: Copy(*m); break;
    case WM_PASTE: changed = Paste(*m); break;
    case WM_CLEAR: changed = m->Clear(); break;
    case EM_SETSEL: m->SetSel(AsInt(wParam), static_cast<int>(lParam)); break;
    case EM_GETSEL:
      if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(m->SelStart());
      if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(m->SelEnd());
      result = MAKELRESULT(static_cast<WORD>(m->SelStart()), static_cast<WORD>(m->SelEnd()));
      break;
    case EM_REPLACESEL:
      changed = m->ReplaceSel(lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
      break;
    case EM_SETREADONLY: {
      m->SetReadOnly(wParam != 0);
      const auto style = GetWindowLongPtr(hWnd, GWL_STYLE);
      SetWindowLongPtr(hWnd, GWL_STYLE, wParam != 0 ? (style | ES_READONLY) : (style & ~LONG_PTR(ES_READONLY)));
      result = 1;
      break;
    }
    case EM_LIMITTEXT: m->SetMaxLength(AsInt(wParam)); break;
    case EM_GETLIMITTEXT: result = m->MaxLength() > 0 ? m->MaxLength() : 0x7FFFFFFE; break;
    case WM_GETDLGCODE: result = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS; break;
    default: Handled = false; break;
  }
  if (changed) NotifyChange(hWnd);
  return result;
}

}  // namespace kv_win
