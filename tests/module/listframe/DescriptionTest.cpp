// The frame as its description and construction make it: size and font, the
// grid's settings and handlers, the popup menu's items in order, the ten
// actions with their captions, pictures, shortcuts, states and handlers, and
// the members construction sets up.
#include <gtest/gtest.h>

#include "ListFrameFixture.h"
#include "host/kvlib/VariantList.h"
#include "platform/actions/Action.h"
#include "platform/actions/ImageList.h"
#include "platform/actions/Menus.h"
#include "platform/data/DataSet.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/grid/CellParams.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/StringList.h"

namespace {

// The frame's published method an event is bound to ("" when none).
template <class E>
std::string HandlerOf(const TBaseListFrame* frame, const E& event) {
  // Looks up only the code half of the bound method among the frame's published methods. The
  // object half is not compared, so the same handler bound to a different frame instance would
  // give the same name.
  return MethodName(frame, event.Method().Code);
}

// Two frames are examined: one without owner or parent, for values that placing a frame on a form
// could alter, and the fixture's frame for the grid and its wiring.
TEST_F(ListFrameTest, FrameAndGridAreLaidOutAsDescribed) {
  auto* fresh = New<TTestListFrame>(nullptr);  // unplaced: its own size and font
  EXPECT_EQ(fresh->Width(), 557);
  EXPECT_EQ(fresh->Height(), 343);
  EXPECT_EQ(fresh->Font()->Name(), "宋体");
  // A negative height gives the character height in pixels, without the internal leading. At 96
  // dpi, 13 pixels make 13 × 72 / 96 = 9.75, about ten points.
  EXPECT_EQ(fresh->Font()->Height(), -13);
  EXPECT_EQ(fresh->Font()->Charset(), GB2312_CHARSET);
  EXPECT_FALSE(fresh->ParentFont());
  // Created with a null owner, so no component frees it when the test ends.
  FreeObject(fresh);

  TDBGridEh* grid = Frame->DBGridEh1;
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Align(), alClient);
  EXPECT_TRUE(grid->Flat());
  EXPECT_TRUE(grid->ReadOnly());
  EXPECT_EQ(grid->DataSource(), Frame->dsData);
  // The grid is already joined to dsData, but the source stays empty until a data set is attached
  // to it.
  EXPECT_EQ(Frame->dsData->DataSet(), nullptr);
  EXPECT_EQ(grid->PopupMenu(), Frame->PopupMenu1);
  // Compared as a whole set, so an extra option fails as much as a missing one. dgIndicator is
  // expected because serial numbers have not been turned on here; turning them on removes it for
  // good.
  EXPECT_EQ(grid->Options(), (TDBGridOptions{dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs,
                                             dgConfirmDelete, dgCancelOnExit}));
  EXPECT_EQ(grid->OptionsEh(), (TDBGridEhOptions{dghFixed3D, dghHighlightFocus, dghClearSelection, dghRowHighlight}));
  EXPECT_EQ(grid->FooterColor(), clWindow);
  for (TFont* f : {grid->Font(), grid->TitleFont(), grid->FooterFont()}) {
    EXPECT_EQ(f->Name(), "宋体");
    EXPECT_EQ(f->Height(), -13);
  }
  EXPECT_EQ(HandlerOf(Frame, grid->OnDblClick()), "GridListDblClick");
  EXPECT_EQ(HandlerOf(Frame, grid->OnDrawColumnCell()), "DBGridEh1DrawColumnCell");
  EXPECT_EQ(HandlerOf(Frame, grid->OnGetCellParams()), "DBGridEh1GetCellParams");
  EXPECT_EQ(HandlerOf(Frame, grid->OnKeyDown()), "DBGridEh1KeyDown");
}

