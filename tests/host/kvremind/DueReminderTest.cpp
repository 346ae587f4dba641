// The reminder window 近期结算提醒 against the real embedded server with the
// demo data, as a host shows it: at start-up only when something is due,
// from a menu also when nothing is (saying so), one window per application;
// its rows by date with the days left, today's in red; 刷新 and 关闭 clicked;
// only the account sets the signed-in user may see.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/kvfa/Dllinterface.h"
#include "host/kvfa/Session.h"
#include "host/kvfa/inproc/InProcessTransport.h"
#include "host/kvremind/DueReminderForm.h"
#include "platform/backend/desktop/Snapshot.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/data/ADODataSet.h"
#include "platform/data/Fields.h"
#include "platform/forms/Application.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/grid/DBGridEh.h"
#include "server/BusinessServer.h"

namespace {

using V = std::vector<std::string>;
// Each test opens its own server on a new database file, signs in as admin and calls
// ShowDueReminder with a fixed date, so the days left never depend on the clock. The window's
// dataset is read back as one string a row and compared whole. The windows belong to Application,
// which outlives a test, so TearDown frees them before it ends the session, takes the transport
// away and closes the server. Settlement days beyond the demo data go in through BussinessMethod,
// under the rights of the user signed in at that moment.
constexpr const char* kPassword = "reminder-test-pw";

class DueReminderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Headless::Reset();
    // The process id keeps test programs that run at the same time out of each other's folder.
    // Tests in one process share the name, which works because TearDown removes the folder.
    FFolder = std::filesystem::temp_directory_path() / ("kvremind-" + std::to_string(getpid()));
    std::filesystem::create_directories(FFolder);
    TServerOptions options;
    options.DemoPassword = kPassword;
    std::string why;
    ASSERT_TRUE(FServer.Open((FFolder / "kv.db").string(), options, &why)) << why;
    SetBusinessTransport(std::make_shared<TInProcessTransport>(FServer));
    SignIn("admin");
  }
  void TearDown() override {
    // Counts down, so the indexes still to visit stay valid when freeing a window shortens the
    // list.
    for (int i = Application()->ComponentCount() - 1; i >= 0; --i)
      if (auto* w = dynamic_cast<TFrmDueReminder*>(Application()->Components(i))) FreeObject(w);
    LogoutSession();
    SetBusinessTransport(nullptr);
    FServer.Close();
    std::filesystem::remove_all(FFolder);
    Headless::Reset();
  }
  void SignIn(const char* User) {
    // Logging out first lets a test change users halfway, with the window still open.
    LogoutSession();
    std::string why;
    ASSERT_TRUE(LoginSession(User, kPassword, why)) << why;
  }
  // "date|left|account set|fee category|reminder" per row, top to bottom.
  static V Rows(TFrmDueReminder* W) {
    V rows;
    TDataSet* d = W->ADODataSet1;
    if (!d->Active()) return rows;
    // Walks the window's own dataset and leaves it at the end, so a test that needs a current row
    // calls First afterwards.
    for (d->First(); !d->Eof(); d->Next()) {
      std::string row;
      for (const char* f : {"D_JSRQ", "VC_LEFT", "VC_BOOK", "VC_FYLB", "L_TXTS"})
        row += (row.empty() ? "" : "|") + d->FieldByName(f)->DisplayText();
      rows.push_back(row);
    }
    return rows;
  }
  static int Reminders() {
    int n = 0;
    // The cast gives null for other components, so the comparison adds 1 for a reminder window,
    // visible or hidden, and 0 for the rest.
    for (int i = 0; i < Application()->ComponentCount(); ++i) n += dynamic_cast<TFrmDueReminder*>(Application()->Components(i)) != nullptr;
    return n;
  }
  void Add(const std::string& Fund, const std::string& Fylb, const std::string& Date, const std::string& Txts) {
    Variant data;
    std::string message;
    // The arguments go into the XML as they are, so they must hold no quotes, ampersands or angle
    // brackets. The one date serves as both start and end, which gives a single settlement day.
    ASSERT_GE(BussinessMethod("QAVIN_PLUS_ADD",
                              "<Param ItemID=\"0\" FundID=\"" + Fund + "\" Fylb=\"" + Fylb + "\" Jsfs=\"3\" Txts=\"" + Txts +
                                  "\" sDate=\"" + Date + "\" eDate=\"" + Date + "\" sDay=\"0\" rqms=\"0\" stmpDay=\"\"/>",
                              data, message),
              0)
        << message;
  }

  std::filesystem::path FFolder;
  TBusinessServer FServer;
  TMessageBoxRecorder FBoxes;
};

