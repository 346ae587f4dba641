// The grid the painting benchmarks paint: a dataset of n settlement-like
// records in ten columns (numbers, a date, coded fields with pick lists,
// texts), the columns 60 pixels wide, on a form of its own, sized to show
// exactly 40 rows and the cursor in the middle of the records.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/base/DateTime.h"
#include "platform/data/ADODataSet.h"
#include "platform/forms/Form.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/StringList.h"

namespace kvbench {

inline const char* const kGridFields[10] = {"L_ID", "L_ZTBH", "L_FYLB", "L_JSFS", "D_JSRQ",
                                            "L_TXTS", "state", "VC_LLR", "N_JE", "VC_BZ"};

inline TRecordsetPtr GridRecords(int n) {
  std::vector<TColumnDef> c(10);
  for (int i = 0; i < 10; ++i) c[std::size_t(i)] = {kGridFields[i], adInteger};
  c[4].Type = adDBTimeStamp;
  c[7] = {"VC_LLR", adVarWChar, 20};
  c[8].Type = adDouble;
  c[9] = {"VC_BZ", adVarWChar, 40};
  auto rs = TRecordset::Create(c);
  const TDateTime base = EncodeDate(2024, 1, 1);
  const int fylb[] = {1, 2, 3, 99};
  for (int i = 0; i < n; ++i)
    rs->AddRow({i + 1, 1000 + i % 7, fylb[i % 4], 1 + i % 3, Variant::FromDate(base + i % 366), i % 30, i % 6,
                "user" + std::to_string(i % 50), i * 1.25, "备注 " + std::to_string(i)});
  return rs;
}

struct TGridStage {
  std::unique_ptr<TForm> Form;
  TDBGridEh* Grid = nullptr;
  TADODataSet* Data = nullptr;
};

// The grid on a new (hidden) form, at (Left, Top) of it.
inline TGridStage GridStage(int n, int Left = 0, int Top = 0) {
  TGridStage s;
  s.Form.reset(New<TForm>(nullptr));
  s.Data = new TADODataSet(s.Form.get());
  s.Data->SetRecordset(GridRecords(n));
  auto* source = new TDataSource(s.Form.get());
  source->SetDataSet(s.Data);
  s.Grid = new TDBGridEh(s.Form.get());
  s.Grid->SetParent(s.Form.get());
  s.Grid->SetDataSource(source);
  for (const char* field : kGridFields) {
    TColumnEh* c = s.Grid->Columns()->Add();
    c->SetFieldName(field);
    c->SetWidth(60);
  }
  s.Grid->Columns()->Items(2)->KeyList()->SetCommaText("1,2,3,99");
  s.Grid->Columns()->Items(2)->PickList()->SetCommaText("管理费,托管费,投资顾问费,其他费用");
  s.Grid->Columns()->Items(6)->KeyList()->SetCommaText("0,1,2,3,4,5");
  s.Grid->Columns()->Items(6)->PickList()->SetCommaText("未复核,复核,新增,修改,删除,作废");
  const int dataLeft = s.Grid->CellRect(1, 0).Left;
  const int dataTop = s.Grid->CellRect(0, 1).Top;
  const int pitch = s.Grid->CellRect(0, 2).Top - dataTop;
  s.Grid->SetBounds(Left, Top, dataLeft + 10 * (60 + 1), dataTop + 40 * pitch);
  s.Data->SetRecNo(n / 2);
  return s;
}

}  // namespace kvbench
