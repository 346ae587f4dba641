// Tool bars: buttons laid out in order, separators, auto size, buttons that
// follow their action, check buttons, painting of images and captions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/actions/Action.h"
#include "platform/actions/ImageList.h"
#include "platform/controls/ToolBar.h"
#include "platform/graphics/RecordingCanvas.h"

namespace {

// Builds tool bars without a form and checks their layout, their buttons' states and what they
// paint. The fixture's bar has buttons of 43 by 54 pixels, and AddButton appends to it, so the
// expected positions are sums of the widths before a button. Root owns the components, which live
// until the test ends unless a test deletes one itself to see the bar react. Actions report to
// TRuns, which logs the sender's name, so a test can tell whether a click ran one.
struct TRuns {
  std::vector<std::string> Log;
  void Execute(TObject* Sender) { Log.push_back(static_cast<TComponent*>(Sender)->Name()); }
};

// Components whose loading state a test can switch, as the form loader does.
template <class T>
class TLoading : public T {
 public:
  using T::T;
  // The base class depends on the template parameter, so without this-> the inherited name would
  // not be looked up there.
  void SetLoading(bool on) { this->SetComponentStateItem(csLoading, on); }
};

class ToolBarFixture : public ::testing::Test {
 protected:
  TToolButton* AddButton(const std::string& name, TToolButtonStyle style = tbsButton) {
    auto* b = New<TToolButton>(root.get());
    b->SetName(name);
    b->SetStyle(style);
    // The parent comes last, so the bar takes in a button that already has its name and style.
    b->SetParent(bar);
    return b;
  }

