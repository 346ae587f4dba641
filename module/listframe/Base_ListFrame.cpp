// The list frame's core (see Base_ListFrame.h): construction, properties,
// key values and the reload. The other units of the frame are named there.
#include "module/listframe/Base_ListFrame.h"

#include <algorithm>

#include "host/kvfa/psADOData.h"
#include "host/kvlib/VariantList.h"
#include "platform/actions/Action.h"
#include "platform/actions/ImageList.h"
#include "platform/actions/Menus.h"
#include "platform/base/ScopeGuard.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ADODataSet.h"
#include "platform/forms/Screen.h"
#include "platform/grid/CellParams.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/StringList.h"

// The pointer is never read; its type only picks the overload. The description is built on the
// first call and then shared by all callers.
const TTypeInfo* TypeInfoOf(TVerifyMode*) {
  static const auto t = MakeEnumTypeInfo("TVerifyMode", {"vmUndo", "vmUnVerify"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TVerifyModes*) {
  // The set needs the description of its element type, fetched here with a null pointer of that
  // type. That one is finished first and therefore destroyed last, so the set never outlives it.
  static const auto t = MakeSetTypeInfo("TVerifyModes", TypeInfoOf(static_cast<TVerifyMode*>(nullptr)));
  return t.get();
}

// Properties, handlers and components are published under the names a frame description uses for
// them, so a name changed here has to be changed there as well.
KV_IMPLEMENT_CLASS(TBaseListFrame) {
  b.Prop("ID", &TBaseListFrame::ID, &TBaseListFrame::SetID);
  b.Prop("SortEnabled", &TBaseListFrame::SortEnabled, &TBaseListFrame::SetSortEnabled);
  b.Prop("FindEnabled", &TBaseListFrame::FindEnabled, &TBaseListFrame::SetFindEnabled);
  b.Prop("ColVisibility", &TBaseListFrame::ColVisibility, &TBaseListFrame::SetColVisibility);
  b.Prop("MultiSelect", &TBaseListFrame::MultiSelect, &TBaseListFrame::SetMultiSelect);
  b.Prop("MultiSelectEx", &TBaseListFrame::MultiSelectEx, &TBaseListFrame::SetMultiSelectEx);
  b.Prop("OnCanSelect", &TBaseListFrame::OnCanSelect, &TBaseListFrame::SetOnCanSelect);
  b.Prop("MultiSelectAction", &TBaseListFrame::MultiSelectAction, &TBaseListFrame::SetMultiSelectAction);
  b.Prop("LookField", &TBaseListFrame::LookField, &TBaseListFrame::SetLookField);
  b.Prop("OnRefresh", &TBaseListFrame::OnRefresh, &TBaseListFrame::SetOnRefresh);
  b.Prop("OnAddNode", &TBaseListFrame::OnAddNode, &TBaseListFrame::SetOnAddNode);
  b.Prop("OnEditNode", &TBaseListFrame::OnEditNode, &TBaseListFrame::SetOnEditNode);
  b.Prop("OnDelNode", &TBaseListFrame::OnDelNode, &TBaseListFrame::SetOnDelNode);
  b.Prop("OnOpenNode", &TBaseListFrame::OnOpenNode, &TBaseListFrame::SetOnOpenNode);
  b.Prop("VerifyEnabled", &TBaseListFrame::VerifyEnabled, &TBaseListFrame::SetVerifyEnabled);
  b.Prop("VerifyModes", &TBaseListFrame::VerifyModes, &TBaseListFrame::SetVerifyModes);
  b.Prop("OnVerifyNode", &TBaseListFrame::OnVerifyNode, &TBaseListFrame::SetOnVerifyNode);
  b.Prop("OnUndoNode", &TBaseListFrame::OnUndoNode, &TBaseListFrame::SetOnUndoNode);
  b.Prop("OnUnVerifyNode", &TBaseListFrame::OnUnVerifyNode, &TBaseListFrame::SetOnUnVerifyNode);
  b.Prop("bShowSerialNO", &TBaseListFrame::bShowSerialNO, &TBaseListFrame::SetbShowSerialNO);

  b.Method<&TBaseListFrame::GridListDblClick>("GridListDblClick");
  b.Method<&TBaseListFrame::DBGridEh1DrawColumnCell>("DBGridEh1DrawColumnCell");
  b.Method<&TBaseListFrame::DBGridEh1GetCellParams>("DBGridEh1GetCellParams");
  b.Method<&TBaseListFrame::DBGridEh1KeyDown>("DBGridEh1KeyDown");
  b.Method<&TBaseListFrame::acAddExecute>("acAddExecute");
  b.Method<&TBaseListFrame::acOpenExecute>("acOpenExecute");
  b.Method<&TBaseListFrame::acEditExecute>("acEditExecute");
  b.Method<&TBaseListFrame::acDelExecute>("acDelExecute");
  b.Method<&TBaseListFrame::acUndoExecute>("acUndoExecute");
  b.Method<&TBaseListFrame::acVerifyExecute>("acVerifyExecute");
  b.Method<&TBaseListFrame::acUnVerifyExecute>("acUnVerifyExecute");
  b.Method<&TBaseListFrame::acRefreshExecute>("acRefreshExecute");
  b.Method<&TBaseListFrame::acFindExecute>("acFindExecute");
  b.Method<&TBaseListFrame::acCloseExecute>("acCloseExecute");
  b.Method<&TBaseListFrame::acSelectUpdate>("acSelectUpdate");
  b.Method<&TBaseListFrame::acFindUpdate>("acFindUpdate");
  b.Method<&TBaseListFrame::SelectColumnGetCellParams>("SelectColumnGetCellParams");
  b.Method<&TBaseListFrame::GridTitleClick>("GridTitleClick");
  b.Method<&TBaseListFrame::GridMouseDown>("GridMouseDown");
  b.Method<&TBaseListFrame::GridTitleBtnClick>("GridTitleBtnClick");
  b.Method<&TBaseListFrame::ColumnMenuPopup>("ColumnMenuPopup");
  b.Method<&TBaseListFrame::ColumnMenuItemClick>("ColumnMenuItemClick");

  b.Field("DBGridEh1", &TBaseListFrame::DBGridEh1);
  b.Field("dsData", &TBaseListFrame::dsData);
  b.Field("PopupMenu1", &TBaseListFrame::PopupMenu1);
  b.Field("NacOpen", &TBaseListFrame::NacOpen);
  b.Field("NacVerify", &TBaseListFrame::NacVerify);
  b.Field("Nac_Sep1", &TBaseListFrame::Nac_Sep1);
  b.Field("NacAdd", &TBaseListFrame::NacAdd);
  b.Field("NacEdit", &TBaseListFrame::NacEdit);
  b.Field("NacDel", &TBaseListFrame::NacDel);
  b.Field("NacUndo", &TBaseListFrame::NacUndo);
  b.Field("Nac_SepCheck", &TBaseListFrame::Nac_SepCheck);
  b.Field("NacUnVerify", &TBaseListFrame::NacUnVerify);
  b.Field("Nac_Sep2", &TBaseListFrame::Nac_Sep2);
  b.Field("NacRefresh", &TBaseListFrame::NacRefresh);
  b.Field("NacFind", &TBaseListFrame::NacFind);
  b.Field("ActionList1", &TBaseListFrame::ActionList1);
  b.Field("acAdd", &TBaseListFrame::acAdd);
  b.Field("acOpen", &TBaseListFrame::acOpen);
  b.Field("acEdit", &TBaseListFrame::acEdit);
  b.Field("acDel", &TBaseListFrame::acDel);
  b.Field("acUndo", &TBaseListFrame::acUndo);
  b.Field("acVerify", &TBaseListFrame::acVerify);
  b.Field("acUnVerify", &TBaseListFrame::acUnVerify);
  b.Field("acRefresh", &TBaseListFrame::acRefresh);
  b.Field("acFind", &TBaseListFrame::acFind);
  b.Field("acClose", &TBaseListFrame::acClose);
  b.Field("ImageList", &TBaseListFrame::ImageList);
}

namespace {

// The pictures of the frame's image list: a strip of 36 × 34 pictures.
constexpr const char* ImagesResource = "Base_ListFrame_Images.bmp";

}  // namespace

TBaseListFrame::TBaseListFrame(TComponent* AOwner)
    : TFrame(AOwner),
      // Made before the description is read, which may already set LookField.
      KeyFieldList(std::make_unique<TStringList>()),
      DrawParams(std::make_unique<TColCellParamsEh>()) {
  // Lists of key fields are split at semicolons. SetLookField reads this delimiter back to decide
  // which other separators it has to convert.
  KeyFieldList->SetDelimiter(';');
}

// Defaulted in this unit, where the string list and the cell parameters are complete types, as
// deleting them through their owning pointers requires.
TBaseListFrame::~TBaseListFrame() = default;

void TBaseListFrame::Create() {
  inherited::Create();
  // The shared pictures are loaded only into an empty list, so pictures the list already has keep
  // their index. A resource that is not found leaves the list empty without an error.
  if (ImageList != nullptr && ImageList->Count() == 0)
    if (const TResource* images = FindResourceFile("kvQAVIN_PLUS", ImagesResource))
      ImageList->AddBmpStrip(images->Text());
  // The frame starts with nothing selected and no anchor record.
  SelectedKeys.reset();
  AnchorRecNo = -1;
  SetShowHint(true);
  SavedOnPopup = nullptr;
  // Both fields are written directly, without their setters. A derived frame that wants
  // verification has to set it after calling this Create, or its values are overwritten here.
  FVerifyEnabled = false;
  FVerifyModes = TVerifyModes{vmUnVerify};
  // An action without a hint shows its caption as one; a hint already given is kept. Only actions
  // the frame owns at this moment are covered, not those a derived Create adds later.
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* action = dynamic_cast<TCustomAction*>(Components(i)))
      if (action->Hint().empty() && !action->Caption().empty()) action->SetHint(action->Caption());
}

// --- the reload ------------------------------------------------------------------------------------

void TBaseListFrame::RefreshNode(const Variant& NodeID) {
  // Without a handler there is nothing to load from, and the call ends before the cursor, the
  // dataset or the selection is touched.
  if (!FOnRefresh) return;
  TDataSet* D = dsData->DataSet();
  // The handler may start another reload of this frame. The single slot is therefore set aside
  // here and put back by the guard, so that each reload enables only the dataset it disabled
  // itself.
  TDataSet* const outerDisabled = FDisabledDataSet;
  FDisabledDataSet = nullptr;
  if (D != nullptr && D->Active()) {
    D->DisableControls();
    FDisabledDataSet = D;
    // Asks to be told when the dataset is freed; Notification then clears the slot and the guard
    // leaves the dead object alone.
    FreeNotification(D);
  }
  // Enables what this reload disabled, whatever the handler did to it or bound
  // instead (unless it was freed meanwhile).
  TScopeGuard enableAgain([this, outerDisabled] {
    if (TDataSet* disabled = FDisabledDataSet) {
      RemoveFreeNotification(disabled);
      disabled->EnableControls();
    }
    FDisabledDataSet = outerDisabled;
  });
  // The cursor is restored by a guard too, so it comes back even when the handler throws. Guards
  // run in reverse order: first the cursor, then the dataset's controls.
  const TCursor savedCursor = Screen()->Cursor();
  Screen()->SetCursor(crHourGlass);
  TScopeGuard restoreCursor([savedCursor] { Screen()->SetCursor(savedCursor); });

  // A null NodeID means staying on the current record, whose key has to be read now, before the
  // handler replaces the rows. With a given NodeID the current record number is remembered
  // instead, as a place to go if that record is not found.
  Variant key = NodeID;
  int fallbackRecNo = -1;
  if (key.IsNull())
    key = GetKeyValue();
  else
    fallbackRecNo = D != nullptr && D->Active() ? D->RecNo() : -1;

  // The sort order belongs to the dataset and is saved before loading. The handler receives D by
  // reference and may put another dataset there, so its class is tested again before the order is
  // applied.
  if (FSortEnabled && dynamic_cast<TCustomADODataSet*>(D) != nullptr) {
    const std::string sort = static_cast<TCustomADODataSet*>(D)->Sort();
    FOnRefresh(D);
    if (!sort.empty())
      if (auto* ado = dynamic_cast<TCustomADODataSet*>(D)) ado->SetSort(sort);
  } else {
    FOnRefresh(D);
  }

  // Binds the grid's data source only when the handler really answered another dataset.
  if (D != dsData->DataSet()) dsData->SetDataSet(D);
  // Decided anew after every load, since it depends on the field definitions of the loaded rows.
  // The old value stays when no open dataset came back.
  if (D != nullptr && D->Active()) KeyFromRecordset = NeedsRecordsetKeys(D);
  PruneSelection();

  if (D == nullptr || !D->Active()) return;
  if (FLookField.empty()) {
    // Without key fields the first column becomes the key. This happens after loading, so the
    // position is not restored this time, but the next reload can do it.
    if (D->FieldCount() > 0) SetLookField(D->Fields()->Fields(0)->FieldName());
  } else if (!key.IsNull() && !D->IsEmpty()) {
    if (!D->Locate(FLookField, key, TLocateOptions{loCaseInsensitive}) && fallbackRecNo > 0) {
      // The remembered number is limited to the rows that are left: if record 8 of 8 is gone,
      // min(8, 7) moves to record 7. With no rows left the result is 0 and the position is not
      // set.
      fallbackRecNo = std::min(fallbackRecNo, D->RecordCount());
      if (fallbackRecNo > 0) D->SetRecNo(fallbackRecNo);
    }
  }
}

void TBaseListFrame::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Covers a dataset freed while a reload has its controls disabled, for instance by the refresh
  // handler itself.
  if (Operation == opRemove && AComponent == FDisabledDataSet) FDisabledDataSet = nullptr;
}

