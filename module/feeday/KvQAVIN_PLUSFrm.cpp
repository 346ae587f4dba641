// The main window (see KvQAVIN_PLUSFrm.h): creation and showing, the
// category tree and its lists, the filters, the rights and the messages.
#include "module/feeday/KvQAVIN_PLUSFrm.h"

#include <memory>

#include "host/kvfa/ComboBook.h"
#include "host/kvfa/RepActions.h"
#include "host/kvfa/Session.h"
#include "host/kvfa/XmlOperator.h"
#include "host/kvfa/psADOData.h"
#include "host/kvlib/VariantList.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "host/kvlib/kvUtils.h"
#include "module/feeday/KvQAVIN_PLUS_list.h"
#include "module/listframe/Base_ListFrame.h"
#include "module/shell/kvPubUtils.h"
#include "module/shell/kvQAVIN_PLUS.h"
#include "platform/actions/Action.h"
#include "platform/actions/ImageList.h"
#include "platform/controls/ToolBar.h"
#include "platform/controls/TreeView.h"
#include "platform/base/ScopeGuard.h"
#include "platform/base/SysUtils.h"
#include "platform/controls/Label.h"
#include "platform/controls/Panel.h"
#include "platform/data/ADODataSet.h"
#include "platform/forms/Application.h"
#include "platform/rtl/Resources.h"
#include "platform/win/MessageQueue.h"

// Shows a tree of list categories and, for the selected leaf, its list frame, with one tool bar
// that serves whichever list is in front. BuildTree makes the leaves; selecting one runs
// tvYwlbChange, which creates the frame on first use, hooks it up in AdoptFrame, binds the tool
// bar to it in PresentFrame and refreshes it. The frames call back for their query parameters
// (GetParams) and for the rights on their records, which RecordGranted decides record by record. A
// leaf only points to its frame, so Notification clears that pointer when a frame is destroyed.
KV_IMPLEMENT_CLASS(TYwlbNode) {}

TYwlbNode::TYwlbNode(TTreeNodes* AOwner) : TTreeNode(AOwner) {}

KV_IMPLEMENT_CLASS(TFrmQAVIN_PLUS) {
  b.Method<&TFrmQAVIN_PLUS::FormCreate>("FormCreate");
  b.Method<&TFrmQAVIN_PLUS::tvYwlbCollapsing>("tvYwlbCollapsing");
  b.Method<&TFrmQAVIN_PLUS::tvYwlbChanging>("tvYwlbChanging");
  b.Method<&TFrmQAVIN_PLUS::tvYwlbChange>("tvYwlbChange");
  b.Method<&TFrmQAVIN_PLUS::cbztbhChange>("cbztbhChange");
  b.Method<&TFrmQAVIN_PLUS::ParamEdtChange>("ParamEdtChange");
  b.Method<&TFrmQAVIN_PLUS::FormShow>("FormShow");

  b.Field("ToolBar1", &TFrmQAVIN_PLUS::ToolBar1);
  b.Field("btnAdd", &TFrmQAVIN_PLUS::btnAdd);
  b.Field("btnEdit", &TFrmQAVIN_PLUS::btnEdit);
  b.Field("btnDel", &TFrmQAVIN_PLUS::btnDel);
  b.Field("btnExcel", &TFrmQAVIN_PLUS::btnExcel);
  b.Field("btnPrint", &TFrmQAVIN_PLUS::btnPrint);
  b.Field("btnClose", &TFrmQAVIN_PLUS::btnClose);
  b.Field("Panel1", &TFrmQAVIN_PLUS::Panel1);
  b.Field("tvYwlb", &TFrmQAVIN_PLUS::tvYwlb);
  b.Field("Panel2", &TFrmQAVIN_PLUS::Panel2);
  b.Field("Panel3", &TFrmQAVIN_PLUS::Panel3);
  b.Field("Label1", &TFrmQAVIN_PLUS::Label1);
  b.Field("lblZTBH", &TFrmQAVIN_PLUS::lblZTBH);
  b.Field("cbztbh", &TFrmQAVIN_PLUS::cbztbh);
  b.Field("BtnOpen", &TFrmQAVIN_PLUS::BtnOpen);
  b.Field("Label4", &TFrmQAVIN_PLUS::Label4);
  b.Field("dtBeginDate", &TFrmQAVIN_PLUS::dtBeginDate);
  b.Field("dtEndDate", &TFrmQAVIN_PLUS::dtEndDate);
  b.Field("ImageList", &TFrmQAVIN_PLUS::ImageList);
  b.Field("ilTreeView", &TFrmQAVIN_PLUS::ilTreeView);
  b.Field("btnRefresh", &TFrmQAVIN_PLUS::btnRefresh);
  b.Field("lbl1", &TFrmQAVIN_PLUS::lbl1);
  b.Field("btn1", &TFrmQAVIN_PLUS::btn1);
  b.Field("btn2", &TFrmQAVIN_PLUS::btn2);
  b.Field("btn3", &TFrmQAVIN_PLUS::btn3);
  b.Field("btn4", &TFrmQAVIN_PLUS::btn4);
}

