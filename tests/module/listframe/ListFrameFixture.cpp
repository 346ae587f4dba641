// The test's list frame and fixtures (see ListFrameFixture.h).
#include "ListFrameFixture.h"

#include <cstring>

#include "host/kvfa/Dllinterface.h"
#include "host/kvlib/VariantList.h"
#include "module/shell/kvPubUtils.h"
#include "platform/actions/Menus.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/PopupMenuWindow.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Application.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/StringList.h"
#include "platform/win/SharedMemory.h"

// Builds the list frame the tests drive and the helpers that act on it as a user would. Tests edit
// a frame's Rows and call RefreshList; the frame's refresh event then lands in LoadRows, which
// turns Rows into a new recordset and hands back the dataset to show. The shown fixture adds input
// and painting on top: its helpers turn a field name and record number into grid coordinates, and
// the clicks and paint lookups go through that one mapping.
KV_IMPLEMENT_CLASS(TPlainDataSet) {}

// Closing first lets the same dataset be loaded again on each refresh while it is still open.
void TPlainDataSet::Load(TRecordsetPtr Rows) {
  Close();
  BindRecordset(std::move(Rows));
  Open();
}

KV_IMPLEMENT_CLASS(TTestListFrame) {}

TTestListFrame::TTestListFrame(TComponent* AOwner) : TBaseListFrame(AOwner) {}

void TTestListFrame::Create() {
  inherited::Create();
  Data = new TADODataSet(this);
  PlainData = new TPlainDataSet(this);
  // From here on a reload reaches LoadRows, so both datasets must already exist.
  SetOnRefresh(TRefreshEvent::Bind<&TTestListFrame::LoadRows>(this));
  // Laid out as descendants do: one column per field, the kind shown by caption.
  ApplyColumnConfig(FindColumn("L_ID", true), "width=50;title=编号");
  ApplyColumnConfig(FindColumn("VC_NAME", true), "width=80;title=名称;align=left");
  ApplyColumnConfig(FindColumn("D_JSRQ", true), "width=80;title=结算日期;align=center");
  TColumnEh* kind = FindColumn("L_FYLB", true);
  ApplyColumnConfig(kind, "width=80;title=费用类别");
  // Codes and captions pair by position: 1 shows 管理费 and 2 shows 托管费.
  kind->KeyList()->SetCommaText("1,2");
  kind->PickList()->SetCommaText("管理费,托管费");
}

void TTestListFrame::LoadRows(TDataSet*& ADataSet) {
  // Counted before the hook runs, so a refresh whose hook throws still counts.
  ++RefreshCount;
  if (OnLoad) {
    OnLoad(ADataSet);
    return;
  }
  std::vector<TColumnDef> columns{
      {"L_ID", adInteger}, {"VC_NAME", adVarWChar, 40}, {"D_JSRQ", adDBDate}, {"L_FYLB", adInteger}};
  // The extra columns and the extra values below must be appended in the same order, since AddRow
  // receives values by position.
  if (VerifyFields)
    columns.insert(columns.end(), {{"state", adInteger}, {"VC_LLR", adVarWChar, 20}, {"VC_FHR", adVarWChar, 20}});
  TRecordsetPtr rs = TRecordset::Create(columns);
  for (const TServerRow& r : Rows) {
    std::vector<Variant> values{r.ID, r.Name, Variant::FromDate(r.Date), r.Kind};
    if (VerifyFields) values.insert(values.end(), {r.State, r.Modifier, r.Verifier});
    rs->AddRow(values);
  }
  if (Plain) {
    PlainData->Load(rs);
    ADataSet = PlainData;
  } else {
    Data->SetRecordset(rs);
    ADataSet = Data;
  }
}

// Asks the data source rather than Data, so it also answers for PlainData or a dataset chosen by
// OnLoad.
int TTestListFrame::CurrentID() const {
  TDataSet* d = dsData->DataSet();
  if (d == nullptr || !d->Active() || d->IsEmpty()) return 0;
  return d->FieldByName("L_ID")->AsInteger();
}

std::vector<TServerRow> ListFrameTest::Table(int n) {
  std::vector<TServerRow> rows;
  // The index is also the day in March 2024, so n may be at most 31. Record 1 gets kind 2, record
  // 2 kind 1.
  for (int i = 1; i <= n; ++i) rows.push_back({i, "n" + std::to_string(i), EncodeDate(2024, 3, i), i % 2 + 1});
  return rows;
}

void ListFrameTest::SetUp() {
  Headless::Reset();
  Form = New<TForm>(nullptr);
  Form->SetBounds(0, 0, 640, 480);
  Frame = AddFrame();
}

// The form owns the frame, so freeing the form in TearDown frees it too. Rows are only set here;
// nothing is loaded until the test calls RefreshList.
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

// --- the shown fixture ---------------------------------------------------------------------------

void ShownListFrameTest::SetUp() {
  ListFrameTest::SetUp();
  Form->Show();
  Frame->RefreshList();
  // Focus comes last because a control can take it only once its form is shown.
  Frame->DBGridEh1->SetFocus();
}

