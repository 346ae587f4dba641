// TMemoStrings and TCustomMemo: lines as a view of the text, and the keys a
// single-line edit window leaves out.
#include "platform/controls/Memo.h"

#include "platform/controls/Looks.h"
#include "platform/forms/PublishGroups.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextLayout.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Input.h"

// Edits a text of several lines that is kept as one string. The line list stores nothing itself:
// reads split the string, and an edit by index splits it, alters the vector and has Join write the
// whole text back. On the input side, WndProc picks out Enter, Tab, Backspace, Delete and paste,
// and turns them into replacements of the selection where the memo's options allow it. What it
// does not pick out goes on to the base class or the default handler.
KV_IMPLEMENT_CLASS(TMemoStrings) {}

KV_IMPLEMENT_CLASS(TCustomMemo) {}

// TMemo adds no behaviour, just these published names. Each name is paired with a getter and a
// setter, so a value set by name takes the same path as one set in code, such as the repaint in
// SetWordWrap.
KV_IMPLEMENT_CLASS(TMemo) {
  kv_forms::PublishWinControl(b);
  b.Prop("Alignment", &TCustomMemo::Alignment, &TCustomMemo::SetAlignment);
  b.Prop("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle);
  b.Prop("Lines", &TCustomMemo::Lines, &TCustomMemo::SetLines);
  b.Prop("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength);
  b.Prop("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly);
  b.Prop("WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns);
  b.Prop("WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs);
  b.Prop("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap);
  b.Prop("OnChange", &TCustomEdit::OnChange, &TCustomEdit::SetOnChange);
}

// --- TMemoStrings ------------------------------------------------------------

std::vector<std::string> TMemoStrings::Split() const {
  // A break ends the line before it, and what follows the last break counts as a line only if it
  // is not empty. "a\r\n\nb" gives "a", "" and "b", while "a\r\n" gives just "a".
  const std::string text = FMemo->Text();
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // The pair "\r\n" is one break. Without this skip its '\n' would end a second, empty line. A
    // lone '\r' or '\n' still counts as a break.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Inverse of Split for lines that hold no breaks themselves: {"a", ""} becomes "a\r\n\r\n", which
// splits back into two lines. An empty list gives an empty text.
void TMemoStrings::Join(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  // A final line break starts no line of its own, so an empty last line needs one.
  if (!lines.empty() && lines.back().empty()) text += "\r\n";
  FMemo->SetText(text);
}

int TMemoStrings::Count() const { return static_cast<int>(Split().size()); }

std::string TMemoStrings::Get(int index) const {
  const auto lines = Split();
  // The subscript below has no check of its own, so it relies on Error not returning.
  if (index < 0 || index >= static_cast<int>(lines.size())) Error(index);
  return lines[static_cast<std::size_t>(index)];
}

void TMemoStrings::Put(int index, const std::string& s) {
  auto lines = Split();
  if (index < 0 || index >= static_cast<int>(lines.size())) Error(index);
  // A line break inside s is not filtered, so the next Split sees more lines: putting "x\ny"
  // raises the count by one.
  lines[static_cast<std::size_t>(index)] = s;
  Join(lines);
}

void TMemoStrings::Insert(int index, const std::string& s) {
  auto lines = Split();
  // Unlike the other index checks, this one accepts index == size, which appends.
  if (index < 0 || index > static_cast<int>(lines.size())) Error(index);
  lines.insert(lines.begin() + index, s);
  Join(lines);
}

void TMemoStrings::Delete(int index) {
  auto lines = Split();
  if (index < 0 || index >= static_cast<int>(lines.size())) Error(index);
  lines.erase(lines.begin() + index);
  Join(lines);
}

void TMemoStrings::Clear() { FMemo->SetText(""); }

void TMemoStrings::SetText(std::string_view value) {
  // Splitting and joining turns every kind of line break into "\r\n".
  TStringList parsed;
  parsed.SetText(value);
  std::vector<std::string> lines;
  for (int i = 0; i < parsed.Count(); ++i) lines.push_back(parsed.Get(i));
  Join(lines);
}

// --- TCustomMemo -----------------------------------------------------------------

TCustomMemo::TCustomMemo(TComponent* AOwner)
    : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this)) {
  // TMemoStrings only stores the pointer it is given, so it can take this while the memo is still
  // being built.
  SetBounds(0, 0, 185, 89);
  SetAutoSelect(false);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::SetLines(TStrings* Value) {
  // The list object stays the same and just takes over the lines, so a pointer got from Lines()
  // remains valid. Null and the memo's own view are ignored.
  if (Value != nullptr && Value != FLines.get()) FLines->Assign(Value);
}

void TCustomMemo::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  Invalidate();
}

void TCustomMemo::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // Changes the style the base class has filled in, so the base call must come first.
  Params.Style = (Params.Style & ~DWORD(ES_AUTOHSCROLL)) | ES_MULTILINE;
  if (FWantReturns) Params.Style |= ES_WANTRETURN;
}

void TCustomMemo::InsertText(const std::string& Text) {
  // Enter, Tab and paste all insert through here, so this one test keeps them from changing a
  // read-only memo.
  if (ReadOnly()) return;
  SetSelText(Text);
}

bool TCustomMemo::RemoveLineBreak(bool Backward) {
  if (ReadOnly() || SelLength() != 0) return false;
  const std::string text = Text();
  const int caret = SelStart();
  const int from = Backward ? caret - 2 : caret;
  // The range test must come before compare, which throws when its start lies past the end. In
  // "ab\r\ncd", Backspace at caret 4 and Delete at caret 2 both give from = 2 and match; Backspace
  // at caret 1 gives -1 and fails.
  if (from < 0 || from + 2 > static_cast<int>(text.size()) || text.compare(from, 2, "\r\n") != 0) return false;
  SendToWindow(EM_SETSEL, static_cast<WPARAM>(from), from + 2);
  SetSelText("");
  return true;
}

void TCustomMemo::WndProc(TMessage& Message) {
  // Answered before the handle test, so it works without a window too. Keys the memo does not want
  // get a zero result.
  if (Message.Msg == CM_WANTSPECIALKEY) {
    Message.Result = (Message.WParam == VK_RETURN && FWantReturns) || (Message.WParam == VK_TAB && FWantTabs);
    return;
  }
  if (!HandleAllocated()) {
    TCustomEdit::WndProc(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_CHAR: {
      // Key events first, as for any character; what is left is the memo's.
      if (DoKeyPress(Message)) return;
      const auto ch = static_cast<unsigned char>(Message.WParam & 0xFF);
      // Ctrl+Enter arrives as character 10, which is why it breaks the line even when WantReturns
      // is off.
      if ((ch == 13 && FWantReturns) || ch == 10) {
        InsertText("\r\n");
        return;
      }
      if (ch == 9 && FWantTabs) {
        InsertText("\t");
        return;
      }
      // With a selection, in a read-only memo or away from a break, RemoveLineBreak answers false
      // and the key gets its default handling.
      if (ch == 8 && RemoveLineBreak(true)) return;
      DefaultHandler(Message);
      Invalidate();
      return;
    }
    case WM_KEYDOWN:
      // GetKeyState is negative while the key is down, so Shift+Delete skips this branch and goes
      // to the base class.
      if (Message.WParam == VK_DELETE && GetKeyState(VK_SHIFT) >= 0) {
        if (DoKeyDown(Message)) return;
        if (!RemoveLineBreak(false)) DefaultHandler(Message);
        return;
      }
      TCustomEdit::WndProc(Message);
      return;
    case WM_PASTE:
      // The edit window pastes only the first line.
      if (ClipboardHasText()) InsertText(GetClipboardText());
      return;
    default:
      TCustomEdit::WndProc(Message);
  }
}

void TCustomMemo::PaintWindow(TCanvas* Surface) {
  // DT_NOPREFIX shows an '&' in the text as it is instead of underlining the next character.
  unsigned flags = DT_NOPREFIX | DT_EXPANDTABS | TLooks::AlignmentFlags(TextAlignment());
  if (FWordWrap) flags |= DT_WORDBREAK;
  TRect tr;
  if (PaintFace(Surface, flags, tr)) Surface->Brush()->SetStyle(bsSolid);
}
