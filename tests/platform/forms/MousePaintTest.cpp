// Mouse messages turned into events (also for controls without a window,
// reached through their parent), painting through each control's Paint, and
// the clip that keeps every control inside its bounds and leaves out those wholly outside it.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "TestControls.h"
#include "platform/backend/headless/Headless.h"
#include "platform/forms/Screen.h"
#include "platform/graphics/RecordingCanvas.h"

namespace {

// Sends mouse input to a form and paints it, then checks the events and drawing that come out. The
// fixture nests a windowless box in a panel on the form, each at a different offset, so a mix-up
// of coordinate systems shows in the numbers. The mouse test logs events as strings in the order
// they are raised. The paint tests draw into a TRecordingCanvas and look through the recorded
// calls. ClipTest adds a child that fills past its bounds, once without a window and once with
// one.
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
  // Panel and Box are owned by F and deleted with it, as are the controls the tests create with
  // F.get() as owner.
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
  // The click is raised on release, before OnMouseUp.
  EXPECT_EQ(log, (std::vector<std::string>{"down 0 ctrl 3,4", "click", "up 3,4"}));
  // The cursor stood where the click was.
  EXPECT_EQ(Mouse()->CursorPos(), Box->ClientToScreen(Point(3, 4)));

  log.clear();
  Headless::DblClick(Box, 1, 2);
  // The first press and release give a full click. The second press raises OnDblClick before its
  // own OnMouseDown, which carries ssDouble, and its release gives no second click.
  EXPECT_EQ(log, (std::vector<std::string>{"down 0 1,2", "click", "up 1,2", "dblclick", "down 0 double 1,2",
                                            "up 1,2"}));

  // A press inside that is released outside is no click.
  log.clear();
  Headless::MouseDown(Box, mbLeft, {}, 5, 5);
  // At x 500 the release is far outside the 50 pixel wide box, which still gets its up event but
  // no click.
  Headless::MouseUp(Box, mbLeft, {}, 500, 5);
  EXPECT_EQ(log, (std::vector<std::string>{"down 0 5,5", "up 500,5"}));
}

TEST_F(MousePaintTest, PaintingDrawsEachControlAtItsPlace) {
  F->SetColor(clBtnFace);
  Box->SetColor(clRed);
  TRecordingCanvas canvas;
  // Painting starts at the panel, so the recorded coordinates are relative to it and not to the
  // form. Children paint after their parent, which makes the last fill the box's.
  Headless::PaintControl(Panel, &canvas);
  // The box painted itself shifted by its position inside the panel.
  const TDrawCall* fill = canvas.Last(dkFillRect);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->Rect, Bounds(10, 5, 50, 20));
  EXPECT_EQ(fill->BrushColor, clRed);
  const TDrawCall* text = canvas.FindText("box");
  ASSERT_NE(text, nullptr);
  // TTestBox writes its caption at (2, 2), and the box stands at (10, 5).
  EXPECT_EQ(text->Pos, Point(12, 7));

  canvas.Clear();
  Box->SetVisible(false);
  Headless::PaintControl(F.get(), &canvas);
  EXPECT_EQ(canvas.FindText("box"), nullptr);  // hidden controls are not painted
  ASSERT_FALSE(canvas.OfKind(dkFillRect).empty());
  // The form paints before its children, so its background is the first fill.
  EXPECT_EQ(canvas.OfKind(dkFillRect)[0]->Rect, F->ClientRect());  // the form fills its client area
  EXPECT_EQ(canvas.OfKind(dkFillRect)[0]->BrushColor, clBtnFace);
}

// Fills far past its own bounds in red, with or without a window of its own.
template <class TBase>
class TSpill : public TBase {
 public:
  using TBase::TBase;

 protected:
  void Paint() override {
    // The base class depends on TBase, so inherited members are found only through this->.
    this->Canvas()->Brush()->SetColor(clRed);
    // For the 50 by 20 child in ClipTest this reaches from -40 to 90 across and from -40 to 60
    // down, over the sibling and the panel around it.
    this->Canvas()->FillRect(Rect(-40, -40, this->Width() + 40, this->Height() + 40));
  }
};

struct TSpillRow {
  const char* Name;
  // The new control belongs to the component passed in, so the caller does not delete it.
  std::function<TControl*(TComponent*)> Make;
};

void PrintTo(const TSpillRow& Row, std::ostream* Out) { *Out << Row.Name; }

class ClipTest : public MousePaintTest, public ::testing::WithParamInterface<TSpillRow> {};

