// Tree views: nodes of an owner-chosen class, the tree's shape, selection
// that OnChanging may refuse, collapsing that OnCollapsing may refuse,
// deletion, mouse and keys, painting.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/actions/ImageList.h"
#include "platform/controls/TreeView.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/RecordingCanvas.h"

namespace {

// A node with fields of its owner's, as a category tree keeps them.
class TCategoryNode : public TTreeNode {
 public:
  using TTreeNode::TTreeNode;
  int Value = 0;
  bool Leaf = false;
};

// The owner of the tree: chooses the node class and the selection rules.
struct TOwner {
  std::vector<std::string> Log;
  bool AllowCollapse = true;

  void CreateNodeClass(TObject*, TTreeNodeClass& NodeClass) { NodeClass = &CreateTreeNodeOf<TCategoryNode>; }
  void Changing(TObject*, TTreeNode* Node, bool& AllowChange) {
    auto* n = static_cast<TCategoryNode*>(Node);
    Log.push_back("changing:" + (Node ? Node->Text() : std::string("-")));
    AllowChange = n == nullptr || n->Leaf;  // folders cannot be selected
  }
  void Change(TObject*, TTreeNode* Node) { Log.push_back("change:" + (Node ? Node->Text() : std::string("-"))); }
  void Collapsing(TObject*, TTreeNode* Node, bool& Allow) {
    Log.push_back("collapsing:" + Node->Text());
    Allow = AllowCollapse;
  }
  void Deletion(TObject*, TTreeNode* Node) {
    Log.push_back("delete:" + Node->Text() + "=" + std::to_string(static_cast<TCategoryNode*>(Node)->Value));
  }
};

class TreeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    tv->SetOnCreateNodeClass(TTVCreateNodeClassEvent::Bind<&TOwner::CreateNodeClass>(&owner));
    tv->SetOnChanging(TTVChangingEvent::Bind<&TOwner::Changing>(&owner));
    tv->SetOnChange(TTVChangedEvent::Bind<&TOwner::Change>(&owner));
    tv->SetOnCollapsing(TTVCollapsingEvent::Bind<&TOwner::Collapsing>(&owner));
    tv->SetOnDeletion(TTVExpandedEvent::Bind<&TOwner::Deletion>(&owner));
    tv->SetBounds(0, 0, 200, 300);
    // 基金
    //   费用结算日 (leaf, 1)
    //   其他 (folder)
    //     子项 (leaf, 3)
    // 报表 (leaf, 2)
    fund = Add(nullptr, "基金", 0, false);
    fee = Add(fund, "费用结算日", 1, true);
    other = Add(fund, "其他", 0, false);
    sub = Add(other, "子项", 3, true);
    report = Add(nullptr, "报表", 2, true);
  }
  TCategoryNode* Add(TTreeNode* parent, const std::string& text, int value, bool leaf) {
    auto* n = static_cast<TCategoryNode*>(tv->Items()->AddChild(parent, text));
    n->Value = value;
    n->Leaf = leaf;
    return n;
  }

  TOwner owner;
  std::unique_ptr<TTreeView> tv = std::make_unique<TTreeView>(nullptr);
  TCategoryNode *fund = nullptr, *fee = nullptr, *other = nullptr, *sub = nullptr, *report = nullptr;
};

TEST_F(TreeFixture, NodesAreOfTheOwnersClass) {
  for (int i = 0; i < tv->Items()->Count(); ++i)
    EXPECT_NE(dynamic_cast<TCategoryNode*>(tv->Items()->Item(i)), nullptr) << i;
  // A node the owner made itself, attached where it says.
  auto* made = new TCategoryNode(tv->Items());
  made->Value = 7;
  EXPECT_EQ(tv->Items()->AddNode(made, fund, "自建", nullptr, naAddChildFirst), made);
  EXPECT_EQ(fund->GetFirstChild(), made);
  EXPECT_THROW(tv->Items()->AddNode(made, nullptr, "again", nullptr, naAdd), EInvalidOperation);
  TTreeView otherTree(nullptr);
  EXPECT_THROW(otherTree.Items()->AddChild(fund, "x"), EInvalidOperation);
}

