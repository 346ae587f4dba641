// The reminder window 近期结算提醒 in the host program, in-process and
// headless: at start over the main window when settlement dates are due on
// the business date (the demo data settles 1001 and 1002 on 2026-06-30),
// not when none are or the settings say not to; and from the 模块 menu,
// opened with a click on the menu bar, after it was closed.
#include "apps/kvhost/MenuBar.h"
#include "host/kvremind/DueReminderForm.h"
#include "platform/actions/Menus.h"
#include "platform/controls/Button.h"
#include "tests/apps/kvhost/ProgramFixture.h"

namespace {

// The main window's reminder window, null while there is none.
TFrmDueReminder* Reminder(TFrmKvHost* Main) {
  for (int i = 0; i < Main->ComponentCount(); ++i)
    if (auto* w = dynamic_cast<TFrmDueReminder*>(Main->Components(i))) return w;
  return nullptr;
}

struct TStartCase {
  const char* Name;
  const char* Settings;
  int Due;  // dates listed at start; -1: no window
};

void PrintTo(const TStartCase& c, std::ostream* os) { *os << c.Name; }

class ReminderAtStart : public HostProgramTest, public ::testing::WithParamInterface<TStartCase> {};

TEST_P(ReminderAtStart, OpensOnlyWhenDatesAreDue) {
  const TStartCase& c = GetParam();
  World.MakeDatabase();
  if (*c.Settings != '\0') World.WriteSettings(c.Settings);
  Start();
  TFrmDueReminder* w = Reminder(Main());
  if (c.Due < 0) {
    EXPECT_EQ(w, nullptr);
    return;
  }
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Visible());
  EXPECT_EQ(w->DueCount(), c.Due);
  EXPECT_EQ(w->DueDate(), Main()->BusinessDate());
  EXPECT_TRUE(Boxes->Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Kvhost, ReminderAtStart,
                         ::testing::Values(TStartCase{"DueOnTheBusinessDate", "", 2},
                                           TStartCase{"TurnedOffInTheSettings", "[Reminder]\nAtStartup=0\n", -1},
                                           TStartCase{"NothingDueTheDayAfter", "[SysInfo]\nAccountDateStep=1\n", -1}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(HostProgramTest, TheModuleMenuOpensTheReminderAgain) {
  World.MakeDatabase();
  World.WriteSettings("[Reminder]\nAtStartup=0\n[SysInfo]\nAccountDateStep=1\n");
  Start();
  ASSERT_EQ(Reminder(Main()), nullptr);
  EXPECT_EQ(Main()->miReminder->Caption(), "近期结算提醒(&R)");
  EXPECT_EQ(Main()->pmModule->Items()->IndexOf(Main()->miReminder), 1) << "after 费用结算日设置";
  TKvMenuBar* bar = Main()->MenuBar();
  const TRect module = bar->ItemRect(1);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "nothing due: the window says so" : "after 关闭");
    ASSERT_TRUE(Headless::Click(bar, (module.Left + module.Right) / 2, module.Bottom / 2));
    ASSERT_EQ(LastPopupMenu(), Main()->pmModule);
    ASSERT_TRUE(Headless::ClickMenuItem(Main()->miReminder));
    TFrmDueReminder* w = Reminder(Main());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Visible());
    EXPECT_EQ(w->DueCount(), 0);
    EXPECT_EQ(w->DueDate(), EncodeDate(2026, 7, 1));
    ASSERT_TRUE(Headless::Click(w->btnClose));
    EXPECT_FALSE(w->Visible());
  }
}

}  // namespace
