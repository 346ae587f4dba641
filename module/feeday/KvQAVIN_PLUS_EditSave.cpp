// What happens behind the editor's OK and preview buttons (see KvQAVIN_PLUS_Edit.h): the
// required fields, the settlement rules with their server checks, and the
// add and edit requests. The add and check requests are fixed templates
// whose blanks the server's callers rely on; the values filled in have the
// XML special characters escaped, so no value can add or change an attribute.
#include <string_view>
#include <vector>

#include "host/kvfa/ComboBook.h"
#include "host/kvfa/Dllinterface.h"
#include "host/kvfa/FrameworkUtils.h"
#include "host/kvfa/XmlOperator.h"
#include "host/kvlib/kvComboBox.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "host/kvlib/kvMsgBox.h"
#include "host/kvlib/kvUtils.h"
#include "module/feeday/KvQAVIN_PLUS_Edit.h"
#include "module/feeday/KvQAVIN_PLUS_Preview.h"
#include "platform/actions/Action.h"
#include "platform/base/SysUtils.h"
#include "platform/controls/CurrencyEdit.h"
#include "platform/data/Recordset.h"

namespace {

constexpr int kWarning = 0x30;
constexpr const char* kHint = "提示";

constexpr const char* kAddPeriodic =
    "<Param ItemID=\"%s\" FundID=\"%s\" Fylb=\"%s\" Jsfs=\"%s\" Txts=\"%s\"   sDate=\"%s\" eDate=\"%s\" "
    "sDay=\"%s\" rqms=\"%s\" stmpDay=\"%s\" />";
constexpr const char* kAddSingle =
    "<Param ItemID=\"%s\" FundID=\"%s\" Fylb=\"%s\" Jsfs=\"%s\" Txts=\"%s\" sDate=\"%s\" eDate=\"%s\" "
    "sDay=\"%s\"  rqms=\"%s\" stmpDay=\"%s\" />";
constexpr const char* kCheckData = "<Param FundID=\"%s\" sFylb=\"%s\" sJsfs=\"%s\" sDate=\"%s\" eDate=\"%s\"/>";
constexpr const char* kCheckBusinessData = "<Param FundID=\"%s\" sFylb=\"%s\" sDate=\"%s\" eDate=\"%s\"/>";
constexpr const char* kValidDay = "<Param sDate=\"%s\" />";

// The value as it may stand inside a double-quoted attribute.
std::string AttrText(std::string_view Value) {
  std::string out;
  out.reserve(Value.size());
  for (char c : Value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c; break;
    }
  }
  return out;
}

// The template with each "%s" replaced, in order, by the next value, escaped.
std::string FillTemplate(std::string_view Template, std::initializer_list<std::string> Values) {
  std::vector<Variant> args;
  for (const std::string& v : Values) args.emplace_back(AttrText(v));
  return Format(Template, args);
}

// A business call whose reply is a recordset: the first row, or null when
// the call was refused (its message shown under ATitle) or answered no row.
TRecordsetPtr QueryFirstRow(const char* AMethod, const std::string& ARequest, const std::string& ATitle) {
  Variant data;
  std::string message;
  if (BussinessMethod(AMethod, ARequest, data, message) < 0) {
    if (!message.empty()) kvMsgBox(message, ATitle, kWarning);
    return nullptr;
  }
  TRecordsetPtr rows = XmlToRecordSet(VarToStr(data).c_str());
  if (rows == nullptr || rows->RecordCount() == 0) return nullptr;
  rows->MoveFirst();
  return rows;
}

void FocusIfPossible(TWinControl* AControl) {
  if (AControl->CanFocus()) AControl->SetFocus();
}

}  // namespace

// --- OK -------------------------------------------------------------------------------------

void TFrmQAVIN_PLUS_Edit::BBtnOKClick(TObject*) {
  if (!CheckRequired({cbbZtbh, cbbFylb, edtTxts, cbbJsfs, ddJSRQ})) return;
  if (!CheckRules()) return;
  if (SaveRecord() >= 0) SetModalResult(mrOk);
}

bool TFrmQAVIN_PLUS_Edit::CheckRules() {
  const std::string method = cbbJsfs->Value();
  const std::string dateMode = cbbrqms->Value();
  if (edtTxts->Value() > 9999) {
    kvMsgBox("提前提醒天数精度超过最大值", kHint, kWarning);
    FocusIfPossible(edtTxts);
    return false;
  }
  if (FMode == modeEdit) return true;
  // Natural days and single dates are compared with the stored records
  // first; the moved date modes with the business data after the checks below.
  if ((Periodic() && dateMode == "0") || method == "3" || method == "99") {
    if (CheckOverlap()) {
      ShowExistsMessage();
      return false;
    }
  }
  if (!Periodic()) return true;
  if (Trunc(beginDate->GetDate()) > Trunc(endDate->GetDate())) {
    kvMsgBox("开始日期不能大于结束日期", kHint, kWarning);
    FocusIfPossible(beginDate);
    return false;
  }
  if (cbbDay->ValueText().empty()) {
    kvMsgBox("请设置第几天!", kHint, kWarning);
    FocusIfPossible(cbbDay);
    return false;
  }
  if (dateMode.empty()) {
    kvMsgBox("请设置日期模式!", kHint, kWarning);
    FocusIfPossible(cbbrqms);
    return false;
  }
  if (dateMode == "0") return true;
  if (CheckBusinessData(cbbZtbh->ValueText(), cbbFylb->Value(), beginDate->ValueText(), endDate->ValueText())) {
    ShowExistsMessage();
    return false;
  }
  return true;
}

