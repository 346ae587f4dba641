// kvMsgBox shows the application's message box: the headless backend records
// it and answers from its script.
#include <gtest/gtest.h>

#include "host/kvlib/kvMsgBox.h"
#include "platform/backend/headless/Headless.h"

namespace {

TEST(kvMsgBox, TheBackendRecordsEachBoxAndAnswersFromItsScript) {
  THeadlessBackend* backend = HeadlessBackend();
  ASSERT_NE(backend, nullptr);
  Headless::Reset();
  backend->PushMessageBoxAnswer(2);
  EXPECT_EQ(kvMsgBox("请确认是否删除当前所选的记录？", "确认删除", 289), 2);
  EXPECT_EQ(kvMsgBox("请输入『账套编号』", "提示", 48), 1) << "OK once the script is used up";
  ASSERT_EQ(backend->MessageBoxes().size(), 2u);
  EXPECT_EQ(backend->MessageBoxes()[0].Caption, "确认删除");
  EXPECT_EQ(backend->MessageBoxes()[0].Flags, 289);
  EXPECT_EQ(backend->MessageBoxes()[1].Text, "请输入『账套编号』");
  EXPECT_EQ(backend->MessageBoxes()[1].Answer, 1);
  Headless::Reset();
  EXPECT_TRUE(backend->MessageBoxes().empty());
}

}  // namespace