TEST_P(ClipTest, AChildPaintingPastItsBoundsLeavesItsSiblingAndItsParentsEdgeAlone) {
  Box->SetColor(clBlue);  // the sibling, at (10, 5, 60, 25) of the panel
  TControl* spill = GetParam().Make(F.get());
  spill->SetParent(Panel);
  spill->SetBounds(70, 5, 50, 20);  // paints after the box: to its right, and up to 40 pixels around
  F->SetColor(clBtnFace);
  TRecordingCanvas canvas;
  Headless::PaintControl(F.get(), &canvas);
  // The canvas records in form coordinates, while the points below are easier to read in the
  // panel's; the lambda adds this offset.
  const TPoint panel = Panel->ClientToParent(Point(0, 0));
  auto at = [&](int x, int y) { return canvas.FillColorAt(Point(panel.X + x, panel.Y + y)); };
  EXPECT_EQ(at(80, 10), clRed) << "inside its own bounds it paints";
  // The spill starts at 70 - 40 = 30 in the panel, so without a clip it would cover this point of
  // the box, whose right edge is at 60.
  EXPECT_EQ(at(55, 10), clBlue) << "the sibling's pixels stay";
  // The spill's own bottom is at 25, but its fill reaches down to 65.
  EXPECT_NE(at(80, 40), clRed) << "below itself, on the parent, nothing of it";
  EXPECT_EQ(canvas.FillColorAt(Point(5, 5)), clBtnFace) << "outside the panel the form's colour stays";
  EXPECT_FALSE(canvas.HasClip()) << "every bracket put the clip back";
  EXPECT_EQ(canvas.Origin(), Point(0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ClipTest,
    ::testing::Values(TSpillRow{"WithoutWindow", [](TComponent* o) -> TControl* { return new TSpill<TGraphicControl>(o); }},
                      TSpillRow{"Windowed", [](TComponent* o) -> TControl* { return new TSpill<TCustomControl>(o); }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MousePaintTest, ARepaintOfOnePartLeavesOutTheControlsWhollyOutsideIt) {
  Box->SetColor(clBlue);
  auto* far = new TTestBox(F.get());
  far->SetParent(Panel);
  far->SetBounds(120, 50, 50, 20);
  far->SetColor(clLime);
  auto* farWindowed = new TSpill<TCustomControl>(F.get());
  farWindowed->SetParent(F.get());
  farWindowed->SetBounds(240, 150, 40, 30);
  TRecordingCanvas canvas;
  const TPoint box = Box->ClientToParent(Point(0, 0), F.get());
  // The box lies at (30, 35) on the form, so the clip is the 10 by 10 square at (35, 40). It
  // misses the lime box at (140, 80) and the windowed control at (240, 150).
  canvas.IntersectClipRect(Bounds(box.X + 5, box.Y + 5, 10, 10));  // a part of the box only
  F->PaintTo(&canvas, 0, 0);
  // Each of the three controls fills in a colour of its own, so a fill in that colour shows that
  // its Paint ran.
  auto painted = [](TRecordingCanvas& On, TColor Color) {
    for (const TDrawCall* c : On.OfKind(dkFillRect))
      if (c->BrushColor == Color) return true;
    return false;
  };
  EXPECT_TRUE(painted(canvas, clBlue)) << "the box under the clip paints";
  EXPECT_FALSE(painted(canvas, clLime)) << "its sibling outside the clip is not asked to";
  EXPECT_FALSE(painted(canvas, clRed)) << "nor a windowed control elsewhere on the form";
  // A fresh canvas without a clip shows that the two controls were left out above because of the
  // clip and not for another reason.
  TRecordingCanvas whole;
  F->PaintTo(&whole, 0, 0);
  EXPECT_TRUE(painted(whole, clLime) && painted(whole, clRed)) << "a whole repaint paints them all";
}

TEST_F(MousePaintTest, AFormsOwnClipReachesTheSurfaceInsideTheFormsArea) {
  auto paint = [&](TObject*) {
    TCanvas* c = F->Canvas();
    // In the form's own coordinates: the top left 10 by 10 pixels, although the fill below asks
    // for 100 by 100.
    c->IntersectClipRect(Rect(0, 0, 10, 10));
    c->Brush()->SetColor(clRed);
    c->FillRect(Rect(0, 0, 100, 100));
  };
  F->SetOnPaint(TNotifyEvent::Of(paint));
  TRecordingCanvas canvas;
  canvas.SetOrigin(Point(5, 5));
  F->PaintTo(&canvas, 20, 30);
  const TDrawCall* red = nullptr;
  for (const TDrawCall* c : canvas.OfKind(dkFillRect))
    if (c->BrushColor == clRed) red = c;
  ASSERT_NE(red, nullptr);
  // The canvas origin (5, 5) plus the paint offset (20, 30) puts the form at (25, 35); Visible is
  // the part of the fill the clip lets through.
  EXPECT_EQ(red->Visible(), Bounds(25, 35, 10, 10));
  EXPECT_FALSE(canvas.HasClip());
  // The next paint starts without the clip the last one left on the form's canvas.
  F->SetOnPaint(TNotifyEvent());
  canvas.Clear();
  F->PaintTo(&canvas, 0, 0);
  // Clear kept the origin, so with no paint offset the form starts at (5, 5). A clip left over
  // from the last paint would cut this first fill to 10 by 10.
  EXPECT_EQ(canvas.Calls().front().Visible(), Rect(5, 5, 5 + F->ClientWidth(), 5 + F->ClientHeight()));
}

}  // namespace
