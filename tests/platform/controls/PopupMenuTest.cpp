// Popup menus in their own window: opened by a right click beside the
// pointer, past the edge of a small form and picked there; above and left of
// the pointer near the screen's corner; closed by Esc, Alt or a press
// outside without a pick; keys that move the highlight and pick; what the
// window paints.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "platform/actions/Menus.h"
#include "platform/controls/Edit.h"
#include "platform/controls/PopupMenuWindow.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"

namespace {

// Drives a popup menu the way a user does and records which items run. SetUp puts an edit on a
// small form and gives it a menu of seven entries, one of them a separator and one hidden, so six
// rows show. A test opens the menu by a right click on the edit, reaches the open window through
// Window(), and then sends clicks or keys. Picking an item runs its OnClick, which appends the
// caption to Picked; the tests read that list to tell a pick from a mere close. The menu has to be
// opened before its rows, highlight or item rectangles are asked for.
class PopupMenuTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Form->SetBounds(100, 100, 300, 120);  // small: a menu opened low on it passes its bottom
    Edit = Add<TEdit>(10, 60, 200, 21);
    Menu = new TPopupMenu(Form.get());
    // Automatic hot keys could put ampersands into the captions or move them. The tests compare
    // Picked with the exact captions and press a known letter, so the captions must stay as
    // written.
    Menu->SetAutoHotkeys(maManual);
    Open = AddItem("&Open");
    Edit2 = AddItem("&Edit");
    Edit2->SetShortCut(VK_F2);
    AddItem("-");
    Off = AddItem("&Disabled");
    Off->SetEnabled(false);
    Hidden = AddItem("Hidden");
    Hidden->SetVisible(false);
    Checked = AddItem("&Checked");
    Checked->SetChecked(true);
    Last = AddItem("&Refresh");
    Edit->SetPopupMenu(Menu);
    Focus(Edit);
  }

  // Appends an item to the end of the menu, so the order of the calls is the order of the rows.
  // The handler finds the item through its sender, so the same function serves all of them.
  TMenuItem* AddItem(const std::string& Caption) {
    auto* item = new TMenuItem(Form.get());
    item->SetCaption(Caption);
    auto clicked = [this](TObject* s) { Picked.push_back(static_cast<TMenuItem*>(s)->Caption()); };
    FClicked = clicked;
    item->SetOnClick(TNotifyEvent::Of(FClicked));
    Menu->Items()->Add(item);
    return item;
  }
  // The window popped-up menus show in.
  static TPopupMenuWindow* Window() {
    // Gives null when the backend's services are not the headless ones.
    auto* services = dynamic_cast<THeadlessServices*>(&HeadlessBackend()->Services());
    return services != nullptr ? services->MenuWindow() : nullptr;
  }
  void RightClickEdit(int X, int Y) { Headless::Click(Edit, X, Y, {}, mbRight); }

  TEdit* Edit = nullptr;
  TPopupMenu* Menu = nullptr;
  // Set by SetUp before a test body runs. The separator has no pointer here; tests reach it as
  // Rows()[2].
  TMenuItem *Open, *Edit2, *Off, *Hidden, *Checked, *Last;
  // Captions of the picked items, oldest first and with their ampersands. It is not emptied
  // between openings, so a second pick in one test stands after the first.
  std::vector<std::string> Picked;

 private:
  // A member because clicks come after AddItem has returned, when its local lambda is gone.
  std::function<void(TObject*)> FClicked;
};