namespace {

// The tool bar's pictures, at the image indexes of the list frame's commands.
constexpr const char* ToolImagesResource = "KvQAVIN_PLUSFrm_Tools.bmp";
// The tree's pictures: 0 unused, 1 folder, 2 leaf, 3 selected leaf.
constexpr const char* TreeImagesResource = "KvQAVIN_PLUSFrm_Tree.bmp";

constexpr int FolderImage = 1;
constexpr int LeafImage = 2;
constexpr int SelectedLeafImage = 3;

void LoadImages(TImageList* Images, const char* Resource) {
  if (Images == nullptr || Images->Count() > 0) return;
  if (const TResource* strip = FindResourceFile("kvQAVIN_PLUS", Resource)) Images->AddBmpStrip(strip->Text());
}

// Whether a list shows records.
bool HasRecords(const TBaseListFrame* F) {
  const TDataSet* D = F->dsData->DataSet();
  return D != nullptr && D->Active() && !D->IsEmpty();
}

// The number of selected records, 1 without multi-select (the current one).
int SelectionCount(const TBaseListFrame* F) { return F->MultiSelect() ? F->SelectedKeys->Count() : 1; }

// A list's own action published under that name ("acExcel", "acPrint"), or null.
TCustomAction* PublishedAction(TBaseListFrame* F, const char* Name) {
  // A list need not publish these actions. Null is a normal answer, on which PresentFrame falls
  // back to the form's own report actions.
  if (!IsPublishedProp(F, Name)) return nullptr;
  return dynamic_cast<TCustomAction*>(GetObjectProp(F, Name));
}

void EnableAction(TObject* Action, bool Value) {
  if (auto* action = dynamic_cast<TCustomAction*>(Action)) action->SetEnabled(Value);
}

}  // namespace

TFrmQAVIN_PLUS::TFrmQAVIN_PLUS(TComponent* AOwner) : TForm(AOwner) {}

// --- creation and showing ------------------------------------------------------------------------

void TFrmQAVIN_PLUS::FormCreate(TObject*) {
  LoadImages(ImageList, ToolImagesResource);
  LoadImages(ilTreeView, TreeImagesResource);
  Panel3->SetHeight(ToolBar1->Height() - 2);
  dtBeginDate->SetDateTime(GetSettlementDate());
  // Both ends of the period start at the settlement date, so the first query covers a single day.
  dtEndDate->SetDateTime(dtBeginDate->GetDate());

  FReportPrint = New<TRepPrintAction>(this);
  FReportPrint->SetName("actReportPrint");
  FReportPrint->SetCaption("打印");
  FReportPrint->SetHint("打印|打印预览");
  FReportPrint->SetImageIndex(19);
  FReportPrint->SetPreview(true);
  btnPrint->SetAction(FReportPrint);

  FExportExcel = New<TRepExportExcel>(this);
  FExportExcel->SetName("actExportExcel");
  FExportExcel->SetCaption("导出");
  FExportExcel->SetHint("导出|导出到Excel文件");
  FExportExcel->SetImageIndex(9);
  FExportExcel->SetShowTitle(true);
  FExportExcel->SetAskFolder(true);
  btnExcel->SetAction(FExportExcel);
}