void TFrmQAVIN_PLUS_Edit::ShowExistsMessage() {
  kvMsgBox("该账套在该日期或日期期间已经存在费用类别为" + Trim(cbbFylb->Text()) + "的记录!", kHint, kWarning);
}

bool TFrmQAVIN_PLUS_Edit::CheckOverlap() {
  const bool periodic = Periodic();
  const std::string from = kvDateToStr(periodic ? beginDate->GetDate() : ddJSRQ->GetDate());
  const std::string to = kvDateToStr(periodic ? endDate->GetDate() : ddJSRQ->GetDate());
  const std::string request =
      FillTemplate(kCheckData, {cbbZtbh->ValueText(), Trim(cbbFylb->Value()), cbbJsfs->Value(), from, to});
  TRecordsetPtr row = QueryFirstRow("QAVIN_PLUS_Check_Qavinsz_Data", request, Caption());
  return row != nullptr && VarToStr(row->Value("rCount")) != "0";
}

bool TFrmQAVIN_PLUS_Edit::CheckBusinessData(const std::string& AFundID, const std::string& AFylb,
                                            const std::string& ABeginDate, const std::string& AEndDate) {
  const std::string request = FillTemplate(kCheckBusinessData, {AFundID, AFylb, ABeginDate, AEndDate});
  TRecordsetPtr row = QueryFirstRow("QAVIN_PLUS_Check_Qavinsz_BusinessData", request, Caption());
  return row != nullptr && row->Value("iCount").AsInteger() != 0;
}

void TFrmQAVIN_PLUS_Edit::GetNextValidDay(const std::string& ADate, std::string& AValidDate) {
  ValidDay("QAVIN_PLUS_GetNextValidDay", ADate, AValidDate);
}

void TFrmQAVIN_PLUS_Edit::GetPrevValidDay(const std::string& ADate, std::string& AValidDate) {
  ValidDay("QAVIN_PLUS_GetPrevValidDay", ADate, AValidDate);
}

void TFrmQAVIN_PLUS_Edit::ValidDay(const char* AMethod, const std::string& ADate, std::string& AValidDate) {
  AValidDate.clear();
  if (TRecordsetPtr row = QueryFirstRow(AMethod, FillTemplate(kValidDay, {ADate}), Caption()))
    AValidDate = VarToStr(row->Value("l_date"));
}

// --- saving ---------------------------------------------------------------------------------

int TFrmQAVIN_PLUS_Edit::SaveRecord() {
  std::string message;
  switch (FMode) {
    case modeNew: {
      const int result = AddRecords(message);
      if (result >= 0)
        FRecordID = result;
      else if (!message.empty())
        kvMsgBox(message, "新建数据", kWarning);
      return result;
    }
    case modeEdit: {
      std::string request;
      BuildEditRequest(request);
      Variant data;
      const int result = BussinessMethod("QAVIN_PLUS_EDIT", request, data, message);
      if (result < 0 && !message.empty()) kvMsgBox(message, "修改数据", kWarning);
      return result;
    }
    default:
      return -1;
  }
}

int TFrmQAVIN_PLUS_Edit::AddRecords(std::string& AMessage) {
  const std::string recordID = IntToStr(FRecordID);
  const std::string fundID = cbbZtbh->ValueText();
  const std::string fylb = cbbFylb->Value();
  const std::string method = cbbJsfs->Value();
  const std::string reminder = ReminderText();
  const std::string dateMode = DateModeText();
  Variant data;
  int result = -1;

  if (!Periodic()) {
    const std::string date = ddJSRQ->ValueText();
    const std::string days = cbbDay->ValueText();
    AMessage.clear();
    const std::string request = FillTemplate(
        kAddSingle, {recordID, fundID, fylb, method, reminder, date, date, days.empty() ? "0" : days, dateMode, ""});
    return BussinessMethod("QAVIN_PLUS_ADD", request, data, AMessage);
  }

  std::string from, to;
  PeriodTexts(from, to);
  const std::vector<std::string> days = StrToArray(cbbDay->ValueText(), ",");
  for (const std::string& day : days) {
    const std::string twoDigits = day.size() == 1 ? "0" + day : day;
    AMessage.clear();
    const std::string request = FillTemplate(
        kAddPeriodic, {recordID, fundID, fylb, method, reminder, from, to, day, dateMode, twoDigits});
    result = BussinessMethod("QAVIN_PLUS_ADD", request, data, AMessage);
    // A refused day ends the run, also without a message: the days after it
    // are not sent and the dialog must not report the run as saved.
    if (!AMessage.empty() || result < 0) return result;
  }
  bool anyOccurs = false;
  for (const std::string& day : days) anyOccurs = anyOccurs || DayOccursInPeriod(day, beginDate->GetDate(), endDate->GetDate());
  if (!anyOccurs) {
    AMessage = "第几天所选日期,不存在开始日期与结束日期之间!";
    return -1;
  }
  return result;
}

