// Mouse messages turned into events (also for controls without a window,
// reached through their parent) and painting through each control's Paint.
#include <gtest/gtest.h>

#include <memory>

#include "TestControls.h"
#include "platform/backend/headless/Headless.h"
#include "platform/forms/Screen.h"
#include "platform/graphics/RecordingCanvas.h"

namespace {

class MousePaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Headless::Reset();
    F.reset(New<TForm>(nullptr));
    F->SetBounds(50, 40, 300, 200);
    Panel = new TTestPanel(F.get());
    Panel->SetParent(F.get());
    Panel->SetBounds(20, 30, 200, 100);
    Box = new TTestBox(F.get());
    Box->SetParent(Panel);
    Box->SetBounds(10, 5, 50, 20);
    Box->SetCaption("box");
  }
  void TearDown() override {
    F.reset();
    Headless::Reset();
  }

  std::unique_ptr<TForm> F;
  TTestPanel* Panel = nullptr;
  TTestBox* Box = nullptr;
};

TEST_F(MousePaintTest, ControlWithoutWindowGetsEventsInItsOwnCoordinates) {
  std::vector<std::string> log;
  auto down = [&](TObject*, TMouseButton b, TShiftState s, int x, int y) {
    log.push_back("down " + std::to_string(b) + (s.Contains(ssDouble) ? " double" : "") +
                  (s.Contains(ssCtrl) ? " ctrl" : "") + " " + std::to_string(x) + "," + std::to_string(y));
  };
  auto up = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
  };
  auto click = [&](TObject*) { log.push_back("click"); };
  auto dbl = [&](TObject*) { log.push_back("dblclick"); };
  Box->SetOnMouseDown(TMouseEvent::Of(down));
  Box->SetOnMouseUp(TMouseEvent::Of(up));
  Box->SetOnClick(TNotifyEvent::Of(click));
  Box->SetOnDblClick(TNotifyEvent::Of(dbl));
  F->Show();

  Headless::Click(Box, 3, 4, {ssCtrl});
  EXPECT_EQ(log, (std::vector<std::string>{"down 0 ctrl 3,4", "click", "up 3,4"}));
  // The cursor stood where the click was.
  EXPECT_EQ(Mouse()->CursorPos(), Box->ClientToScreen(Point(3, 4)));

  log.clear();
  Headless::DblClick(Box, 1, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"down 0 1,2", "click", "up 1,2", "dblclick", "down 0 double 1,2",
                                            "up 1,2"}));

  // A press inside that is released outside is no click.
  log.clear();
  Headless::MouseDown(Box, mbLeft, {}, 5, 5);
  Headless::MouseUp(Box, mbLeft, {}, 500, 5);
  EXPECT_EQ(log, (std::vector<std::string>{"down 0 5,5", "up 500,5"}));
}

TEST_F(MousePaintTest, PaintingDrawsEachControlAtItsPlace) {
  F->SetColor(clBtnFace);
  Box->SetColor(clRed);
  TRecordingCanvas canvas;
  Headless::PaintControl(Panel, &canvas);
  // The box painted itself shifted by its position inside the panel.
  const TDrawCall* fill = canvas.Last(dkFillRect);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->Rect, Bounds(10, 5, 50, 20));
  EXPECT_EQ(fill->BrushColor, clRed);
  const TDrawCall* text = canvas.FindText("box");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Pos, Point(12, 7));

  canvas.Clear();
  Box->SetVisible(false);
  Headless::PaintControl(F.get(), &canvas);
  EXPECT_EQ(canvas.FindText("box"), nullptr);  // hidden controls are not painted
  ASSERT_FALSE(canvas.OfKind(dkFillRect).empty());
  EXPECT_EQ(canvas.OfKind(dkFillRect)[0]->Rect, F->ClientRect());  // the form fills its client area
  EXPECT_EQ(canvas.OfKind(dkFillRect)[0]->BrushColor, clBtnFace);
}

}  // namespace
