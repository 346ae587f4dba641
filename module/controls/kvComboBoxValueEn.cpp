// TkvComboBoxValueW: values beside captions, selection by value, the
// read-only message filter and the auto-wide list (see kvComboBoxValueEn.h).
#include "module/controls/kvComboBoxValueEn.h"

#include <algorithm>

#include "platform/base/ScopeGuard.h"
#include "platform/base/SysUtils.h"
#include "platform/controls/PublishHelpers.h"
#include "platform/graphics/Canvas.h"

namespace {

// What a read-only box drops on its edit part and list: every character but
// Ctrl+C (copying still works), the keys that open the list or move its
// selection, and every system key but Alt+F4 (which still closes the window).
bool DroppedWhileReadOnly(const TMessage& Message) {
  const WPARAM key = Message.WParam;
  if (Message.Msg == WM_CHAR) return (key & 0xFF) != 3;
  if (Message.Msg == WM_SYSKEYDOWN) return key != VK_F4;
  if (Message.Msg != WM_KEYDOWN) return false;
  return key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN || key == VK_F4;
}

}  // namespace

KV_IMPLEMENT_CLASS(TkvComboBoxValueW) {
  kv_controls::PublishComboBox(b);
  b.Prop("Values", &TkvComboBoxValueW::Values, &TkvComboBoxValueW::SetValues);
  b.Prop("ReadOnly", &TkvComboBoxValueW::ReadOnly, &TkvComboBoxValueW::SetReadOnly);
  b.Prop("DropDownAutoWidth", &TkvComboBoxValueW::DropDownAutoWidth, &TkvComboBoxValueW::SetDropDownAutoWidth);
}

TkvComboBoxValueW::TkvComboBoxValueW(TComponent* AOwner)
    : TCustomComboBox(AOwner), FValues(std::make_unique<TStringList>()) {
  FValues->SetOnChange(TNotifyEvent::Bind<&TkvComboBoxValueW::ValuesChanged>(this));
  SetDropDownCount(16);
}

TkvComboBoxValueW::~TkvComboBoxValueW() { FValues->SetOnChange(TNotifyEvent()); }

// --- entries and values ---------------------------------------------------------------------

void TkvComboBoxValueW::SetValues(TStrings* Value) {
  if (Value != nullptr && Value != FValues.get()) FValues->Assign(Value);
}

bool TkvComboBoxValueW::LoadItems(const std::string&) { return true; }

std::string TkvComboBoxValueW::GetItemValue(int Index) const {
  if (Index < 0) return {};
  if (Index < FValues->Count() && !FValues->Strings(Index).empty()) return FValues->Strings(Index);
  if (Index < Items()->Count()) return Items()->Strings(Index);
  return {};
}

std::string TkvComboBoxValueW::GetValue() const {
  int current = -1;
  if (!HasEditPart()) {
    current = ItemIndex();
  } else if (const std::string text = Text(); !text.empty()) {
    if (ItemIndex() >= 0 && Items()->Strings(ItemIndex()) == text) {
      current = ItemIndex();
    } else {
      for (int i = 0; i < Items()->Count() && current < 0; ++i)
        if (SameText(Items()->Strings(i), text)) current = i;
    }
  }
  return current < 0 ? std::string() : FValues->Strings(current);
}

void TkvComboBoxValueW::SetValue(const std::string& Value) {
  TValueRestorer<bool> setting(FSettingValue, true);
  int index = ItemIndex();
  // Among entries with equal values the one already selected wins.
  if (index < 0 || GetItemValue(index) != Value) {
    index = -1;
    for (int i = 0; i < Items()->Count() && index < 0; ++i)
      if (GetItemValue(i) == Value) index = i;
  }
  if (index == ItemIndex()) return;
  SetItemIndex(index);
  if (OnChange()) OnChange()(this);
}

void TkvComboBoxValueW::ValuesChanged(TObject*) {
  // While a description is read the entries may not be there yet.
  if (FSyncingValues || ComponentState().Contains(csLoading)) return;
  TValueRestorer<bool> syncing(FSyncingValues, true);
  SetValue(GetValue());
}

void TkvComboBoxValueW::Clear() {
  TCustomComboBox::Clear();
  FValues->Clear();
}

// --- user actions ---------------------------------------------------------------------------

void TkvComboBoxValueW::Change() {
  if (FSettingValue || FSyncingValues) return;
  TCustomComboBox::Change();
  // A descendant's SetValue sees every selection the user makes.
  if (ItemIndex() >= 0) SetValue(GetItemValue(ItemIndex()));
}

void TkvComboBoxValueW::Click() {
  if (FSettingValue) return;
  TCustomComboBox::Click();
  if (ItemIndex() >= 0) SetValue(GetItemValue(ItemIndex()));
}

void TkvComboBoxValueW::DropDown() {
  if (FReloadOnDropDown && Items()->Count() == 0) {
    LoadItems("");
    FReloadOnDropDown = false;
  }
  TCustomComboBox::DropDown();  // OnDropDown may still add entries
  if (!FDropDownAutoWidth) return;
  int width = Width();
  TCanvas* canvas = Canvas();
  for (int i = 0; i < Items()->Count(); ++i) width = std::max(width, canvas->TextWidth(Items()->Strings(i)) + 10);
  SendMessage(Handle(), CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width));
}

// --- read-only ------------------------------------------------------------------------------

void TkvComboBoxValueW::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  if (HandleAllocated() && EditHandle() != 0) SendMessage(EditHandle(), EM_SETREADONLY, Value ? 1 : 0);
  Invalidate();
}

void TkvComboBoxValueW::CreateWnd() {
  TCustomComboBox::CreateWnd();
  // A box made read-only before it had a window (from a description) gets a read-only edit part too.
  if (FReadOnly && EditHandle() != 0) SendMessage(EditHandle(), EM_SETREADONLY, 1);
}

void TkvComboBoxValueW::WndProc(TMessage& Message) {
  if (FReadOnly &&
      (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK || Message.Msg == WM_KEYDOWN))
    return;
  TCustomComboBox::WndProc(Message);
}

void TkvComboBoxValueW::ComboWndProc(TMessage& Message, HWND ComboWnd, TWndProc ComboProc) {
  if (FReadOnly && DroppedWhileReadOnly(Message)) return;
  TCustomComboBox::ComboWndProc(Message, ComboWnd, ComboProc);
}