void TFrmQAVIN_PLUS_Edit::PeriodTexts(std::string& AFrom, std::string& ATo) {
  const std::string dateMode = DateModeText();
  AFrom = beginDate->ValueText();
  ATo = endDate->ValueText();
  if (dateMode == "2") {
    GetNextValidDay(beginDate->ValueText(), AFrom);
    GetNextValidDay(endDate->ValueText(), ATo);
  } else if (dateMode == "3") {
    GetPrevValidDay(beginDate->ValueText(), AFrom);
    GetPrevValidDay(endDate->ValueText(), ATo);
  }
}

// --- the preview ----------------------------------------------------------------------------

bool TFrmQAVIN_PLUS_Edit::CanPreview() const {
  return FMode == modeNew && Periodic() && !cbbDay->ValueText().empty() && !cbbrqms->Value().empty();
}

void TFrmQAVIN_PLUS_Edit::actPreviewUpdate(TObject*) { actPreview->SetEnabled(CanPreview()); }

void TFrmQAVIN_PLUS_Edit::actPreviewExecute(TObject*) { PreviewDates(); }

void TFrmQAVIN_PLUS_Edit::PreviewDates() {
  // Stored dates are those of the account set and fee category, so both are asked for first.
  if (!CanPreview() || !CheckRequired({cbbZtbh, cbbFylb})) return;
  std::string from, to;
  PeriodTexts(from, to);
  const std::vector<std::string> days = StrToArray(cbbDay->ValueText(), ",");
  std::string twoDigits;
  for (const std::string& day : days) twoDigits += (twoDigits.empty() ? "" : ",") + (day.size() == 1 ? "0" + day : day);
  // The periodic add's own request, with every checked day at once; the
  // reminder days, which move no date, may still be empty ("0" then).
  const std::string reminder = ReminderText();
  const std::string request =
      FillTemplate(kAddPeriodic, {IntToStr(FRecordID), cbbZtbh->ValueText(), cbbFylb->Value(), cbbJsfs->Value(),
                                  reminder.empty() ? "0" : reminder, from, to, cbbDay->ValueText(), DateModeText(),
                                  twoDigits});
  Variant data;
  std::string message;
  if (BussinessMethod("QAVIN_PLUS_Preview", request, data, message) < 0) {
    if (!message.empty()) kvMsgBox(message, "预览结算日期", kWarning);
    return;
  }
  if (TRecordsetPtr dates = XmlToRecordSet(VarToStr(data).c_str())) ShowPreviewDialog(*dates);
}

bool TFrmQAVIN_PLUS_Edit::BuildEditRequest(std::string& ARequest) {
  if (ARequest.empty()) ARequest = "<param/>";
  TXMLOperator request(ARequest);
  request.SetElement("", {"ItemID", "FundID", "Txts", "sDate", "L_FYLB"},
                     {Variant(static_cast<int>(FRecordID)), cbbZtbh->ValueText(), ReminderText(), ddJSRQ->Value(),
                      cbbFylb->Value()});
  ARequest = request.XML();
  return true;
}

bool TFrmQAVIN_PLUS_Edit::DayOccursInPeriod(const std::string& ADay, TDateTime AStart, TDateTime AEnd) {
  const int day = StrToIntDef(ADay, 0);
  const auto first = Trunc(AStart), last = Trunc(AEnd);
  if (day < 1 || day > 31 || first > last) return false;
  int year, month, d;
  DecodeDate(static_cast<TDateTime>(first), year, month, d);
  // Month by month from the start's month; the first month whose date lies
  // in the period answers, and a month past the end stops the search.
  for (;;) {
    const int length = DaysInAMonth(year, month);
    const int wanted = day == 31 ? length : day;
    if (wanted <= length) {
      const auto date = Trunc(EncodeDate(year, month, wanted));
      if (date > last) return false;
      if (date >= first) return true;
    } else if (Trunc(EncodeDate(year, month, length)) >= last) {
      return false;
    }
    if (++month > 12) {
      month = 1;
      if (++year > 9999) return false;
    }
  }
}

std::string TFrmQAVIN_PLUS_Edit::DateModeText() const {
  const std::string mode = cbbrqms->Value();
  return mode.empty() ? "0" : mode;
}

std::string TFrmQAVIN_PLUS_Edit::ReminderText() const { return Trim(edtTxts->Text()); }
