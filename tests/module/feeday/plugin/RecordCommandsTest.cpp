// View, add and edit from the main window: the editor opens on the record
// the user picked (or for the chosen account set), and after a save the list
// reloads and stands on the record saved.
#include "host/kvfa/ComboBook.h"
#include "host/kvlib/kvComboBox.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/CurrencyEdit.h"
#include "tests/module/feeday/UserSteps.h"
#include "tests/module/feeday/plugin/PluginFixture.h"

namespace {

template <class T>
T* Part(TCustomForm* Dialog, std::string_view Name) {
  // A missing name is reported by DialogPart, but a part of another class comes back as null
  // without a message of its own.
  return dynamic_cast<T*>(DialogPart(Dialog, Name));
}

void ClickButton(TCustomForm* Dialog, std::string_view Name) { ASSERT_TRUE(Headless::Click(Part<TBitBtn>(Dialog, Name))); }

TEST_F(WorkspaceTest, DoubleClickAndEnterShowTheRecordToLookAt) {
  OpenWithExamples();
  // Record 13 has Jsfs 3 and the date 2024-06-30, which the editor is expected to show as 一次性结算
  // and 2024-06-30.
  ReplyView(Examples()[2]);
  std::vector<std::string> seen;
  // The hook runs while the dialog is open and has to close it, or the user step that opened it
  // would not return.
  TModalHookScope hook([&](TCustomForm* Dialog) {
    seen.push_back(Dialog->Caption() + "|" + Part<TkvComboBoxValue>(Dialog, "cbbJsfs")->Text() + "|" +
                   Part<TkvfDateTimePicker>(Dialog, "ddJSRQ")->ValueText());
    EXPECT_FALSE(Part<TBitBtn>(Dialog, "BBtnOK")->Visible());
    ClickButton(Dialog, "BBtnCancel");
  });
  // Drops the requests made while the window opened, so the checks below count only those of the
  // two steps.
  Server->ClearCalls();
  List().DblClick(13);
  // Enter acts on the record the double click made current, so both openings ask for 13.
  ASSERT_TRUE(Headless::PressKey(VK_RETURN));
  EXPECT_EQ(seen, std::vector<std::string>(2, "费用结算日－查看|一次性结算|2024-06-30"));
  EXPECT_EQ(Requests("QAVIN_PLUS_VIEW"), std::vector<std::string>(2, "<Params ItemID=\"13\"/>"));
  EXPECT_TRUE(Requests("QAVIN_PLUS_LIST").empty()) << "looking changes nothing";
}

TEST_F(WorkspaceTest, AddOpensTheEditorForTheChosenAccountSetAndLandsOnTheNewRecord) {
  OpenWithExamples();
  Server->ReplyRecordset("QAVIN_PLUS_Check_Qavinsz_Data", {{"rCount", adInteger}}, {{0}});
  // The ID the save answers is the one the list must land on, so it has to match the record
  // inserted below.
  Server->Reply("QAVIN_PLUS_ADD", 16);
  TModalHookScope hook([&](TCustomForm* Dialog) {
    EXPECT_EQ(Dialog->Caption(), "费用结算日－新建");
    EXPECT_EQ(Part<TkvComboBook>(Dialog, "cbbZtbh")->ValueText(), "1001");
    Pick(Part<TkvComboBoxValue>(Dialog, "cbbFylb"), "托管费");
    TypeInto(Part<TCurrencyEdit>(Dialog, "edtTxts"), "9");
    Pick(Part<TkvComboBoxValue>(Dialog, "cbbJsfs"), "一次性结算");
    PickDate(Part<TkvfDateTimePicker>(Dialog, "ddJSRQ"), EncodeDate(2024, 8, 15));
    // The server lists the new record from now on.
    std::vector<TFeeDay> rows = Examples();
    // Index 3 puts the new record between 13 and 14, so landing on it cannot be mistaken for
    // standing on the first or last row.
    rows.insert(rows.begin() + 3, TFeeDay{16, 1001, 2, 3, EncodeDate(2024, 8, 15), 9});
    // Must come before the click on OK, because the reload follows the save.
    ReplyList(rows);
    ClickButton(Dialog, "BBtnOK");
  });
  Server->ClearCalls();
  Click("btnAdd");
  // The texts picked go out as codes: 托管费 as Fylb 2 and 一次性结算 as Jsfs 3.
  EXPECT_EQ(Requests("QAVIN_PLUS_ADD"),
            std::vector<std::string>{"<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"2\" Jsfs=\"3\" Txts=\"9\" "
                                     "sDate=\"2024-08-15\" eDate=\"2024-08-15\" sDay=\"0\"  rqms=\"0\" stmpDay=\"\" />"});
  EXPECT_EQ(Requests("QAVIN_PLUS_LIST").size(), 1u);
  EXPECT_EQ(List().CurrentID(), 16);
  EXPECT_TRUE(Boxes->Boxes().empty());
}

TEST_F(WorkspaceTest, EditSavesTheRecordAndTheListStaysOnIt) {
  OpenWithExamples();
  const TListDriver list = List();
  list.Click(14);
  // A plain click replaces the selection, so only 13 is left to edit.
  list.Click(13);
  ReplyView(Examples()[2]);
  Server->Reply("QAVIN_PLUS_EDIT", 13);
  bool save = false;
  TModalHookScope hook([&](TCustomForm* Dialog) {
    EXPECT_EQ(Dialog->Caption(), "费用结算日－编辑");
    TypeInto(Part<TCurrencyEdit>(Dialog, "edtTxts"), "8");
    ClickButton(Dialog, save ? "BBtnOK" : "BBtnCancel");
  });
  // The hook reads save by reference, so the first round cancels and the second saves. Calls are
  // cleared in each round, and the request checked after the loop is the saving round's.
  for (const bool ok : {false, true}) {
    save = ok;
    Server->ClearCalls();
    Click("btnEdit");
    EXPECT_EQ(Requests("QAVIN_PLUS_VIEW"), std::vector<std::string>{"<Params ItemID=\"13\"/>"});
    EXPECT_EQ(Requests("QAVIN_PLUS_EDIT").size(), ok ? 1u : 0u);
    EXPECT_EQ(Requests("QAVIN_PLUS_LIST").size(), ok ? 1u : 0u) << "only a save reloads";
  }
  // Only Txts differs from the viewed record, 8 in place of 3.
  EXPECT_EQ(Requests("QAVIN_PLUS_EDIT"),
            std::vector<std::string>{"<param ItemID=\"13\" FundID=\"1001\" Txts=\"8\" sDate=\"2024-06-30\" L_FYLB=\"3\"/>"});
  EXPECT_EQ(list.CurrentID(), 13);
}

}  // namespace
