// Actions and action lists: execute and update, shortcut lookup in list
// order, clients following the action through their links, ownership.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/actions/Action.h"
#include "platform/actions/ImageList.h"
#include "platform/actions/Menus.h"
#include "platform/base/Exceptions.h"
#include "platform/forms/Form.h"

namespace {

// Records which action handlers ran, in order.
class TLog : public TComponent {
  KV_CLASS(TLog, TComponent)

 public:
  explicit TLog(TComponent* AOwner) : TComponent(AOwner) {}
  // The cast is unchecked, so bind this only where the sender is a component. An action passes
  // itself as Sender, so Runs receives the action's name and not the list's or the form's.
  void Executed(TObject* Sender) { Runs.push_back(static_cast<TComponent*>(Sender)->Name()); }
  void Other(TObject* Sender) { Runs.push_back("other:" + static_cast<TComponent*>(Sender)->Name()); }
  // Bound as an update handler to make an action switch itself off at the moment it is updated.
  // The sender has to be a TCustomAction, because the cast does not check it.
  void Disable(TObject* Sender) { static_cast<TCustomAction*>(Sender)->SetEnabled(false); }
  std::vector<std::string> Runs;
};

}  // namespace

// Registering Executed under its name lets BindEventByName find it on the log. Disable is bound
// through its member pointer and needs no entry here.
KV_IMPLEMENT_CLASS(TLog) { b.Method<&TLog::Executed>("Executed"); }

