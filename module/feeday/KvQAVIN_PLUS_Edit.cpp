// The record editor (see KvQAVIN_PLUS_Edit.h): its lists, the entry
// routines, the modes, the two layouts and the read of a stored record.
#include "module/feeday/KvQAVIN_PLUS_Edit.h"

#include <memory>

#include "host/kvfa/ComboBook.h"
#include "host/kvfa/Dllinterface.h"
#include "host/kvfa/FrameworkUtils.h"
#include "host/kvfa/XmlOperator.h"
#include "host/kvlib/kvComboBox.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "host/kvlib/kvMsgBox.h"
#include "module/shell/kvPubUtils.h"
#include "platform/actions/Action.h"
#include "platform/base/SysUtils.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/CurrencyEdit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Label.h"
#include "platform/controls/Panel.h"
#include "platform/forms/Application.h"
#include "platform/rtl/StringList.h"

// Each entry routine builds a fresh dialog, sets it up, runs it modally and reads the outcome
// before the dialog is destroyed. Setup order matters: SetMode stores the mode that ApplyMode
// later switches on, and LoadRecord needs the record ID. A change of settlement method arrives
// through cbbJsfsChange and is routed by mode, to a new layout or to locked fields. The names
// bound here tie the form description to handlers and fields, so the two must stay in step.
KV_IMPLEMENT_CLASS(TFrmQAVIN_PLUS_Edit) {
  b.Method<&TFrmQAVIN_PLUS_Edit::FormCreate>("FormCreate");
  b.Method<&TFrmQAVIN_PLUS_Edit::BBtnOKClick>("BBtnOKClick");
  b.Method<&TFrmQAVIN_PLUS_Edit::FormShow>("FormShow");
  b.Method<&TFrmQAVIN_PLUS_Edit::cbbJsfsChange>("cbbJsfsChange");

  b.Field("VerifyPanel", &TFrmQAVIN_PLUS_Edit::VerifyPanel);
  b.Field("Label1", &TFrmQAVIN_PLUS_Edit::Label1);
  b.Field("Label2", &TFrmQAVIN_PLUS_Edit::Label2);
  b.Field("lblJsfs", &TFrmQAVIN_PLUS_Edit::lblJsfs);
  b.Field("lblStartDate", &TFrmQAVIN_PLUS_Edit::lblStartDate);
  b.Field("Label6", &TFrmQAVIN_PLUS_Edit::Label6);
  b.Field("lblEndDate", &TFrmQAVIN_PLUS_Edit::lblEndDate);
  b.Field("lblDay", &TFrmQAVIN_PLUS_Edit::lblDay);
  b.Field("lblRqms", &TFrmQAVIN_PLUS_Edit::lblRqms);
  b.Field("cbbFylb", &TFrmQAVIN_PLUS_Edit::cbbFylb);
  b.Field("cbbJsfs", &TFrmQAVIN_PLUS_Edit::cbbJsfs);
  b.Field("endDate", &TFrmQAVIN_PLUS_Edit::endDate);
  b.Field("cbbrqms", &TFrmQAVIN_PLUS_Edit::cbbrqms);
  b.Field("cbbDay", &TFrmQAVIN_PLUS_Edit::cbbDay);
  b.Field("cbbZtbh", &TFrmQAVIN_PLUS_Edit::cbbZtbh);
  b.Field("lblJSRQ", &TFrmQAVIN_PLUS_Edit::lblJSRQ);
  b.Field("ddJSRQ", &TFrmQAVIN_PLUS_Edit::ddJSRQ);
  b.Field("Bevel3", &TFrmQAVIN_PLUS_Edit::Bevel3);
  b.Field("beginDate", &TFrmQAVIN_PLUS_Edit::beginDate);
  b.Field("edtTxts", &TFrmQAVIN_PLUS_Edit::edtTxts);
}

namespace {

// A picker's display format that shows nothing (it keeps its date).
constexpr const char* kBlankFormat = "'";

using TEditor = std::unique_ptr<TFrmQAVIN_PLUS_Edit, TObjectDeleter>;

// Application is the owner, but the unique pointer destroys the dialog as soon as the entry
// routine returns, so no input carries over to the next call.
TEditor NewEditor() { return TEditor(New<TFrmQAVIN_PLUS_Edit>(Application())); }

// Opens a stored record in view or edit mode and answers whether it ended with OK.
bool ShowRecordDialog(const Variant& ARecordID, std::uint8_t AMode) {
  TEditor dialog = NewEditor();
  // Must come before LoadRecord, which returns at once while the ID is 0.
  dialog->SetRecordID(ARecordID.AsInteger());
  dialog->PrepareReadLayout();
  // Set before loading, because a method change during the load goes through ApplyMode, which
  // would still see the initial modeView and lock nothing.
  dialog->SetMode(AMode);
  dialog->LoadRecord();
  if (AMode == TFrmQAVIN_PLUS_Edit::modeView)
    dialog->SetFormReadOnly();
  else
    dialog->ApplyMode();  // the key fields are locked also when the load changed no method
  return dialog->ShowModal() == mrOk;
}

}  // namespace

