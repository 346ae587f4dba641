// The read-only list dialog (see KvQAVIN_PLUS_ReadList.h).
#include "module/feeday/KvQAVIN_PLUS_ReadList.h"

#include "platform/controls/Buttons.h"
#include "platform/data/ADODataSet.h"
#include "platform/data/DataSet.h"
#include "platform/grid/DBGridEh.h"

// Supplies the shared behaviour of the read-only dialogs: FormCreate adapts the buttons, ShowRows
// gives the dataset its rows, and RowCount reports them.
KV_IMPLEMENT_CLASS(TFrmQAVIN_PLUS_ReadList) {
  b.Method<&TFrmQAVIN_PLUS_ReadList::FormCreate>("FormCreate");

  b.Field("DBGridEh1", &TFrmQAVIN_PLUS_ReadList::DBGridEh1);
  b.Field("ADODataSet1", &TFrmQAVIN_PLUS_ReadList::ADODataSet1);
  b.Field("dsData", &TFrmQAVIN_PLUS_ReadList::dsData);
}

TFrmQAVIN_PLUS_ReadList::TFrmQAVIN_PLUS_ReadList(TComponent* AOwner) : TBaseDialogForm(AOwner) {}

void TFrmQAVIN_PLUS_ReadList::FormCreate(TObject* Sender) {
  // The base creation runs first, so its own button setup cannot undo the two changes below.
  TBaseDialogForm::FormCreate(Sender);
  BBtnOK->Hide();
  BBtnCancel->SetCaption("关闭");
}

void TFrmQAVIN_PLUS_ReadList::ShowRows(TRecordsetPtr ARows) { ADODataSet1->SetRecordset(std::move(ARows)); }

// A dataset that is not open counts as zero rows.
int TFrmQAVIN_PLUS_ReadList::RowCount() const { return ADODataSet1->Active() ? ADODataSet1->RecordCount() : 0; }
