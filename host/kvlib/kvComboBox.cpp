// TkvCustomComboBox, TkvComboBoxValue and TkvCheckComboBox.
#include "host/kvlib/kvComboBox.h"

#include "platform/controls/PublishHelpers.h"
#include "host/kvlib/kvUtils.h"
#include "platform/base/SysUtils.h"
#include "platform/controls/Looks.h"
#include "platform/graphics/Canvas.h"
#include "platform/win/Messages.h"

KV_IMPLEMENT_CLASS(TkvCustomComboBox) {
  kv_controls::PublishComboBox(b);
  b.Prop("Values", &TkvCustomComboBox::Values, &TkvCustomComboBox::SetValues);
  b.Prop("ReadOnly", &TkvCustomComboBox::ReadOnly, &TkvCustomComboBox::SetReadOnly);
  // Both accessors are virtual, so member pointers to them reach the overrides of TkvCheckComboBox
  // as well.
  b.Prop("ValueText", &TkvCustomComboBox::ValueText, &TkvCustomComboBox::SetValueText);
}
KV_IMPLEMENT_CLASS(TkvComboBoxValue) {}
KV_IMPLEMENT_CLASS(TkvCheckComboBox) {}

// --- TkvCustomComboBox ---------------------------------------------------------------------

TkvCustomComboBox::TkvCustomComboBox(TComponent* AOwner)
    : TCustomComboBox(AOwner), FValues(std::make_unique<TStringList>()) {
  SetDropDownCount(16);
}

TkvCustomComboBox::~TkvCustomComboBox() = default;

// Null is ignored, and so is the box's own list, which Values() hands out. The lines are copied
// into the existing list, so pointers from Values() stay valid.
void TkvCustomComboBox::SetValues(TStrings* Value) {
  if (Value != nullptr && Value != FValues.get()) FValues->Assign(Value);
}

// Captions and values pair up by position only. With three captions and one value, two blanks are
// added first, so the new value lands at index 3 like its caption.
void TkvCustomComboBox::AddItemValue(const std::string& Caption, const std::string& Value) {
  // The value first: the box may look the entry's value up as soon as it exists.
  while (FValues->Count() < Items()->Count()) FValues->Add("");
  FValues->Add(Value);
  Items()->Add(Caption);
}

std::string TkvCustomComboBox::GetItemValue(int Index) const {
  // This check also takes the −1 that CurrentIndex answers for no choice, which is how ValueText
  // becomes "".
  if (Index < 0 || Index >= Items()->Count()) return {};
  if (Index < FValues->Count() && !FValues->Strings(Index).empty()) return FValues->Strings(Index);
  return Items()->Strings(Index);
}

// Comparing through GetItemValue lets an entry without a value of its own be found by its caption.
// Letter case counts.
int TkvCustomComboBox::IndexOfValue(const std::string& Value) const {
  for (int i = 0; i < Items()->Count(); ++i)
    if (GetItemValue(i) == Value) return i;
  return -1;
}

int TkvCustomComboBox::CurrentIndex() const {
  if (!HasEditPart()) return ItemIndex();
  std::string text = Text();
  if (text.empty()) return -1;
  // The selected entry is tried before the search, so when two entries share a caption, the one
  // picked is kept rather than the first.
  if (ItemIndex() >= 0 && Items()->Strings(ItemIndex()) == text) return ItemIndex();
  for (int i = 0; i < Items()->Count(); ++i)
    if (SameText(Items()->Strings(i), text)) return i;
  return -1;
}

std::string TkvCustomComboBox::ValueText() const { return GetItemValue(CurrentIndex()); }

void TkvCustomComboBox::SetValueText(const std::string& Value) {
  int current = CurrentIndex();
  // The current entry is preferred because values may repeat: if entries 2 and 5 both have the
  // value and 5 is chosen, a plain search would jump to 2.
  int index = (current >= 0 && GetItemValue(current) == Value) ? current : IndexOfValue(Value);
  // Both comparisons are needed. Typed text can name entry 2 while ItemIndex is still −1; the
  // selection must then be set even though the value already matches.
  if (index == ItemIndex() && index == current) return;
  SetItemIndex(index);
  Change();
}

void TkvCustomComboBox::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  // Without an edit window there is nothing to tell yet; CreateWnd sends the state once the window
  // exists.
  if (EditHandle() != 0) SendMessage(EditHandle(), EM_SETREADONLY, Value ? 1 : 0, 0);
  Invalidate();
}

