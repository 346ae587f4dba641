// TkvComboBoxValueEn: the window side of the search as you type — keys,
// paste and cut in the edit part, the owner's recordsets, the list opened on
// the matches, selection by value — and the rows it adds to the base
// dialog's class tables (see kvComboBoxValueEn.h).
#include "module/controls/kvComboBoxValueEn.h"

#include "host/kvlib/kvComboBox.h"
#include "module/dialogs/Base_DlgForm.h"
#include "platform/base/CodePage.h"
#include "platform/base/ScopeGuard.h"
#include "platform/controls/CurrencyEdit.h"
#include "platform/data/ADODataSet.h"
#include "platform/win/MessageQueue.h"

KV_IMPLEMENT_CLASS(TkvComboBoxValueEn) {
  b.Prop("ConnecttDBQuery", &TkvComboBoxValueEn::ConnecttDBQuery, &TkvComboBoxValueEn::SetConnecttDBQuery);
  b.Prop("ViewRecordCount", &TkvComboBoxValueEn::ViewRecordCount, &TkvComboBoxValueEn::SetViewRecordCount);
  b.Prop("OnQueryRecordset", &TkvComboBoxValueEn::OnQueryRecordset, &TkvComboBoxValueEn::SetOnQueryRecordset);
}

namespace {

// The base dialog's required-field check and fill: empty when no value is
// chosen; a field's value is set as the value (Null as "", which changes nothing).
bool SearchComboEmpty(TWinControl* C) { return static_cast<TkvComboBoxValueEn*>(C)->GetValue().empty(); }
void FillSearchCombo(TBaseDialogForm*, TWinControl* C, const Variant& V) {
  static_cast<TkvComboBoxValueEn*>(C)->SetValue(VarToStr(V));
}

// After the host's custom combos, before the numeric edit; after the host's
// value combo, before the custom combos.
const TControlClassRow<TBaseDialogForm::TEmptyTest> kRequiredRow(TBaseDialogForm::RequiredTable(),
                                                                 TkvComboBoxValueEn::StaticClassInfo(),
                                                                 &SearchComboEmpty, TCurrencyEdit::StaticClassInfo());
const TControlClassRow<TBaseDialogForm::TFillAction> kFillRow(TBaseDialogForm::FillTable(),
                                                              TkvComboBoxValueEn::StaticClassInfo(), &FillSearchCombo,
                                                              TkvCustomComboBox::StaticClassInfo());

}  // namespace

TkvComboBoxValueEn::TkvComboBoxValueEn(TComponent* AOwner)
    : TkvComboBoxValueW(AOwner), FSearchDataSet(new TADODataSet(nullptr)) {
  SetText("");
}

TkvComboBoxValueEn::~TkvComboBoxValueEn() = default;

void TkvComboBoxValueEn::SetLocalRecordset(TRecordsetPtr Value) {
  FLocalRecordset = std::move(Value);
  FSearchDataSet->SetRecordset(FLocalRecordset);
  SetReloadOnDropDown(true);
}

// --- listing and selecting ------------------------------------------------------------------

void TkvComboBoxValueEn::QueryRecordset(const std::string& Text, int Mode) {
  if (!FConnecttDBQuery || !FOnQueryRecordset) return;
  TRecordsetPtr records;
  FOnQueryRecordset(Text, Mode, records);
  FSearchDataSet->SetRecordset(std::move(records));
}

bool TkvComboBoxValueEn::LoadItems(const std::string& SearchText) {
  if (!FConnecttDBQuery) {
    FSearchDataSet->SetFiltered(false);
    FSearchDataSet->SetFilter(FSearch.LocalFilter(SearchText));
    FSearchDataSet->SetFiltered(true);
  }
  ReloadItems();
  return true;
}

void TkvComboBoxValueEn::ReloadItems() {
  TValueRestorer<bool> syncing(FSyncingValues, true);
  TUpdateLock<TStrings> items(Items());
  TUpdateLock<TStrings> values(Values());
  Items()->Clear();
  Values()->Clear();
  SetItemIndex(-1);
  FSearch.List(*FSearchDataSet, *Items(), *Values());
}

void TkvComboBoxValueEn::SetValue(const std::string& Value) {
  if (Value.empty() || FSettingValue) return;
  if (!FConnecttDBQuery && (FLocalRecordset == nullptr || FSearchDataSet->IsEmpty())) return;
  TValueRestorer<bool> syncing(FSyncingValues, true);
  QueryRecordset(Value, 1);
  SelectByValue(Value);
}