bool ShowAddDialog(const std::string& AFundID, Variant& NewID) {
  TEditor dialog = NewEditor();
  dialog->cbbZtbh->SetValueText(AFundID);
  const TDateTime today = GetSettlementDate();
  for (TkvfDateTimePicker* picker : {dialog->ddJSRQ, dialog->beginDate, dialog->endDate}) picker->SetDateTime(today);
  dialog->SetMode(TFrmQAVIN_PLUS_Edit::modeNew);
  // The ID is still 0 here, so this returns without asking the server.
  dialog->LoadRecord();
  if (dialog->ShowModal() != mrOk) return false;
  // After OK, NewID is written even when the ID is not positive: with an ID of 0 the caller gets
  // NewID 0 and the answer False.
  NewID = Variant(static_cast<int>(dialog->RecordID()));
  return dialog->RecordID() > 0;
}

bool ShowEditDialog(const Variant& ARecordID) { return ShowRecordDialog(ARecordID, TFrmQAVIN_PLUS_Edit::modeEdit); }

bool ShowViewDialog(const Variant& ARecordID) { return ShowRecordDialog(ARecordID, TFrmQAVIN_PLUS_Edit::modeView); }

TFrmQAVIN_PLUS_Edit::TFrmQAVIN_PLUS_Edit(TComponent* AOwner) : TBaseDialogForm(AOwner) {}

void TFrmQAVIN_PLUS_Edit::FormCreate(TObject* Sender) {
  TBaseDialogForm::FormCreate(Sender);
  cbbFylb->Clear();
  cbbFylb->AddItemValue("管理费", "1");
  cbbFylb->AddItemValue("托管费", "2");
  cbbFylb->AddItemValue("投资顾问费", "3");
  cbbFylb->AddItemValue("其他费用", "99");
  // Periodic compares against these values: "1" and "2" select the period layout, while "3" and
  // "99" get the single date.
  cbbJsfs->Clear();
  cbbJsfs->AddItemValue("按季结算", "1");
  cbbJsfs->AddItemValue("按月结算", "2");
  cbbJsfs->AddItemValue("一次性结算", "3");
  cbbJsfs->AddItemValue("自定义", "99");
  cbbDay->Clear();
  // Stops at 30 because the value 31 is taken by the month-end entry below; a literal 31st has no
  // entry of its own.
  for (int day = 1; day <= 30; ++day) cbbDay->AddItemValue(IntToStr(day), IntToStr(day));
  cbbDay->AddItemValue("月末", "31");

  actPreview = New<TAction>(this);
  actPreview->SetName("actPreview");
  actPreview->SetCaption("预览");
  actPreview->SetHint("预览将生成的结算日期");
  actPreview->SetVisible(false);
  actPreview->SetOnExecute(TNotifyEvent::Bind<&TFrmQAVIN_PLUS_Edit::actPreviewExecute>(this));
  actPreview->SetOnUpdate(TNotifyEvent::Bind<&TFrmQAVIN_PLUS_Edit::actPreviewUpdate>(this));
  // The step from OK to Cancel is repeated to the left: with OK at 300 and Cancel at 390, the step
  // is 90 and this button lands at 210.
  btnPreview = New<TBitBtn>(this);
  btnPreview->SetName("btnPreview");
  btnPreview->SetParent(PanelFoot);
  // Left of OK, with OK's gap to Cancel; the buttons of the description stay where they are.
  btnPreview->SetBounds(BBtnOK->Left() - (BBtnCancel->Left() - BBtnOK->Left()), BBtnOK->Top(), BBtnOK->Width(),
                        BBtnOK->Height());
  btnPreview->SetAnchors(BBtnOK->Anchors());
  // The button takes its caption, hint and visibility from the action, so SetMode only has to
  // switch the action.
  btnPreview->SetAction(actPreview);
}

void TFrmQAVIN_PLUS_Edit::FormShow(TObject* Sender) {
  TBaseDialogForm::FormShow(Sender);
  Bevel2->Show();
}