// Null asks RefreshNode to return to the record that is current now.
void TBaseListFrame::RefreshList() { RefreshNode(Null()); }

// --- properties ----------------------------------------------------------------------------------

void TBaseListFrame::SetLookField(const std::string& Value) {
  if (Value == FLookField) return;
  FLookField = Trim(Value);
  if (FLookField.empty()) return;
  const char delimiter = KeyFieldList->Delimiter();
  // Turns every accepted separator into the list's delimiter: "A,B|C;" becomes "A;B;C;" and, after
  // the trimming below, "A;B;C", which gives three key fields. The normalised text is also what
  // Locate receives, so it has to match KeyFieldList.
  for (char& c : FLookField)
    if (delimiter == ';' ? (c == ',' || c == '|') : (c == ';' || c == '|')) c = delimiter;
  // One delimiter at each end is removed, as it would otherwise produce an empty field name.
  if (!FLookField.empty() && FLookField.front() == delimiter) FLookField.erase(0, 1);
  if (!FLookField.empty() && FLookField.back() == delimiter) FLookField.pop_back();
  KeyFieldList->SetDelimitedText(FLookField);
}

void TBaseListFrame::SetOnOpenNode(TEditNodeEvent Value) {
  FOnOpenNode = Value;
  // Taking the handler away leaves the action and the menu items as they are. Assigning one needs
  // acOpen, Nac_Sep1 and NacOpen to exist already.
  if (!Value) return;
  acOpen->SetVisible(true);
  Nac_Sep1->SetVisible(true);
  NacOpen->SetDefault(true);
}

