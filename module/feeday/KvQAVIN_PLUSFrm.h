// TFrmQAVIN_PLUS: the module's main window, the one SHOW_QAVIN_PLUS hands to
// the host. A workspace around a tree of business categories: each leaf
// (TYwlbNode) knows how to create its list frame, which the window creates
// the first time the leaf is selected, stacks in its client area, binds its
// tool bar to and loads. The window owns the lists' filters — the account
// set and the settlement-date period — and hands them to each list through
// its parameter source GetParams; its update handlers and its rights handler
// CheckRights decide which commands the user may use on which records.
//
// The one category is "费用结算日" with the fee settlement day list; the
// tree's panel is hidden when the window is shown, so the user sees the
// filters, the tool bar and that list.
//
// It also offers the host framework's business-window interface; the window
// belongs to its owner (the application), so reference counting through that
// interface never frees it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/kvfa/BusinessFormIntf.h"
#include "platform/controls/TreeNodes.h"
#include "platform/forms/Form.h"
#include "platform/win/Messages.h"

class TBaseListFrame;
class TCustomFrame;
class TDataSet;
class TImageList;
class TkvComboBook;
class TkvfDateTimePicker;
class TLabel;
class TPanel;
class TRepExportExcel;
class TRepPrintAction;
class TToolBar;
class TToolButton;
class TTreeView;
class TWinControl;

// Creates a category's list frame, with the signature of SHOW_QAVIN_PLUS_LIST:
// owner and parent, the category's value, the parameter source as code and object.
using TListCreator = TCustomFrame* (*)(TWinControl* AOwner, std::int32_t AValue, void* ACode, void* AData);

// A node of the category tree: a folder (no Creator) or a leaf whose list
// frame is made once, the first time it is selected.
class TYwlbNode : public TTreeNode {
  KV_CLASS(TYwlbNode, TTreeNode)

 public:
  explicit TYwlbNode(TTreeNodes* AOwner);

  // The category's value, handed to the creator.
  std::int32_t Value = 0;
  // Makes the leaf's list; null for a folder.
  TListCreator Creator = nullptr;
  // The list made for the leaf; null until it is first selected (and again
  // if the list is freed).
  TBaseListFrame* Frame = nullptr;
};

class TFrmQAVIN_PLUS : public TForm, public IKvBusinessForm {
  KV_CLASS(TFrmQAVIN_PLUS, TForm)

 public:
  // Posted to itself when shown: selects the default node, which opens its list.
  static constexpr UINT WM_OPENDEFAULT = WM_USER + 99;
  // Sent by the host: with WParam 9999 chooses the account set LParam.
  static constexpr UINT WM_CHOOSEBOOK = WM_USER + 570;
  static constexpr WPARAM ChooseBookTag = 9999;

  explicit TFrmQAVIN_PLUS(TComponent* AOwner);

  // Rebuilds the category tree (each time the window is shown, and for the
  // host): every category added again, the tree expanded and scrolled to its
  // first node, the first leaf the default node. Lists already made stay with
  // the rebuilt leaves of the same creator and value, and a leaf that was
  // selected is selected again (its list reloads).
  void BuildTree();
  // Adds the leaf ACaption under the folders of APath ("A|B", "" for the top
  // level), made where missing; nothing without ACreator.
  void AddCategory(const std::string& APath, const std::string& ACaption, std::int32_t AValue,
                   TListCreator ACreator);
  // The first leaf added by the last build, or null.
  TYwlbNode* DefaultNode() const { return FDefaultNode; }

  // The parameter source of the lists: False (AParams untouched) while no
  // account set is chosen; otherwise AParams ("<param/>" when empty) gets
  // FundID, BeginDate and EndDate from the filters, and True.
  bool GetParams(std::string& AParams);
  // The rights handler of the lists (their MultiSelectAction): ASelects
  // becomes Null, or an array [n, key 1 … key n] of the records of Sender
  // (the selected node's list) on which the action act ("edit", "delete",
  // "undo", "verify"; any case) is granted: the current record without
  // multi-select, else the selected records in their order (the array then
  // has one element per selected record; those after the nth stay empty).
  void CheckRights(TObject* Sender, Variant& ASelects, const std::string& act);

  // --- update handlers put on a list's actions ---
  // acOpen: the list is current and shows records, one of them selected with multi-select.
  void acOpenUpdate(TObject* Sender);
  // acAdd: the list is current and the chosen account set grants editing.
  void acAddUpdate(TObject* Sender);
  // acEdit: exactly one record (the current one without multi-select) may be edited.
  void acEditUpdate(TObject* Sender);
  // acDel: a record among those selected may be deleted.
  void acDelUpdate(TObject* Sender);
  // A list's own acExcel and acPrint: the selected node's list shows records
  // and the action has an execute handler.
  void acReportUpdate(TObject* Sender);

