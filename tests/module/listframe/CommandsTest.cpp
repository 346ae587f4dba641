// The record commands as the user reaches them: the key each command takes
// (also with multi-select), reloading onto the affected record, enabling,
// the view command appearing with its handler, double-clicks on data rows
// only, Ctrl+C copying what a cell shows, closing, and F5 reaching the frame
// brought to the front when two frames share a form.
#include <gtest/gtest.h>

#include "ListFrameFixture.h"
#include "host/kvlib/VariantList.h"
#include "platform/actions/Action.h"
#include "platform/actions/Menus.h"
#include "platform/backend/headless/Headless.h"
#include "platform/grid/DBGridEh.h"
#include "platform/win/Clipboard.h"

namespace {

TEST_F(ListFrameTest, AddReloadsOntoTheNewRecord) {
  Frame->RefreshList();
  Frame->Data->SetRecNo(2);
  // Starts as 0, not Null, so that the check below proves the handler ran and was given a Null
  // key.
  Variant seen = 0;
  // The key travels both ways: it arrives Null and the handler writes the new record's ID into it.
  // The row is added to the source first, so that the reload can find 99 and put the cursor there.
  auto add = [&](Variant& NodeID) {
    seen = NodeID;
    Frame->Rows.push_back({99, "new", EncodeDate(2024, 4, 1), 1});
    NodeID = 99;
    return true;
  };
  Frame->SetOnAddNode(TAddNodeEvent::Of(add));
  Frame->acAddExecute(nullptr);
  EXPECT_TRUE(seen.IsNull());
  // One load by the test and one by the command.
  EXPECT_EQ(Frame->RefreshCount, 2);
  EXPECT_EQ(Frame->CurrentID(), 99);

  // A handler that leaves the key Null: back to the record the cursor was on.
  Frame->Data->SetRecNo(3);
  auto addWithoutKey = [&](Variant&) { return true; };
  Frame->SetOnAddNode(TAddNodeEvent::Of(addWithoutKey));
  Frame->acAddExecute(nullptr);
  EXPECT_EQ(Frame->CurrentID(), 3);
}

// selOff leaves multi-select off, selEmpty turns it on with nothing ticked, and selTwo ticks two
// records.
enum TSelection { selOff, selEmpty, selTwo };

struct TCommandCase {
  const char* Label;
  // The event's setter and the action's handler are member pointers, so one test body serves the
  // view, edit, delete, verify and undo commands alike.
  void (TBaseListFrame::*SetEvent)(TEditNodeEvent);
  void (TBaseListFrame::*Execute)(TObject*);
  TSelection Selection;
  int ExpectedKey;  // 0: the event is not fired
  // Whether the list loads again after the handler succeeds. Viewing changes nothing, so it does
  // not reload.
  bool Reloads;
};

void PrintTo(const TCommandCase& c, std::ostream* os) { *os << c.Label; }

class CommandCases : public ListFrameTest, public ::testing::WithParamInterface<TCommandCase> {};

TEST_P(CommandCases, CommandTakesItsKeyByTheRules) {
  const TCommandCase& c = GetParam();
  Frame->RefreshList();
  // The numbers tell the sources of the key apart: 3 is the cursor's record, while the selection
  // is filled with 4 and then 2. A key of 4 therefore means the first record added, neither the
  // cursor's nor the lowest ID.
  Frame->Data->SetRecNo(3);
  if (c.Selection != selOff) {
    Frame->SetMultiSelect(true);
    Frame->SelectedKeys->Clear();  // the current record starts selected
  }
  if (c.Selection == selTwo)
    for (int id : {4, 2}) Frame->SelectedKeys->Add(id);
  TNodeRecorder recorder;
  (Frame->*c.SetEvent)(TEditNodeEvent::Bind<&TNodeRecorder::Edit>(&recorder));
  (Frame->*c.Execute)(nullptr);
  if (c.ExpectedKey == 0) {
    EXPECT_TRUE(recorder.Keys.empty());
    // The count stays at the test's own load: a command that fires no event must not reload
    // either.
    EXPECT_EQ(Frame->RefreshCount, 1);
    return;
  }
  ASSERT_EQ(recorder.Keys.size(), 1u);
  EXPECT_EQ(recorder.Keys[0].AsInteger(), c.ExpectedKey);
  EXPECT_EQ(Frame->RefreshCount, c.Reloads ? 2 : 1);
  if (c.Reloads) {
    EXPECT_EQ(Frame->CurrentID(), c.ExpectedKey);  // back on the affected record
  }
}

// Expands to the setter and the handler for the two member pointer fields, so OnOpenNode with
// acOpenExecute gives &TBaseListFrame::SetOnOpenNode and &TBaseListFrame::acOpenExecute.
#define KV_COMMAND(Event, Handler) &TBaseListFrame::Set##Event, &TBaseListFrame::Handler
// The rows fix one difference in the rules. With multi-select on and nothing ticked, viewing and
// editing fall back to the record under the cursor, while delete, verify, undo and unverify do
// nothing, so that no record is changed which the user did not tick.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandCases,
    ::testing::Values(
        TCommandCase{"OpenCurrent", KV_COMMAND(OnOpenNode, acOpenExecute), selOff, 3, false},
        TCommandCase{"OpenNothingSelected", KV_COMMAND(OnOpenNode, acOpenExecute), selEmpty, 3, false},
        TCommandCase{"OpenFirstSelected", KV_COMMAND(OnOpenNode, acOpenExecute), selTwo, 4, false},
        TCommandCase{"EditCurrent", KV_COMMAND(OnEditNode, acEditExecute), selOff, 3, true},
        TCommandCase{"EditNothingSelected", KV_COMMAND(OnEditNode, acEditExecute), selEmpty, 3, true},
        TCommandCase{"EditFirstSelected", KV_COMMAND(OnEditNode, acEditExecute), selTwo, 4, true},
        TCommandCase{"DeleteCurrent", KV_COMMAND(OnDelNode, acDelExecute), selOff, 3, true},
        TCommandCase{"DeleteNothingSelected", KV_COMMAND(OnDelNode, acDelExecute), selEmpty, 0, false},
        TCommandCase{"DeleteFirstSelected", KV_COMMAND(OnDelNode, acDelExecute), selTwo, 4, true},
        TCommandCase{"VerifyNothingSelected", KV_COMMAND(OnVerifyNode, acVerifyExecute), selEmpty, 0, false},
        TCommandCase{"VerifyFirstSelected", KV_COMMAND(OnVerifyNode, acVerifyExecute), selTwo, 4, true},
        TCommandCase{"UndoNothingSelected", KV_COMMAND(OnUndoNode, acUndoExecute), selEmpty, 0, false},
        TCommandCase{"UndoCurrent", KV_COMMAND(OnUndoNode, acUndoExecute), selOff, 3, true},
        TCommandCase{"UnVerifyNothingSelected", KV_COMMAND(OnUnVerifyNode, acUnVerifyExecute), selEmpty, 0, false},
        TCommandCase{"UnVerifyFirstSelected", KV_COMMAND(OnUnVerifyNode, acUnVerifyExecute), selTwo, 4, true}),
    [](const ::testing::TestParamInfo<TCommandCase>& info) { return std::string(info.param.Label); });
