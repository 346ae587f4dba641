// Alignment layout, anchors, the alignment bracket and coordinate conversion.
#include <gtest/gtest.h>

#include <ostream>

#include <memory>

#include "TestControls.h"
#include "platform/backend/headless/Headless.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"

namespace {

// Checks how a parent places its child controls and how client coordinates map to the screen. The
// table-driven part parents unowned boxes while alignment is disabled, then lets EnableAlign place
// them and compares each with its expected rectangle. The single tests after it cover deleting
// children, anchors, the DisableAlign/EnableAlign bracket and a form's frame. Both fixtures reset
// the headless backend before each test.
struct TChildSpec {
  TAlign Align;
  TRect Bounds;  // as set before aligning
  bool Visible;
  // Written as Bounds(left, top, width, height), unlike Rect, which takes the right and bottom
  // edges.
  TRect Expected;
};

struct TLayoutRow {
  const char* Name;
  std::vector<TChildSpec> Children;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TLayoutRow; a failure then shows the row's name instead of raw bytes.
void PrintTo(const TLayoutRow& Row, std::ostream* Out) { *Out << Row.Name; }

class AlignLayoutTest : public ::testing::TestWithParam<TLayoutRow> {
 protected:
  void SetUp() override { Headless::Reset(); }
};

TEST_P(AlignLayoutTest, PlacesChildrenAlongTheEdges) {
  TTestPanel parent(nullptr);
  parent.SetBounds(0, 0, 200, 100);
  std::vector<std::unique_ptr<TTestBox>> boxes;
  // Without the bracket a half-filled parent could be laid out while boxes are still being added,
  // moving them away from spec.Bounds, which is the input the rows are about.
  parent.DisableAlign();
  for (const TChildSpec& spec : GetParam().Children) {
    auto box = std::make_unique<TTestBox>(nullptr);
    box->SetBoundsRect(spec.Bounds);
    box->SetVisible(spec.Visible);
    box->SetAlign(spec.Align);
    box->SetParent(&parent);
    boxes.push_back(std::move(box));
  }
  parent.EnableAlign();
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE("child " + std::to_string(i));
    EXPECT_EQ(boxes[i]->BoundsRect(), GetParam().Children[i].Expected);
  }
  // The boxes have no owner: the vector deletes them, before the panel goes, so they leave the
  // parent first.
  for (auto& b : boxes) b->SetParent(nullptr);
}

// The parent is 200 by 100. In TopBottomClient the top child keeps height 20 and the bottom one
// 30, so the client gets 100 - 20 - 30 = 50 starting at y 20. In EdgesBeforeSides the alTop child
// takes its 10 pixels first although it is listed second, which leaves the left child 90. In
// TopsStackInPositionOrder the child that stood at y 0 goes above the one at y 50, again against
// list order.
INSTANTIATE_TEST_SUITE_P(
    Layouts, AlignLayoutTest,
    ::testing::Values(
        TLayoutRow{"TopBottomClient",
                   {{alTop, Bounds(5, 5, 10, 20), true, Bounds(0, 0, 200, 20)},
                    {alBottom, Bounds(5, 5, 10, 30), true, Bounds(0, 70, 200, 30)},
                    {alClient, Bounds(5, 5, 10, 10), true, Bounds(0, 20, 200, 50)}}},
        TLayoutRow{"LeftRightClient",
                   {{alLeft, Bounds(0, 0, 50, 5), true, Bounds(0, 0, 50, 100)},
                    {alRight, Bounds(0, 0, 40, 5), true, Bounds(160, 0, 40, 100)},
                    {alClient, Bounds(0, 0, 1, 1), true, Bounds(50, 0, 110, 100)}}},
        TLayoutRow{"TopsStackInPositionOrder",
                   {{alTop, Bounds(0, 50, 10, 10), true, Bounds(0, 20, 200, 10)},
                    {alTop, Bounds(0, 0, 10, 20), true, Bounds(0, 0, 200, 20)}}},
        TLayoutRow{"EdgesBeforeSides",
                   {{alLeft, Bounds(0, 0, 30, 5), true, Bounds(0, 10, 30, 90)},
                    {alTop, Bounds(0, 0, 5, 10), true, Bounds(0, 0, 200, 10)}}},
        TLayoutRow{"HiddenTakesNoSpace",
                   {{alTop, Bounds(0, 0, 5, 20), false, Bounds(0, 0, 5, 20)},
                    {alClient, Bounds(0, 0, 5, 5), true, Bounds(0, 0, 200, 100)}}},
        TLayoutRow{"UnalignedStays",
                   {{alNone, Bounds(7, 8, 9, 10), true, Bounds(7, 8, 9, 10)},
                    {alClient, Bounds(0, 0, 5, 5), true, Bounds(0, 0, 200, 100)}}}),
    [](const ::testing::TestParamInfo<TLayoutRow>& i) { return std::string(i.param.Name); });

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { Headless::Reset(); }
};

