// The column-visibility submenu "显示" as the user opens it with a right
// click: created at the end after a separator, one checked item per column
// (the selection and serial-number columns too), refreshed at every popup,
// the popup handler it replaced called first and given back, hidden with
// its separator when switched off, the last visible column kept, two
// columns of one title sharing the item of the later one; and FindMenuPath,
// which compares captions as the platform does.
#include <gtest/gtest.h>

#include "ListFrameFixture.h"
#include "platform/actions/Menus.h"
#include "platform/grid/DBGridEh.h"

namespace {

class ColumnMenuTest : public ShownListFrameTest {
 protected:
  void SetUp() override {
    ShownListFrameTest::SetUp();
    Frame->SetColVisibility(true);
  }
  TMenuItem* Root() const { return Frame->PopupMenu1->Items()->Find("显示"); }
  // The submenu's items as "caption:tag" with a "*" when checked.
  std::vector<std::string> SubItems() const {
    std::vector<std::string> out;
    TMenuItem* root = Root();
    if (root == nullptr) return out;
    for (int i = 0; i < root->Count(); ++i) {
      TMenuItem* item = root->Items(i);
      out.push_back(StripHotkey(item->Caption()) + ":" + std::to_string(item->Tag()) + (item->Checked() ? "*" : ""));
    }
    return out;
  }
  TMenuItem* SubItem(const std::string& Caption) const { return Root() != nullptr ? Root()->Find(Caption) : nullptr; }
};

TEST_F(ColumnMenuTest, TheSubmenuListsEveryColumnAfterASeparatorAtTheEnd) {
  Frame->SetbShowSerialNO(true);
  Frame->SetMultiSelect(true);
  ASSERT_EQ(OpenPopup(), Frame->PopupMenu1);
  TMenuItem* items = Frame->PopupMenu1->Items();
  ASSERT_EQ(items->Count(), 14);  // the twelve of the description, a separator, "显示"
  TMenuItem* root = items->Items(13);
  EXPECT_EQ(root, Root());
  EXPECT_TRUE(root->Visible());
  EXPECT_TRUE(items->Items(12)->IsLine());
  EXPECT_TRUE(items->Items(12)->Visible());
  EXPECT_EQ(SubItems(), (std::vector<std::string>{"序号:0*", "选择:1*", "编号:2*", "名称:3*", "结算日期:4*", "费用类别:5*"}));

  // Hiding a column through its item; the check follows at the next popup, no item is added twice.
  SubItem("名称")->Click();
  EXPECT_FALSE(Frame->FindColumn("VC_NAME", false)->Visible());
  OpenPopup();
  EXPECT_EQ(items->Count(), 14);
  EXPECT_EQ(SubItems(), (std::vector<std::string>{"序号:0*", "选择:1*", "编号:2*", "名称:3", "结算日期:4*", "费用类别:5*"}));
  SubItem("名称")->Click();
  EXPECT_TRUE(Frame->FindColumn("VC_NAME", false)->Visible());

  // Columns that are gone leave no item behind.
  Frame->SetMultiSelect(false);
  OpenPopup();
  EXPECT_EQ(SubItems(), (std::vector<std::string>{"序号:0*", "编号:1*", "名称:2*", "结算日期:3*", "费用类别:4*"}));
}

TEST_F(ColumnMenuTest, TheLastVisibleColumnCannotBeHidden) {
  OpenPopup();
  for (const char* caption : {"编号", "名称", "结算日期"}) SubItem(caption)->Click();
  OpenPopup();
  SubItem("费用类别")->Click();
  EXPECT_TRUE(Frame->FindColumn("L_FYLB", false)->Visible());
  OpenPopup();
  EXPECT_EQ(SubItems(), (std::vector<std::string>{"编号:0", "名称:1", "结算日期:2", "费用类别:3*"}));
  SubItem("编号")->Click();  // showing one again is fine
  EXPECT_TRUE(Frame->FindColumn("L_ID", false)->Visible());
}

TEST_F(ColumnMenuTest, TwoColumnsOfOneTitleShareTheItemOfTheLaterOne) {
  Frame->ApplyColumnConfig(Frame->FindColumn("L_FYLB", false), "title=名称");
  OpenPopup();
  EXPECT_EQ(SubItems(), (std::vector<std::string>{"编号:0*", "名称:3*", "结算日期:2*"}));
  SubItem("名称")->Click();
  EXPECT_FALSE(Frame->FindColumn("L_FYLB", false)->Visible());
  EXPECT_TRUE(Frame->FindColumn("VC_NAME", false)->Visible());
}

TEST_F(ColumnMenuTest, SavedPopupHandlerRunsFirstAndComesBack) {
  int popups = 0;
  bool rootSeenByHandler = true;
  auto own = [&](TObject* Sender) {
    ++popups;
    EXPECT_EQ(Sender, Frame->PopupMenu1);
    rootSeenByHandler = Root() != nullptr && Root()->Visible();
  };
  Frame->SetColVisibility(false);
  const TNotifyEvent ownEvent = TNotifyEvent::Of(own);
  Frame->PopupMenu1->SetOnPopup(ownEvent);
  Frame->SetColVisibility(true);
  OpenPopup();
  EXPECT_EQ(popups, 1);
  EXPECT_FALSE(rootSeenByHandler);  // the submenu came after the saved handler
  ASSERT_NE(Root(), nullptr);

  // Off: the submenu and its separator hide, the saved handler is back.
  Frame->SetColVisibility(false);
  EXPECT_FALSE(Root()->Visible());
  TMenuItem* items = Frame->PopupMenu1->Items();
  EXPECT_FALSE(items->Items(Root()->MenuIndex() - 1)->Visible());
  EXPECT_TRUE(Frame->PopupMenu1->OnPopup() == ownEvent);
  OpenPopup();
  EXPECT_EQ(popups, 2);
  EXPECT_FALSE(Root()->Visible());

  // On again: shown again, with its separator and without a second one.
  Frame->SetColVisibility(true);
  OpenPopup();
  EXPECT_EQ(popups, 3);
  EXPECT_TRUE(Root()->Visible());
  EXPECT_TRUE(items->Items(Root()->MenuIndex() - 1)->Visible());
  EXPECT_EQ(items->Count(), 14);
}

TEST_F(ColumnMenuTest, WithSortingOnTheFrameKeepsThePopupAndPassesItOn) {
  int popups = 0;
  auto own = [&](TObject*) { ++popups; };
  Frame->SetColVisibility(false);
  Frame->PopupMenu1->SetOnPopup(TNotifyEvent::Of(own));
  Frame->SetColVisibility(true);
  Frame->SetSortEnabled(true);
  Frame->SetColVisibility(false);
  EXPECT_EQ(MethodName(Frame, Frame->PopupMenu1->OnPopup().Method().Code), "ColumnMenuPopup");
  OpenPopup();
  EXPECT_EQ(popups, 1);
  EXPECT_TRUE(Root() == nullptr || !Root()->Visible());
}

TEST_F(ShownListFrameTest, FindMenuPathComparesCaptionsAsThePlatformDoes) {
  TPopupMenu* menu = Frame->PopupMenu1;
  int clicks = 0;
  auto click = [&](TObject*) { ++clicks; };
  const TNotifyEvent handler = TNotifyEvent::Of(click);
  EXPECT_EQ(TBaseListFrame::FindMenuPath(menu, "显示|Fee", false, handler), nullptr);
  TMenuItem* created = TBaseListFrame::FindMenuPath(menu, "  显示|Fee ", true, handler);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->Caption(), "Fee");
  EXPECT_EQ(created->Owner(), menu);
  EXPECT_EQ(created->Parent()->Caption(), "显示");
  EXPECT_EQ(created->Parent()->Parent(), menu->Items());
  created->SetCaption("&fEE");
  created->Parent()->SetCaption("显示(&S)");
  struct TRow {
    const char* Path;
    TMenuItem* Expected;
  } rows[] = {{"显示|FEE", created},          {"显示(&S)|f&ee", created}, {"显示|Fees", nullptr},
              {"显示", created->Parent()}, {"", nullptr}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Path);
    EXPECT_EQ(TBaseListFrame::FindMenuPath(menu, r.Path, false, handler), r.Expected);
  }
  created->Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(TBaseListFrame::FindMenuPath(menu, "显示|fee", false, TNotifyEvent()), created);
  EXPECT_FALSE(created->OnClick().Assigned());  // none clears the handler
  EXPECT_EQ(TBaseListFrame::FindMenuPath(nullptr, "显示", true, handler), nullptr);
}

}  // namespace