  // Must stay declared before bar, whose initializer uses it; members are initialized in order of
  // declaration.
  std::unique_ptr<TComponent> root = std::make_unique<TComponent>(nullptr);
  TToolBar* bar = [this] {
    auto* b = New<TToolBar>(root.get());
    b->SetButtonWidth(43);
    b->SetButtonHeight(54);
    return b;
  }();
  TRuns runs;
};

TEST_F(ToolBarFixture, ButtonsLineUpInOrderWithSeparatorsAndAutoSize) {
  TToolButton* open = AddButton("BtnOpen");
  TToolButton* sep = AddButton("btn1", tbsSeparator);
  TToolButton* add = AddButton("btnAdd");
  TToolButton* hidden = AddButton("btnHidden");
  TToolButton* del = AddButton("btnDel");
  hidden->SetVisible(false);
  EXPECT_EQ(sep->Width(), 8);
  // Separators and hidden buttons count and keep their index, even where they take no room.
  EXPECT_EQ(bar->ButtonCount(), 5);
  EXPECT_EQ(bar->Buttons(2), add);
  EXPECT_EQ(add->Index(), 2);
  EXPECT_EQ(open->BoundsRect(), Bounds(0, 2, 43, 54));  // below the default top edge
  // The first button's 43 and the separator's 8 make 51; one more button of 43 puts btnDel at 94.
  EXPECT_EQ(add->Left(), 51);
  EXPECT_EQ(del->Left(), 94);  // the hidden button takes no room

  bar->SetEdgeBorders(TEdgeBorders{ebBottom});
  bar->SetAutoSize(true);
  // The button's 54 and 2 for the bottom edge. Without a top border the buttons start at 0.
  EXPECT_EQ(bar->Height(), 56);
  EXPECT_EQ(open->Top(), 0);
  sep->SetWidth(20);  // a separator keeps its own width
  // 43 + 20 = 63. Once this button is deleted, the next one moves up to the same place.
  EXPECT_EQ(add->Left(), 63);
  delete add;
  EXPECT_EQ(bar->ButtonCount(), 4);
  EXPECT_EQ(del->Left(), 63);
}

TEST_F(ToolBarFixture, LoadingOrdersButtonsByTheirPlace) {
  auto* loading = New<TLoading<TToolBar>>(root.get());
  loading->SetLoading(true);
  std::vector<TToolButton*> made;
  // Made out of order on purpose of the check: sorted by Left, the second comes first, then the
  // third, then the first.
  for (int left : {86, 0, 43}) {
    auto* b = New<TToolButton>(root.get());
    b->SetLeft(left);
    b->SetParent(loading);
    made.push_back(b);
  }
  loading->Loaded();
  EXPECT_EQ(loading->Buttons(0), made[1]);
  EXPECT_EQ(loading->Buttons(1), made[2]);
  EXPECT_EQ(loading->Buttons(2), made[0]);
  // Two buttons of the default width 23 stand before it, so the Left of 86 it was given served
  // only for the order.
  EXPECT_EQ(made[0]->Left(), 46);  // arranged afterwards with the default button width
}

TEST_F(ToolBarFixture, ButtonFollowsItsAction) {
  auto* acDel = New<TAction>(root.get());
  acDel->SetName("acDel");
  acDel->SetCaption("删除");
  acDel->SetImageIndex(0);
  acDel->SetOnExecute(TNotifyEvent::Bind<&TRuns::Execute>(&runs));
  TToolButton* del = AddButton("btnDel");
  del->SetAction(acDel);
  EXPECT_EQ(del->Caption(), "删除");
  EXPECT_EQ(del->ImageIndex(), 0);

  acDel->SetEnabled(false);
  acDel->SetImageIndex(5);
  acDel->SetVisible(false);
  EXPECT_FALSE(del->Enabled());
  EXPECT_EQ(del->ImageIndex(), 5);
  EXPECT_FALSE(del->Visible());
  acDel->SetVisible(true);
  acDel->SetEnabled(true);
  del->Click();
  // The sender is the action, not the button that was clicked.
  EXPECT_EQ(runs.Log, std::vector<std::string>{"acDel"});
  acDel->SetEnabled(false);
  del->Click();  // a disabled action does not run
  EXPECT_EQ(runs.Log.size(), 1u);

  del->SetCaption("移除");  // its own caption from now on
  acDel->SetCaption("删除2");
  EXPECT_EQ(del->Caption(), "移除");
}

TEST_F(ToolBarFixture, CheckButtonsToggleAndGroupsKeepOneDown) {
  TToolButton* a = AddButton("a", tbsCheck);
  TToolButton* b = AddButton("b", tbsCheck);
  TToolButton* plain = AddButton("c", tbsCheck);
  a->SetGrouped(true);
  b->SetGrouped(true);
  plain->Click();
  EXPECT_TRUE(plain->Down());
  plain->Click();
  EXPECT_FALSE(plain->Down());
  a->Click();
  // Pressing one button of the group releases the other.
  b->Click();
  EXPECT_FALSE(a->Down());
  EXPECT_TRUE(b->Down());
  b->Click();  // the down button of a group stays down without AllowAllUp
  EXPECT_TRUE(b->Down());
  b->SetAllowAllUp(true);
  b->Click();
  EXPECT_FALSE(b->Down());
}

TEST_F(ToolBarFixture, PaintsImageAndCaption) {
  auto* images = New<TImageList>(root.get());
  images->SetWidth(36);
  images->SetHeight(34);
  TBitmap strip;
  strip.SetSize(36 * 3, 34);
  // The strip is 108 wide and is cut into three images of 36, which makes index 2 the last one.
  images->Add(&strip);
  bar->SetImages(images);
  bar->SetShowCaptions(true);
  bar->SetFlat(true);
  TToolButton* open = AddButton("BtnOpen");
  open->SetCaption("查看");
  open->SetImageIndex(2);
  TToolButton* off = AddButton("btnOff");
  off->SetCaption("关闭");
  off->SetEnabled(false);
  TRecordingCanvas canvas;
  bar->PaintTo(&canvas, 0, 0);
  const std::vector<const TDrawCall*> draws = canvas.OfKind(dkDraw);
  // btnOff was given no image index, so only one image is drawn.
  ASSERT_EQ(draws.size(), 1u);
  // Centred across, (43 - 36) / 2 = 3. Down, the button's top at 2 and a margin of 2 give 4.
  EXPECT_EQ(draws[0]->Rect, Bounds((43 - 36) / 2, 2 + 2, 36, 34));
  const TDrawCall* caption = canvas.FindText("查看");
  ASSERT_NE(caption, nullptr);
  EXPECT_GE(caption->Pos.Y, 2 + 2 + 34);  // below the image
  EXPECT_EQ(canvas.FindText("关闭")->Font.Color, clGrayText);
  // The bar does not own the list and must drop its pointer when the list goes.
  delete images;
  EXPECT_EQ(bar->Images(), nullptr);
}

}  // namespace