#undef KV_COMMAND

TEST_F(ListFrameTest, FailedCommandAndMissingKeyDoNotReload) {
  Frame->RefreshList();
  TNodeRecorder recorder;
  // A handler that answers false reports that nothing was changed. The event still fires once, but
  // the reload is left out.
  recorder.Answer = false;
  Frame->SetOnEditNode(TEditNodeEvent::Bind<&TNodeRecorder::Edit>(&recorder));
  Frame->acEditExecute(nullptr);
  EXPECT_EQ(recorder.Keys.size(), 1u);
  EXPECT_EQ(Frame->RefreshCount, 1);

  // An empty source and a reload leave the dataset without a record. The command then has no key
  // to pass, so the recorder stays at one call.
  Frame->Rows.clear();
  Frame->RefreshList();
  Frame->acEditExecute(nullptr);  // no record, no key
  EXPECT_EQ(recorder.Keys.size(), 1u);
}

struct TEnablingCase {
  const char* Label;
  int Rows;  // -1: no dataset bound
  TSelection Selection;
  // False takes the handlers off the three record actions and switches finding off as well.
  bool Handlers;
  bool SelectEnabled, FindEnabled;
};

void PrintTo(const TEnablingCase& c, std::ostream* os) { *os << c.Label; }

class EnablingCases : public ListFrameTest, public ::testing::WithParamInterface<TEnablingCase> {};

