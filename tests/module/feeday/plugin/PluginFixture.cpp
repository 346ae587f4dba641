// The host's side of the plug-in tests (see PluginFixture.h).
#include "tests/module/feeday/plugin/PluginFixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/kvfa/ComboBook.h"
#include "host/kvfa/Session.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "host/kvlib/kvIniFile.h"
#include "module/feeday/KvQAVIN_PLUS_list.h"
#include "module/listframe/Base_ListFrame.h"
#include "platform/actions/Action.h"
#include "platform/controls/ToolBar.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Panel.h"
#include "platform/data/ADODataSet.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/grid/Columns.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/Rtti.h"
#include "platform/win/SharedMemory.h"
#include "tests/module/feeday/UserSteps.h"

// --- a list ------------------------------------------------------------------------------------

TDBGridEh* TListDriver::Grid() const { return dynamic_cast<TDBGridEh*>(Frame->FindComponent("DBGridEh1")); }

TAction* TListDriver::Action(std::string_view Name) const { return dynamic_cast<TAction*>(Frame->FindComponent(Name)); }

// Follows the grid's data source to its dataset. The result is null when dsData is missing or its
// dataset is of another class; CurrentID and ShownRows check for that, while CellCentre and
// CheckedIDs need an existing list.
TCustomADODataSet* TListDriver::Data() const {
  auto* source = dynamic_cast<TDataSource*>(Frame->FindComponent("dsData"));
  return source != nullptr ? dynamic_cast<TCustomADODataSet*>(source->DataSet()) : nullptr;
}

// Answers 0 alike for a missing, a closed and an empty dataset, so a real record must not carry
// the ID 0.
int TListDriver::CurrentID() const {
  TCustomADODataSet* data = Data();
  if (data == nullptr || !data->Active() || data->IsEmpty()) return 0;
  return data->FieldByName("L_ID")->AsInteger();
}