void TFrmQAVIN_PLUS::FormShow(TObject*) {
  Panel1->Hide();
  BuildTree();
  // Posted, not sent: the default leaf is selected only after this handler has returned and the
  // message loop runs, so creating and loading the first list does not hold up the showing.
  PostMessage(Handle(), WM_OPENDEFAULT, 0, 0);
}

void TFrmQAVIN_PLUS::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_OPENDEFAULT:
      if (FDefaultNode != nullptr) tvYwlb->SetSelected(FDefaultNode);
      return;
    case WM_CHOOSEBOOK:
      // LParam is cut to a signed 32-bit number before it becomes the combo's value text. A
      // message with another tag is dropped without reaching the inherited handler.
      if (Message.WParam == ChooseBookTag) cbztbh->SetValueText(IntToStr(static_cast<std::int32_t>(Message.LParam)));
      return;
    default:
      TForm::WndProc(Message);
  }
}

// --- the category tree -------------------------------------------------------------------------

void TFrmQAVIN_PLUS::BuildTree() {
  // The selected leaf is remembered by creator and value because Clear below deletes the node
  // itself; the same two values tell which kept list belongs to which leaf.
  TYwlbNode* selected = SelectedNode();
  const TListCreator selectedCreator = selected != nullptr ? selected->Creator : nullptr;
  const std::int32_t selectedValue = selected != nullptr ? selected->Value : 0;
  // The lists of the leaves go to the rebuilt leaves, not to waste.
  FKeptFrames.clear();
  for (int i = 0; i < tvYwlb->Items()->Count(); ++i)
    if (auto* node = dynamic_cast<TYwlbNode*>(tvYwlb->Items()->Item(i)); node != nullptr && node->Frame != nullptr)
      FKeptFrames.push_back({node->Creator, node->Value, node->Frame});

  FDefaultNode = nullptr;
  {
    // The inner block ends the update lock before a leaf is selected again, since that selection
    // can create and refresh a list.
    TUpdateLock<TTreeNodes> update(tvYwlb->Items());
    tvYwlb->Items()->Clear();
    AddCategory("", "费用结算日", 1, &SHOW_QAVIN_PLUS_LIST);
    tvYwlb->FullExpand();
    if (tvYwlb->Items()->Count() > 0) tvYwlb->SetTopItem(tvYwlb->Items()->GetFirstNode());
  }
  FKeptFrames.clear();

  if (selectedCreator == nullptr) return;
  for (int i = 0; i < tvYwlb->Items()->Count(); ++i)
    if (auto* node = dynamic_cast<TYwlbNode*>(tvYwlb->Items()->Item(i));
        node != nullptr && node->Creator == selectedCreator && node->Value == selectedValue) {
      tvYwlb->SetSelected(node);
      return;
    }
}

void TFrmQAVIN_PLUS::AddCategory(const std::string& APath, const std::string& ACaption, std::int32_t AValue,
                                 TListCreator ACreator) {
  if (ACreator == nullptr) return;
  TYwlbNode* folder = nullptr;
  const std::string path = Trim(APath);
  // Example: the path "A|B" puts folder A at the root, B below it and the leaf in B. FolderNode
  // reuses a folder it finds, so a second leaf with this path joins the first. An empty path puts
  // the leaf at the root.
  if (!path.empty())
    for (const std::string& piece : StrToArray(path, "|")) folder = FolderNode(piece, folder);
  auto* leaf = new TYwlbNode(tvYwlb->Items());
  leaf->Value = AValue;
  leaf->Creator = ACreator;
  // A list kept by BuildTree goes to the leaf with the same creator and value, and its entry is
  // removed, so no two leaves can share one frame.
  for (auto kept = FKeptFrames.begin(); kept != FKeptFrames.end(); ++kept)
    if (kept->Creator == ACreator && kept->Value == AValue) {
      leaf->Frame = kept->Frame;
      FKeptFrames.erase(kept);
      break;
    }
  leaf->SetImageIndex(LeafImage);
  leaf->SetSelectedIndex(SelectedLeafImage);
  tvYwlb->Items()->AddNode(leaf, folder, ACaption, nullptr, folder != nullptr ? naAddChild : naAdd);
  // The first leaf added is the one WM_OPENDEFAULT selects, so the order of the AddCategory calls
  // matters.
  if (FDefaultNode == nullptr) FDefaultNode = leaf;
}