TEST_F(ListFrameTest, PopupMenuListsItsItemsInOrder) {
  // One expected menu entry. A null Action marks a separator, whose caption is a single dash.
  struct TItemRow {
    TMenuItem* Item;
    const char* Name;
    TAction* Action;
    const char* Caption;
  };
  const TBaseListFrame* f = Frame;
  const TItemRow rows[] = {
      {f->NacOpen, "NacOpen", f->acOpen, "查看"},         {f->NacVerify, "NacVerify", f->acVerify, "复核"},
      {f->Nac_Sep1, "Nac_Sep1", nullptr, "-"},            {f->NacAdd, "NacAdd", f->acAdd, "新建"},
      {f->NacEdit, "NacEdit", f->acEdit, "编辑"},         {f->NacDel, "NacDel", f->acDel, "删除"},
      {f->NacUndo, "NacUndo", f->acUndo, "撤回"},         {f->Nac_SepCheck, "Nac_SepCheck", nullptr, "-"},
      {f->NacUnVerify, "NacUnVerify", f->acUnVerify, "取消复核"}, {f->Nac_Sep2, "Nac_Sep2", nullptr, "-"},
      {f->NacRefresh, "NacRefresh", f->acRefresh, "刷新"}, {f->NacFind, "NacFind", f->acFind, "查找"},
  };
  TMenuItem* root = Frame->PopupMenu1->Items();
  // Stops the test on a wrong count, so the loop below cannot index past the menu's items.
  ASSERT_EQ(root->Count(), 12);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(rows[i].Name);
    ASSERT_NE(rows[i].Item, nullptr);
    EXPECT_EQ(root->Items(i), rows[i].Item);
    EXPECT_EQ(rows[i].Item->Name(), rows[i].Name);
    EXPECT_EQ(rows[i].Item->Action(), rows[i].Action);
    // The caption is checked on the item itself, because it may differ from its action's: NacUndo
    // reads 撤回 while acUndo reads 撤销.
    EXPECT_EQ(rows[i].Item->Caption(), rows[i].Caption);
  }
  EXPECT_TRUE(Frame->NacOpen->Default());
  // A hidden separator still takes up its place, so it counts among the twelve items and keeps
  // index 2.
  EXPECT_FALSE(Frame->Nac_Sep1->Visible());
  EXPECT_TRUE(Frame->Nac_SepCheck->Visible());
  EXPECT_EQ(Frame->NacEdit->ShortCut(), 113);  // F2, while acEdit has none
  EXPECT_EQ(Frame->acEdit->ShortCut(), 0);
}

TEST_F(ListFrameTest, ActionsAreDescribedWithTheirHandlers) {
  // One expected action, in the order of the action list. An empty handler name means that no
  // handler is bound. Shortcuts are key codes plus modifier bits: acFind's 16454 is 16384 for Ctrl
  // plus 70 for F.
  struct TActionRow {
    TAction* Action;
    const char* Name;
    const char* Caption;
    int Image;
    TShortCut Shortcut;
    bool Enabled, Visible;
    const char* OnExecute;
    const char* OnUpdate;
  };
  const TBaseListFrame* f = Frame;
  const TActionRow rows[] = {
      {f->acAdd, "acAdd", "新建", 15, 45, true, true, "acAddExecute", ""},
      {f->acOpen, "acOpen", "查看", 17, 13, true, false, "acOpenExecute", "acSelectUpdate"},
      {f->acEdit, "acEdit", "编辑", 8, 0, true, true, "acEditExecute", "acSelectUpdate"},
      {f->acDel, "acDel", "删除", 0, 46, true, true, "acDelExecute", "acSelectUpdate"},
      {f->acUndo, "acUndo", "撤销", 0, 0, false, false, "acUndoExecute", ""},
      {f->acVerify, "acVerify", "复核", 1, 0, false, false, "acVerifyExecute", ""},
      {f->acUnVerify, "acUnVerify", "取消复核", 2, 0, false, false, "acUnVerifyExecute", ""},
      {f->acRefresh, "acRefresh", "刷新", 20, 116, true, true, "acRefreshExecute", ""},
      {f->acFind, "acFind", "查找", 17, 16454, true, true, "acFindExecute", "acFindUpdate"},
      {f->acClose, "acClose", "关闭", 3, 0, true, true, "acCloseExecute", ""},
  };
  ASSERT_NE(Frame->ActionList1, nullptr);
  ASSERT_EQ(Frame->ActionList1->ActionCount(), 10);
  for (int i = 0; i < 10; ++i) {
    const TActionRow& r = rows[i];
    SCOPED_TRACE(r.Name);
    ASSERT_NE(r.Action, nullptr);
    // Checks the position as well as the identity: the action must be the very object the frame's
    // member points to.
    EXPECT_EQ(Frame->ActionList1->Actions(i), r.Action);
    EXPECT_EQ(r.Action->Caption(), r.Caption);
    EXPECT_EQ(r.Action->Hint(), r.Caption);  // hints come from the captions
    EXPECT_EQ(r.Action->ImageIndex(), r.Image);
    EXPECT_EQ(r.Action->ShortCut(), r.Shortcut);
    // Enabled and Visible are checked apart because they can differ: acOpen is enabled yet hidden,
    // so its menu item and shortcut are described although the action is not shown.
    EXPECT_EQ(r.Action->Enabled(), r.Enabled);
    EXPECT_EQ(r.Action->Visible(), r.Visible);
    EXPECT_EQ(HandlerOf(Frame, r.Action->OnExecute()), r.OnExecute);
    EXPECT_EQ(HandlerOf(Frame, r.Action->OnUpdate()), r.OnUpdate);
  }
  TCustomImageList* images = Frame->ActionList1->Images();
  ASSERT_EQ(images, Frame->ImageList);
  EXPECT_EQ(images->Width(), 36);
  EXPECT_EQ(images->Height(), 34);
  // Indexes start at 0 and the highest one in the table is 20, so at least 21 pictures are needed;
  // more would do no harm.
  EXPECT_GE(images->Count(), 21);  // every index the actions use
}

