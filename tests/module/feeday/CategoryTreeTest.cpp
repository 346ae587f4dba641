// The main window's category tree with categories beside its own: folders
// made once along a path and never selected or collapsed, each leaf's list
// made once by its creator with the leaf's value and the window's parameter
// source, and a list that publishes its own report actions (acExcel,
// acPrint) getting the report buttons and the window's enabling rule.
#include <memory>

#include "EditorFixture.h"
#include "module/feeday/KvQAVIN_PLUSFrm.h"
#include "module/feeday/KvQAVIN_PLUS_list.h"
#include "platform/actions/Action.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/ToolBar.h"
#include "platform/controls/TreeView.h"
#include "platform/data/ADODataSet.h"

namespace {

// A list of another category: it shows one record when loaded and offers its own export and print.
class TReportList : public TBaseListFrame {
  KV_CLASS(TReportList, TBaseListFrame)

 public:
  explicit TReportList(TComponent* AOwner) : TBaseListFrame(AOwner) {}
  void Create() override {
    inherited::Create();
    Data = new TADODataSet(this);
    Excel = new TAction(this);
    Excel->SetOnExecute(TNotifyEvent::Bind<&TReportList::Export>(this));
    Print = new TAction(this);  // no handler: never enabled by the window
    SetOnRefresh(TRefreshEvent::Bind<&TReportList::Load>(this));
  }
  void Load(TDataSet*& ADataSet) {
    TRecordsetPtr rows = TRecordset::Create({{"L_ID", adInteger}});
    rows->AddRow({Variant(1)});
    Data->SetRecordset(rows);
    ADataSet = Data;
  }
  void Export(TObject*) { ++Exports; }
  TAction* GetExcel() const { return Excel; }
  void SetExcel(TAction* Value) { Excel = Value; }
  TAction* GetPrint() const { return Print; }
  void SetPrint(TAction* Value) { Print = Value; }

  TADODataSet* Data = nullptr;
  TAction* Excel = nullptr;
  TAction* Print = nullptr;
  int Exports = 0;
};

}  // namespace

KV_IMPLEMENT_CLASS(TReportList) {
  b.Prop("acExcel", &TReportList::GetExcel, &TReportList::SetExcel);
  b.Prop("acPrint", &TReportList::GetPrint, &TReportList::SetPrint);
}

namespace {

struct TCreated {
  int Value = 0;
  TGetParamsEvent Source;
  int Count = 0;
} created;

TCustomFrame* CreateReportList(TWinControl* AOwner, std::int32_t AValue, void* ACode, void* AData) {
  ++created.Count;
  created.Value = AValue;
  created.Source = TGetParamsEvent::FromMethod(TMethod{ACode, AData});
  auto* list = New<TReportList>(AOwner);
  list->SetParent(AOwner);
  list->SetAlign(alClient);
  return list;
}

TEST_F(EditorTest, CategoriesBesideTheWindowsOwnGetFoldersAndListsOfTheirOwn) {
  created = {};
  std::unique_ptr<TFrmQAVIN_PLUS, TObjectDeleter> window(New<TFrmQAVIN_PLUS>(nullptr));
  window->Show();
  Headless::Pump();
  TTreeNodes* nodes = window->tvYwlb->Items();
  window->AddCategory(" 报表|月度 ", "测试报表", 5, &CreateReportList);
  window->AddCategory("报表", "年度报表", 6, &CreateReportList);
  window->AddCategory("报表", "无", 7, nullptr);
  ASSERT_EQ(nodes->Count(), 5);  // 费用结算日, 报表, 月度, 测试报表, 年度报表
  TTreeNode* folder = nodes->Item(1);
  EXPECT_EQ(folder->Text(), "报表");
  EXPECT_EQ(folder->Count(), 2) << "the folder is found again, not made twice";
  EXPECT_EQ(folder->Item(0)->Text(), "月度");
  EXPECT_EQ(folder->Item(1)->Text(), "年度报表");
  TTreeNode* leaf = folder->Item(0)->Item(0);
  EXPECT_EQ(leaf->Text(), "测试报表");
  EXPECT_EQ(std::make_pair(folder->ImageIndex(), folder->SelectedIndex()), std::make_pair(1, 1));
  EXPECT_EQ(std::make_pair(leaf->ImageIndex(), leaf->SelectedIndex()), std::make_pair(2, 3));
  EXPECT_EQ(window->DefaultNode(), nodes->Item(0));

  TTreeNode* own = window->tvYwlb->Selected();
  window->tvYwlb->SetSelected(folder);
  EXPECT_EQ(window->tvYwlb->Selected(), own) << "a folder cannot be selected";
  folder->Expand(true);
  folder->Collapse(false);
  EXPECT_TRUE(folder->Expanded()) << "nothing collapses";

  for (int pass = 0; pass < 2; ++pass) {
    window->tvYwlb->SetSelected(leaf);
    window->tvYwlb->SetSelected(own);
  }
  window->tvYwlb->SetSelected(leaf);
  EXPECT_EQ(created.Count, 1) << "the leaf's list is made once";
  EXPECT_EQ(created.Value, 5);
  EXPECT_EQ(created.Source, TGetParamsEvent::Bind<&TFrmQAVIN_PLUS::GetParams>(window.get()));
  auto* list = dynamic_cast<TReportList*>(static_cast<TYwlbNode*>(leaf)->Frame);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(window->btnExcel->Action(), list->Excel);
  EXPECT_EQ(window->btnPrint->Action(), list->Print);
  EXPECT_EQ(list->Excel->ImageIndex(), window->btnExcel->ImageIndex());
  Headless::Pump();
  EXPECT_TRUE(list->Excel->Enabled()) << "records and a handler";
  EXPECT_FALSE(list->Print->Enabled()) << "no handler";
  window->btnExcel->Click();
  EXPECT_EQ(list->Exports, 1);

  // Back on the window's own list, the window's report actions serve again.
  window->tvYwlb->SetSelected(own);
  EXPECT_EQ(window->btnExcel->Action()->Name(), "actExportExcel");
  EXPECT_EQ(window->btnPrint->Action()->Name(), "actReportPrint");
}

}  // namespace