// Turns a record ID into grid coordinates: record number by lookup, then the row relative to the
// first record shown. With record 13 third in the list and TopRecNo 1 the row is 3; with TopRecNo
// 2 it is 2. Nothing is scrolled here, so the record has to be among the visible rows.
TPoint TListDriver::CellCentre(const std::string& FieldName, int ID) const {
  TDBGridEh* grid = Grid();
  const TRecordsetPtr rows = Data()->Recordset();
  const int recNo = rows->LocatePosition({rows->ColumnByName("L_ID")}, {Variant(ID)}, false, false);
  // A function that returns a value cannot use ASSERT_GT, so after a failed lookup the code runs
  // on with the record number it got.
  EXPECT_GT(recNo, 0) << "record " << ID << " is not listed";
  // With the indicator shown, it takes grid column 0 and each data column moves one to the right:
  // Items(2) is then painted in grid column 3.
  int col = -1;
  for (int i = 0; i < grid->Columns()->Count(); ++i)
    if (grid->Columns()->Items(i)->FieldName() == FieldName) col = i + (grid->Options().Contains(dgIndicator) ? 1 : 0);
  const TRect r = grid->CellRect(col, recNo - grid->TopRecNo() + 1);
  return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// A failed assertion leaves only this helper. The calling test goes on unless it checks
// HasFatalFailure itself.
void TListDriver::Click(int ID, TShiftState Shift) const {
  const TPoint p = CellCentre("L_FYLB", ID);
  ASSERT_TRUE(Headless::Click(Grid(), p.X, p.Y, Shift));
}

void TListDriver::Popup(int ID) const {
  const TPoint p = CellCentre("L_FYLB", ID);
  ASSERT_TRUE(Headless::Click(Grid(), p.X, p.Y, {}, mbRight));
}

void TListDriver::DblClick(int ID) const {
  const TPoint p = CellCentre("L_FYLB", ID);
  ASSERT_TRUE(Headless::DblClick(Grid(), p.X, p.Y));
}

// Paints the grid onto a recording canvas and sorts the recorded texts into cells by position, so
// the result is what the user would read and not what the dataset holds.
std::vector<std::vector<std::string>> TListDriver::ShownRows() const {
  TDBGridEh* grid = Grid();
  TRecordingCanvas canvas;
  Headless::PaintControl(grid, &canvas);
  std::vector<std::vector<std::string>> rows;
  const int indicator = grid->Options().Contains(dgIndicator) ? 1 : 0;
  // A missing or closed dataset counts as 0 records, which ends the loop below before its first
  // row.
  const int records = Data() != nullptr && Data()->Active() ? Data()->RecordCount() : 0;
  // The rows end at the window's edge or at the last record, whichever comes first. With 5 records
  // and TopRecNo 3, rows 1 to 3 hold records 3 to 5, and row 4 would be record 6.
  for (int row = 1; row <= grid->VisibleRowCount() && grid->TopRecNo() + row - 1 <= records; ++row) {
    std::vector<std::string> cells;
    for (int i = 0; i < grid->Columns()->Count(); ++i) {
      // The index still advances past the selection column, so CellRect gets the right grid column
      // for those after it.
      if (grid->Columns()->Items(i)->FieldName() == "_Select") continue;
      const TRect cell = grid->CellRect(i + indicator, row);
      std::string text;
      for (const TDrawCall* call : canvas.OfKind(dkText))
        if (PtInRect(cell, call->Pos)) text = call->Text;
      // A cell without painted text adds an empty string, which keeps the positions in each row
      // aligned with the columns. Where several texts fall into one cell, the last one painted
      // counts.
      cells.push_back(text);
    }
    rows.push_back(cells);
  }
  return rows;
}

// Reads the check state from the painted boxes, so a selection that was never repainted into the
// grid would show up as a difference. Only rows in view are examined.
std::vector<int> TListDriver::CheckedIDs() const {
  TDBGridEh* grid = Grid();
  TRecordingCanvas canvas;
  Headless::PaintControl(grid, &canvas);
  const TRecordsetPtr rows = Data()->Recordset();
  const int idColumn = rows->ColumnByName("L_ID");
  const int select = (grid->Options().Contains(dgIndicator) ? 1 : 0);  // "_Select" comes first
  std::vector<int> ids;
  for (int row = 1; row <= grid->VisibleRowCount() && grid->TopRecNo() + row - 1 <= rows->RecordCount(); ++row) {
    const TRect cell = grid->CellRect(select, row);
    // The box painted last over the cell is the one seen.
    const TDrawCall* box = nullptr;
    // A box belongs to the cell that holds its top left corner; checking the corner is enough
    // because a box is drawn inside its cell.
    for (const TDrawCall* call : canvas.OfKind(dkFrameControl))
      if (call->IsCheckBox() && PtInRect(cell, TPoint{call->Rect.Left, call->Rect.Top})) box = call;
    // The grid row is turned back into a record number with the same sum as in the loop's
    // condition. A row without a box is skipped as if unchecked.
    if (box != nullptr && box->Checked()) ids.push_back(rows->ValueAt(grid->TopRecNo() + row - 1, idColumn).AsInteger());
  }
  return ids;
}

// Fetches the handler through the published property, since the frame's own class cannot be named
// here. Null comes back both when no handler is set and when the handler leaves the answer as it
// was.
Variant TListDriver::Rights(const std::string& act, TObject* Sender) const {
  const auto handler = TMultiSelectAction::FromMethod(GetMethodProp(Frame, "MultiSelectAction"));
  Variant answer = Variant::Null();
  if (handler) handler(Sender != nullptr ? Sender : Frame, answer, act);
  return answer;
}

// --- the host ----------------------------------------------------------------------------------

void PluginTest::SetUp() {
  Headless::Reset();
  ASSERT_NE(Plugin.Module, nullptr) << LastLibraryError().Message;
  const char* base = std::getenv("TMPDIR");
  // mkdtemp writes the final name over the X characters, so it needs a modifiable buffer. Folder
  // is set only once the directory exists.
  std::string folder = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/kvplugin-XXXXXX";
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  Folder = folder;
  Boxes = std::make_unique<TMessageBoxRecorder>();
  // No settings file: the business date is the database date.
  FSavedIni = IniFilename;
  IniFilename = Folder + "/kvhost.ini";
  // The answer is read when the dialog is asked for, not now, so a test can set SaveAnswer to
  // false after SetUp to play a user who cancels.
  FSavedFolder = SetSaveFolderPresenter([this](const std::string&, std::string& AFolder) {
    AFolder = Folder;
    return SaveAnswer;
  });
  FSavedPrint = SetPrintPresenter([this](const std::string&, const std::string& Title, bool Preview) {
    Printouts.emplace_back(Title, Preview);
    return false;
  });
  // The host's grid colours: white rows, every second one tinted, a pale blue
  // highlight, red for records not yet verified.
  FHostBlock = OpenSharedMemory(BlockName());
  ASSERT_NE(FHostBlock, 0) << "the library opens the block when it loads";
  FHostView = MapSharedMemory(FHostBlock);
  ASSERT_NE(FHostView, nullptr);
  // Each pair is a byte offset into the block and the four-byte colour copied there. The other
  // bytes of the block keep their contents.
  for (const auto& [offset, color] : std::vector<std::pair<std::size_t, std::uint32_t>>{
           {256, 0xFFFFFF}, {260, 0xF7F3EE}, {268, 0xF5DDBF}, {308, 0x0000FF}})
    std::memcpy(static_cast<unsigned char*>(FHostView) + offset, &color, sizeof color);
}

void PluginTest::TearDown() {
  // The window and the host's lists go before the library that made them.
  FreeObject(Host);
  // HostPanel and ExportButton are owned by the host form and go with it, so neither may be used
  // after this point.
  Host = nullptr;
  FreeObject(Window);
  Window = nullptr;
  // The presenters installed in SetUp capture this fixture. Left in place, they would be called on
  // a destroyed object by the next test that saves or prints.
  SetSaveFolderPresenter(FSavedFolder);
  SetPrintPresenter(FSavedPrint);
  // TearDown also runs after a fatal failure in SetUp, so the block may never have been opened or
  // mapped. The view goes before the handle it came from.
  if (FHostView != nullptr) UnmapSharedMemory(FHostView);
  if (FHostBlock != 0) CloseSharedMemory(FHostBlock);
  Boxes.reset();
  IniFilename = FSavedIni;
  // The overload with an error code does not throw, so a folder that cannot be removed does not
  // fail the test.
  std::error_code ec;
  std::filesystem::remove_all(Folder, ec);
  Headless::Reset();
}

// Keeps the window in the fixture, where Find and Lists look it up and TearDown frees it.
TCustomForm* PluginTest::OpenWindow() {
  Window = Plugin.ShowQavinPlus(u"", 0, nullptr);
  EXPECT_NE(Window, nullptr);
  if (Window == nullptr) return nullptr;
  Window->Show();
  Headless::Pump();
  return Window;
}

// The text is noted before the decision, so refused questions are in Asked too. On a refusal
// AParams keeps the caller's text.
bool THostSource::GetParams(std::string& AParams) {
  Asked.push_back(AParams);
  if (!Answer) return false;
  AParams = Params;
  return true;
}

// Has to run before PlaceList, which puts the list into HostPanel and binds ExportButton.
void PluginTest::MakeHost() {
  Host = New<TForm>(nullptr);
  Host->SetBounds(0, 0, 760, 400);
  Host->SetCaption("宿主");
  auto* bar = new TToolBar(Host);
  bar->SetParent(Host);
  bar->SetAlign(alTop);
  bar->SetShowCaptions(true);
  ExportButton = new TToolButton(Host);
  ExportButton->SetParent(bar);
  HostPanel = new TPanel(Host);
  HostPanel->SetParent(Host);
  HostPanel->SetAlign(alClient);
  Host->Show();
}

TListDriver PluginTest::PlaceList(THostSource* Source) {
  // The event crosses the library's boundary as a bare code and data pair. It is bound to Source
  // by pointer, so the source must outlive the list that may ask it.
  const TGetParamsEvent event =
      Source != nullptr ? TGetParamsEvent::Bind<&THostSource::GetParams>(Source) : TGetParamsEvent();
  TCustomFrame* frame = Plugin.ShowQavinPlusList(HostPanel, 7, event.Method().Code, event.Method().Data);
  EXPECT_NE(frame, nullptr);
  const TListDriver list(frame);
  ExportButton->SetAction(list.Action("actExcel"));
  list.Grid()->SetFocus();
  Headless::Pump();
  return list;
}

std::vector<TCustomFrame*> PluginTest::Lists() const {
  std::vector<TCustomFrame*> lists;
  if (Window != nullptr)
    for (int i = 0; i < Window->ComponentCount(); ++i)
      if (Window->Components(i)->ClassName() == "TFramQAVIN_PLUS_List")
        lists.push_back(dynamic_cast<TCustomFrame*>(Window->Components(i)));
  return lists;
}

// With several lists the first is returned after the failure is noted; with none the driver holds
// a null frame.
TListDriver PluginTest::List() const {
  const std::vector<TCustomFrame*> lists = Lists();
  EXPECT_EQ(lists.size(), 1u);
  return TListDriver(lists.empty() ? nullptr : lists.front());
}

// A null root gives null, so Find called before the window is open reports the missing name.
TComponent* PluginTest::FindIn(TComponent* Root, std::string_view Name) {
  return Root != nullptr ? Root->FindComponent(Name) : nullptr;
}

TToolButton* PluginTest::Button(std::string_view Name) const { return Find<TToolButton>(Name); }

void PluginTest::Click(std::string_view Name) const { ASSERT_TRUE(Headless::Click(Button(Name))) << Name; }

bool PluginTest::Enabled(std::string_view Name) const {
  Headless::Pump();
  return Button(Name)->Enabled();
}

void PluginTest::ChooseBook(const std::string& Caption) const { Pick(Find<TkvComboBook>("cbztbh"), Caption); }

// Keys go to the focused control, hence the focus first. Days of -3 presses Down three times, and
// 0 only moves the focus.
void PluginTest::StepDate(std::string_view Picker, int Days) const {
  Find<TkvfDateTimePicker>(Picker)->SetFocus();
  for (int i = 0; i < std::abs(Days); ++i) ASSERT_TRUE(Headless::PressKey(Days > 0 ? VK_UP : VK_DOWN));
}

// The directory is listed in no particular order, so a test expecting several files must not rely
// on their sequence. The extension filter also leaves out the script that WorkbookRows writes
// here.
std::vector<std::string> PluginTest::SavedFiles() const {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(Folder))
    if (entry.path().extension() == ".xlsx") files.push_back(entry.path().filename().string());
  return files;
}