void TkvCustomComboBox::CreateWnd() {
  TCustomComboBox::CreateWnd();
  // A newly created edit accepts input, so a ReadOnly set earlier has to be sent again each time
  // the window is made.
  if (FReadOnly && EditHandle() != 0) SendMessage(EditHandle(), EM_SETREADONLY, 1, 0);
}

void TkvCustomComboBox::Clear() {
  TCustomComboBox::Clear();
  // Values left behind would shift the pairing, because AddItemValue appends at the end of this
  // list.
  FValues->Clear();
}

bool TkvCustomComboBox::OwnDisplayText(std::string&) const { return false; }

void TkvCustomComboBox::WndProc(TMessage& Message) {
  if (FReadOnly &&
      (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK || Message.Msg == WM_KEYDOWN))
    return;
  std::string own;
  // A box that draws its own text must also report it as its window text, or readers of the text
  // would get something other than what PaintWindow shows.
  if ((Message.Msg == WM_GETTEXT || Message.Msg == WM_GETTEXTLENGTH) && !HasEditPart() && OwnDisplayText(own)) {
    if (Message.Msg == WM_GETTEXTLENGTH) {
      Message.Result = static_cast<LRESULT>(own.size());
    } else {
      auto* buf = reinterpret_cast<char*>(Message.LParam);
      std::size_t size = static_cast<std::size_t>(Message.WParam);
      // The buffer size includes the closing zero. For "1,2,3" and a size of 4, three characters
      // are copied, giving "1,2", and the result is 3.
      std::size_t n = (buf == nullptr || size == 0) ? 0 : std::min(own.size(), size - 1);
      if (buf != nullptr && size > 0) {
        own.copy(buf, n);
        buf[n] = '\0';
      }
      Message.Result = static_cast<LRESULT>(n);
    }
    return;
  }
  TCustomComboBox::WndProc(Message);
}

void TkvCustomComboBox::ComboWndProc(TMessage& Message, HWND ComboWnd, TWndProc ComboProc) {
  // Messages handled here do not pass the filter in WndProc, so ReadOnly needs this second one.
  if (FReadOnly) {
    const WORD key = static_cast<WORD>(Message.WParam);
    switch (Message.Msg) {
      case WM_CHAR:
        if (key != 3) return;  // Ctrl+C still copies
        break;
      case WM_KEYDOWN:
        // These keys would change the choice or open the list. Others, such as Left, Right and
        // Home, pass, so the text can still be selected for copying.
        if (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN || key == VK_F4) return;
        break;
      case WM_SYSKEYDOWN:
        if (key != VK_F4) return;  // Alt+F4 still closes the window
        break;
      case WM_PASTE:
      case WM_CUT:
        return;
      default:
        break;
    }
  }
  TCustomComboBox::ComboWndProc(Message, ComboWnd, ComboProc);
}

