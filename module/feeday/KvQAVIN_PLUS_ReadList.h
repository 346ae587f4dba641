// TFrmQAVIN_PLUS_ReadList: the base of the module's read-only lists shown
// beside the record editor and the record list (the dates a new setting
// would create, the changes of a record). A dialog of the module's look with
// one read-only grid between head and foot; OK is hidden and Cancel reads
// "关闭", so Esc, that button and the close box end it. A descendant's
// description gives the grid its columns; it hands the rows over with
// ShowRows and may colour them through the grid's OnGetCellParams.
#pragma once
#include "module/dialogs/Base_DlgForm.h"
#include "platform/data/Recordset.h"

class TADODataSet;
class TDataSource;
class TDBGridEh;

class TFrmQAVIN_PLUS_ReadList : public TBaseDialogForm {
  KV_CLASS(TFrmQAVIN_PLUS_ReadList, TBaseDialogForm)

 public:
  explicit TFrmQAVIN_PLUS_ReadList(TComponent* AOwner);

  // Shows the rows in the grid, on the first; null shows none.
  void ShowRows(TRecordsetPtr ARows);
  // Rows shown.
  int RowCount() const;

  // --- published handlers ---
  // The base dialog's creation; then OK hidden and Cancel captioned "关闭".
  void FormCreate(TObject* Sender);

  // --- published components ---
  TDBGridEh* DBGridEh1 = nullptr;
  TADODataSet* ADODataSet1 = nullptr;
  TDataSource* dsData = nullptr;
};
