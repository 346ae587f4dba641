// Menu items and popup menus: the item tree, caption lookup with hot keys
// ignored, default items, following an action, popping up, hot keys.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/actions/Action.h"
#include "platform/actions/Menus.h"

namespace {

// Components whose loading state a test can switch, as the form loader does.
template <class T>
class TLoading : public T {
 public:
  using T::T;
  // Opens up SetComponentStateItem, so a test can set or clear csLoading on the wrapped component.
  void SetLoading(bool on) { this->SetComponentStateItem(csLoading, on); }
};

// The prefix tells which handler ran, and the name tells who was passed as Sender: the item for a
// click, the action for an execution, the menu for a popup. All three cast without a check, so
// senders must be components.
struct Clicks {
  std::vector<std::string> Log;
  void Item(TObject* Sender) { Log.push_back("click:" + static_cast<TComponent*>(Sender)->Name()); }
  void Act(TObject* Sender) { Log.push_back("execute:" + static_cast<TComponent*>(Sender)->Name()); }
  void Popped(TObject* Sender) { Log.push_back("popup:" + static_cast<TComponent*>(Sender)->Name()); }
};

class MenuFixture : public ::testing::Test {
 protected:
  // The root owns the item, and parent->Add only places it in the tree. An item that is removed
  // from the tree or was never added still has an owner.
  TMenuItem* AddItem(TMenuItem* parent, const std::string& name, const std::string& caption) {
    auto* item = New<TMenuItem>(root.get());
    item->SetName(name);
    item->SetCaption(caption);
    parent->Add(item);
    return item;
  }
  // The action joins no action list; menu items can follow and execute it without one.
  TAction* NewAction(const std::string& name, const std::string& caption) {
    auto* a = New<TAction>(root.get());
    a->SetName(name);
    a->SetCaption(caption);
    a->SetOnExecute(TNotifyEvent::Bind<&Clicks::Act>(&clicks));
    return a;
  }