TEST_P(EnablingCases, SelectAndFindCommandsNeedRecordsAndHandlers) {
  const TEnablingCase& c = GetParam();
  if (c.Rows >= 0) {
    Frame->Rows = Table(c.Rows);
    Frame->RefreshList();
  }
  if (c.Selection != selOff) {
    Frame->SetMultiSelect(true);
    Frame->SelectedKeys->Clear();  // the current record starts selected
  }
  if (c.Selection == selTwo)
    for (int id : {1, 2}) Frame->SelectedKeys->Add(id);
  if (!c.Handlers) {
    // An action without a handler has to stay disabled even when records are there, which the
    // NoHandlers row checks.
    for (TAction* a : {Frame->acOpen, Frame->acEdit, Frame->acDel}) a->SetOnExecute(nullptr);
    Frame->SetFindEnabled(false);
  }
  for (TAction* a : {Frame->acOpen, Frame->acEdit, Frame->acDel}) {
    // Starts from the opposite of the expected state, so the test passes only if Update really
    // sets it.
    a->SetEnabled(!c.SelectEnabled);
    a->Update();
    EXPECT_EQ(a->Enabled(), c.SelectEnabled) << a->Name();
  }
  Frame->acFind->SetEnabled(!c.FindEnabled);
  Frame->acFind->Update();
  EXPECT_EQ(Frame->acFind->Enabled(), c.FindEnabled);
  // The property reports the switch alone and not whether there is anything to search. With an
  // empty dataset acFind is disabled while FindEnabled stays true.
  EXPECT_EQ(Frame->FindEnabled(), c.Handlers);
}

// Finding needs records but no ticked ones, so with multi-select on and nothing ticked it stays
// enabled while view, edit and delete are not.
INSTANTIATE_TEST_SUITE_P(
    States, EnablingCases,
    ::testing::Values(TEnablingCase{"NoDataset", -1, selOff, true, false, false},
                      TEnablingCase{"EmptyDataset", 0, selOff, true, false, false},
                      TEnablingCase{"Records", 3, selOff, true, true, true},
                      TEnablingCase{"MultiSelectNothingSelected", 3, selEmpty, true, false, true},
                      TEnablingCase{"MultiSelectTwoSelected", 3, selTwo, true, true, true},
                      TEnablingCase{"NoHandlers", 3, selOff, false, false, false}),
    [](const ::testing::TestParamInfo<TEnablingCase>& info) { return std::string(info.param.Label); });

TEST_F(ListFrameTest, FindEnabledPutsBackItsOwnHandler) {
  Frame->SetFindEnabled(false);
  EXPECT_FALSE(Frame->acFind->OnExecute().Assigned());
  Frame->SetFindEnabled(true);
  // The handler is checked by its published name, which proves that the frame's own method
  // returned and not just some handler.
  EXPECT_EQ(MethodName(Frame, Frame->acFind->OnExecute().Method().Code), "acFindExecute");
}

TEST_F(ListFrameTest, OpenHandlerShowsTheViewCommand) {
  TNodeRecorder recorder;
  // Cleared first, so that the default item found below can only come from setting the event.
  Frame->NacOpen->SetDefault(false);
  Frame->SetOnOpenNode(TEditNodeEvent::Bind<&TNodeRecorder::Edit>(&recorder));
  EXPECT_TRUE(Frame->acOpen->Visible());
  EXPECT_TRUE(Frame->NacOpen->Visible());
  EXPECT_TRUE(Frame->Nac_Sep1->Visible());
  EXPECT_TRUE(Frame->NacOpen->Default());
  EXPECT_EQ(Frame->PopupMenu1->Items()->DefaultItem(), Frame->NacOpen);
  Frame->SetOnOpenNode(nullptr);
  EXPECT_TRUE(Frame->acOpen->Visible());  // clearing hides nothing
  EXPECT_FALSE(Frame->OnOpenNode().Assigned());
}