void ShownListFrameTest::TearDown() {
  // The view is released before the block it maps, and both only if HostWritesColor made them.
  if (FHostView != nullptr) UnmapSharedMemory(FHostView);
  if (FHostBlock != 0) CloseSharedMemory(FHostBlock);
  if (Transport) SetBusinessTransport(nullptr);
  ListFrameTest::TearDown();
}

TPoint ShownListFrameTest::CellCentre(int col, int row) const {
  const TRect r = Frame->DBGridEh1->CellRect(col, row);
  return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

int ShownListFrameTest::ColOf(const std::string& FieldName) const {
  TColumnEh* column = Frame->FindColumn(FieldName, false);
  EXPECT_NE(column, nullptr) << FieldName;
  // Grid coordinates count the indicator as column 0 when it is shown, so the column with Index 2
  // is then at 3.
  const int indicator = Frame->DBGridEh1->Options().Contains(dgIndicator) ? 1 : 0;
  return column != nullptr ? column->Index() + indicator : -1;
}

// Row 0 is the title. With record 4 at the top, record 6 is in row 3; a record scrolled off above
// gives 0 or less.
int ShownListFrameTest::RowOf(int RecNo) const { return RecNo - Frame->DBGridEh1->TopRecNo() + 1; }

TRect ShownListFrameTest::Cell(const std::string& FieldName, int RecNo) const {
  return Frame->DBGridEh1->CellRect(ColOf(FieldName), RowOf(RecNo));
}

TPoint ShownListFrameTest::Centre(const std::string& FieldName, int RecNo) const {
  return CellCentre(ColOf(FieldName), RowOf(RecNo));
}

void ShownListFrameTest::ClickCell(const std::string& FieldName, int RecNo, TShiftState Shift, TMouseButton Button) {
  const TPoint p = Centre(FieldName, RecNo);
  ASSERT_TRUE(Headless::Click(Frame->DBGridEh1, p.X, p.Y, Shift, Button));
}

void ShownListFrameTest::ClickTitle(const std::string& FieldName) {
  const TPoint p = CellCentre(ColOf(FieldName), 0);
  ASSERT_TRUE(Headless::Click(Frame->DBGridEh1, p.X, p.Y));
}

TPopupMenu* ShownListFrameTest::OpenPopup() {
  // A menu still open from the last popup would take the click to close itself.
  auto& services = static_cast<THeadlessServices&>(HeadlessBackend()->Services());
  if (services.MenuWindow() != nullptr && services.MenuWindow()->IsOpen()) Headless::PressKey(VK_ESCAPE);
  // Without this, a click that opens nothing would return the menu of an earlier call.
  ClearLastPopupMenu();
  const TPoint p = CellCentre(ColOf("VC_NAME"), 1);
  EXPECT_TRUE(Headless::Click(Frame->DBGridEh1, p.X, p.Y, {}, mbRight));
  return LastPopupMenu();
}

void ShownListFrameTest::Paint() {
  Canvas.Clear();
  Headless::PaintControl(Frame->DBGridEh1, &Canvas);
}

// Later calls paint over earlier ones, so the last match is what shows. Text is placed by its Pos,
// other kinds by their top left corner, so a shape starting outside R is not found even if it
// overlaps.
const TDrawCall* ShownListFrameTest::LastIn(TDrawKind Kind, const TRect& R) const {
  const TDrawCall* last = nullptr;
  for (const TDrawCall* call : Canvas.OfKind(Kind)) {
    const TPoint at = Kind == dkText ? call->Pos : TPoint{call->Rect.Left, call->Rect.Top};
    if (PtInRect(R, at)) last = call;
  }
  return last;
}

std::vector<int> ShownListFrameTest::Selected() const {
  std::vector<int> keys;
  if (Frame->SelectedKeys)
    for (int i = 0; i < Frame->SelectedKeys->Count(); ++i) keys.push_back(Frame->SelectedKeys->Get(i).AsInteger());
  return keys;
}

void ShownListFrameTest::HostWritesColor(std::size_t Offset, TColor Color) {
  // The block is mapped on the first write and kept for later ones until TearDown.
  if (FHostView == nullptr) {
    FHostBlock = OpenSharedMemory(SharedBlockName(Application()->Handle()));
    ASSERT_NE(FHostBlock, 0) << "the library opens the block when it starts";
    FHostView = MapSharedMemory(FHostBlock);
  }
  const auto value = static_cast<std::uint32_t>(Color);
  std::memcpy(static_cast<unsigned char*>(FHostView) + Offset, &value, sizeof value);
}

void ShownListFrameTest::ScriptUsers() {
  Transport = std::make_shared<TRecordingTransport>();
  Transport->ReplyRecordset("KV_GetDictionary", {{"VC_CODE", adVarWChar, 20}, {"VC_NAME", adVarWChar, 40}},
                            {{"u1", "张三"}, {"u2", "李四"}});
  // The transport is shared beyond this fixture, so TearDown takes it back whenever Transport is
  // set.
  SetBusinessTransport(Transport);
}