// --- key values ------------------------------------------------------------------------------------

Variant TBaseListFrame::ReadKeyValue(TDataSet* ADataSet) {
  const int n = KeyFieldList->Count();
  if (n == 0 || ADataSet == nullptr) return Null();
  // A single key field gives its plain value, several give an array in the order of KeyFieldList.
  // Locate gets its key in this same form, so every way of reading a key has to keep to it.
  if (n == 1) return ADataSet->FieldByName(KeyFieldList->Get(0))->Value();
  Variant key = VarArrayCreate(0, n - 1, varVariant);
  for (int i = 0; i < n; ++i) key[i] = ADataSet->FieldByName(KeyFieldList->Get(i))->Value();
  return key;
}

Variant TBaseListFrame::ReadKeyValue(const TRecordset* ARecordset) {
  const int n = KeyFieldList->Count();
  if (n == 0 || ARecordset == nullptr) return Null();
  // No row is passed along here, unlike in GetKeyValue, which names the row it reads.
  auto valueOf = [ARecordset](const std::string& name) {
    return TpsADOData::GetFieldValue(ARecordset, ARecordset->ColumnByName(name));
  };
  if (n == 1) return valueOf(KeyFieldList->Get(0));
  Variant key = VarArrayCreate(0, n - 1, varVariant);
  for (int i = 0; i < n; ++i) key[i] = valueOf(KeyFieldList->Get(i));
  return key;
}