bool PluginTest::CanReadWorkbooks() {
  return std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") == 0;
}

std::string PluginTest::WorkbookRows(const std::string& Path) {
  const std::string script = Folder + "/rows.py";
  // The temporary stream is closed at the end of this statement, so the script is complete on disk
  // before Python starts.
  std::ofstream(script) << "import sys, openpyxl\n"
                           "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                           "for row in ws.iter_rows(values_only=True):\n"
                           "    print('|'.join('' if v is None else v.strftime('%Y-%m-%d') if hasattr(v, 'strftime')\n"
                           "                   else str(v) for v in row))\n";
  std::string out;
  // Python's error output is merged into the pipe, so a failed read shows its traceback in the
  // compared text. If the pipe cannot be opened the result is empty.
  if (FILE* pipe = popen(("/usr/bin/python3 " + script + " '" + Path + "' 2>&1").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

std::vector<std::string> PluginTest::BoxLines() const {
  std::vector<std::string> lines;
  for (const auto& box : Boxes->Boxes()) lines.push_back(box.Text + "|" + box.Caption + "|" + std::to_string(box.Flags));
  return lines;
}

TComponent* DialogPart(TCustomForm* Dialog, std::string_view Name) {
  TComponent* part = Dialog != nullptr ? Dialog->FindComponent(Name) : nullptr;
  EXPECT_NE(part, nullptr) << Name;
  return part;
}

// --- against a recording server ----------------------------------------------------------------

void WorkspaceTest::SetUp() {
  // A fatal failure in the base SetUp only returns from that call, so it has to be checked before
  // going on.
  PluginTest::SetUp();
  if (HasFatalFailure()) return;
  Server = std::make_shared<TRecordingTransport>();
  SetBusinessTransport(Server);
  // The fraction 0.4 of a day is 09:36, so the reply carries a time of day that must not leak into
  // the business date.
  Server->ReplyRecordset("KV_GetDatabaseDate", {{"D_DATE", adDBTimeStamp}},
                         {{Variant::FromDate(EncodeDate(2024, 1, 1) + 0.4)}});
  // In L_RIGHTS bit 1 grants change and bit 2 delete: 3 is both, 1 is change only and 0 is
  // neither.
  Server->ReplyRecordset("KV_GetBookList",
                         {{"L_ZTBH", adInteger}, {"VC_NAME", adVarWChar, 100}, {"L_RIGHTS", adInteger}},
                         {{1001, "示例基金", 3}, {1002, "稳健收益债券基金", 1}, {1003, "成长优选混合基金", 0}});
  Server->ReplyRecordset("KV_GetDictionary", {{"VC_CODE", adVarWChar, 20}, {"VC_NAME", adVarWChar, 100}},
                         {{"1001", "示例基金"}, {"1002", "稳健收益债券基金"}, {"1003", "成长优选混合基金"}});
  Server->ReplyRecordset("KV_GetBookGrant", {{"L_RIGHTS", adInteger}}, {{0}});
  Server->ReplyRecordset("KV_GetFormGrant", {{"L_RIGHTS", adInteger}}, {{7}});
  Server->ScriptUser(1, "admin", "系统管理员");
  std::string why;
  // The login needs the transport and the scripted user in place, so it comes last.
  ASSERT_TRUE(LoginSession("admin", "", why)) << why;
}

void WorkspaceTest::TearDown() {
  // The window and lists are freed while the session and server still exist. The transport is
  // removed last, after the logout.
  PluginTest::TearDown();
  LogoutSession();
  SetBusinessTransport(nullptr);
}

namespace {

// The order must match RecordValues value for value, and L_ZTBH must stay at index 1, where
// ReplyList removes it.
const std::vector<TColumnDef>& RecordColumns() {
  static const std::vector<TColumnDef> columns{{"L_ID", adInteger}, {"L_ZTBH", adInteger}, {"L_FYLB", adInteger},
                                  {"L_JSFS", adInteger}, {"D_JSRQ", adDBDate}, {"L_TXTS", adInteger},
                                  {"state", adInteger}, {"VC_LLR", adVarWChar, 20}, {"VC_FHR", adVarWChar, 20}};
  return columns;
}

std::vector<Variant> RecordValues(const TFeeDay& r) {
  return {r.ID, r.FundID, r.Fylb, r.Jsfs, Variant::FromDate(r.Date), r.Txts, 2, "1", Variant::Null()};
}

}  // namespace

void WorkspaceTest::ReplyList(const std::vector<TFeeDay>& Rows, bool WithBook) {
  std::vector<TColumnDef> columns = RecordColumns();
  // Column and value are removed at the same index, so the rest stay paired: record 11 goes from
  // 11, 1001, 1, 2 to 11, 1, 2.
  if (!WithBook) columns.erase(columns.begin() + 1);
  std::vector<std::vector<Variant>> values;
  for (const TFeeDay& r : Rows) {
    values.push_back(RecordValues(r));
    if (!WithBook) values.back().erase(values.back().begin() + 1);
  }
  Server->ClearReplies("QAVIN_PLUS_LIST");
  Server->ReplyRecordset("QAVIN_PLUS_LIST", columns, values);
}

void WorkspaceTest::ReplyView(const TFeeDay& Row) {
  Server->ClearReplies("QAVIN_PLUS_VIEW");
  Server->ReplyRecordset("QAVIN_PLUS_VIEW", RecordColumns(), {RecordValues(Row)});
}

// Tests address these by position as well as by ID: index 2 is record 13. Keep the order when
// adding records.
std::vector<TFeeDay> WorkspaceTest::Examples() {
  return {{11, 1001, 1, 2, EncodeDate(2024, 1, 5), 5},
          {12, 1002, 2, 1, EncodeDate(2024, 3, 31), 10},
          {13, 1001, 3, 3, EncodeDate(2024, 6, 30), 3},
          {14, 1001, 99, 99, EncodeDate(2024, 9, 30), 0},
          {15, 0, 1, 2, EncodeDate(2024, 12, 31), 7}};
}

std::vector<std::string> WorkspaceTest::Requests(const std::string& Method) const { return Server->Requests(Method); }

void WorkspaceTest::OpenWithExamples() {
  // The list reply is scripted before the window exists, so whichever step first asks for the list
  // finds it.
  ReplyList(Examples());
  ASSERT_NE(OpenWindow(), nullptr);
  ChooseBook("1001_示例基金");
}
