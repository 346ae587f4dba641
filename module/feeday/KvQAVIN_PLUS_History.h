// TFrmQAVIN_PLUS_History: the changes of one fee settlement day record, as
// the server keeps them ("QAVIN_PLUS_History"), newest first: when, by whom,
// what was done (新增, 修改, 删除, 复核) and the settlement date, reminder days
// and state it had before and after ("2025-06-30 → 2025-07-01" where a value
// changed). Read-only; the record list opens it from its popup menu.
#pragma once
#include "module/feeday/KvQAVIN_PLUS_ReadList.h"

// Asks the server for the changes of the record ARecordID and shows them in a
// modal list; a refusal shows the server's message (title "修改记录") and no list.
void ShowHistoryDialog(const Variant& ARecordID);

class TFrmQAVIN_PLUS_History : public TFrmQAVIN_PLUS_ReadList {
  KV_CLASS(TFrmQAVIN_PLUS_History, TFrmQAVIN_PLUS_ReadList)

 public:
  explicit TFrmQAVIN_PLUS_History(TComponent* AOwner);

  // Shows the entries of a "QAVIN_PLUS_History" reply for the record ARecordID
  // and names the record and their number in the description line.
  void ShowEntries(int ARecordID, TRecordset& AReply);
};
