// The editor's fixture (see EditorFixture.h).
#include "EditorFixture.h"

#include "host/kvfa/ComboBook.h"
#include "host/kvlib/kvComboBox.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "host/kvlib/kvIniFile.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/CurrencyEdit.h"
#include "platform/rtl/StringList.h"
#include "platform/win/Window.h"

// Runs the modal editor from inside a test. SetUp installs the recording transport and the box
// recorder, and Add, Edit and View all go through Run, which does the test's steps while the
// dialog is open. The Reply functions script answers and must come before the call that reads
// them; Methods, Requests and BoxTexts give back what was recorded.
void ClickOK(TFrmQAVIN_PLUS_Edit* Dialog) { ASSERT_TRUE(Headless::Click(Dialog->BBtnOK)); }

// The settlement method is picked before the period, the days and the date mode, because that
// choice decides which of the date fields are editable. An empty DateMode leaves that box
// untouched.
void FillMonthly(TFrmQAVIN_PLUS_Edit* Dialog, const std::vector<std::string>& Days, const std::string& DateMode) {
  Pick(Dialog->cbbFylb, "管理费");
  TypeInto(Dialog->edtTxts, "30");
  Pick(Dialog->cbbJsfs, "按月结算");
  PickDate(Dialog->beginDate, EncodeDate(2021, 1, 1));
  PickDate(Dialog->endDate, EncodeDate(2021, 12, 31));
  CheckDays(Dialog->cbbDay, Days);
  if (!DateMode.empty()) Pick(Dialog->cbbrqms, DateMode);
}

// --- the fixture -------------------------------------------------------------------------------

void EditorTest::SetUp() {
  Headless::Reset();
  Server = std::make_shared<TRecordingTransport>();
  SetBusinessTransport(Server);
  Boxes = std::make_unique<TMessageBoxRecorder>();
  // No settings file: the business date is the database date.
  FSavedIni = IniFilename;
  IniFilename = "/nonexistent/kvhost.ini";
  // The 0.4 puts the database date at 09:36, so a test that expects exactly 2021-01-01 also shows
  // that the time of day is dropped.
  Server->ReplyRecordset("KV_GetDatabaseDate", {{"D_DATE", adDBTimeStamp}},
                         {{Variant::FromDate(EncodeDate(2021, 1, 1) + 0.4)}});
  // The user may change 1001 and 1002 but only look at 1003.
  Server->ReplyRecordset("KV_GetBookList",
                         {{"L_ZTBH", adInteger}, {"VC_NAME", adVarWChar, 100}, {"L_RIGHTS", adInteger}},
                         {{1001, "示例基金", 3}, {1002, "稳健收益债券基金", 1}, {1003, "成长优选混合基金", 0}});
}

// The transport and IniFilename are globals that outlive the fixture, so both are put back for the
// next test.
void EditorTest::TearDown() {
  Boxes.reset();
  SetBusinessTransport(nullptr);
  IniFilename = FSavedIni;
  Headless::Reset();
}

bool EditorTest::Run(const TSteps& Steps, const std::function<bool()>& Open) {
  StayedOpen = false;
  // The hook must stay alive until Open returns, because the entry routine shows the dialog inside
  // that call.
  TModalHookScope hook([&](TCustomForm* Form) {
    auto* dialog = dynamic_cast<TFrmQAVIN_PLUS_Edit*>(Form);
    ASSERT_NE(dialog, nullptr);
    if (Steps) Steps(dialog);
    // No modal result on a visible dialog means that the steps did not close it. Cancel then ends
    // the modal loop, without which Open would not return.
    if (dialog->ModalResult() == mrNone && dialog->Visible()) {
      StayedOpen = true;
      Headless::Click(dialog->BBtnCancel);
    }
  });
  return Open();
}

bool EditorTest::Add(const std::string& FundID, const TSteps& Steps, Variant& NewID) {
  return Run(Steps, [&] { return ShowAddDialog(FundID, NewID); });
}

bool EditorTest::Edit(int ID, const TSteps& Steps) {
  return Run(Steps, [&] { return ShowEditDialog(Variant(ID)); });
}

bool EditorTest::View(int ID, const TSteps& Steps) {
  return Run(Steps, [&] { return ShowViewDialog(Variant(ID)); });
}

// The type of the L_TXTS column follows the variant: 15 is sent as an integer, "15" as text, which
// lets a test script a reminder of the wrong type.
void EditorTest::ReplyRecord(const TStoredRecord& R) {
  Server->ReplyRecordset("QAVIN_PLUS_VIEW",
                         {{"L_ID", adInteger},
                          {"L_ZTBH", adInteger},
                          {"L_FYLB", adInteger},
                          {"L_JSFS", adInteger},
                          {"D_JSRQ", adDBDate},
                          {"L_TXTS", R.Txts.IsString() ? adVarWChar : adInteger, 20},
                          {"state", adInteger},
                          {"VC_LLR", adVarWChar, 20}},
                         {{R.ID, R.FundID, R.Fylb, R.Jsfs, Variant::FromDate(R.Date), R.Txts, 2, "2"}});
}

void EditorTest::ReplyCount(const std::string& Method, const std::string& Field, int Count) {
  Server->ReplyRecordset(Method, {{Field, adInteger}}, {{Count}});
}

void EditorTest::ReplyValidDay(const std::string& Method, const std::string& Date) {
  Server->ReplyRecordset(Method, {{"l_date", adVarWChar, 20}}, {{Date}});
}

std::vector<std::string> EditorTest::Methods() const {
  std::vector<std::string> out;
  // rfind with position 0 matches only at the start, so KV_GetBookList is left out and
  // QAVIN_PLUS_VIEW is kept.
  for (const auto& call : Server->Calls())
    if (call.Method.rfind("KV_", 0) != 0) out.push_back(call.Method);
  return out;
}

std::vector<std::string> EditorTest::Requests() const {
  std::vector<std::string> out;
  // The filter is the same as in Methods, so entry i here is the request of entry i there.
  for (const auto& call : Server->Calls())
    if (call.Method.rfind("KV_", 0) != 0) out.push_back(call.Request);
  return out;
}

std::vector<std::string> EditorTest::BoxTexts() const {
  std::vector<std::string> out;
  for (const auto& box : Boxes->Boxes()) out.push_back(box.Text);
  return out;
}
