// kvMsgBox: a recorder keeps the boxes and answers them; without one the
// application's message box (the headless backend's) shows them.
#include <gtest/gtest.h>

#include "host/kvlib/kvMsgBox.h"
#include "platform/backend/headless/Headless.h"

namespace {

TEST(kvMsgBox, RecorderKeepsBoxesAndAnswersFromItsScript) {
  TkvMsgBoxRecorder rec;
  rec.PushAnswer(2);
  EXPECT_EQ(kvMsgBox("请确认是否删除当前所选的记录？", "确认删除", 289), 2);
  EXPECT_EQ(kvMsgBox("请输入『账套编号』", "提示", 48), 1) << "OK once the script is used up";
  ASSERT_EQ(rec.Boxes().size(), 2u);
  EXPECT_EQ(rec.Boxes()[0].Title, "确认删除");
  EXPECT_EQ(rec.Boxes()[0].Flags, 289);
  EXPECT_EQ(rec.Boxes()[1].Text, "请输入『账套编号』");
  EXPECT_EQ(rec.Boxes()[1].Answer, 1);
}

TEST(kvMsgBox, WithoutPresenterTheApplicationShowsTheBox) {
  THeadlessBackend* backend = HeadlessBackend();
  ASSERT_NE(backend, nullptr);
  Headless::Reset();
  {
    TkvMsgBoxRecorder rec;  // restores the default when it goes
  }
  backend->PushMessageBoxAnswer(6);
  EXPECT_EQ(kvMsgBox("text", "title", 16), 6);
  ASSERT_EQ(backend->MessageBoxes().size(), 1u);
  EXPECT_EQ(backend->MessageBoxes()[0].Caption, "title");
  EXPECT_EQ(backend->MessageBoxes()[0].Flags, 16);
  Headless::Reset();
}

}  // namespace
