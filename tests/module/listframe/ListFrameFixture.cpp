// The test's list frame and fixture (see ListFrameFixture.h).
#include "ListFrameFixture.h"

#include "platform/backend/headless/Headless.h"
#include "platform/data/Recordset.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/StringList.h"

KV_IMPLEMENT_CLASS(TTestListFrame) {}

TTestListFrame::TTestListFrame(TComponent* AOwner) : TBaseListFrame(AOwner) {}

void TTestListFrame::Create() {
  inherited::Create();
  Data = new TADODataSet(this);
  SetOnRefresh(TRefreshEvent::Bind<&TTestListFrame::LoadRows>(this));
  // Laid out as descendants do: one column per field, the kind shown by caption.
  ApplyColumnConfig(FindColumn("L_ID", true), "width=50;title=编号");
  ApplyColumnConfig(FindColumn("VC_NAME", true), "width=80;title=名称;align=left");
  ApplyColumnConfig(FindColumn("D_JSRQ", true), "width=80;title=结算日期;align=center");
  TColumnEh* kind = FindColumn("L_FYLB", true);
  ApplyColumnConfig(kind, "width=80;title=费用类别");
  kind->KeyList()->SetCommaText("1,2");
  kind->PickList()->SetCommaText("管理费,托管费");
}

void TTestListFrame::LoadRows(TDataSet*& ADataSet) {
  ++RefreshCount;
  if (OnLoad) {
    OnLoad(ADataSet);
    return;
  }
  TRecordsetPtr rs = TRecordset::Create({{"L_ID", adInteger}, {"VC_NAME", adVarWChar, 40},
                                         {"D_JSRQ", adDBDate}, {"L_FYLB", adInteger}});
  for (const TServerRow& r : Rows) rs->AddRow({r.ID, r.Name, Variant::FromDate(r.Date), r.Kind});
  Data->SetRecordset(rs);
  ADataSet = Data;
}

int TTestListFrame::CurrentID() const {
  TDataSet* d = dsData->DataSet();
  if (d == nullptr || !d->Active() || d->IsEmpty()) return 0;
  return d->FieldByName("L_ID")->AsInteger();
}

std::vector<TServerRow> ListFrameTest::Table(int n) {
  std::vector<TServerRow> rows;
  for (int i = 1; i <= n; ++i) rows.push_back({i, "n" + std::to_string(i), EncodeDate(2024, 3, i), i % 2 + 1});
  return rows;
}

void ListFrameTest::SetUp() {
  Headless::Reset();
  Form = New<TForm>(nullptr);
  Form->SetBounds(0, 0, 640, 480);
  Frame = AddFrame();
}

TTestListFrame* ListFrameTest::AddFrame() {
  auto* frame = New<TTestListFrame>(Form);
  frame->SetParent(Form);
  frame->SetAlign(alClient);
  frame->Rows = Table(5);
  return frame;
}

void ListFrameTest::TearDown() {
  FreeObject(Form);
  Headless::Reset();
}