void TkvCustomComboBox::PaintWindow(TCanvas* Surface) {
  // The platform paints first, so the box's own text ends up on top.
  TCustomComboBox::PaintWindow(Surface);
  std::string own;
  if (HasEditPart() || !OwnDisplayText(own)) return;
  TRect text = TLooks::EditTextRect(ClientRect(), true);
  Surface->SetFont(Font());
  // The clear brush keeps the text from filling its background; the solid style is put back
  // afterwards. DT_NOPREFIX shows an ampersand in a caption as it is.
  Surface->Brush()->SetStyle(bsClear);
  Surface->DrawText(own, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  Surface->Brush()->SetStyle(bsSolid);
}

// --- TkvComboBoxValue ---------------------------------------------------------------------

TkvComboBoxValue::TkvComboBoxValue(TComponent* AOwner) : TkvCustomComboBox(AOwner) {}

// --- TkvCheckComboBox ---------------------------------------------------------------------

TkvCheckComboBox::TkvCheckComboBox(TComponent* AOwner) : TkvCustomComboBox(AOwner) { SetStyle(csDropDownList); }

// FChecks can be shorter than Items after entries were added, so both lengths are tested; a
// position without a flag reads as unchecked.
bool TkvCheckComboBox::Checked(int Index) const {
  return Index >= 0 && Index < Items()->Count() && static_cast<std::size_t>(Index) < FChecks.size() &&
         FChecks[static_cast<std::size_t>(Index)];
}

int TkvCheckComboBox::CheckedCount() const {
  int n = 0;
  for (int i = 0; i < Items()->Count(); ++i) n += Checked(i);
  return n;
}

void TkvCheckComboBox::ApplyChecks(std::vector<bool> Checks) {
  // Brings the set to one flag per entry, which is how the empty vector from ClearChecks comes to
  // mean all unchecked.
  Checks.resize(static_cast<std::size_t>(Items()->Count()), false);
  std::vector<bool> old(static_cast<std::size_t>(Items()->Count()));
  // The old state is read through Checked to get the same length: comparing vectors also compares
  // sizes, and a short FChecks would otherwise look like a change.
  for (int i = 0; i < Items()->Count(); ++i) old[static_cast<std::size_t>(i)] = Checked(i);
  FChecks = std::move(Checks);
  if (FChecks == old) return;
  Invalidate();
  Change();
}

void TkvCheckComboBox::SetChecked(int Index, bool Value) {
  if (Index < 0 || Index >= Items()->Count()) return;
  std::vector<bool> checks(static_cast<std::size_t>(Items()->Count()));
  // Starts from the present checks and alters one, so setting a flag to the value it already has
  // raises nothing.
  for (int i = 0; i < Items()->Count(); ++i) checks[static_cast<std::size_t>(i)] = Checked(i);
  checks[static_cast<std::size_t>(Index)] = Value;
  ApplyChecks(std::move(checks));
}

void TkvCheckComboBox::ClearChecks() { ApplyChecks({}); }

void TkvCheckComboBox::Clear() {
  TkvCustomComboBox::Clear();
  // Old flags would otherwise apply by position to the entries added next.
  FChecks.clear();
}

std::string TkvCheckComboBox::ValueText() const {
  std::string out;
  for (int i = 0; i < Items()->Count(); ++i) {
    if (!Checked(i)) continue;
    if (!out.empty()) out += ",";
    out += GetItemValue(i);
  }
  return out;
}

void TkvCheckComboBox::SetValueText(const std::string& Value) {
  // Starting with nothing checked means entries not named in Value lose their check.
  std::vector<bool> checks(static_cast<std::size_t>(Items()->Count()), false);
  for (const std::string& piece : StrToArray(Value, ",")) {
    // With entries valued 1 to 5, " 3, 1,9" checks 1 and 3; 9 is not found and is skipped.
    // ValueText then answers "1,3", in entry order.
    int i = IndexOfValue(Trim(piece));
    if (i >= 0) checks[static_cast<std::size_t>(i)] = true;
  }
  ApplyChecks(std::move(checks));
}

std::string TkvCheckComboBox::CheckedCaptions() const {
  std::string out;
  for (int i = 0; i < Items()->Count(); ++i) {
    if (!Checked(i)) continue;
    if (!out.empty()) out += ",";
    out += Items()->Strings(i);
  }
  return out;
}

bool TkvCheckComboBox::OwnDisplayText(std::string& Text) const {
  Text = CheckedCaptions();
  // True even for an empty text, so a box with nothing checked shows blank instead of the
  // platform's text.
  return true;
}

void TkvCheckComboBox::Click() {
  // Must be read before the selection is reset below, which would lose it.
  int picked = ItemIndex();
  // The pick only says which entry to toggle: nothing stays selected, so the
  // same entry can be picked again.
  SetItemIndex(-1);
  if (picked >= 0) {
    if (MultiChoice()) {
      SetChecked(picked, !Checked(picked));
    } else {
      // Picking the entry that is already the only one checked yields the same set, so ApplyChecks
      // raises no change.
      std::vector<bool> only(static_cast<std::size_t>(Items()->Count()), false);
      only[static_cast<std::size_t>(picked)] = true;
      ApplyChecks(std::move(only));
    }
  }
  // Runs last, so click handling in the base finds the checks already updated.
  TkvCustomComboBox::Click();
}

void TkvCheckComboBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  // The closed box's own field and a missing entry are left to the base; check boxes are drawn
  // only for rows of the list.
  if (State.Contains(odComboBoxEdit) || Index < 0) {
    TkvCustomComboBox::DrawItem(Index, Rect, State);
    return;
  }
  TCanvas* c = Canvas();
  c->Brush()->SetColor(State.Contains(odSelected) ? clHighlight : Color());
  // The whole row is filled first, since the box and the caption are drawn over it.
  c->FillRect(Rect);
  TRect box = TLooks::CheckBoxRect(Rect, taLeftJustify);
  c->DrawFrameControl(box, DFC_BUTTON, DFCS_BUTTONCHECK | (Checked(Index) ? DFCS_CHECKED : 0));
  TRect text = Rect;
  text.Left = box.Right + TLooks::CheckBoxSpacing();
  c->Font()->SetColor(State.Contains(odSelected) ? clHighlightText : Font()->Color());
  c->Brush()->SetStyle(bsClear);
  c->DrawText(Items()->Strings(Index), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  c->Brush()->SetStyle(bsSolid);
}