TEST_F(PopupMenuTest, AMenuPastTheBottomOfASmallFormIsPickedThere) {
  RightClickEdit(30, 15);
  TPopupMenuWindow* w = Window();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->IsOpen());
  EXPECT_EQ(w->Menu(), Menu);
  EXPECT_EQ(w->Rows().size(), 6u) << "the hidden item is left out";
  const HWND h = w->Handle();
  // A child window would be clipped to the form. The menu has no parent, only an owner, and so can
  // reach past the form's edge.
  EXPECT_EQ(GetParent(h), 0);
  EXPECT_EQ(GetWindow(h, GW_OWNER), Edit->Handle());
  // With the mouse captured, the menu also hears of presses outside itself, which is how it can
  // close on them.
  EXPECT_EQ(GetCapture(), h);
  EXPECT_EQ(w->BoundsRect().TopLeft(), Edit->ClientToScreen(Point(30, 15))) << "below and right of the pointer";
  const int formBottom = Form->ClientOrigin().Y + Form->ClientHeight();
  EXPECT_GT(w->BoundsRect().Bottom, formBottom + 40);
  const TRect last = w->ItemRect(Last);
  // A point 3 pixels inside the last row, turned into screen coordinates because the click goes to
  // whatever window lies there.
  const TPoint there = w->ClientToScreen(Point(last.Left + 10, last.Top + 3));
  // If this point lay within the form, the click below would prove nothing about the part of the
  // menu past its edge.
  ASSERT_GT(there.Y, formBottom);
  EXPECT_EQ(WindowFromPoint(there), h) << "in front of the form and past it";
  ASSERT_TRUE(Headless::ClickAt(there));
  EXPECT_EQ(Picked, std::vector<std::string>{"&Refresh"});
  EXPECT_FALSE(w->IsOpen());
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_EQ(GetCapture(), 0);
  EXPECT_TRUE(Edit->Focused()) << "the menu never took the focus";
  // The same menu for another control: owned by that control's window.
  auto* other = Add<TEdit>(10, 10, 100, 21);
  other->SetPopupMenu(Menu);
  Headless::Click(other, 5, 5, {}, mbRight);
  // The pointer from the first opening still serves, as both controls' menus show in the same
  // window.
  ASSERT_TRUE(w->IsOpen());
  EXPECT_EQ(GetWindow(w->Handle(), GW_OWNER), other->Handle());
}

TEST_F(PopupMenuTest, NearTheScreensCornerTheMenuOpensAboveAndLeftOfThePointer) {
  // The form ends at x = 1010 and y = 760, which leaves the menu no room to the right of the
  // pointer or below it.
  Form->SetBounds(850, 650, 160, 110);
  Edit->SetBounds(5, 5, 140, 21);
  RightClickEdit(100, 10);
  TPopupMenuWindow* w = Window();
  ASSERT_TRUE(w != nullptr && w->IsOpen());
  const TPoint p = Edit->ClientToScreen(Point(100, 10));
  EXPECT_EQ(w->BoundsRect().BottomRight(), p);
  Headless::ClickMenuItem(Open);
  EXPECT_EQ(Picked, std::vector<std::string>{"&Open"});
}

TEST_F(PopupMenuTest, DisabledItemsAndSeparatorsAreNotPickedAndTheMenuStaysOpen) {
  RightClickEdit(30, 15);
  // True means that the item's row was there to be clicked, not that the item ran; Picked tells
  // that. A hidden item has no row, hence false below.
  EXPECT_TRUE(Headless::ClickMenuItem(Off));
  EXPECT_TRUE(Headless::ClickMenuItem(Window()->Rows()[2]));  // the separator
  EXPECT_TRUE(Picked.empty());
  EXPECT_TRUE(Window()->IsOpen());
  EXPECT_FALSE(Headless::ClickMenuItem(Hidden)) << "not shown";
}

TEST_F(PopupMenuTest, KeysMoveTheHighlightOverTheItemsAndPick) {
  RightClickEdit(30, 15);
  Headless::PressKey(VK_DOWN);
  EXPECT_EQ(Window()->HotItem(), Open);
  Headless::PressKey(VK_DOWN);
  Headless::PressKey(VK_DOWN);  // over the separator
  // Separators are skipped by the arrow keys, but a disabled item does take the highlight.
  EXPECT_EQ(Window()->HotItem(), Off);
  Headless::PressKey(VK_RETURN);  // a disabled item: nothing
  EXPECT_TRUE(Window()->IsOpen());
  // From Off the three steps go to Edit2, across the separator, then to Open, then round to Last.
  Headless::PressKey(VK_UP);
  Headless::PressKey(VK_UP);
  Headless::PressKey(VK_UP);  // wraps around
  EXPECT_EQ(Window()->HotItem(), Last);
  Headless::PressKey(VK_F2);  // the item's shortcut does not run while the menu has the keys
  EXPECT_TRUE(Picked.empty());
  Headless::PressKey(VK_RETURN);
  EXPECT_EQ(Picked, std::vector<std::string>{"&Refresh"});
  // A hot-key letter picks its item at once.
  RightClickEdit(30, 15);
  Headless::PressKey('C');
  EXPECT_EQ(Picked, (std::vector<std::string>{"&Refresh", "&Checked"}));
  EXPECT_FALSE(Window()->IsOpen());
}

