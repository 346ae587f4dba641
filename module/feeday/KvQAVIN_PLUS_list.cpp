// The fee settlement day list (see KvQAVIN_PLUS_list.h): its columns, the
// load, the editor commands, deletion, the export, and beside them the
// record's history and the calendar file.
#include "module/feeday/KvQAVIN_PLUS_list.h"

#include <fstream>
#include <memory>

#include "host/kvfa/Dllinterface.h"
#include "host/kvfa/FrameworkUtils.h"
#include "host/kvfa/GridReport.h"
#include "host/kvfa/RepActions.h"
#include "host/kvfa/XmlOperator.h"
#include "host/kvlib/kvMsgBox.h"
#include "host/kvlib/kvUtils.h"
#include "module/feeday/KvQAVIN_PLUS_Edit.h"
#include "module/feeday/KvQAVIN_PLUS_History.h"
#include "module/shell/kvPubUtils.h"
#include "platform/actions/Action.h"
#include "platform/actions/Menus.h"
#include "platform/base/DateTime.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ADODataSet.h"
#include "platform/data/Fields.h"
#include "platform/grid/Columns.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/StringList.h"

// Sets up the settlement day grid and connects the frame's commands to server calls. Create
// configures the columns, binds the base frame's refresh, open, add, edit and delete events to the
// methods here and adds two popup commands. Loading, adding and both exports first obtain their
// parameters from GetParams and stop quietly without them. ADODataSet1 is the shared state:
// loading fills it, the history command reads its current record, and the popup commands are
// enabled by whether it has rows.
KV_IMPLEMENT_CLASS(TFramQAVIN_PLUS_List) {
  b.Method<&TFramQAVIN_PLUS_List::actExcelExecute>("actExcelExecute");

  b.Field("ADODataSet1", &TFramQAVIN_PLUS_List::ADODataSet1);
  b.Field("actExcel", &TFramQAVIN_PLUS_List::actExcel);
  b.Field("actPrint", &TFramQAVIN_PLUS_List::actPrint);
  b.Field("actCopy", &TFramQAVIN_PLUS_List::actCopy);
  b.Field("actCopyTo", &TFramQAVIN_PLUS_List::actCopyTo);
  b.Field("actImport", &TFramQAVIN_PLUS_List::actImport);
  b.Field("actFZCF", &TFramQAVIN_PLUS_List::actFZCF);
}

namespace {

constexpr int kErrorIcon = 16;      // MB_ICONERROR
constexpr int kWarningIcon = 48;    // MB_ICONWARNING
// 1 + 32 + 256; the second button, Cancel, is the default, so a stray Enter deletes nothing.
constexpr int kAskDelete = 289;     // MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2
constexpr int kOK = 1;              // IDOK
constexpr const char* kTitle = "费用结算日";
constexpr const char* kCalendarTitle = "导出日历";

// A column of a coded field: its codes and their captions, in step.
void SetCodes(TColumnEh* Column, const char* Codes, const char* Captions) {
  // Codes and captions pair up by position, so both texts need the same number of entries in the
  // same order: "99" is fourth, and so is its caption.
  Column->KeyList()->SetCommaText(Codes);
  Column->PickList()->SetCommaText(Captions);
}

// A date attribute of the parameter element as the export's file name writes it.
std::string FileDate(const std::string& AText) { return FormatDateTime("yyyy-mm-dd", kvStrToDateTime(AText, 0)); }

}  // namespace

TFramQAVIN_PLUS_List::TFramQAVIN_PLUS_List(TComponent* AOwner) : TBaseListFrame(AOwner) {}