TYwlbNode* TFrmQAVIN_PLUS::FolderNode(const std::string& AName, TYwlbNode* AParent) {
  TTreeNodes* items = tvYwlb->Items();
  const int count = AParent != nullptr ? AParent->Count() : items->Count();
  for (int i = count - 1; i >= 0; --i) {
    TTreeNode* node = AParent != nullptr ? AParent->Item(i) : items->Item(i);
    if (node->Text() == AName)
      if (auto* folder = dynamic_cast<TYwlbNode*>(node)) return folder;
  }
  auto* folder = new TYwlbNode(items);
  // A folder is given no Creator and no Frame, which is how tvYwlbChanging tells it from a leaf.
  // Its two image indexes are equal, so it looks the same when selected.
  folder->SetImageIndex(FolderImage);
  folder->SetSelectedIndex(FolderImage);
  items->AddNode(folder, AParent, AName, nullptr, AParent != nullptr ? naAddChild : naAdd);
  return folder;
}

void TFrmQAVIN_PLUS::tvYwlbCollapsing(TObject*, TTreeNode*, bool& AllowCollapse) { AllowCollapse = false; }

void TFrmQAVIN_PLUS::tvYwlbChanging(TObject*, TTreeNode* Node, bool& AllowChange) {
  auto* node = dynamic_cast<TYwlbNode*>(Node);
  // Only a node that has a list or can create one may be selected; a click on a folder leaves the
  // current list in place.
  AllowChange = node != nullptr && (node->Creator != nullptr || node->Frame != nullptr);
}

void TFrmQAVIN_PLUS::tvYwlbChange(TObject*, TTreeNode* Node) {
  // The selection can still change while the form is being destroyed; creating or refreshing a
  // list then would work on a half-destroyed form.
  if (ComponentState().Contains(csDestroying)) return;
  auto* node = dynamic_cast<TYwlbNode*>(Node);
  if (node == nullptr) return;
  // The frame is created on the first visit and kept on the node. If the creator returns nothing
  // that is a TBaseListFrame, Frame stays null and the next visit tries again.
  if (node->Frame == nullptr && node->Creator != nullptr) {
    const TGetParamsEvent source = TGetParamsEvent::Bind<&TFrmQAVIN_PLUS::GetParams>(this);
    node->Frame = dynamic_cast<TBaseListFrame*>(
        node->Creator(this, node->Value, source.Method().Code, source.Method().Data));
    if (node->Frame != nullptr) AdoptFrame(node->Frame);
  }
  // The test that follows compares the pointers before it reads node: when a handled message has
  // rebuilt the tree, the old node is deleted, and the || stops before node->Frame.
  Application()->ProcessMessages();
  // The messages may have moved the selection on (or rebuilt the tree).
  if (SelectedNode() != node || node->Frame == nullptr) return;
  PresentFrame(node);
  node->Frame->RefreshList();
}

void TFrmQAVIN_PLUS::AdoptFrame(TBaseListFrame* Frame) {
  // Asks for a Notification when the frame is destroyed; without it the leaf's Frame would go on
  // pointing at freed memory.
  FreeNotification(Frame);
  Frame->acOpen->SetOnUpdate(TNotifyEvent::Bind<&TFrmQAVIN_PLUS::acOpenUpdate>(this));
  Frame->acAdd->SetOnUpdate(TNotifyEvent::Bind<&TFrmQAVIN_PLUS::acAddUpdate>(this));
  Frame->acEdit->SetOnUpdate(TNotifyEvent::Bind<&TFrmQAVIN_PLUS::acEditUpdate>(this));
  Frame->acDel->SetOnUpdate(TNotifyEvent::Bind<&TFrmQAVIN_PLUS::acDelUpdate>(this));
  Frame->SetSortEnabled(true);
  Frame->SetMultiSelectAction(TMultiSelectAction::Bind<&TFrmQAVIN_PLUS::CheckRights>(this));
  if (TCustomAction* excel = PublishedAction(Frame, "acExcel")) {
    excel->SetOnUpdate(TNotifyEvent::Bind<&TFrmQAVIN_PLUS::acReportUpdate>(this));
    excel->SetImageIndex(btnExcel->ImageIndex());
  }
  if (TCustomAction* print = PublishedAction(Frame, "acPrint")) {
    print->SetOnUpdate(TNotifyEvent::Bind<&TFrmQAVIN_PLUS::acReportUpdate>(this));
    print->SetImageIndex(btnPrint->ImageIndex());
  }
}