TEST_F(ShownListFrameTest, DoubleClickOnADataRowRunsTheDefaultItem) {
  TNodeRecorder viewed, edited;
  Frame->SetOnOpenNode(TEditNodeEvent::Bind<&TNodeRecorder::Edit>(&viewed));
  Frame->SetOnEditNode(TEditNodeEvent::Bind<&TNodeRecorder::Edit>(&edited));
  // The arguments are column and row, and row 0 is the title, so row 3 holds the record with ID 3.
  TPoint p = CellCentre(2, 3);  // second column, third record
  ASSERT_TRUE(Headless::DblClick(Frame->DBGridEh1, p.X, p.Y));
  ASSERT_EQ(viewed.Keys.size(), 1u);
  EXPECT_EQ(viewed.Keys[0].AsInteger(), 3);
  EXPECT_TRUE(edited.Keys.empty());

  p = CellCentre(2, 0);  // the title row
  ASSERT_TRUE(Headless::DblClick(Frame->DBGridEh1, p.X, p.Y));
  // Still one call: a double-click on the title must not open the current record.
  EXPECT_EQ(viewed.Keys.size(), 1u);

  // A descendant that makes NacEdit the default item edits instead.
  Frame->NacEdit->SetDefault(true);
  p = CellCentre(1, 2);
  ASSERT_TRUE(Headless::DblClick(Frame->DBGridEh1, p.X, p.Y));
  ASSERT_EQ(edited.Keys.size(), 1u);
  EXPECT_EQ(edited.Keys[0].AsInteger(), 2);
  // The earlier view handler is still assigned, yet only the default menu item decides what a
  // double-click runs.
  EXPECT_EQ(viewed.Keys.size(), 1u);
}

struct TCopyCase {
  const char* Label;
  const char* Field;
  TShiftState Shift;
  const char* Copied;  // null: the clipboard keeps what it had
};

void PrintTo(const TCopyCase& c, std::ostream* os) { *os << c.Label; }

class CopyCases : public ShownListFrameTest, public ::testing::WithParamInterface<TCopyCase> {};

TEST_P(CopyCases, CtrlCCopiesTheTextTheCellShows) {
  const TCopyCase& c = GetParam();
  // Creates the column if the fixture has none, as for _SerialNO, which belongs to no field and
  // therefore has no text to copy.
  TColumnEh* column = Frame->FindColumn(c.Field, true);
  Frame->Data->SetRecNo(2);
  Frame->DBGridEh1->SetSelectedIndex(column->Index());
  // A known text, so that a key press which copies nothing can be told from one that copies an
  // empty string.
  SetClipboardText("before");
  ASSERT_TRUE(Headless::PressKey('C', c.Shift));
  EXPECT_EQ(GetClipboardText(), c.Copied != nullptr ? c.Copied : "before");
}

// The copy is the displayed text: the fee category's code comes out as 管理费 and the date as
// 2024-03-02.
INSTANTIATE_TEST_SUITE_P(
    Cells, CopyCases,
    ::testing::Values(TCopyCase{"DateCell", "D_JSRQ", {ssCtrl}, "2024-03-02"},
                      TCopyCase{"CodedCellShowsItsCaption", "L_FYLB", {ssCtrl}, "管理费"},
                      TCopyCase{"TextCell", "VC_NAME", {ssCtrl}, "n2"},
                      TCopyCase{"ColumnWithoutField", "_SerialNO", {ssCtrl}, nullptr},
                      TCopyCase{"WithoutCtrl", "VC_NAME", {}, nullptr}),
    [](const ::testing::TestParamInfo<TCopyCase>& info) { return std::string(info.param.Label); });

struct TShortcutCase {
  const char* Label;
  WORD Key;
  TShiftState Shift;
  // Only a word for the test to compare; "refresh" has no node event and is seen through the load
  // count alone.
  const char* Event;  // the node event the key reaches
};
void PrintTo(const TShortcutCase& c, std::ostream* os) { *os << c.Label; }

class ShortcutCases : public ShownListFrameTest, public ::testing::WithParamInterface<TShortcutCase> {};