TEST_F(DueReminderTest, AtStartUpOnlyWhenSomethingIsDue) {
  EXPECT_EQ(ShowDueReminder(EncodeDate(2025, 4, 15), true), nullptr);
  EXPECT_EQ(Reminders(), 0) << "nothing due makes no window";
  TFrmDueReminder* w = ShowDueReminder(EncodeDate(2025, 6, 28), true);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Visible());
  EXPECT_EQ(w->Caption(), "近期结算提醒");
  // From 28 to 30 June is 2 days, within the reminder periods of both rows, 5 and 10 days.
  EXPECT_EQ(Rows(w), (V{"2025-06-30|2天后|1001 示例基金|管理费|5", "2025-06-30|2天后|1002 稳健收益债券基金|投资顾问费|10"}));
  EXPECT_EQ(w->lblSummary->Caption(), "业务日期2025-06-28：以下2个费用结算日已进入提醒期");
  EXPECT_TRUE(FBoxes.Boxes().empty());
}

TEST_F(DueReminderTest, FromTheMenuAlsoWithNothingDueAndOneWindowOnly) {
  TFrmDueReminder* w = ShowDueReminder(EncodeDate(2025, 4, 15));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(Rows(w).empty());
  EXPECT_EQ(w->lblSummary->Caption(), "业务日期2025-04-15：没有进入提醒期的费用结算日");
  // A second call with another date returns the same window with new rows. From 26 to 31 March is
  // 5 days, exactly the reminder period, so the first day of the period already counts.
  EXPECT_EQ(ShowDueReminder(EncodeDate(2025, 3, 26)), w);
  EXPECT_EQ(Reminders(), 1);
  EXPECT_EQ(Rows(w), V{"2025-03-31|5天后|1001 示例基金|管理费|5"});
}

TEST_F(DueReminderTest, RefreshAndCloseAreClickedTodayIsRed) {
  TFrmDueReminder* w = ShowDueReminder(EncodeDate(2025, 3, 31));
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(Rows(w), V{"2025-03-31|今天|1001 示例基金|管理费|5"});
  // From 31 March to 2 April is 2 days, equal to the period of 2 given here, so the new day is due
  // as soon as the rows are read again.
  Add("1002", "99", "2025-04-02", "2");
  ASSERT_TRUE(Headless::Click(w->btnRefresh));
  EXPECT_EQ(Rows(w), (V{"2025-03-31|今天|1001 示例基金|管理费|5", "2025-04-02|2天后|1002 稳健收益债券基金|其他费用|2"}));
  // The day's own date in red, the other in the grid's colour.
  TFont font;
  TColor back = clWindow;
  w->ADODataSet1->First();
  // With null for the grid and the column, the handler can only go by the dataset's current row,
  // hence the First and Next before the two calls.
  w->DBGridEh1GetCellParams(nullptr, nullptr, &font, back, {});
  EXPECT_EQ(font.Color(), clRed);
  // A second font, because the first one is already red.
  TFont other;
  w->ADODataSet1->Next();
  w->DBGridEh1GetCellParams(nullptr, nullptr, &other, back, {});
  EXPECT_NE(other.Color(), clRed);
  w->ADODataSet1->First();
  SnapshotForTest(w, "DueReminder");
  ASSERT_TRUE(Headless::Click(w->btnClose));
  EXPECT_FALSE(w->Visible());
  // Closing only hides the window: the same object comes back, visible again.
  EXPECT_EQ(ShowDueReminder(EncodeDate(2025, 3, 31)), w) << "shown again from the menu";
  EXPECT_TRUE(w->Visible());
}

TEST_F(DueReminderTest, OnlyTheAccountSetsTheUserMaySee) {
  Add("1004", "1", "2025-04-16", "3");  // the operator has no rights on 1004
  TFrmDueReminder* w = ShowDueReminder(EncodeDate(2025, 4, 15));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Rows(w), V{"2025-04-16|1天后|1004 沪深300指数基金|管理费|3"});
  SignIn("operator");
  // The refresh reads the rows under the new session, so the row admin saw is gone for operator.
  ASSERT_TRUE(Headless::Click(w->btnRefresh));
  EXPECT_TRUE(Rows(w).empty());
  // The start-up call answers null when nothing is due for this user, even though a window already
  // exists.
  EXPECT_EQ(ShowDueReminder(EncodeDate(2025, 4, 15), true), nullptr);
}

}  // namespace