void TFrmQAVIN_PLUS::PresentFrame(TYwlbNode* Node) {
  TBaseListFrame* frame = Node->Frame;
  frame->BringToFront();
  for (TRepExportAction* report : {static_cast<TRepExportAction*>(FReportPrint), static_cast<TRepExportAction*>(FExportExcel)}) {
    // The two shared report actions follow the list in front; without the new source they would
    // print or export the list shown before.
    report->SetSourceControl(frame);
    report->SetTitle(Node->Text());
  }
  BtnOpen->SetAction(frame->acOpen);
  btnAdd->SetAction(frame->acAdd);
  btnEdit->SetAction(frame->acEdit);
  btnDel->SetAction(frame->acDel);
  btnRefresh->SetAction(frame->acRefresh);
  btnClose->SetAction(frame->acClose);
  TCustomAction* excel = PublishedAction(frame, "acExcel");
  btnExcel->SetAction(excel != nullptr ? static_cast<TBasicAction*>(excel) : FExportExcel);
  TCustomAction* print = PublishedAction(frame, "acPrint");
  btnPrint->SetAction(print != nullptr ? static_cast<TBasicAction*>(print) : FReportPrint);
}

TYwlbNode* TFrmQAVIN_PLUS::SelectedNode() const { return dynamic_cast<TYwlbNode*>(tvYwlb->Selected()); }

TBaseListFrame* TFrmQAVIN_PLUS::CurrentFrame(TObject* Owner) const {
  // Gives the frame only when Owner is the frame of the selected leaf. A list in the background
  // therefore gets null, which disables its commands and leaves its rights empty.
  TYwlbNode* node = SelectedNode();
  if (node == nullptr || node->Frame == nullptr || static_cast<TObject*>(node->Frame) != Owner) return nullptr;
  return node->Frame;
}

TBaseListFrame* TFrmQAVIN_PLUS::CurrentFrameOfAction(TObject* Sender) const {
  auto* action = dynamic_cast<TComponent*>(Sender);
  return action != nullptr ? CurrentFrame(action->Owner()) : nullptr;
}

void TFrmQAVIN_PLUS::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation != opRemove || tvYwlb == nullptr) return;
  if (AComponent == tvYwlb) {
    // Components go one by one while the form is destroyed. Once the tree is gone the pointer is
    // null, and later notices about frames return at the test above instead of reading freed
    // nodes.
    tvYwlb = nullptr;
    FDefaultNode = nullptr;
    return;
  }
  for (int i = 0; i < tvYwlb->Items()->Count(); ++i)
    if (auto* node = dynamic_cast<TYwlbNode*>(tvYwlb->Items()->Item(i));
        node != nullptr && static_cast<TComponent*>(node->Frame) == AComponent)
      node->Frame = nullptr;
}

// --- filters ------------------------------------------------------------------------------------

bool TFrmQAVIN_PLUS::GetParams(std::string& AParams) {
  // Without a chosen fund there is nothing to query: the answer is false and AParams stays as it
  // was.
  const std::string fundID = cbztbh->ValueText();
  if (fundID.empty()) return false;
  if (AParams.empty()) AParams = "<param/>";
  TXMLOperator params(AParams);
  params.SetElement("", {"FundID", "BeginDate", "EndDate"}, {fundID, dtBeginDate->Value(), dtEndDate->Value()});
  AParams = params.XML();
  return true;
}