  // --- published handlers ---
  // The pictures, the business date in both date pickers, and the window's
  // print and export actions on their buttons.
  void FormCreate(TObject* Sender);
  // Hides the tree's panel, builds the tree and posts WM_OPENDEFAULT.
  void FormShow(TObject* Sender);
  // Refuses every collapse.
  void tvYwlbCollapsing(TObject* Sender, TTreeNode* Node, bool& AllowCollapse);
  // Allows only a node with a creator or a list: folders are never selected.
  void tvYwlbChanging(TObject* Sender, TTreeNode* Node, bool& AllowChange);
  // The selected leaf's list, made the first time (update handlers, sorting,
  // rights handler), brought to the front with the tool bar bound to it, and
  // reloaded. Nothing while the window is being destroyed.
  void tvYwlbChange(TObject* Sender, TTreeNode* Node);
  // The account set or a date changed: the selected node's list reloads.
  void cbztbhChange(TObject* Sender);
  void ParamEdtChange(TObject* Sender);

  // IInterface: the business-window interface and IInterface itself are
  // offered (S_OK), anything else answers E_NOINTERFACE with null.
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  // Reference counting is not the window's lifetime: both answer -1 and change nothing.
  std::int32_t AddRef() override;
  std::int32_t Release() override;
  // IKvBusinessForm: answers 0.
  std::int32_t GetBusinessState() override;
  // IKvBusinessForm: BuildTree.
  void RebuildBusinessTree() override;

  void WndProc(TMessage& Message) override;

  // --- published components, in declaration order ---
  TToolBar* ToolBar1 = nullptr;
  TToolButton* btnAdd = nullptr;
  TToolButton* btnEdit = nullptr;
  TToolButton* btnDel = nullptr;
  TToolButton* btnExcel = nullptr;
  TToolButton* btnPrint = nullptr;
  TToolButton* btnClose = nullptr;
  TPanel* Panel1 = nullptr;
  TTreeView* tvYwlb = nullptr;
  TPanel* Panel2 = nullptr;
  TPanel* Panel3 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* lblZTBH = nullptr;
  TkvComboBook* cbztbh = nullptr;
  TToolButton* BtnOpen = nullptr;
  TLabel* Label4 = nullptr;
  TkvfDateTimePicker* dtBeginDate = nullptr;
  TkvfDateTimePicker* dtEndDate = nullptr;
  TImageList* ImageList = nullptr;
  TImageList* ilTreeView = nullptr;
  TToolButton* btnRefresh = nullptr;
  TLabel* lbl1 = nullptr;
  TToolButton* btn1 = nullptr;
  TToolButton* btn2 = nullptr;
  TToolButton* btn3 = nullptr;
  TToolButton* btn4 = nullptr;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // The selected node, or null.
  TYwlbNode* SelectedNode() const;
  // The selected node's list when it is Owner (the owner of an action), else null.
  TBaseListFrame* CurrentFrame(TObject* Owner) const;
  // A list's action's owner, when it is the selected node's list.
  TBaseListFrame* CurrentFrameOfAction(TObject* Sender) const;
  // Sets up a list the window has just made: update handlers, sorting, rights handler, report actions.
  void AdoptFrame(TBaseListFrame* Frame);
  // Brings the node's list to the front with the tool bar and report actions bound to it.
  void PresentFrame(TYwlbNode* Node);
  // The granted keys of the selected or current records of F for the action
  // (lower case), into AKeys (elements 1 …), at most Limit of them; answers
  // how many. Null AKeys: only counts. Nothing unless F is current and shows records.
  int CollectGranted(TBaseListFrame* F, const std::string& AAction, Variant* AKeys, int Limit);
  // Whether the action is granted on the current record of ADataSet.
  bool RecordGranted(TDataSet* ADataSet, const std::string& AAction, bool AVerifyEnabled);
  // The folder of that name under AParent (among all nodes when null), made when missing.
  TYwlbNode* FolderNode(const std::string& AName, TYwlbNode* AParent);

  TRepPrintAction* FReportPrint = nullptr;
  TRepExportExcel* FExportExcel = nullptr;
  TYwlbNode* FDefaultNode = nullptr;
  // Lists of the leaves that a rebuild cleared, until a rebuilt leaf takes them back.
  struct TKeptFrame {
    TListCreator Creator;
    std::int32_t Value;
    TBaseListFrame* Frame;
  };
  std::vector<TKeptFrame> FKeptFrames;
};