// One way to close the menu without a pick. Close gets the edit so that it can work out screen
// points relative to it.
struct TMenuCloseRow {
  const char* Name;
  std::function<void(TEdit*)> Close;
};

// GoogleTest finds this by argument lookup and prints the row's name in messages instead of its
// raw bytes.
void PrintTo(const TMenuCloseRow& Row, std::ostream* Out) { *Out << Row.Name; }

class MenuCloseTest : public PopupMenuTest, public ::testing::WithParamInterface<TMenuCloseRow> {};

TEST_P(MenuCloseTest, TheMenuClosesWithoutAPickAndThePressGoesNowhereElse) {
  int presses = 0;
  auto pressed = [&](TObject*, TMouseButton, TShiftState, int, int) { ++presses; };
  // Counts presses that reach the form. In the two rows that press outside, the point (-5, -30)
  // from the edit at (10, 60) lies on bare form at about (5, 30), so a press that was passed on
  // would be counted here.
  Form->SetOnMouseDown(TMouseEvent::Of(pressed));
  RightClickEdit(30, 15);
  ASSERT_TRUE(Window()->IsOpen());
  GetParam().Close(Edit);
  EXPECT_FALSE(Window()->IsOpen());
  EXPECT_EQ(GetCapture(), 0);
  EXPECT_TRUE(Picked.empty());
  EXPECT_EQ(presses, 0);
}

// GoogleTest builds test names from the last function, so the row names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, MenuCloseTest,
    ::testing::Values(
        TMenuCloseRow{"Esc", [](TEdit*) { Headless::PressKey(VK_ESCAPE); }},
        TMenuCloseRow{"Alt", [](TEdit*) { Headless::PressKey(VK_MENU); }},
        TMenuCloseRow{"PressOnTheForm", [](TEdit* e) { Headless::ClickAt(e->ClientToScreen(Point(-5, -30))); }},
        TMenuCloseRow{"RightPressOutside",
                      [](TEdit* e) { Headless::ClickAt(e->ClientToScreen(Point(-5, -30)), {}, mbRight); }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PopupMenuTest, TheWindowPaintsItsRowsWithShortcutsChecksAndTheHighlight) {
  RightClickEdit(30, 15);
  Headless::PressKey(VK_DOWN);
  // Two steps down from no highlight reach the second row, Edit, whose colours are checked below.
  Headless::PressKey(VK_DOWN);
  TRecordingCanvas c;
  Headless::PaintControl(Window(), &c);
  // The ampersand marks the hot key and is not part of the painted text, unlike in Picked.
  const TDrawCall* open = c.FindText("Open");
  const TDrawCall* edit = c.FindText("Edit");
  const TDrawCall* f2 = c.FindText("F2");
  ASSERT_TRUE(open && edit && f2);
  EXPECT_EQ(f2->Pos.Y, edit->Pos.Y);
  EXPECT_GT(f2->Pos.X, edit->Pos.X + edit->TextWidth) << "the shortcut in its own column";
  EXPECT_EQ(c.FillColorAt(Point(edit->Pos.X, edit->Pos.Y + 2)), clHighlight);
  EXPECT_EQ(edit->Font.Color, clHighlightText);
  EXPECT_EQ(c.FillColorAt(Point(open->Pos.X, open->Pos.Y + 2)), clMenu);
  // The text is drawn twice, the light copy first and the dark one over it, so all its calls are
  // collected in order rather than looked up once.
  std::vector<TColor> disabled;
  for (const TDrawCall* t : c.OfKind(dkText))
    if (t->Text == "Disabled") disabled.push_back(t->Font.Color);
  EXPECT_EQ(disabled, (std::vector<TColor>{clBtnHighlight, clBtnShadow})) << "embossed grey";
  EXPECT_EQ(c.FindText("Hidden"), nullptr);
  // The check mark is drawn in the gutter of its row.
  const TRect checked = Window()->ItemRect(Checked);
  bool tick = false;
  for (const TDrawCall* l : c.OfKind(dkLine))
    tick = tick || (l->Rect.Left < open->Pos.X && l->Rect.Top >= checked.Top && l->Rect.Top < checked.Bottom);
  EXPECT_TRUE(tick);
}

}  // namespace
