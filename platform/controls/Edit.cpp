// TCustomEdit and TEdit: the state kept without a window, its replay into
// the edit window, the change notification and painting.
#include "platform/controls/Edit.h"

#include <algorithm>

#include "platform/base/SysUtils.h"
#include "platform/controls/Looks.h"
#include "platform/forms/PublishGroups.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextLayout.h"
#include "platform/win/Clipboard.h"
#include "platform/win/EditModel.h"
#include "platform/win/Input.h"

// Wraps the system's EDIT window in a control whose text, selection and limits can also be used
// while no window exists. Most editing calls have two paths: with a window they become edit
// messages, without one they work on the kept fields, with EditOffline running the edit on a
// temporary TEditModel. CreateWnd hands the kept selection and length limit to a new window, and
// DestroyWnd reads the selection back before the window goes. Text changes reach Change from
// EN_CHANGE or, without a window, from CM_TEXTCHANGED. The control paints its own face, text and
// selection.
KV_IMPLEMENT_CLASS(TCustomEdit) {}

// The properties live in TCustomEdit but are published here, so another descendant can publish its
// own choice.
KV_IMPLEMENT_CLASS(TEdit) {
  kv_forms::PublishWinControl(b);
  b.Prop("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect);
  b.Prop("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle);
  b.Prop("CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase);
  b.Prop("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength);
  b.Prop("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly);
  b.Prop("Text", &TControl::Text, &TControl::SetText);
  b.Prop("OnChange", &TCustomEdit::OnChange, &TCustomEdit::SetOnChange);
}

namespace {

std::string ConvertCase(const std::string& s, TEditCharCase c) {
  switch (c) {
    case ecUpperCase: return UpperCase(s);
    case ecLowerCase: return LowerCase(s);
    case ecNormal: break;
  }
  return s;
}

}  // namespace

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

TCustomEdit::~TCustomEdit() = default;

// Without a window this does nothing and returns 0, so setters may call it unconditionally: the
// field they have stored is applied when the window is created.
LRESULT TCustomEdit::SendToWindow(UINT Msg, WPARAM WParam, LPARAM LParam) const {
  if (!HandleAllocated()) return 0;
  return SendMessage(Handle(), Msg, WParam, LParam);
}

int TCustomEdit::ClampToText(int Pos) const {
  const int length = static_cast<int>(Text().size());
  return std::clamp(Pos, 0, length);
}

// Runs one edit on a model loaded with the current text, limits and selection. Step returns
// whether it changed anything; on false the control stays untouched and no change is notified.
template <class F>
void TCustomEdit::EditOffline(F Step) {
  TEditModel model;
  model.SetText(Text());
  model.SetReadOnly(FReadOnly);
  model.SetMaxLength(FMaxLength);
  // Both ends are clamped separately, as the text may have become shorter since the selection was
  // stored.
  model.SetSel(ClampToText(FSelStart), ClampToText(FSelStart + FSelLength));
  if (!Step(model)) return;
  // The selection is stored before SetText, so code that reacts to the text change already sees
  // the new one.
  FSelStart = model.SelStart();
  FSelLength = model.SelLength();
  SetText(model.Text());
}

void TCustomEdit::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  SendToWindow(EM_SETREADONLY, Value ? 1 : 0);
}

void TCustomEdit::SetMaxLength(int Value) {
  Value = std::max(Value, 0);
  if (FMaxLength == Value) return;
  FMaxLength = Value;
  // Sends WindowMaxLength() and not Value, because a descendant may count the length itself:
  // TCustomNumEdit returns 0 there. FMaxLength is set before the call, so that an override can
  // build on it.
  SendToWindow(EM_LIMITTEXT, static_cast<WPARAM>(WindowMaxLength()));
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  // Existing text is converted at once; going back to ecNormal leaves it as it is, since the
  // former case is not kept. The selection is saved around SetText, and its start must be restored
  // first because SetSelStart drops the length.
  if (Value != ecNormal) {
    const int start = SelStart(), length = SelLength();
    SetText(ConvertCase(Text(), Value));
    SetSelStart(start);
    SetSelLength(length);
  }
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is a window style given at creation, so the window has to be made anew.
  RecreateWnd();
  Invalidate();
}

void TCustomEdit::SetTextAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  // The alignment is used only in painting and is not passed to the window, so a repaint is
  // enough.
  Invalidate();
}

int TCustomEdit::SelStart() const {
  if (!HandleAllocated()) return ClampToText(FSelStart);
  DWORD start = 0, end = 0;
  SendToWindow(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(start);
}

int TCustomEdit::SelLength() const {
  if (!HandleAllocated()) {
    const int start = ClampToText(FSelStart);
    // Cuts the length at the end of the text: with "hello", start 3 and kept length 10, the end 13
    // becomes 5 and the result is 2.
    return ClampToText(start + std::max(FSelLength, 0)) - start;
  }
  DWORD start = 0, end = 0;
  SendToWindow(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(end - start);
}

void TCustomEdit::SetSelStart(int Value) {
  Value = std::max(Value, 0);
  if (HandleAllocated()) {
    SendToWindow(EM_SETSEL, static_cast<WPARAM>(Value), Value);
    return;
  }
  // The start is kept as given and clamped only when read. The selection collapses to a caret, as
  // it does in the window, so set SelStart before SelLength.
  FSelStart = Value;
  FSelLength = 0;
}

void TCustomEdit::SetSelLength(int Value) {
  Value = std::max(Value, 0);
  const int start = SelStart();
  if (HandleAllocated()) {
    SendToWindow(EM_SETSEL, static_cast<WPARAM>(start), start + Value);
    return;
  }
  // Stores the clamped start, so that the length counts from the position the caller can read.
  FSelStart = start;
  FSelLength = Value;
}

std::string TCustomEdit::SelText() const {
  const std::string text = Text();
  const int start = std::min(SelStart(), static_cast<int>(text.size()));
  return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(SelLength()));
}

void TCustomEdit::SetSelText(const std::string& Value) {
  if (HandleAllocated()) {
    SendToWindow(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Value.c_str()));
    return;
  }
  EditOffline([&](TEditModel& m) { return m.ReplaceSel(Value); });
}

void TCustomEdit::SelectAll() {
  if (HandleAllocated()) {
    // For EM_SETSEL, 0 and -1 mean the whole text.
    SendToWindow(EM_SETSEL, 0, -1);
    return;
  }
  FSelStart = 0;
  FSelLength = static_cast<int>(Text().size());
}

void TCustomEdit::ClearSelection() {
  if (HandleAllocated()) {
    SendToWindow(WM_CLEAR);
    return;
  }
  EditOffline([](TEditModel& m) { return m.Clear(); });
}

void TCustomEdit::Clear() { SetText(""); }

void TCustomEdit::CopyToClipboard() {
  if (HandleAllocated()) {
    SendToWindow(WM_COPY);
    return;
  }
  if (SelLength() > 0) SetClipboardText(SelText());
}

void TCustomEdit::CutToClipboard() {
  if (HandleAllocated()) {
    SendToWindow(WM_CUT);
    return;
  }
  // Read-only text is not cut, and the clipboard then keeps its content too. The copy must come
  // before Clear, which removes the selected text.
  if (FReadOnly || SelLength() == 0) return;
  SetClipboardText(SelText());
  EditOffline([](TEditModel& m) { return m.Clear(); });
}

void TCustomEdit::PasteFromClipboard() {
  if (HandleAllocated()) {
    SendToWindow(WM_PASTE);
    return;
  }
  const std::string clip = GetClipboardText();
  EditOffline([&](TEditModel& m) { return m.Paste(clip); });
}

void TCustomEdit::Change() {
  // Neither reading the properties at load nor tearing the control down counts as a change to
  // report.
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  if (FOnChange) FOnChange(this);
}

void TCustomEdit::DoEnter() {
  // A click places the caret itself, so the text is selected only when the focus comes another
  // way, such as by Tab. A negative GetKeyState means the button is down.
  const bool byClick = ControlState().Contains(csLButtonDown) || GetKeyState(VK_LBUTTON) < 0;
  if (FAutoSelect && !byClick && HandleAllocated() &&
      (GetWindowLongPtr(Handle(), GWL_STYLE) & ES_MULTILINE) == 0)
    SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, "EDIT");
  // Lets the text scroll sideways; without this style an edit window accepts only as much as fits
  // its width.
  Params.Style |= ES_AUTOHSCROLL;
  if (FReadOnly) Params.Style |= ES_READONLY;
  if (FCharCase == ecUpperCase) Params.Style |= ES_UPPERCASE;
  if (FCharCase == ecLowerCase) Params.Style |= ES_LOWERCASE;
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomEdit::CreateWnd() {
  // The kept selection is read before the window answers for the text.
  const int start = ClampToText(FSelStart);
  // The end is counted from the clamped start, and a negative length counts as 0, so the end never
  // lies before the start.
  const int end = ClampToText(start + std::max(FSelLength, 0));
  TWinControl::CreateWnd();
  // A new window knows neither the limit nor the selection, so both are sent once it exists.
  SendToWindow(EM_LIMITTEXT, static_cast<WPARAM>(WindowMaxLength()));
  SendToWindow(EM_SETSEL, static_cast<WPARAM>(start), end);
}

void TCustomEdit::DestroyWnd() {
  DWORD start = 0, end = 0;
  // Must happen while the window still exists, since it holds the current selection. A selection
  // from 4 to 7 is kept as start 4, length 3.
  SendToWindow(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  FSelStart = static_cast<int>(start);
  FSelLength = static_cast<int>(end - start);
  TWinControl::DestroyWnd();
}

void TCustomEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      // The notification code is in the high word of WParam. Only EN_CHANGE matters; the other
      // notifications are just answered with 0.
      if (HIWORD(Message.WParam) == EN_CHANGE) {
        Invalidate();
        Change();
      }
      Message.Result = 0;
      return;
    case CM_TEXTCHANGED:
      TWinControl::WndProc(Message);
      // With a window, EN_CHANGE has told already.
      if (!HandleAllocated()) Change();
      return;
    case WM_CHAR:
      if (FCharCase != ecNormal) {
        const std::string typed(1, static_cast<char>(Message.WParam & 0xFF));
        // Typed letters are converted before the window sees them, so a changed CharCase works
        // without recreating the window: with ecUpperCase, 'a' (0x61) arrives as 'A' (0x41). The
        // cast to unsigned char keeps characters from 0x80 up from turning into huge values by
        // sign extension.
        Message.WParam = static_cast<unsigned char>(ConvertCase(typed, FCharCase)[0]);
      }
      TWinControl::WndProc(Message);
      Invalidate();
      return;
    default:
      TWinControl::WndProc(Message);
  }
}

// Draws frame, background and text. For an empty text it returns false and leaves TextArea unset;
// on true the brush is left clear, and the caller has to make it solid again.
bool TCustomEdit::PaintFace(TCanvas* Surface, unsigned Format, TRect& TextArea) {
  const TRect client = ClientRect();
  TRect r = client;
  if (FBorderStyle == bsSingle) TLooks::DrawSunkenFrame(Surface, r);
  Surface->Brush()->SetColor(Color());
  Surface->Brush()->SetStyle(bsSolid);
  Surface->FillRect(r);
  const std::string text = Text();
  if (text.empty()) return false;
  Surface->SetFont(Font());
  if (!Enabled()) Surface->Font()->SetColor(clGrayText);
  TextArea = TLooks::EditTextRect(client, false);
  Surface->Brush()->SetStyle(bsClear);
  Surface->DrawText(text, TextArea, Format);
  return true;
}

void TCustomEdit::PaintWindow(TCanvas* Surface) {
  TRect tr;
  if (!PaintFace(Surface, DT_SINGLELINE | DT_NOPREFIX | TLooks::AlignmentFlags(FAlignment), tr)) return;
  // The selection shows highlighted while the edit has the focus.
  const int length = SelLength();
  // The highlight is placed by measuring from the left edge of the text area, which fits only
  // left-justified text; other alignments show none.
  if (Focused() && length > 0 && FAlignment == taLeftJustify) {
    const std::string text = Text();
    const int start = SelStart();
    const std::string selected = text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
    // The text before the selection gives the offset: in "hello" with start 1 and length 3, the
    // width of "h" is skipped and "ell" is drawn again in highlight colours.
    const int x = tr.Left + Surface->TextWidth(text.substr(0, static_cast<std::size_t>(start)));
    TRect sel = Rect(x, tr.Top, x + Surface->TextWidth(selected), tr.Bottom);
    Surface->Brush()->SetColor(clHighlight);
    Surface->Brush()->SetStyle(bsSolid);
    Surface->Font()->SetColor(clHighlightText);
    Surface->TextRect(sel, sel.Left, sel.Top, selected);
  }
  Surface->Brush()->SetStyle(bsSolid);
}