namespace {

// An action list with named actions, all owned by one form-like root.
class ActionFixture : public ::testing::Test {
 protected:
  // The root owns the action, while the list only gains a member, so ownership and membership can
  // be tested apart. The order of these calls is the order of the actions in the list, which the
  // shortcut tests depend on.
  TAction* AddAction(TCustomActionList* list, const std::string& name, TShortCut sc) {
    auto* a = New<TAction>(root.get());
    a->SetName(name);
    a->SetShortCut(sc);
    a->SetOnExecute(TNotifyEvent::Bind<&TLog::Executed>(log));
    a->SetActionList(list);
    return a;
  }
  // The root must stay declared before the log and the lists, since their initializers pass
  // root.get() as the owner.
  std::unique_ptr<TComponent> root = std::make_unique<TComponent>(nullptr);
  TLog* log = New<TLog>(root.get());
  TActionList* list1 = New<TActionList>(root.get());
  TActionList* list2 = New<TActionList>(root.get());
};

TEST_F(ActionFixture, ExecuteAndUpdateAnswerWhetherAHandlerRan) {
  TAction* a = AddAction(list1, "acRun", 0);
  EXPECT_TRUE(a->Execute());
  EXPECT_EQ(log->Runs, std::vector<std::string>{"acRun"});
  EXPECT_FALSE(a->Update());  // no update handler

  a->SetOnUpdate(TNotifyEvent::Bind<&TLog::Disable>(log));
  EXPECT_FALSE(a->Execute());  // Execute updates first; the update disabled it
  EXPECT_FALSE(a->Enabled());
  EXPECT_EQ(log->Runs.size(), 1u);

  TAction* bare = AddAction(list1, "acBare", 0);
  // Clears the handler that AddAction bound. The action is still enabled, so the false result
  // comes only from there being nothing to run.
  bare->SetOnExecute(nullptr);
  EXPECT_FALSE(bare->Execute());
}

TEST_F(ActionFixture, ListHandlerCanTakeOverExecution) {
  TAction* a = AddAction(list1, "acRun", 0);
  bool handle = true;
  std::vector<TBasicAction*> seen;
  // Captures handle by reference, so one bound handler can claim the first execution and decline
  // the second.
  auto onExecute = [&](TBasicAction* Action, bool& Handled) {
    seen.push_back(Action);
    Handled = handle;
  };
  list1->SetOnExecute(TActionEvent::Of(onExecute));
  EXPECT_TRUE(a->Execute());
  EXPECT_TRUE(log->Runs.empty());  // the list handled it
  handle = false;
  EXPECT_TRUE(a->Execute());
  EXPECT_EQ(log->Runs, std::vector<std::string>{"acRun"});
  // The list is asked on both executions, ahead of the action's own handler. The log holds one
  // run, from the second execution, where the list declined.
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ActionFixture, ShortCutRunsFirstEnabledVisibleActionOfTheList) {
  // 116 is the value that VK_F5 without modifiers matches below. The two unusable actions come
  // first in the list, so the search must pass over them, and acLater shows that it stops at the
  // first action that runs.
  TAction* hidden = AddAction(list1, "acHidden", 116);
  TAction* off = AddAction(list1, "acOff", 116);
  AddAction(list1, "acOn", 116);
  AddAction(list1, "acLater", 116);
  hidden->SetVisible(false);
  off->SetEnabled(false);
  EXPECT_TRUE(list1->IsShortCut(VK_F5, TShiftState()));  // as a key-down carries it
  EXPECT_EQ(log->Runs, std::vector<std::string>{"acOn"});
  // Modifiers are part of the shortcut: F5 with Ctrl does not match a plain 116.
  EXPECT_FALSE(list1->IsShortCut(VK_F5, TShiftState{ssCtrl}));
  EXPECT_FALSE(list1->IsShortCut(45));
  // The "no shortcut" value must never count as a match, or actions without a shortcut could be
  // run by it.
  EXPECT_FALSE(list1->IsShortCut(scNone));
}

TEST_F(ActionFixture, ShortCutSkipsActionThatItsUpdateDisables) {
  TAction* first = AddAction(list1, "acFirst", 46);
  AddAction(list1, "acSecond", 46);
  // acFirst is still enabled when the search reaches it and goes off only during its update. The
  // search therefore has to continue after a failed execution and not settle on the first matching
  // action.
  first->SetOnUpdate(TNotifyEvent::Bind<&TLog::Disable>(log));
  EXPECT_TRUE(list1->IsShortCut(46));
  EXPECT_EQ(log->Runs, std::vector<std::string>{"acSecond"});
}

TEST(FormShortCuts, FirstListThatHasTheShortCutWinsAndReorderingChangesIt) {
  std::unique_ptr<TForm> form(New<TForm>(nullptr));
  TLog* log = New<TLog>(form.get());
  auto addAction = [&](TCustomActionList* list, const char* name, TShortCut sc) {
    auto* a = New<TAction>(form.get());
    a->SetName(name);
    a->SetShortCut(sc);
    a->SetOnExecute(TNotifyEvent::Bind<&TLog::Executed>(log));
    a->SetActionList(list);
    return a;
  };
  auto* list1 = New<TActionList>(form.get());
  auto* list2 = New<TActionList>(form.get());
  // The order of registration sets the order of the search: list1 is asked before list2 until
  // MoveActionList changes it.
  form->AddActionList(list1);
  form->AddActionList(list2);
  addAction(list1, "acRefresh1", 116);
  addAction(list2, "acRefresh2", 116);
  // 16454 is 16384 for Ctrl plus 70 for 'F', the same value that the key-down with ssCtrl below is
  // turned into.
  TAction* onlyTwo = addAction(list2, "acFind2", 16454);

  EXPECT_TRUE(form->IsShortCut(VK_F5, TShiftState()));
  EXPECT_TRUE(form->IsShortCut('F', TShiftState{ssCtrl}));  // list1 lacks it: the search goes on
  form->MoveActionList(list2, 0);                          // as a frame brought to the front does
  EXPECT_TRUE(form->IsShortCut(VK_F5, TShiftState()));
  EXPECT_EQ(log->Runs, (std::vector<std::string>{"acRefresh1", "acFind2", "acRefresh2"}));
  // acFind2 is the only action with Ctrl+F, so once it is disabled no list can answer and the form
  // reports the key as not handled.
  onlyTwo->SetEnabled(false);
  EXPECT_FALSE(form->IsShortCut('F', TShiftState{ssCtrl}));
  EXPECT_FALSE(form->IsShortCut(VK_F2, TShiftState()));
}

TEST_F(ActionFixture, ListMembershipAndOwnership) {
  TAction* a = AddAction(list1, "acA", 0);
  TAction* b = AddAction(list1, "acB", 0);
  EXPECT_EQ(b->Index(), 1);
  // Moves acB from position 1 to the front, which pushes acA to 1. With two actions the valid
  // indexes are 0 and 1, so asking for 2 throws.
  b->SetIndex(0);
  EXPECT_EQ(list1->Actions(0), b);
  EXPECT_THROW(list1->Actions(2), EListError);
  // An action belongs to one list at a time: joining list2 takes it out of list1, where only acB
  // is left.
  a->SetActionList(list2);  // moves
  EXPECT_EQ(list1->ActionCount(), 1);
  EXPECT_EQ(list2->IndexOfAction(a), 0);

  delete b;  // an action that goes leaves its list
  EXPECT_EQ(list1->ActionCount(), 0);
  // acA goes with list2 because it moved there earlier, although the root owns it. The pointer a
  // dangles from here on, so the check goes through the root by name.
  delete list2;  // a list frees its actions, which leave their owner
  EXPECT_EQ(root->FindComponent("acA"), nullptr);
}

TEST_F(ActionFixture, ImagesComeFromTheListAndAreClearedWhenFreed) {
  TAction* a = AddAction(list1, "acA", 0);
  // Owned by the root; the list only refers to it. Deleting the images must therefore clear the
  // list's reference, or it would dangle.
  auto* images = New<TImageList>(root.get());
  list1->SetImages(images);
  EXPECT_EQ(a->Images(), images);
  delete images;
  EXPECT_EQ(list1->Images(), nullptr);
}

TEST_F(ActionFixture, DescriptionPropertiesAreSetByName) {
  TAction* a = AddAction(list1, "acAdd", 0);
  SetPropValue(a, "Caption", Variant("新建"));
  SetPropValue(a, "ImageIndex", Variant(15));
  SetPropValue(a, "ShortCut", Variant(45));
  // The value is the text "False", not a bool, so setting a property by name has to convert it.
  SetPropValue(a, "Enabled", Variant("False"));
  SetPropValue(a, "Visible", Variant("False"));
  EXPECT_EQ(a->Caption(), "新建");
  EXPECT_EQ(a->ImageIndex(), 15);
  EXPECT_EQ(a->ShortCut(), 45);
  EXPECT_FALSE(a->Enabled());
  EXPECT_FALSE(a->Visible());
  // Drops the handler bound by AddAction, so the successful Execute below can only come from the
  // binding made by name.
  a->SetOnExecute(nullptr);
  BindEventByName(a, "OnExecute", log, "Executed");
  // Enabled was set to False by name above, and a disabled action does not execute.
  a->SetEnabled(true);
  EXPECT_TRUE(a->Execute());
  SetObjectProp(list1, "Images", New<TImageList>(root.get()));
  EXPECT_NE(list1->Images(), nullptr);
}

}  // namespace