void TFramQAVIN_PLUS_List::Create() {
  inherited::Create();
  ADODataSet1->SetEnableBCD(false);

  TColumnEh* books = FindColumn("L_ZTBH", true);
  ApplyColumnConfig(books, "width=200;title=账套;align=left");
  FillDictionary("用户账套", books->KeyList(), books->PickList(), true);
  // Code and caption both go in at index 0, which keeps the two filled lists in step.
  books->KeyList()->Insert(0, "0");
  books->PickList()->Insert(0, "公用账套");
  TColumnEh* fees = FindColumn("L_FYLB", true);
  ApplyColumnConfig(fees, "width=80;title=费用类别;align=left");
  SetCodes(fees, "1,2,3,99", "管理费,托管费,投资顾问费,其他费用");
  TColumnEh* methods = FindColumn("L_JSFS", true);
  ApplyColumnConfig(methods, "width=80;title=结算方式;align=left");
  SetCodes(methods, "1,2,3,99", "按季结算,按月结算,一次性结算,自定义");
  ApplyColumnConfig(FindColumn("D_JSRQ", true), "width=80;title=结算日期;align=center");
  ApplyColumnConfig(FindColumn("L_TXTS", true), "width=100;title=提前提醒天数;align=center");

  // The same field supplies the record ID that ShowRecordHistory passes on.
  SetLookField("L_ID");
  SetOnRefresh(TRefreshEvent::Bind<&TFramQAVIN_PLUS_List::LoadRecords>(this));
  SetOnOpenNode(TEditNodeEvent::Bind<&TFramQAVIN_PLUS_List::OpenRecord>(this));
  SetOnAddNode(TAddNodeEvent::Bind<&TFramQAVIN_PLUS_List::AddRecord>(this));
  SetOnEditNode(TEditNodeEvent::Bind<&TFramQAVIN_PLUS_List::EditRecord>(this));
  SetOnDelNode(TEditNodeEvent::Bind<&TFramQAVIN_PLUS_List::DeleteRecords>(this));
  SetSortEnabled(true);
  SetMultiSelect(true);

  // These two actions are created in code with the frame as owner, so the frame frees them.
  actHistory = New<TAction>(this);
  actHistory->SetName("actHistory");
  actHistory->SetCaption("修改记录");
  actHistory->SetOnExecute(TNotifyEvent::Bind<&TFramQAVIN_PLUS_List::actHistoryExecute>(this));
  actCalendar = New<TAction>(this);
  actCalendar->SetName("actCalendar");
  actCalendar->SetCaption("导出日历");
  actCalendar->SetOnExecute(TNotifyEvent::Bind<&TFramQAVIN_PLUS_List::actCalendarExecute>(this));
  for (TAction* action : {actHistory, actCalendar}) {
    action->SetActionList(ActionList1);
    // One update handler serves both actions, as both need at least one record in the list.
    action->SetOnUpdate(TNotifyEvent::Bind<&TFramQAVIN_PLUS_List::RecordsShownUpdate>(this));
  }
  AddMenuItem("Nac_SepRecord", nullptr);
  AddMenuItem("NacHistory", actHistory);
  AddMenuItem("NacCalendar", actCalendar);
}

// A null action makes a separator; otherwise the item takes its caption, enabled state and click
// from the action.
void TFramQAVIN_PLUS_List::AddMenuItem(const char* AName, TAction* AAction) {
  auto* item = New<TMenuItem>(this);
  item->SetName(AName);
  if (AAction != nullptr)
    item->SetAction(AAction);
  else
    item->SetCaption("-");
  PopupMenu1->Items()->Add(item);
}

void TFramQAVIN_PLUS_List::RecordsShownUpdate(TObject* Sender) {
  // The cast is unchecked, so this handler may only be bound to a TAction.
  static_cast<TAction*>(Sender)->SetEnabled(ADODataSet1->Active() && !ADODataSet1->IsEmpty());
}

void TFramQAVIN_PLUS_List::actHistoryExecute(TObject*) { ShowRecordHistory(); }

void TFramQAVIN_PLUS_List::actCalendarExecute(TObject*) { ExportCalendar(); }

void TFramQAVIN_PLUS_List::ShowRecordHistory() {
  // Repeated here because a direct call does not pass through the action's enabled state.
  if (!ADODataSet1->Active() || ADODataSet1->IsEmpty()) return;
  ShowHistoryDialog(ADODataSet1->FieldByName("L_ID")->Value());
}

// Returns the full path of the written file, or an empty text when there are no parameters, the
// server refuses, the reply is unusable, the user cancels or writing fails.
std::string TFramQAVIN_PLUS_List::ExportCalendar() {
  std::string params;
  if (!GetParams(params)) return {};
  Variant data;
  std::string message;
  if (BussinessMethod("QAVIN_PLUS_ICS", params, data, message) < 0) {
    if (!message.empty()) kvMsgBox(message, kCalendarTitle, kWarningIcon);
    return {};
  }
  TRecordsetPtr reply = XmlToRecordSet(VarToStr(data).c_str());
  // The whole calendar comes as one text in a single row, so any other row count ends the export.
  if (reply == nullptr || reply->RecordCount() != 1) return {};
  reply->MoveFirst();
  std::string name = CleanReportFileName(ExportFileName(params)) + ".ics";
  std::string folder;
  if (!AskSaveLocation(name, folder)) return {};
  // A name the user typed is cleaned as the export's is, and keeps the calendar's extension.
  if (name.size() >= 4 && SameText(name.substr(name.size() - 4), ".ics")) name.resize(name.size() - 4);
  // A typed "june.ICS" loses its last four characters and becomes "june.ics"; a plain "june" just
  // gains the extension, so it is never doubled.
  name = CleanReportFileName(name) + ".ics";
  const std::string path = IncludeTrailingPathDelimiter(folder) + name;
  // Binary mode keeps the line ends exactly as the server sent them; an existing file of that name
  // is replaced.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << VarToStr(reply->Value("VC_ICS"));
  // Closed before the test because buffered text may fail to reach the disk only now; a failed
  // open shows up in the same test.
  out.close();
  if (!out) {
    kvMsgBox("无法写入文件" + path, kCalendarTitle, kErrorIcon);
    return {};
  }
  return path;
}

bool TFramQAVIN_PLUS_List::GetParams(std::string& AParams) {
  AParams.clear();
  // An unassigned callback counts as a refusal, so callers need no check of their own.
  return FOnGetParams && FOnGetParams(AParams);
}

