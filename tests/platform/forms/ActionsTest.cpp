// Actions as the forms layer uses them: shortcuts looked up in the form's
// action lists in order (a frame's lists included), popup-menu shortcuts,
// updates at idle time, and controls following their action.
#include <gtest/gtest.h>

#include <memory>

#include "TestControls.h"
#include "platform/actions/Action.h"
#include "platform/actions/Menus.h"
#include "platform/backend/headless/Headless.h"
#include "platform/forms/Frame.h"

namespace {

class ActionsTest : public ::testing::Test {
 protected:
  void SetUp() override { Headless::Reset(); }
  void TearDown() override { Headless::Reset(); }

  // A frame on the form with one action list holding one F5 action that logs its frame's name.
  TFrame* AddFrame(TForm* form, const char* name) {
    TFrame* frame = New<TFrame>(form);
    frame->SetName(name);
    auto* list = new TActionList(frame);
    auto* act = new TAction(frame);
    act->SetActionList(list);
    act->SetShortCut(VK_F5);
    act->SetName("acRefresh");
    act->SetOnExecute(TNotifyEvent::Of(Refresh));
    frame->SetParent(form);
    return frame;
  }
  static TAction* ActionOf(TFrame* frame) { return static_cast<TAction*>(frame->FindComponent("acRefresh")); }
  static TActionList* ListOf(TFrame* frame) { return ActionOf(frame)->ActionList() ? static_cast<TActionList*>(ActionOf(frame)->ActionList()) : nullptr; }

  std::vector<std::string> Log;
  std::function<void(TObject*)> Refresh = [this](TObject* s) {
    Log.push_back(static_cast<TComponent*>(s)->Owner()->Name());
  };
};

TEST_F(ActionsTest, ShortcutGoesToTheFirstActionListThatHasIt) {
  std::unique_ptr<TForm> f(New<TForm>(nullptr));
  TFrame* first = AddFrame(f.get(), "First");
  TFrame* second = AddFrame(f.get(), "Second");
  auto* edit = new TTestEdit(f.get());
  edit->SetParent(f.get());
  f->Show();
  ASSERT_EQ(f->ActionListCount(), 2);
  EXPECT_EQ(f->ActionLists(0), ListOf(first));

  Headless::PressKey(VK_F5);
  // Reordering the lists, as a frame brought to the front does, changes the winner.
  f->MoveActionList(ListOf(second), 0);
  Headless::PressKey(VK_F5);
  // A disabled action is passed over.
  ActionOf(second)->SetEnabled(false);
  Headless::PressKey(VK_F5);
  EXPECT_EQ(Log, (std::vector<std::string>{"First", "Second", "First"}));
  // The shortcut key was used up: the focused control never saw it.
  for (const auto& s : edit->Seen) EXPECT_FALSE(s.Msg == WM_KEYDOWN && s.WParam == VK_F5);

  // A frame that leaves the form takes its lists with it.
  first->SetParent(nullptr);
  EXPECT_EQ(f->ActionListCount(), 1);
  delete first;
}

TEST_F(ActionsTest, PopupMenuShortcutOfTheFocusedControlClicksTheItem) {
  std::unique_ptr<TForm> f(New<TForm>(nullptr));
  auto* edit = new TTestEdit(f.get());
  edit->SetParent(f.get());
  auto* menu = new TPopupMenu(f.get());
  auto* item = new TMenuItem(f.get());
  item->SetCaption("编辑");
  item->SetShortCut(VK_F2);
  int clicks = 0;
  auto onClick = [&](TObject*) { ++clicks; };
  item->SetOnClick(TNotifyEvent::Of(onClick));
  menu->Items()->Add(item);
  edit->SetPopupMenu(menu);
  f->Show();
  Headless::PressKey(VK_F2);
  EXPECT_EQ(clicks, 1);
  item->SetEnabled(false);
  Headless::PressKey(VK_F2);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ActionsTest, IdleUpdatesTheActionsOfVisibleFormsOnly) {
  std::unique_ptr<TForm> shown(New<TForm>(nullptr));
  std::unique_ptr<TForm> hidden(New<TForm>(nullptr));
  int shownUpdates = 0, hiddenUpdates = 0;
  auto countShown = [&](TObject*) { ++shownUpdates; };
  auto countHidden = [&](TObject*) { ++hiddenUpdates; };
  auto addAction = [](TForm* form, TNotifyEvent onUpdate) {
    auto* list = new TActionList(form);
    auto* act = new TAction(form);
    act->SetActionList(list);
    act->SetOnUpdate(onUpdate);
  };
  addAction(shown.get(), TNotifyEvent::Of(countShown));
  addAction(hidden.get(), TNotifyEvent::Of(countHidden));
  shown->Show();
  Headless::Pump();
  EXPECT_GE(shownUpdates, 1);
  EXPECT_EQ(hiddenUpdates, 0);
}

TEST_F(ActionsTest, ControlFollowsItsAction) {
  std::unique_ptr<TForm> f(New<TForm>(nullptr));
  auto* act = new TAction(f.get());
  act->SetCaption("新建");
  act->SetHint("新建记录");
  int runs = 0;
  auto onExecute = [&](TObject*) { ++runs; };
  act->SetOnExecute(TNotifyEvent::Of(onExecute));
  auto* btn = new TTestButton(f.get());
  btn->SetParent(f.get());
  btn->SetAction(act);
  EXPECT_EQ(btn->Caption(), "新建");
  EXPECT_EQ(btn->Hint(), "新建记录");

  act->SetCaption("添加");
  act->SetEnabled(false);
  act->SetVisible(false);
  EXPECT_EQ(btn->Caption(), "添加");
  EXPECT_FALSE(btn->Enabled());
  EXPECT_FALSE(btn->Visible());

  act->SetEnabled(true);
  act->SetVisible(true);
  f->Show();
  Headless::Click(btn);
  EXPECT_EQ(runs, 1);

  // A caption of its own stops the control following the action's.
  btn->SetCaption("Mine");
  act->SetCaption("Theirs");
  EXPECT_EQ(btn->Caption(), "Mine");
  delete act;
  EXPECT_EQ(btn->Action(), nullptr);
}

TEST_F(ActionsTest, RightClickPopsUpTheControlsMenu) {
  std::unique_ptr<TForm> f(New<TForm>(nullptr));
  f->SetBounds(100, 100, 300, 200);
  auto* edit = new TTestEdit(f.get());
  edit->SetParent(f.get());
  edit->SetBounds(10, 10, 100, 20);
  auto* menu = new TPopupMenu(f.get());
  int popups = 0;
  auto onPopup = [&](TObject*) { ++popups; };
  menu->SetOnPopup(TNotifyEvent::Of(onPopup));
  edit->SetPopupMenu(menu);
  f->Show();
  Headless::Click(edit, 5, 6, {}, mbRight);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(menu->PopupComponent(), edit);
  TPoint expected = edit->ClientToScreen(Point(5, 6));
  EXPECT_EQ(menu->PopupPointX(), expected.X);
  EXPECT_EQ(menu->PopupPointY(), expected.Y);
}

}  // namespace