TEST_F(TreeFixture, ShapeOfTheTree) {
  EXPECT_EQ(tv->Items()->Count(), 5);
  EXPECT_EQ(tv->Items()->GetFirstNode(), fund);
  EXPECT_EQ(fund->Count(), 2);
  EXPECT_EQ(fund->Item(1), other);
  EXPECT_THROW(fund->Item(2), EListError);
  EXPECT_EQ(fee->GetNextSibling(), other);
  EXPECT_EQ(other->GetNextSibling(), nullptr);
  EXPECT_EQ(fund->GetNextSibling(), report);
  EXPECT_EQ(sub->Level(), 2);
  EXPECT_EQ(sub->Parent(), other);
  EXPECT_EQ(sub->AbsoluteIndex(), 3);
  EXPECT_EQ(tv->Items()->Item(4), report);
  EXPECT_TRUE(other->HasChildren());
  EXPECT_FALSE(fee->HasChildren());
  std::vector<TTreeNode*> order;
  for (TTreeNode* n = tv->Items()->GetFirstNode(); n; n = n->GetNext()) order.push_back(n);
  EXPECT_EQ(order, (std::vector<TTreeNode*>{fund, fee, other, sub, report}));
  // Insert goes before its sibling, Add after the last one.
  TTreeNode* first = tv->Items()->Insert(fund, "首");
  TTreeNode* last = tv->Items()->Add(fund, "尾");
  EXPECT_EQ(tv->Items()->GetFirstNode(), first);
  EXPECT_EQ(report->GetNextSibling(), last);
  void* data = &owner;
  EXPECT_EQ(tv->Items()->AddChildObject(report, "带数据", data)->Data(), data);
}

TEST_F(TreeFixture, OnChangingMayRefuseTheSelection) {
  tv->SetSelected(fund);  // a folder: refused
  EXPECT_EQ(tv->Selected(), nullptr);
  tv->SetSelected(sub);  // a leaf deep down: selected, its ancestors open
  EXPECT_EQ(tv->Selected(), sub);
  EXPECT_TRUE(sub->Selected());
  EXPECT_TRUE(fund->Expanded());
  EXPECT_TRUE(other->Expanded());
  tv->SetSelected(sub);  // the same again: nothing
  tv->SetSelected(other);
  EXPECT_EQ(tv->Selected(), sub);
  EXPECT_EQ(owner.Log,
            (std::vector<std::string>{"changing:基金", "changing:子项", "change:子项", "changing:其他"}));
}

TEST_F(TreeFixture, OnCollapsingMayRefuse) {
  tv->FullExpand();
  EXPECT_TRUE(fund->Expanded());
  EXPECT_TRUE(other->Expanded());
  EXPECT_FALSE(fee->Expanded());  // no children: nothing to expand
  owner.AllowCollapse = false;
  fund->Collapse(false);
  EXPECT_TRUE(fund->Expanded());
  owner.AllowCollapse = true;
  tv->SetSelected(sub);
  owner.Log.clear();
  other->SetExpanded(false);
  EXPECT_FALSE(other->Expanded());
  // A hidden node cannot stay selected; here the owner refuses the folder, so it does.
  EXPECT_EQ(owner.Log, (std::vector<std::string>{"collapsing:其他", "changing:其他"}));
  EXPECT_EQ(tv->VisibleNodes(), (std::vector<TTreeNode*>{fund, fee, other, report}));
}

TEST_F(TreeFixture, DeletionSeesWholeNodesAndClearsTheSelection) {
  tv->SetSelected(sub);
  tv->SetTopItem(other);
  owner.Log.clear();
  other->Delete();
  EXPECT_EQ(owner.Log, (std::vector<std::string>{"delete:子项=3", "delete:其他=0"}));
  EXPECT_EQ(tv->Selected(), nullptr);
  EXPECT_EQ(tv->TopItem(), fund);
  EXPECT_EQ(fund->Count(), 1);
  tv->Items()->Clear();
  EXPECT_EQ(tv->Items()->Count(), 0);
  EXPECT_EQ(tv->TopItem(), nullptr);
}