void TkvComboBoxValueEn::SelectByValue(const std::string& Value) {
  if (!FSearchDataSet->Locate(KeyField(), Variant(Value), {})) return;
  if (Values()->IndexOf(Value) < 0) {
    TValueRestorer<bool> syncing(FSyncingValues, true);
    const int selected = ItemIndex();
    Values()->Insert(0, FSearchDataSet->FieldByName(KeyField())->AsString());
    Items()->Insert(0, FSearch.Caption(*FSearchDataSet));
    if (selected >= 0) SetItemIndex(selected + 1);  // the selection stays with its entry
  }
  TkvComboBoxValueW::SetValue(Value);
}

// --- searching ------------------------------------------------------------------------------

void TkvComboBoxValueEn::ShowMatches(const std::string& Text) {
  LoadItems(Text);
  // This opening shows the matches just listed, even none: it must not list everything again.
  SetReloadOnDropDown(false);
  SetDroppedDown(true);
  SetReloadOnDropDown(true);
  if (!Text.empty() && Items()->Count() > 0) SetItemIndex(0);
  SetText(Text);  // the typed text stays, not the highlighted caption
}

void TkvComboBoxValueEn::Search() {
  const std::string text = Text();
  const int caret = SelStart();
  QueryRecordset(text, 0);
  ShowMatches(text);
  if (caret > 0) SetSelStart(caret);
}

void TkvComboBoxValueEn::ComboWndProc(TMessage& Message, HWND ComboWnd, TWndProc ComboProc) {
  const UINT msg = Message.Msg;
  TkvComboBoxValueW::ComboWndProc(Message, ComboWnd, ComboProc);
  if (ReadOnly() || Style() != csDropDown || (msg != WM_PASTE && msg != WM_CUT)) return;
  const std::string text = Text();
  const int start = SelStart();
  const int length = SelLength();
  // A cut re-lists what the box holds; only a paste asks the owner anew.
  if (msg == WM_PASTE) QueryRecordset(text, 0);
  ShowMatches(text);
  if (start > 0) {
    SetSelStart(start);
    SetSelLength(length);
  }
}

// --- keys -----------------------------------------------------------------------------------

void TkvComboBoxValueEn::KeyDown(WORD& Key, TShiftState Shift) {
  TkvComboBoxValueW::KeyDown(Key, Shift);
  if (Key != VK_RETURN || !DroppedDown() || ItemIndex() < 0) return;
  const int index = ItemIndex();
  const std::string caption = Items()->Strings(index);
  if (caption == Text()) return;
  SetText(caption);
  SetValue(Values()->Strings(index));
  Change();
}

std::string TkvComboBoxValueEn::TakeTrailBytes(unsigned char Lead) {
  std::string trail;
  const int wanted = TkvComboSearch::CharacterLength(Lead) - 1;
  TMsg msg;
  // Only character messages that come next belong to the character; anything else stays queued.
  while (static_cast<int>(trail.size()) < wanted && PeekMessage(msg, EditHandle(), 0, 0, PM_NOREMOVE) &&
         msg.message == WM_CHAR && IsTrailByte(static_cast<unsigned char>(msg.wParam & 0xFF), GetACP())) {
    PeekMessage(msg, EditHandle(), WM_CHAR, WM_CHAR, PM_REMOVE);
    trail += static_cast<char>(msg.wParam & 0xFF);
  }
  return trail;
}

void TkvComboBoxValueEn::KeyPress(char& Key) {
  if (Style() != csDropDown) return;
  const auto key = static_cast<unsigned char>(Key);
  std::string character(1, Key);
  if (key > 0x7F) character += TakeTrailBytes(key);
  const TkvComboSearch::TKeyResult typed =
      TkvComboSearch::TypeKey(Text(), SelStart(), SelLength(), character, MaxLength());
  switch (typed.Kind) {
    case TkvComboSearch::kkTab:
      if (AutoDropDown() && DroppedDown()) SetDroppedDown(false);
      return;
    case TkvComboSearch::kkPass: return;
    case TkvComboSearch::kkBackspace:
      SetItemIndex(-1);
      SetText(typed.Text);
      SetSelStart(typed.Caret);
      Change();
      break;
    case TkvComboSearch::kkInsert:
      if (AutoDropDown() && !DroppedDown()) SetDroppedDown(true);
      [[fallthrough]];
    case TkvComboSearch::kkRefused:
      SetText(typed.Text);
      SetSelStart(typed.Caret);
      break;
  }
  Key = 0;
  Search();
}