void TFrmQAVIN_PLUS_Edit::SetMode(std::uint8_t AMode) {
  FMode = AMode;
  // Needs FormCreate to have run, since the action is created there.
  actPreview->SetVisible(AMode == modeNew);
  switch (AMode) {
    case modeView:
      LabelTitle->SetCaption("费用结算日－查看");
      LabelDesc->SetCaption("查看费用结算日");
      // No other branch shows OK again or restores the Cancel caption, so a dialog once put in
      // view mode cannot be turned into an editor by a second call.
      BBtnOK->Hide();
      BBtnCancel->SetCaption("关闭");
      cbbZtbh->SetEntryID(0);
      break;
    case modeNew:
      LabelTitle->SetCaption("费用结算日－新建");
      LabelDesc->SetCaption("维护费用结算日记录");
      cbbZtbh->SetEntryID(1);
      break;
    case modeEdit:
      LabelTitle->SetCaption("费用结算日－编辑");
      LabelDesc->SetCaption("维护费用结算日记录");
      cbbZtbh->SetEntryID(1);
      break;
    default:
      break;
  }
  SetCaption(LabelTitle->Caption());
}

// Matches the captions and blanked period of ApplyLayout's single-date case, whatever the record's
// method, but locks nothing; locking is left to the caller.
void TFrmQAVIN_PLUS_Edit::PrepareReadLayout() {
  beginDate->SetFormat(kBlankFormat);
  endDate->SetFormat(kBlankFormat);
  lblRqms->SetCaption("日期模式");
  lblDay->SetCaption("第 几 天");
  lblEndDate->SetCaption("结束日期");
  lblStartDate->SetCaption("开始日期");
  lblJSRQ->SetCaption("＊结算日期");
}

void TFrmQAVIN_PLUS_Edit::LoadRecord() {
  if (FRecordID == 0) return;
  TXMLOperator request("<Params/>");
  request.SetElement("", {"ItemID"}, {IntToStr(FRecordID)});
  Variant data;
  std::string message;
  // A negative result is a refusal; without a message the load ends silently and the controls keep
  // their contents.
  if (BussinessMethod("QAVIN_PLUS_VIEW", request.XML(), data, message) < 0) {
    if (!message.empty()) kvMsgBox(message, "获取交易记录", 0x30);
    return;
  }
  TRecordsetPtr record = XmlToRecordSet(VarToStr(data).c_str());
  if (record == nullptr || record->RecordCount() == 0) return;
  // The two lists pair by position, so a control and its field must be added or moved together;
  // ddJSRQ, fifth, receives D_JSRQ.
  FillControls(record.get(), {cbbZtbh, cbbFylb, edtTxts, cbbJsfs, ddJSRQ},
               {"L_ZTBH", "L_FYLB", "L_TXTS", "L_JSFS", "D_JSRQ"});
}

void TFrmQAVIN_PLUS_Edit::cbbJsfsChange(TObject*) { ApplyMode(); }

void TFrmQAVIN_PLUS_Edit::ApplyMode() {
  switch (FMode) {
    case modeNew: ApplyLayout(); break;
    // The settlement date and the reminder days are left out of this list. Locking again is
    // harmless, so the call after loading may repeat one made during it.
    case modeEdit: SetControlsReadOnly({cbbZtbh, cbbFylb, cbbJsfs, beginDate, endDate, cbbDay, cbbrqms}, true); break;
    default: break;
  }
}

void TFrmQAVIN_PLUS_Edit::ApplyLayout() {
  const bool periodic = Periodic();
  // Only the display changes: the picker keeps its date, so switching the method back shows the
  // same date again.
  ddJSRQ->SetFormat(periodic ? kBlankFormat : "");
  SetControlsReadOnly({ddJSRQ}, periodic);
  lblJSRQ->SetCaption(periodic ? "结算日期" : "＊结算日期");
  beginDate->SetFormat(periodic ? "" : kBlankFormat);
  endDate->SetFormat(periodic ? "" : kBlankFormat);
  // The opposite flag to the settlement date's, so exactly one of the two groups is editable. Days
  // and date mode already chosen are not cleared.
  SetControlsReadOnly({beginDate, endDate, cbbDay, cbbrqms}, !periodic);
  lblStartDate->SetCaption(periodic ? "＊开始日期" : "开始日期");
  lblEndDate->SetCaption(periodic ? "＊结束日期" : "结束日期");
  lblDay->SetCaption(periodic ? "＊第 几 天" : "第 几 天");
  lblRqms->SetCaption(periodic ? "＊日期模式" : "日期模式");
}

bool TFrmQAVIN_PLUS_Edit::Periodic() const {
  const std::string method = cbbJsfs->Value();
  // Everything else, including no method chosen, counts as single date.
  return method == "1" || method == "2";
}