TEST_F(LayoutTest, AWindowedChildFreedByCodeLeavesItsParent) {
  auto parent = std::make_unique<TTestPanel>(nullptr);
  // The panel is owner as well as parent, so a child deleted by hand has to leave both, or
  // parent.reset() would delete it again.
  auto* edit = new TTestEdit(parent.get());
  auto* box = new TTestBox(parent.get());
  edit->SetParent(parent.get());
  box->SetParent(parent.get());
  ASSERT_EQ(parent->ControlCount(), 2);
  delete edit;  // windowed: must leave the windowed-children list
  delete box;
  EXPECT_EQ(parent->ControlCount(), 0);
  parent.reset();  // frees nothing twice
}

TEST_F(LayoutTest, AnchoredChildrenFollowTheParentsEdges) {
  TTestPanel parent(nullptr);
  parent.SetBounds(0, 0, 200, 100);
  TTestBox right(nullptr), stretch(nullptr), corner(nullptr);
  for (TTestBox* b : {&right, &stretch, &corner}) b->SetParent(&parent);
  right.SetBounds(150, 10, 40, 20);
  // The right edge is at 190, 10 short of the parent's. At width 300 it goes to 290 and, with no
  // akLeft, the box moves to 250 and keeps its width.
  right.SetAnchors({akTop, akRight});
  stretch.SetBounds(10, 40, 180, 20);
  // Held on both sides, it stretches: 10 stays free at each end, so the width grows from 180 to
  // 280.
  stretch.SetAnchors({akLeft, akTop, akRight});
  corner.SetBounds(150, 70, 40, 20);
  // The bottom edge at 90 is 10 above the parent's; at height 150 it becomes 140, hence top 120.
  corner.SetAnchors({akRight, akBottom});

  parent.SetBounds(0, 0, 300, 150);
  EXPECT_EQ(right.BoundsRect(), Bounds(250, 10, 40, 20));
  EXPECT_EQ(stretch.BoundsRect(), Bounds(10, 40, 280, 20));
  EXPECT_EQ(corner.BoundsRect(), Bounds(250, 120, 40, 20));

  // Shrinking goes back to the same distances.
  parent.SetBounds(0, 0, 200, 100);
  EXPECT_EQ(right.BoundsRect(), Bounds(150, 10, 40, 20));
  EXPECT_EQ(stretch.BoundsRect(), Bounds(10, 40, 180, 20));
  for (TTestBox* b : {&right, &stretch, &corner}) b->SetParent(nullptr);
}

TEST_F(LayoutTest, DisabledAlignmentRunsOncePerBracket) {
  TTestPanel parent(nullptr);
  parent.SetBounds(0, 0, 100, 100);
  TTestPanel child(nullptr);
  child.SetParent(&parent);
  child.SetAlign(alClient);
  int resizes = 0;
  auto onResize = [&](TObject*) { ++resizes; };
  // Hooked only after the child has filled the panel, so that first resize is not counted.
  child.SetOnResize(TNotifyEvent::Of(onResize));

  parent.DisableAlign();
  parent.SetBounds(0, 0, 150, 100);
  parent.SetBounds(0, 0, 150, 120);
  EXPECT_EQ(resizes, 0);
  EXPECT_EQ(child.Height(), 100);
  // The child goes straight from 100 by 100 to 150 by 120; a stop at the intermediate 150 by 100
  // would count as a second resize.
  parent.EnableAlign();
  EXPECT_EQ(resizes, 1);
  EXPECT_EQ(child.BoundsRect(), Bounds(0, 0, 150, 120));
  child.SetParent(nullptr);
}

TEST_F(LayoutTest, FormClientAreaLeavesOutTheFrame) {
  std::unique_ptr<TForm> f(New<TForm>(nullptr));
  f->SetBorderStyle(bsDialog);
  f->SetBounds(100, 50, 400, 300);
  TTestPanel* p = new TTestPanel(f.get());
  p->SetParent(f.get());
  p->SetBounds(10, 20, 50, 50);
  // Used as four border widths, one for each side, not as a rectangle.
  TRect frame = Backend()->FormFrame(bsDialog);
  EXPECT_EQ(f->ClientWidth(), 400 - frame.Left - frame.Right);
  // Only the outer height changes; the form's left and top stay at 100 and 50, which the screen
  // sums below rely on.
  f->SetClientHeight(200);
  EXPECT_EQ(f->Height(), 200 + frame.Top + frame.Bottom);

  TPoint screen = p->ClientToScreen(Point(1, 2));
  EXPECT_EQ(screen, Point(100 + frame.Left + 10 + 1, 50 + frame.Top + 20 + 2));
  EXPECT_EQ(p->ScreenToClient(screen), Point(1, 2));
  // The window layer converts through the same geometry.
  TPoint viaHandle = Point(1, 2);
  ASSERT_TRUE(ClientToScreen(p->Handle(), viaHandle));
  EXPECT_EQ(viaHandle, screen);

  // Recomputing the frame without moving, sizing or re-stacking leaves everything in place.
  TRect before = f->BoundsRect();
  // SWP_NOMOVE and SWP_NOSIZE make the call ignore the zeros; without them the form would go to
  // (0, 0) with no size.
  EXPECT_TRUE(SetWindowPos(f->Handle(), 0, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED));
  EXPECT_EQ(f->BoundsRect(), before);
  TRect r;
  ASSERT_TRUE(GetWindowBounds(f->Handle(), r));
  EXPECT_EQ(r, before);
}

}  // namespace