  // Declared before the root so that it is destroyed after it: the components hold events bound to
  // this object.
  Clicks clicks;
  std::unique_ptr<TComponent> root = std::make_unique<TComponent>(nullptr);
  // The initializer creates the menu under the root, so this member must stay below it.
  TPopupMenu* menu = [this] {
    auto* m = New<TPopupMenu>(root.get());
    m->SetName("PopupMenu1");
    return m;
  }();
};

TEST(HotkeyCaptions, StripAndCompare) {
  struct Row {
    const char* A;
    const char* B;
    bool Same;
    const char* Stripped;  // of A
  };
  // The rows cover both marker styles. "(&A)" at the end of a caption goes as a whole, with its
  // parentheses, while "&&" is a literal ampersand and becomes "&". In "(&)" no key follows the
  // marker, so the parentheses stay and only the ampersand goes.
  const Row rows[] = {
      {"&Open", "open", true, "Open"},
      {"显示(&A)", "显示", true, "显示"},
      {"Save && &Close", "SAVE && close", true, "Save & Close"},
      {"查看", "查看", true, "查看"},
      {"查看", "查找", false, "查看"},
      {"&Edit", "Edit2", false, "Edit"},
      {"(&)", "()", true, "()"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.A);
    EXPECT_EQ(SameCaption(r.A, r.B), r.Same);
    EXPECT_EQ(StripHotkey(r.A), r.Stripped);
  }
  // The escaped pair is skipped, and the key after the real marker comes back in upper case. A
  // caption with only "&&" has no key and gives 0.
  EXPECT_EQ(GetHotkey("Save && &close"), 'C');
  EXPECT_EQ(GetHotkey("A && B"), 0);
}

TEST_F(MenuFixture, TreeOperations) {
  TMenuItem* rootItem = menu->Items();
  TMenuItem* a = AddItem(rootItem, "NacOpen", "查看");
  TMenuItem* sep = AddItem(rootItem, "Nac_Sep1", "-");
  TMenuItem* c = AddItem(rootItem, "NacFind", "查找(&F)");
  EXPECT_EQ(rootItem->Count(), 3);
  EXPECT_TRUE(sep->IsLine());
  EXPECT_EQ(c->MenuIndex(), 2);
  EXPECT_EQ(c->Parent(), rootItem);
  EXPECT_EQ(c->GetParentMenu(), menu);
  // Add does not move an item that already has a parent; it has to be removed from there first.
  EXPECT_THROW(rootItem->Add(a), EMenuError);  // already in a menu
  EXPECT_THROW(rootItem->Items(3), EListError);
  // With three items, position 5 is past the end. The refused item still belongs to the root.
  EXPECT_THROW(rootItem->Insert(5, New<TMenuItem>(root.get())), EListError);

  rootItem->Remove(sep);  // out of the tree, not freed
  EXPECT_EQ(rootItem->IndexOf(sep), -1);
  EXPECT_EQ(sep->Parent(), nullptr);
  EXPECT_THROW(rootItem->Remove(sep), EMenuError);
  // Allowed again because Remove cleared the parent. The order is now sep, a, c, and moving c to 0
  // makes it c, sep, a.
  rootItem->Insert(0, sep);
  EXPECT_EQ(rootItem->Items(0), sep);
  c->SetMenuIndex(0);
  EXPECT_EQ(rootItem->IndexOf(c), 0);

  // The child is placed under a but owned by the root, so its disappearance from the root shows
  // that deleting a parent item frees its children too. The pointer sub must not be used after
  // that.
  TMenuItem* sub = AddItem(a, "NacSub", "子项");
  delete a;  // frees its children and leaves the tree
  EXPECT_EQ(root->FindComponent("NacSub"), nullptr);
  (void)sub;
  EXPECT_EQ(rootItem->Count(), 2);
}

TEST_F(MenuFixture, FindIgnoresHotkeyMarkersAndCase) {
  TMenuItem* show = AddItem(menu->Items(), "NShow", "显示(&S)");
  TMenuItem* open = AddItem(menu->Items(), "NOpen", "&Open");
  // Markers are stripped from both sides before comparing, so the caption "显示(&S)" is found by its
  // bare text and "&Open" by "OPEN" or "&open".
  EXPECT_EQ(menu->Items()->Find("显示"), show);
  EXPECT_EQ(menu->Items()->Find("OPEN"), open);
  EXPECT_EQ(menu->Items()->Find("&open"), open);
  EXPECT_EQ(menu->Items()->Find("Close"), nullptr);
}

TEST_F(MenuFixture, DefaultItemIsExclusiveAmongSiblings) {
  TMenuItem* open = AddItem(menu->Items(), "NacOpen", "查看");
  TMenuItem* edit = AddItem(menu->Items(), "NacEdit", "编辑");
  open->SetDefault(true);
  EXPECT_EQ(menu->Items()->DefaultItem(), open);
  // Setting a new default clears the flag on the sibling that had it, so a level has at most one
  // default item.
  edit->SetDefault(true);
  EXPECT_FALSE(open->Default());
  EXPECT_EQ(menu->Items()->DefaultItem(), edit);
  // A hidden item is not reported as the default, and no sibling takes its place.
  edit->SetVisible(false);
  EXPECT_EQ(menu->Items()->DefaultItem(), nullptr);
}

TEST_F(MenuFixture, ItemFollowsItsActionUntilItShowsItsOwnValue) {
  TAction* acUndo = NewAction("acUndo", "撤销");
  acUndo->SetImageIndex(0);
  acUndo->SetShortCut(113);
  // Created with an empty caption, so there is no text of its own to stand against the action's.
  TMenuItem* item = AddItem(menu->Items(), "NacUndo", "");
  item->SetAction(acUndo);  // at run time the item takes everything
  EXPECT_EQ(item->Caption(), "撤销");
  EXPECT_EQ(item->ImageIndex(), 0);
  EXPECT_EQ(item->ShortCut(), 113);

  acUndo->SetEnabled(false);
  acUndo->SetVisible(false);
  acUndo->SetCaption("撤销2");
  EXPECT_FALSE(item->Enabled());
  EXPECT_FALSE(item->Visible());
  EXPECT_EQ(item->Caption(), "撤销2");

  // The break applies to one property only: once the item's caption differs from the action's,
  // caption changes stop coming through while Enabled and the rest still do.
  item->SetCaption("撤回");  // its own caption from now on
  acUndo->SetCaption("撤销3");
  EXPECT_EQ(item->Caption(), "撤回");
  acUndo->SetEnabled(true);  // other properties still follow
  EXPECT_TRUE(item->Enabled());

  // The item drops its reference to the freed action but keeps the values it shows.
  delete acUndo;
  EXPECT_EQ(item->Action(), nullptr);
  EXPECT_EQ(item->Caption(), "撤回");
}

TEST_F(MenuFixture, WhileLoadingTheDescriptionsOwnValuesWin) {
  struct Row {
    const char* Name;
    bool ActionSetFirst;  // the reference resolved before or after the item's caption was read
  };
  // The loader may resolve the action reference before or after it reads the item's caption, and
  // both orders must end in the same state.
  for (const Row& r : {Row{"action first", true}, Row{"caption first", false}}) {
    SCOPED_TRACE(r.Name);
    auto* acUndo = New<TLoading<TAction>>(root.get());
    acUndo->SetCaption("撤销");
    // The action is disabled while the item is left at its default, so a disabled item after
    // loading proves that the value came from the action.
    acUndo->SetEnabled(false);
    auto* item = New<TLoading<TMenuItem>>(root.get());
    // Both parts must be in the loading state before SetAction, since an item linked at run time
    // would take all of the action's values, caption included.
    acUndo->SetLoading(true);
    item->SetLoading(true);
    if (r.ActionSetFirst) item->SetAction(acUndo);
    item->SetCaption("撤回");  // the description's own caption
    if (!r.ActionSetFirst) item->SetAction(acUndo);
    acUndo->Loaded();
    item->Loaded();
    EXPECT_EQ(item->Caption(), "撤回");
    EXPECT_FALSE(item->Enabled());  // still at its default: takes the action's
    acUndo->SetEnabled(true);
    EXPECT_TRUE(item->Enabled());
    // The caption stays detached after loading too, although Enabled has just followed the action.
    acUndo->SetCaption("撤销!");
    EXPECT_EQ(item->Caption(), "撤回");
  }
}

TEST_F(MenuFixture, ClickRunsTheActionOrItsOwnHandler) {
  TAction* acOpen = NewAction("acOpen", "查看");
  TMenuItem* viaAction = AddItem(menu->Items(), "NacOpen", "");
  viaAction->SetAction(acOpen);
  TMenuItem* plain = AddItem(menu->Items(), "NPlain", "普通");
  plain->SetOnClick(TNotifyEvent::Bind<&Clicks::Item>(&clicks));
  TMenuItem* redirected = AddItem(menu->Items(), "NRedirect", "");
  redirected->SetAction(acOpen);
  // A handler of its own, set after the action, takes the click over: the log gets
  // "click:NRedirect" and the action is not executed.
  redirected->SetOnClick(TNotifyEvent::Bind<&Clicks::Item>(&clicks));

  viaAction->Click();
  plain->Click();
  redirected->Click();
  acOpen->SetEnabled(false);
  viaAction->Click();  // disabled with its action: nothing
  // Four clicks leave three entries, as the last one fell on an item disabled through its action.
  EXPECT_EQ(clicks.Log,
            (std::vector<std::string>{"execute:acOpen", "click:NPlain", "click:NRedirect"}));
}

TEST_F(MenuFixture, PopupRaisesOnPopupAndIsRecordedForPicking) {
  auto* grid = New<TComponent>(root.get());
  grid->SetName("DBGridEh1");
  TAction* acEdit = NewAction("acEdit", "编辑");
  TMenuItem* edit = AddItem(menu->Items(), "NacEdit", "");
  edit->SetAction(acEdit);
  menu->SetOnPopup(TNotifyEvent::Bind<&Clicks::Popped>(&clicks));
  menu->SetPopupComponent(grid);

  // Receives the menu in place of a real display, so Popup can run in a test without opening a
  // window or waiting for the user.
  struct TRecordingPresenter : TPopupMenuPresenter {
    std::vector<TPopupMenu*> Presented;
    void PresentPopupMenu(TPopupMenu* m, int, int) override { Presented.push_back(m); }
  } presenter;
  // The setter returns the previous presenter, which is put back right after the popup. The
  // presenter here is a local object and must not stay registered once the test ends.
  TPopupMenuPresenter* old = SetPopupMenuPresenter(&presenter);
  menu->Popup(100, 200);
  SetPopupMenuPresenter(old);

  EXPECT_EQ(clicks.Log, std::vector<std::string>{"popup:PopupMenu1"});
  EXPECT_EQ(presenter.Presented, std::vector<TPopupMenu*>{menu});
  // The last popup is remembered apart from the presenter, so it is still there after the old one
  // is restored. ASSERT is used because the pointer is dereferenced below.
  ASSERT_EQ(LastPopupMenu(), menu);
  EXPECT_EQ(menu->PopupPointX(), 100);
  // The item was created without a caption; Find succeeds because the action supplied "编辑".
  LastPopupMenu()->Items()->Find("编辑")->Click();  // the user picks it
  EXPECT_EQ(clicks.Log.back(), "execute:acEdit");

  // The menu only refers to the popup component, so freeing that component must clear the
  // reference. In the same way, deleting the menu resets LastPopupMenu to null.
  delete grid;
  EXPECT_EQ(menu->PopupComponent(), nullptr);
  delete menu;
  EXPECT_EQ(LastPopupMenu(), nullptr);
}

TEST_F(MenuFixture, AutomaticHotkeysAreUniqueAndManualLeavesCaptions) {
  TMenuItem* open = AddItem(menu->Items(), "N1", "Open");
  TMenuItem* other = AddItem(menu->Items(), "N2", "Options");
  TMenuItem* cn = AddItem(menu->Items(), "N3", "刷新");
  // Has its marker already. Such keys are reserved before new ones are given out, so P is closed
  // to "Options" although that item comes earlier.
  TMenuItem* taken = AddItem(menu->Items(), "N4", "&Print");
  TMenuItem* line = AddItem(menu->Items(), "N5", "-");
  TMenuItem* sub = AddItem(cn, "N6", "子项");

  menu->SetAutoHotkeys(maManual);
  // Hot keys are assigned when the menu pops up, so the mode must be set before this call. In
  // manual mode the captions stay as written.
  menu->Popup(0, 0);
  EXPECT_EQ(open->Caption(), "Open");

  menu->SetAutoHotkeys(maAutomatic);
  menu->Popup(0, 0);
  EXPECT_EQ(open->Caption(), "&Open");
  // The first free letter of the caption is marked: O went to "Open" and P belongs to "&Print",
  // which leaves the t.
  EXPECT_EQ(other->Caption(), "Op&tions");  // O and P are taken
  // With no Latin letter to mark, the caption gets a key appended in parentheses, starting with
  // the first free one, A.
  EXPECT_EQ(cn->Caption(), "刷新(&A)");
  EXPECT_EQ(taken->Caption(), "&Print");
  EXPECT_EQ(line->Caption(), "-");
  EXPECT_EQ(sub->Caption(), "子项(&A)");  // each level has its own keys
  // The added marker doesn't disturb lookups, because Find ignores it.
  EXPECT_EQ(menu->Items()->Find("刷新"), cn);

  // Captions that got a marker the first time now count as having a key, so repeated popups don't
  // append a second one.
  menu->Popup(0, 0);  // nothing changes the second time
  EXPECT_EQ(cn->Caption(), "刷新(&A)");
}

}  // namespace
