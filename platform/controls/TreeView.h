// The tree view: shows the nodes of its TTreeNodes collection one row each,
// indented by level, with expand buttons, lines and images, and lets the
// user select, expand and collapse nodes with the mouse and the keyboard.
// The owner chooses the class of the nodes it makes (OnCreateNodeClass, or
// a node made by the owner and handed to Items.AddNode), may refuse a change
// of selection (OnChanging) or a collapse (OnCollapsing), and hears of the
// new selection (OnChange). It works before it has a window.
#pragma once
#include <memory>
#include <string>

#include "platform/actions/ImageList.h"
#include "platform/controls/TreeNodes.h"
#include "platform/forms/WinControl.h"

class TCustomImageList;

using TTVChangingEvent = TEvent<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVChangedEvent = TEvent<void(TObject* Sender, TTreeNode* Node)>;
using TTVCollapsingEvent = TEvent<void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse)>;
using TTVExpandingEvent = TEvent<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVExpandedEvent = TEvent<void(TObject* Sender, TTreeNode* Node)>;
using TTVCreateNodeClassEvent = TEvent<void(TObject* Sender, TTreeNodeClass& NodeClass)>;

class TCustomTreeView : public TWinControl {
  KV_CLASS(TCustomTreeView, TWinControl)

 public:
  explicit TCustomTreeView(TComponent* AOwner);
  // Frees the nodes without asking or telling the handlers.
  ~TCustomTreeView() override;

  TTreeNodes* Items() const { return FItems.get(); }

  // The selected node, or null.
  TTreeNode* Selected() const { return FSelected; }
  // Selects Node (null: none): OnChanging may refuse; otherwise the node's
  // ancestors are expanded, it becomes selected and OnChange follows. The same
  // node again does nothing; a node of another tree raises EInvalidOperation.
  void SetSelected(TTreeNode* Value);
  // The first row shown (the first node when nothing scrolled), or null.
  TTreeNode* TopItem() const;
  // Scrolls so that Value is the first row (its ancestors are expanded); null scrolls to the top.
  void SetTopItem(TTreeNode* Value);
  // Expands (collapses) every node, asking OnExpanding (OnCollapsing) for each.
  void FullExpand();
  void FullCollapse();
  // The node on the row at client point (X, Y), or null.
  TTreeNode* GetNodeAt(int X, int Y) const;
  // The rectangle of Node's row (its text part when TextOnly); empty when it is not shown.
  TRect NodeRect(const TTreeNode* Node, bool TextOnly) const;
  // Rows shown: the nodes whose ancestors are all expanded, in order.
  std::vector<TTreeNode*> VisibleNodes() const;

  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool Value);
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool Value);
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  // Pixels per level; values below 0 count as 0.
  int Indent() const { return FIndent; }
  void SetIndent(int Value);
  // Row height: the set value, or (0) the larger of the font's line and the images plus 2.
  int ItemHeight() const;
  void SetItemHeight(int Value);
  TCustomImageList* Images() const { return FImages; }
  // Stores the image list (free notification clears it).
  void SetImages(TCustomImageList* Value);

  TTVChangingEvent OnChanging() const { return FOnChanging; }
  void SetOnChanging(TTVChangingEvent Value) { FOnChanging = Value; }
  TTVChangedEvent OnChange() const { return FOnChange; }
  void SetOnChange(TTVChangedEvent Value) { FOnChange = Value; }
  TTVCollapsingEvent OnCollapsing() const { return FOnCollapsing; }
  void SetOnCollapsing(TTVCollapsingEvent Value) { FOnCollapsing = Value; }
  TTVExpandedEvent OnCollapsed() const { return FOnCollapsed; }
  void SetOnCollapsed(TTVExpandedEvent Value) { FOnCollapsed = Value; }
  TTVExpandingEvent OnExpanding() const { return FOnExpanding; }
  void SetOnExpanding(TTVExpandingEvent Value) { FOnExpanding = Value; }
  TTVExpandedEvent OnExpanded() const { return FOnExpanded; }
  void SetOnExpanded(TTVExpandedEvent Value) { FOnExpanded = Value; }
  TTVCreateNodeClassEvent OnCreateNodeClass() const { return FOnCreateNodeClass; }
  void SetOnCreateNodeClass(TTVCreateNodeClassEvent Value) { FOnCreateNodeClass = Value; }
  TTVExpandedEvent OnDeletion() const { return FOnDeletion; }
  void SetOnDeletion(TTVExpandedEvent Value) { FOnDeletion = Value; }

  // A double click also expands or collapses the selected node.
  void DblClick() override;

  // --- called by the nodes ---
  // A new node of the class OnCreateNodeClass chooses (TTreeNode without a handler), not yet attached.
  virtual TTreeNode* CreateNode();
  // Whether the selection may move to Node: OnChanging, allowed on entry.
  virtual bool CanChange(TTreeNode* Node);
  // Raises OnChange.
  virtual void Change(TTreeNode* Node);
  // OnExpanding, allowed on entry.
  virtual bool CanExpand(TTreeNode* Node);
  // After Node expanded: OnExpanded.
  virtual void Expand(TTreeNode* Node);
  // OnCollapsing, allowed on entry.
  virtual bool CanCollapse(TTreeNode* Node);
  // After Node collapsed: a selected descendant hands the selection to Node; OnCollapsed.
  virtual void Collapse(TTreeNode* Node);
  // Before Node is freed: OnDeletion.
  virtual void Delete(TTreeNode* Node);
  // Node is being freed: forgets it as selection and top row.
  void NodeRemoved(TTreeNode* Node);
  // The nodes changed: repaint unless the collection is updating.
  void ItemsChanged();

 protected:
  // Rows from the top item: lines, expand buttons, images, texts, the selection.
  void PaintWindow(TCanvas* Canvas) override;
  // A left click selects the node under the mouse, or toggles it on its expand button.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Arrows, Home, End, + and − move the selection and expand or collapse.
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  int RowOf(const TTreeNode* Node) const;
  int LevelIndent(const TTreeNode* Node) const;
  std::unique_ptr<TTreeNodes> FItems;
  TTreeNode* FSelected = nullptr;
  TTreeNode* FTopItem = nullptr;
  TCustomImageList* FImages = nullptr;
  int FIndent;
  int FItemHeight = 0;
  bool FReadOnly = false;
  bool FShowRoot = true;
  bool FShowLines = true;
  bool FShowButtons = true;
  bool FHideSelection = true;
  TTVChangingEvent FOnChanging;
  TTVChangedEvent FOnChange;
  TTVCollapsingEvent FOnCollapsing;
  TTVExpandedEvent FOnCollapsed;
  TTVExpandingEvent FOnExpanding;
  TTVExpandedEvent FOnExpanded;
  TTVCreateNodeClassEvent FOnCreateNodeClass;
  TTVExpandedEvent FOnDeletion;
};

// The tree view of form descriptions: publishes the properties and events.
class TTreeView : public TCustomTreeView {
  KV_CLASS(TTreeView, TCustomTreeView)

 public:
  explicit TTreeView(TComponent* AOwner);
};