Variant TBaseListFrame::GetKeyValue() {
  TDataSet* D = dsData->DataSet();
  // Null stands for no current record; RefreshNode then does not try to find one again.
  if (D == nullptr || !D->Active() || D->IsEmpty() || FLookField.empty()) return Null();
  // Asked for every painted cell: the plain case comes first.
  if (!KeyFromRecordset) return ReadKeyValue(D);
  auto* ado = dynamic_cast<TCustomADODataSet*>(D);
  // Without an open recordset the fields of the dataset are the only source left.
  if (ado == nullptr || !ado->Recordset()) return ReadKeyValue(D);
  // The dataset's recordset has its filter and sort, so its row at the
  // dataset's record number (the record being painted, while one is) is the
  // record; read there, the cursor stays and no copy of the rows' order is made.
  const TRecordset* rs = ado->Recordset().get();
  const int position = D->RecNo();
  auto valueOf = [rs, position](const std::string& name) { return rs->ValueAt(position, rs->ColumnByName(name)); };
  const int n = KeyFieldList->Count();
  if (n == 1) return valueOf(KeyFieldList->Get(0));
  Variant key = VarArrayCreate(0, n - 1, varVariant);
  for (int i = 0; i < n; ++i) key[i] = valueOf(KeyFieldList->Get(i));
  return key;
}