void TFrmQAVIN_PLUS::cbztbhChange(TObject*) {
  // Only the selected list is refreshed; the others pick up the new filters when they are
  // selected, as tvYwlbChange refreshes on each visit.
  if (TYwlbNode* node = SelectedNode(); node != nullptr && node->Frame != nullptr) node->Frame->RefreshList();
}

void TFrmQAVIN_PLUS::ParamEdtChange(TObject* Sender) { cbztbhChange(Sender); }

// --- rights --------------------------------------------------------------------------------------

bool TFrmQAVIN_PLUS::RecordGranted(TDataSet* ADataSet, const std::string& AAction, bool AVerifyEnabled) {
  // A field the records lack, or a null one, counts as absent.
  auto present = [ADataSet](const char* name) {
    const TField* field = ADataSet->FindField(name);
    return field != nullptr && !field->IsNull() ? field : nullptr;
  };
  // L_ZTBH is looked up without the null test: if the column exists, the grant is that of the
  // record's own book, not of the book chosen in the combo. Only without the column does the
  // form's general grant count.
  const TField* book = ADataSet->FindField("L_ZTBH");
  const TField* state = present("state");
  const TField* enteredBy = present("VC_LLR");
  const int bits = book != nullptr ? cbztbh->GetBookGrant(book->AsInteger()) : GetFormGrantFunc(Handle());
  const int code = state != nullptr ? state->AsInteger() : 0;
  // True for 2, 3, 4 and codes above 5; false for 1, 5 and a missing state, which is read as 0.
  const bool open = state != nullptr && code >= 2 && code != 5;
  const std::string user = IntToStr(CurrentUserID());

  // Grant bits: 1 for edit and undo, 2 for delete, 4 for verify. Bits of 5 (1 + 4) can grant edit
  // and verify but never delete. The state matters to edit and delete only while AVerifyEnabled is
  // set; then a record without a state is refused.
  if (AAction == "edit") return (bits & 1) != 0 && (!AVerifyEnabled || (state != nullptr && code != 4 && code != 5));
  // Undo and verify exclude each other: with state 3, entered by 17, user 17 may undo but not
  // verify, and user 18 may verify but not undo. A record without VC_LLR allows neither.
  if (AAction == "undo") return (bits & 1) != 0 && open && enteredBy != nullptr && enteredBy->AsString() == user;
  if (AAction == "verify") return (bits & 4) != 0 && open && enteredBy != nullptr && enteredBy->AsString() != user;
  if (AAction == "delete") return (bits & 2) != 0 && (!AVerifyEnabled || (state != nullptr && code == 1));
  return false;
}

// Counts the granted records up to Limit and writes their keys to AKeys from index 1 on, so AKeys
// must reach index Limit; index 0 is left to the caller. With AKeys null only the count is made.
int TFrmQAVIN_PLUS::CollectGranted(TBaseListFrame* F, const std::string& AAction, Variant* AKeys, int Limit) {
  if (F == nullptr || Limit < 1) return 0;
  if ((AAction == "undo" || AAction == "verify") && !F->VerifyEnabled()) return 0;
  if (!HasRecords(F)) return 0;
  TDataSet* D = F->dsData->DataSet();
  if (!F->MultiSelect()) {
    if (!RecordGranted(D, AAction, F->VerifyEnabled())) return 0;
    if (AKeys != nullptr) (*AKeys)[1] = F->GetKeyValue();
    return 1;
  }
  const TVariantList& selected = *F->SelectedKeys;
  auto* ado = dynamic_cast<TCustomADODataSet*>(D);
  if (selected.Count() == 0 || ado == nullptr || !ado->Recordset()) return 0;
  // The records are looked up in a clone of their own, so the list's cursor stays.
  std::unique_ptr<TpsADOData, TObjectDeleter> records(New<TpsADOData>(nullptr));
  // LookField may separate its names by ';' or '|', while the index fields are given with commas:
  // "A;B|C" becomes "A,B,C".
  records->SetIndexFields(StringReplace(StringReplace(F->LookField(), ";", ",", rfReplaceAll), "|", ",", rfReplaceAll));
  records->SetRecordset(ado->Recordset()->Clone(true));
  int granted = 0;
  for (int i = 0; i < selected.Count() && granted < Limit; ++i) {
    const Variant& key = selected.Get(i);
    // A selected key that the clone does not hold is skipped like a refused record, so the result
    // can be smaller than the selection.
    if (!records->Locate(key) || !RecordGranted(records.get(), AAction, F->VerifyEnabled())) continue;
    ++granted;
    if (AKeys != nullptr) (*AKeys)[granted] = key;
  }
  return granted;
}

