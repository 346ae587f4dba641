// TFrmQAVIN_PLUS_Preview: the dates a new periodic setting would create,
// shown before the editor's OK so that month ends, holidays and collisions
// are seen first. One row per date with its weekday, the natural date it
// came from, the day entry and a note; dates the calendar moved are written
// in blue, dates the account set already has in grey (they are not added
// again). Read-only: nothing here changes the setting.
#pragma once
#include "module/feeday/KvQAVIN_PLUS_ReadList.h"
#include "platform/grid/GridTypes.h"

class TColumnEh;
class TFont;

// Shows the dates of a "QAVIN_PLUS_Preview" reply in a modal preview.
void ShowPreviewDialog(TRecordset& AReply);

class TFrmQAVIN_PLUS_Preview : public TFrmQAVIN_PLUS_ReadList {
  KV_CLASS(TFrmQAVIN_PLUS_Preview, TFrmQAVIN_PLUS_ReadList)

 public:
  explicit TFrmQAVIN_PLUS_Preview(TComponent* AOwner);

  // Shows the reply's dates (D_JSRQ, D_NATURAL, L_MOVED, L_EXISTS, L_DAY) and
  // sums them up in the description line.
  void ShowDates(TRecordset& AReply);
  int MovedCount() const { return FMoved; }
  int ExistingCount() const { return FExisting; }

  // --- published handlers ---
  // Moved dates blue, existing ones grey on grey (not in the focused grid's highlighted row).
  void DBGridEh1GetCellParams(TObject* Sender, TColumnEh* Column, TFont* AFont, TColor& Background,
                              TGridDrawState State);

 private:
  int FMoved = 0;
  int FExisting = 0;
};
