// Frames: a frame class with its own description (LoaderFrame.form),
// placed twice by a form's description (LoaderHost.form), once changed
// inline; the frames' action lists count as the form's.
#include <gtest/gtest.h>

#include <memory>

#include "TestControls.h"
#include "platform/actions/Action.h"
#include "platform/backend/headless/Headless.h"
#include "platform/forms/Frame.h"

class TLoaderFrame : public TFrame {
  KV_CLASS(TLoaderFrame, TFrame)

 public:
  explicit TLoaderFrame(TComponent* AOwner) : TFrame(AOwner) {}
  void acRefreshExecute(TObject*) { ++Refreshed; }
  TActionList* FrameList = nullptr;
  TAction* acRefresh = nullptr;
  TTestEdit* Inner = nullptr;
  int Refreshed = 0;
};

KV_IMPLEMENT_CLASS(TLoaderFrame) {
  b.Field("FrameList", &TLoaderFrame::FrameList);
  b.Field("acRefresh", &TLoaderFrame::acRefresh);
  b.Field("Inner", &TLoaderFrame::Inner);
  b.Method<&TLoaderFrame::acRefreshExecute>("acRefreshExecute");
}

class TLoaderHost : public TForm {
  KV_CLASS(TLoaderHost, TForm)

 public:
  explicit TLoaderHost(TComponent* AOwner) : TForm(AOwner) {}
  TLoaderFrame* Frame1 = nullptr;
  TLoaderFrame* Frame2 = nullptr;
};

KV_IMPLEMENT_CLASS(TLoaderHost) {
  b.Field("Frame1", &TLoaderHost::Frame1);
  b.Field("Frame2", &TLoaderHost::Frame2);
}

namespace {

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override { Headless::Reset(); }
  void TearDown() override { Headless::Reset(); }
};

TEST_F(FrameTest, FramesBringTheirOwnDescriptionAndActionLists) {
  std::unique_ptr<TLoaderHost> f(New<TLoaderHost>(nullptr));
  ASSERT_NE(f->Frame1, nullptr);
  ASSERT_NE(f->Frame2, nullptr);
  EXPECT_EQ(f->Frame1->Name(), "Frame1");
  EXPECT_EQ(f->Frame1->Parent(), f.get());
  EXPECT_EQ(f->Frame1->Width(), 200);  // from the frame's own description
  EXPECT_EQ(f->Frame2->Top(), 120);
  // Each frame owns its components; the inline block changed only its own.
  ASSERT_NE(f->Frame1->Inner, nullptr);
  EXPECT_EQ(f->Frame1->Inner->Owner(), f->Frame1);
  EXPECT_EQ(f->Frame1->Inner->Text(), "frame");
  EXPECT_EQ(f->Frame2->Inner->Text(), "changed");

  ASSERT_EQ(f->ActionListCount(), 2);
  f->Show();
  Headless::PressKey(VK_F5);
  EXPECT_EQ(f->Frame1->Refreshed, 1);
  EXPECT_EQ(f->Frame2->Refreshed, 0);
  f->MoveActionList(f->ActionLists(1), 0);
  Headless::PressKey(VK_F5);
  EXPECT_EQ(f->Frame2->Refreshed, 1);
}

}  // namespace