TEST_F(TreeFixture, UpdatesBatchRepaints) {
  const int before = tv->InvalidateCount();
  tv->Items()->BeginUpdate();
  tv->Items()->Clear();
  for (int i = 0; i < 5; ++i) tv->Items()->Add(nullptr, "n" + std::to_string(i));
  EXPECT_EQ(tv->InvalidateCount(), before);
  tv->Items()->EndUpdate();
  EXPECT_EQ(tv->InvalidateCount(), before + 1);
}

TEST_F(TreeFixture, MouseAndKeysSelectAndExpand) {
  tv->SetItemHeight(20);
  tv->FullExpand();
  // Rows: 基金 0, 费用结算日 1, 其他 2, 子项 3, 报表 4.
  tv->Perform(WM_LBUTTONDOWN, MK_LBUTTON, (20 * 3 + 5) << 16 | 60);
  tv->Perform(WM_LBUTTONUP, 0, (20 * 3 + 5) << 16 | 60);
  EXPECT_EQ(tv->Selected(), sub);
  EXPECT_EQ(tv->GetNodeAt(60, 85), report);
  EXPECT_EQ(tv->GetNodeAt(60, 500), nullptr);
  tv->Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(tv->Selected(), report);
  tv->Perform(WM_KEYDOWN, VK_HOME, 0);  // 基金 is a folder: refused
  EXPECT_EQ(tv->Selected(), report);
  // A click on a folder's expand button collapses it (indent 19, root shown: button left of x = 19).
  tv->Perform(WM_LBUTTONDOWN, MK_LBUTTON, (0 * 20 + 5) << 16 | 8);
  EXPECT_FALSE(fund->Expanded());
  EXPECT_EQ(tv->GetNodeAt(60, 25), report);
}

TEST_F(TreeFixture, PaintsVisibleRowsWithImagesAndTheSelection) {
  auto images = std::make_unique<TImageList>(nullptr);
  images->SetWidth(20);
  images->SetHeight(20);
  TBitmap pictures;
  pictures.SetSize(80, 20);
  images->Add(&pictures);
  tv->SetImages(images.get());
  tv->SetHideSelection(false);
  fee->SetImageIndex(2);
  fee->SetSelectedIndex(3);
  tv->SetSelected(fee);
  TRecordingCanvas canvas;
  tv->PaintTo(&canvas, 0, 0);
  EXPECT_EQ(canvas.Texts(), (std::vector<std::string>{"基金", "费用结算日", "其他", "报表"}));
  const TDrawCall* text = canvas.FindText("费用结算日");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->BrushColor, clHighlight);
  EXPECT_EQ(canvas.FindText("报表")->BrushColor, clWindow);
  EXPECT_EQ(canvas.OfKind(dkDraw).size(), 1u);  // only 费用结算日 has an image
  images.reset();
  EXPECT_EQ(tv->Images(), nullptr);
}

TEST(TreeViewProperties, DescriptionSetsThemByName) {
  TTreeView tv(nullptr);
  SetPropValue(&tv, "ReadOnly", Variant("True"));
  SetPropValue(&tv, "ShowRoot", Variant("False"));
  SetPropValue(&tv, "Indent", Variant(23));
  SetPropValue(&tv, "Align", Variant("alClient"));
  EXPECT_TRUE(tv.ReadOnly());
  EXPECT_FALSE(tv.ShowRoot());
  EXPECT_EQ(tv.Indent(), 23);
  EXPECT_EQ(tv.Align(), alClient);
  // Without an OnCreateNodeClass handler the nodes are plain ones.
  EXPECT_EQ(dynamic_cast<TCategoryNode*>(tv.Items()->Add(nullptr, "x")), nullptr);
}

}  // namespace