TEST_P(ShortcutCases, KeysReachTheirCommands) {
  const TShortcutCase& c = GetParam();
  TNodeRecorder viewed, edited, deleted;
  Frame->SetOnOpenNode(TEditNodeEvent::Bind<&TNodeRecorder::Edit>(&viewed));
  Frame->SetOnEditNode(TEditNodeEvent::Bind<&TNodeRecorder::Edit>(&edited));
  Frame->SetOnDelNode(TEditNodeEvent::Bind<&TNodeRecorder::Edit>(&deleted));
  int added = 0;
  // Counts the call and answers false through the comma operator, so adding causes no reload and
  // the count below stays at 1.
  auto add = [&](Variant&) { return ++added, false; };
  Frame->SetOnAddNode(TAddNodeEvent::Of(add));
  Frame->Data->SetRecNo(2);
  ASSERT_TRUE(Headless::PressKey(c.Key, c.Shift));
  const std::string event = c.Event;
  // The handlers are all assigned together and all counted, so a key that reached a second command
  // as well would fail.
  EXPECT_EQ(added, event == "add" ? 1 : 0);
  EXPECT_EQ(viewed.Keys.size(), event == "open" ? 1u : 0u);
  EXPECT_EQ(edited.Keys.size(), event == "edit" ? 1u : 0u);
  EXPECT_EQ(deleted.Keys.size(), event == "delete" ? 1u : 0u);
  const bool reloads = event == "refresh" || event == "edit" || event == "delete";
  // The form loaded the list once when shown, so 2 means that the key caused exactly one reload.
  EXPECT_EQ(Frame->RefreshCount, reloads ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ShortcutCases,
    ::testing::Values(TShortcutCase{"InsertAdds", VK_INSERT, {}, "add"},
                      TShortcutCase{"EnterViews", VK_RETURN, {}, "open"},
                      TShortcutCase{"F2OfTheMenuItemEdits", VK_F2, {}, "edit"},
                      TShortcutCase{"DeleteDeletes", VK_DELETE, {}, "delete"},
                      TShortcutCase{"F5Refreshes", VK_F5, {}, "refresh"}),
    [](const ::testing::TestParamInfo<TShortcutCase>& info) { return std::string(info.param.Label); });

TEST_F(ShownListFrameTest, CloseClosesTheFormAndRefreshReloads) {
  Frame->acRefresh->Execute();
  EXPECT_EQ(Frame->RefreshCount, 2);
  Frame->acClose->Execute();
  // The frame's close action closes the form it sits on.
  EXPECT_FALSE(Form->Visible());

  auto* loose = New<TTestListFrame>(nullptr);  // on no form: nothing to close
  loose->acCloseExecute(nullptr);
  FreeObject(loose);
}

TEST_F(ListFrameTest, BroughtToTheFrontOnAWindowNotShownItStillLeadsTheActionLists) {
  TTestListFrame* second = AddFrame();
  // Action lists are kept in the order in which their frames joined the form, so the second one
  // starts behind.
  ASSERT_EQ(Form->IndexOfActionList(second->ActionList1), 1);
  // The frame cannot take the focus yet; bringing it to the front must not fail for that.
  EXPECT_FALSE(second->CanFocus());
  second->BringToFront();
  EXPECT_EQ(Form->IndexOfActionList(second->ActionList1), 0);
  EXPECT_EQ(Form->IndexOfActionList(Frame->ActionList1), 1);
  // The window's own shortcuts now reach the frame in front first.
  EXPECT_TRUE(Form->IsShortCut(VK_F5, {}));
  EXPECT_EQ(second->RefreshCount, 1);
  EXPECT_EQ(Frame->RefreshCount, 0);
}

TEST_F(ShownListFrameTest, F5GoesToTheFrameBroughtToTheFront) {
  TTestListFrame* second = AddFrame();
  // Brings the second frame's count to 1, so the F5 below must make it 2.
  second->RefreshList();
  const int firstBefore = Frame->RefreshCount;
  ASSERT_EQ(Form->IndexOfActionList(Frame->ActionList1), 0);
  ASSERT_EQ(Form->IndexOfActionList(second->ActionList1), 1);

  second->BringToFront();
  EXPECT_EQ(Form->IndexOfActionList(second->ActionList1), 0);
  ASSERT_TRUE(Headless::PressKey(VK_F5));
  EXPECT_EQ(second->RefreshCount, 2);
  EXPECT_EQ(Frame->RefreshCount, firstBefore);

  // Going back must work just as well: the order of the lists follows the latest call, not the
  // first one, and the second frame's count stays at 2.
  Frame->BringToFront();
  EXPECT_EQ(Form->IndexOfActionList(Frame->ActionList1), 0);
  ASSERT_TRUE(Headless::PressKey(VK_F5));
  EXPECT_EQ(Frame->RefreshCount, firstBefore + 1);
  EXPECT_EQ(second->RefreshCount, 2);
}

}  // namespace