void TFramQAVIN_PLUS_List::LoadRecords(TDataSet*& ADataSet) {
  std::string params;
  if (!GetParams(params)) return;
  Variant data;
  std::string message;
  if (BussinessMethod("QAVIN_PLUS_LIST", params, data, message) < 0)
    kvMsgBox(message, "获取费用结算日数据错误", kErrorIcon);
  else if (TRecordsetPtr records = XmlToRecordSet(VarToStr(data).c_str()))
    ADODataSet1->SetRecordset(std::move(records));
  // After a refused load the dataset is still handed back, with whatever rows it held before.
  // Without parameters the method returns earlier and leaves ADataSet as it was.
  ADataSet = ADODataSet1;
}

bool TFramQAVIN_PLUS_List::OpenRecord(const Variant& NodeID) { return ShowViewDialog(NodeID); }

bool TFramQAVIN_PLUS_List::EditRecord(const Variant& NodeID) { return ShowEditDialog(NodeID); }

bool TFramQAVIN_PLUS_List::AddRecord(Variant& NodeID) {
  std::string params;
  if (!GetParams(params)) return false;
  std::string fundID = VarToStr(TXMLOperator(params).GetElementAttr("", "FundID"));
  // The parameters may list several account sets, and the first is preset: "12,15" gives "12".
  // Without a comma, find returns npos and substr keeps the whole text.
  fundID = fundID.substr(0, fundID.find(','));
  return ShowAddDialog(fundID, NodeID);
}

bool TFramQAVIN_PLUS_List::DeleteRecords(const Variant&) {
  if (!MultiSelectAction()) return false;
  Variant selects = Variant::Null();
  // The event fills selects with the count in element 0 and the record IDs after it, such as 3,
  // 101, 102, 103. The node passed to this method is ignored, and null means there is nothing to
  // delete.
  MultiSelectAction()(this, selects, "delete");
  if (selects.IsNull()) return false;
  const int count = selects[0].AsInteger();
  const bool batch = MultiSelect() && count != 1;
  const int answer = batch ? kvMsgBox("当前选择的记录有" + IntToStr(count) + "条可删除，请确认是否批量删除？", "批量删除", kAskDelete)
                           : kvMsgBox("请确认是否删除当前所选的记录？", "确认删除", kAskDelete);
  if (answer != kOK) return false;

  TXMLOperator request("<Params/>");
  bool deleted = false;
  for (int i = 1; i <= count; ++i) {
    request.SetElement("", {"ItemID"}, {IntToStr(selects[i].AsInteger())});
    Variant data;
    std::string message;
    // Each record is its own request, and the first refusal ends the run. If 102 of 101, 102 and
    // 103 is refused, 101 stays deleted, 103 is not sent, and the result is still true because the
    // list has changed.
    if (BussinessMethod("QAVIN_PLUS_Del", request.XML(), data, message) < 0) {
      if (!message.empty()) kvMsgBox(message, "删除数据", kWarningIcon);
      break;
    }
    deleted = true;
  }
  return deleted;
}

// Builds the suggested name for both the Excel and the calendar export, asking the server for the
// account set's name on the way.
std::string TFramQAVIN_PLUS_List::ExportFileName(const std::string& AParams) {
  std::string fundID, beginDate, endDate;
  try {
    const TXMLOperator params(AParams);
    fundID = VarToStr(params.GetElementAttr("", "FundID"));
    beginDate = VarToStr(params.GetElementAttr("", "BeginDate"));
    endDate = VarToStr(params.GetElementAttr("", "EndDate"));
  } catch (const EXmlError&) {
    // A text that is no element names no account set or period.
  }

  std::string name;
  TXMLOperator request("<param/>");
  request.SetElement("", {"ZTBH"}, {fundID});
  Variant data;
  std::string message;
  // A failed lookup shows its message but does not stop the export; the name merely falls back to
  // the short form.
  if (BussinessMethod("GetZTMC_List_Trade", request.XML(), data, message) < 0) {
    kvMsgBox(message, "获取指定账套的账套名称", kErrorIcon);
  } else if (TRecordsetPtr names = XmlToRecordSet(VarToStr(data).c_str()); names && names->RecordCount() > 0) {
    names->MoveFirst();
    name = VarToStr(names->Value("vc_name"));
  }

  const std::string period = FileDate(beginDate) + "_" + FileDate(endDate);
  // Account set 12 named A for the first half of 2025 gives "费用结算日_12_A_[2025-01-01_2025-06-30]";
  // without a name it is "费用结算日[2025-01-01_2025-06-30]".
  if (name.empty()) return std::string(kTitle) + "[" + period + "]";
  return std::string(kTitle) + "_" + fundID + "_" + name + "_[" + period + "]";
}

void TFramQAVIN_PLUS_List::actExcelExecute(TObject*) {
  std::string params;
  if (!GetParams(params)) return;
  // The exporter is needed for this one run, so the pointer frees it on return instead of leaving
  // it to its owner, the frame.
  std::unique_ptr<TRepExportExcel, TObjectDeleter> exporter(New<TRepExportExcel>(this));
  exporter->SetSourceControl(DBGridEh1);
  exporter->SetFileName(ExportFileName(params));
  exporter->SetTitle(kTitle);
  exporter->SetShowTitle(true);
  exporter->SetAskFolder(true);
  exporter->Execute();
}
