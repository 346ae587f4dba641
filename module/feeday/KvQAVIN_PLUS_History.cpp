// The change history of a record (see KvQAVIN_PLUS_History.h).
#include "module/feeday/KvQAVIN_PLUS_History.h"

#include <memory>

#include "host/kvfa/Dllinterface.h"
#include "host/kvfa/FrameworkUtils.h"
#include "host/kvfa/XmlOperator.h"
#include "host/kvlib/kvMsgBox.h"
#include "platform/base/DateTime.h"
#include "platform/base/SysUtils.h"
#include "platform/controls/Label.h"
#include "platform/forms/Application.h"

// Fetches the changes of one record and turns each reply row, which carries old and new values
// side by side, into a row of display text. ShowHistoryDialog sends the request, creates the
// dialog, has ShowEntries fill it and runs it modally. ShowEntries builds its own recordset and
// hands it to the inherited ShowRows. Rows keep the order of the reply, since nothing here sorts
// them.
KV_IMPLEMENT_CLASS(TFrmQAVIN_PLUS_History) {}

namespace {

constexpr int kWarning = 0x30;
const char* const kFeeCategories[][2] = {{"1", "管理费"}, {"2", "托管费"}, {"3", "投资顾问费"}, {"99", "其他费用"}};
// The state code is the index, 0 for 未复核 up to 5 for 作废, so the order must stay and a new entry
// also needs a wider bound in StateText.
const char* const kStates[] = {"未复核", "复核", "新增", "修改", "删除", "作废"};

// Null becomes an empty text, which Change reads as no value on that side.
std::string DateText(const Variant& V) { return V.IsNull() ? std::string() : FormatDateTime("yyyy-mm-dd", V.AsDateTime()); }
std::string NumberText(const Variant& V) { return V.IsNull() ? std::string() : VarToStr(V); }
std::string StateText(const Variant& V) {
  // Null becomes -1, fails the range test and ends as an empty text; an unknown code such as 7 is
  // shown as "7".
  const int code = V.IsNull() ? -1 : V.AsInteger();
  return code >= 0 && code <= 5 ? kStates[code] : NumberText(V);
}

// "before → after" where the value changed, else the one there is.
std::string Change(const std::string& ABefore, const std::string& AAfter) {
  // "3" and "3" give "3", an empty text and "5" give "5", and "3" and "5" reach the last line as
  // "3 → 5".
  if (ABefore.empty() || ABefore == AAfter) return AAfter.empty() ? ABefore : AAfter;
  if (AAfter.empty()) return ABefore;
  return ABefore + " → " + AAfter;
}

std::string FeeCategoryCaption(const std::string& ACode) {
  for (const auto& c : kFeeCategories)
    if (ACode == c[0]) return c[1];
  return ACode;
}

}  // namespace

void ShowHistoryDialog(const Variant& ARecordID) {
  const int id = ARecordID.AsInteger();
  TXMLOperator request("<Params/>");
  request.SetElement("", {"ItemID"}, {IntToStr(id)});
  Variant data;
  std::string message;
  if (BussinessMethod("QAVIN_PLUS_History", request.XML(), data, message) < 0) {
    if (!message.empty()) kvMsgBox(message, "修改记录", kWarning);
    return;
  }
  TRecordsetPtr entries = XmlToRecordSet(VarToStr(data).c_str());
  if (entries == nullptr) return;
  std::unique_ptr<TFrmQAVIN_PLUS_History, TObjectDeleter> dialog(New<TFrmQAVIN_PLUS_History>(Application()));
  dialog->ShowEntries(id, *entries);
  dialog->ShowModal();
}

TFrmQAVIN_PLUS_History::TFrmQAVIN_PLUS_History(TComponent* AOwner) : TFrmQAVIN_PLUS_ReadList(AOwner) {}

void TFrmQAVIN_PLUS_History::ShowEntries(int ARecordID, TRecordset& AReply) {
  // The changed columns are text because one cell may hold two values: two dates with the arrow
  // take 10 + 3 + 10 = 23 of the 30 characters.
  TRecordsetPtr rows = TRecordset::Create({{"VC_TIME", adVarWChar, 20},
                                           {"VC_USERNAME", adVarWChar, 100},
                                           {"VC_ACTION", adVarWChar, 10},
                                           {"VC_JSRQ", adVarWChar, 30},
                                           {"VC_TXTS", adVarWChar, 30},
                                           {"VC_STATE", adVarWChar, 30}});
  std::string subject;
  for (AReply.MoveFirst(); !AReply.Eof(); AReply.MoveNext()) {
    // The first row alone names the subject; the space between its parts keeps the text non-empty
    // afterwards.
    if (subject.empty())
      subject = VarToStr(AReply.Value("L_ZTBH")) + " " + FeeCategoryCaption(VarToStr(AReply.Value("L_FYLB")));
    rows->AddRow({FormatDateTime("yyyy-mm-dd hh:nn:ss", AReply.Value("D_TIME").AsDateTime()),
                  AReply.Value("VC_USERNAME"), AReply.Value("VC_ACTION"),
                  Change(DateText(AReply.Value("D_JSRQ_OLD")), DateText(AReply.Value("D_JSRQ_NEW"))),
                  Change(NumberText(AReply.Value("L_TXTS_OLD")), NumberText(AReply.Value("L_TXTS_NEW"))),
                  Change(StateText(AReply.Value("state_OLD")), StateText(AReply.Value("state_NEW")))});
  }
  // Counted before the move below gives the recordset away.
  const int count = rows->RecordCount();
  ShowRows(std::move(rows));
  LabelDesc->SetCaption("费用结算日记录" + IntToStr(ARecordID) + (subject.empty() ? "" : "（" + subject + "）") + "的修改记录，共" +
                        IntToStr(count) + "条，最新的在前");
}