TEST_F(ListFrameTest, ConstructionSetsUpTheMembersAndDefaults) {
  EXPECT_TRUE(Frame->ShowHint());
  ASSERT_NE(Frame->KeyFieldList, nullptr);
  EXPECT_EQ(Frame->KeyFieldList->Delimiter(), ';');
  EXPECT_NE(Frame->DrawParams, nullptr);
  // With multi-select off there is no selection list at all, rather than an empty one, so code
  // that reads it must allow for null. The anchor's matching value is -1.
  EXPECT_EQ(Frame->SelectedKeys, nullptr);
  EXPECT_FALSE(Frame->MultiSelect());
  EXPECT_EQ(Frame->AnchorRecNo, -1);
  EXPECT_FALSE(Frame->SavedOnPopup.Assigned());

  struct TDefault {
    const char* Prop;
    Variant Value;
  };
  // Values are read by property name, as a form designer would. A set property comes back as text
  // in brackets, so the default of VerifyModes is compared with a string.
  const TDefault defaults[] = {{"ID", ""},           {"SortEnabled", false},   {"FindEnabled", true},
                               {"ColVisibility", false}, {"MultiSelect", false}, {"MultiSelectEx", false},
                               {"LookField", ""},     {"VerifyEnabled", false}, {"VerifyModes", "[vmUnVerify]"},
                               {"bShowSerialNO", false}};
  for (const TDefault& d : defaults) {
    SCOPED_TRACE(d.Prop);
    EXPECT_TRUE(VarSameValue(GetPropValue(Frame, d.Prop), d.Value)) << VarToStr(GetPropValue(Frame, d.Prop));
  }
  // Checks that these events are published under their names, not whether a handler is bound to
  // them.
  for (const char* event : {"OnCanSelect", "MultiSelectAction", "OnRefresh", "OnAddNode", "OnEditNode", "OnDelNode",
                            "OnOpenNode", "OnVerifyNode", "OnUndoNode", "OnUnVerifyNode"})
    EXPECT_TRUE(IsPublishedProp(Frame, event)) << event;
}

TEST_F(ListFrameTest, VerificationModesAndMultiSelectAreStoredThroughTheirWriters) {
  SetPropValue(Frame, "VerifyEnabled", true);
  // The bracketed text is turned into a set, so the test below compares members and not the order
  // in which they are written.
  SetPropValue(Frame, "VerifyModes", "[vmUndo,vmUnVerify]");
  EXPECT_TRUE(Frame->VerifyEnabled());
  EXPECT_EQ(Frame->VerifyModes(), (TVerifyModes{vmUndo, vmUnVerify}));

  SetPropValue(Frame, "MultiSelect", true);
  ASSERT_NE(Frame->SelectedKeys, nullptr);
  // A key and an anchor are planted by hand, so that a writer which set up the selection again for
  // an unchanged value would be noticed.
  Frame->SelectedKeys->Add(3);
  Frame->AnchorRecNo = 2;
  Frame->SetMultiSelect(true);  // unchanged: the selection stays
  EXPECT_EQ(Frame->SelectedKeys->Count(), 1);
  EXPECT_EQ(Frame->AnchorRecNo, 2);
  // Switching off goes back to the constructed state: the list is gone and the anchor is -1, so
  // the planted key does not survive.
  Frame->SetMultiSelect(false);
  EXPECT_EQ(Frame->SelectedKeys, nullptr);
  EXPECT_EQ(Frame->AnchorRecNo, -1);
}

}  // namespace