// Tells whether the dataset's fields are unfit as a key source, so that GetKeyValue has to read
// the recordset. Other datasets than ADO ones have no recordset and answer false.
bool TBaseListFrame::NeedsRecordsetKeys(TDataSet* ADataSet) {
  if (dynamic_cast<TCustomADODataSet*>(ADataSet) == nullptr) return false;
  TFieldDefs* defs = ADataSet->FieldDefs();
  // RefreshNode calls this before it picks the first column as the key, so the same column is
  // examined here in advance.
  if (FLookField.empty()) {
    if (ADataSet->FieldCount() == 0) return false;
    const TField* first = ADataSet->Fields()->Fields(0);
    const TFieldDef* def = defs->Find(first->FieldName());
    return first->DataType() == ftBCD && def != nullptr && def->NumericScale > 4;
  }
  for (int i = 0; i < KeyFieldList->Count(); ++i) {
    const TFieldDef* def = defs->Find(KeyFieldList->Get(i));
    if (def == nullptr) continue;
    // Four decimals is the limit for reading a BCD key through its field: scale 4 stays with the
    // field, scale 6 goes to the recordset. A hidden column does so too, and one such field is
    // enough to switch the whole key.
    if ((def->DataType == ftBCD && def->NumericScale > 4) || def->Attributes.Contains(faHiddenCol)) return true;
  }
  return false;
}

// --- mouse capture -----------------------------------------------------------------------------------

TBaseListFrame::TMouseCaptureScope::TMouseCaptureScope(TBaseListFrame* Frame) : FFrame(Frame) {
  // Takes the capture only when the frame has a window and does not hold it yet. In nested scopes
  // the inner one takes nothing, so leaving it does not end the capture of the outer one.
  if (FFrame->HandleAllocated() && !FFrame->MouseCapture()) {
    FFrame->SetMouseCapture(true);
    FTaken = true;
  }
}

TBaseListFrame::TMouseCaptureScope::~TMouseCaptureScope() {
  // Releases only what this scope took itself, also when the block is left by an exception.
  if (FTaken) FFrame->SetMouseCapture(false);
}