void TFrmQAVIN_PLUS::CheckRights(TObject* Sender, Variant& ASelects, const std::string& act) {
  ASelects = Variant::Null();
  TBaseListFrame* F = CurrentFrame(Sender);
  if (F == nullptr) return;
  const int room = SelectionCount(F);
  if (room < 1) return;
  // Example: three records selected, the first and third granted. The array runs from 0 to 3, [0]
  // is 2, [1] and [2] hold the two keys and [3] stays unset, so a reader must go by the count in
  // [0], not by the bounds.
  Variant keys = VarArrayCreate(0, room, varVariant);
  // RecordGranted compares lower-case names, so act is lowered here; an unknown name is refused
  // for every record.
  const int granted = CollectGranted(F, LowerCase(act), &keys, room);
  if (granted == 0) return;
  keys[0] = granted;
  ASelects = std::move(keys);
}

void TFrmQAVIN_PLUS::acOpenUpdate(TObject* Sender) {
  TBaseListFrame* F = CurrentFrameOfAction(Sender);
  EnableAction(Sender, F != nullptr && HasRecords(F) && SelectionCount(F) == 1);
}

void TFrmQAVIN_PLUS::acAddUpdate(TObject* Sender) {
  // Adding needs no record, so an empty list allows it, and the right comes from the combo instead
  // of a record's book.
  EnableAction(Sender, CurrentFrameOfAction(Sender) != nullptr && (cbztbh->Grant() & 1) != 0);
}

void TFrmQAVIN_PLUS::acEditUpdate(TObject* Sender) {
  // Exactly one record may be edited: with several selected the answer is no
  // without looking at them.
  TBaseListFrame* F = CurrentFrameOfAction(Sender);
  EnableAction(Sender, F != nullptr && SelectionCount(F) == 1 && CollectGranted(F, "edit", nullptr, 1) == 1);
}

void TFrmQAVIN_PLUS::acDelUpdate(TObject* Sender) {
  // One granted record enables the command; the rest need not be looked at.
  EnableAction(Sender, CollectGranted(CurrentFrameOfAction(Sender), "delete", nullptr, 1) > 0);
}

void TFrmQAVIN_PLUS::acReportUpdate(TObject* Sender) {
  // Looks at the selected leaf, not at the action's owner as the handlers above do. An action
  // without an execute handler stays disabled.
  TYwlbNode* node = SelectedNode();
  auto* action = dynamic_cast<TBasicAction*>(Sender);
  EnableAction(Sender, node != nullptr && node->Frame != nullptr && HasRecords(node->Frame) && action != nullptr &&
                         action->OnExecute().Assigned());
}

// --- the business-window interface ---------------------------------------------------------------

HRESULT TFrmQAVIN_PLUS::QueryInterface(const TGUID& IID, void** Obj) {
  // Both interface ids get the same IKvBusinessForm pointer; for an unknown id the result is set
  // to null, as COM callers expect.
  if (Obj == nullptr) return E_NOINTERFACE;
  if (IID == IID_IKvBusinessForm || IID == IID_IInterface) {
    *Obj = static_cast<IKvBusinessForm*>(this);
    AddRef();
    return S_OK;
  }
  *Obj = nullptr;
  return E_NOINTERFACE;
}

// The form is not reference counted: AddRef and Release change nothing, and releasing the
// interface never destroys the window.
std::int32_t TFrmQAVIN_PLUS::AddRef() { return -1; }

std::int32_t TFrmQAVIN_PLUS::Release() { return -1; }

std::int32_t TFrmQAVIN_PLUS::GetBusinessState() { return 0; }

void TFrmQAVIN_PLUS::RebuildBusinessTree() { BuildTree(); }
