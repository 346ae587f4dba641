// The nodes of a tree view: a tree of captioned nodes with data, images and
// an expanded state, kept by a TTreeNodes collection that belongs to its
// tree view. Nodes are made through the tree view's CreateNode, so an owner
// can choose the node class (a descendant of TTreeNode with fields of its
// own) with OnCreateNodeClass, or make a node of its class itself and hand it
// to TTreeNodes::AddNode. Selection and expansion go through the tree view,
// which asks its OnChanging/OnCollapsing/OnExpanding handlers first.
#pragma once
#include <string>
#include <vector>

#include "platform/rtl/Component.h"

class TTreeNode;
class TTreeNodes;
class TCustomTreeView;

// The platform's node class reference: makes a node of one class for a collection.
using TTreeNodeClass = TTreeNode* (*)(TTreeNodes* AOwner);
// The node class reference of T (a TTreeNode descendant constructible from TTreeNodes*).
template <class T>
TTreeNode* CreateTreeNodeOf(TTreeNodes* AOwner) {
  return new T(AOwner);
}

// Where AddNode attaches a node relative to another.
enum TNodeAttachMode { naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert };
const TTypeInfo* TypeInfoOf(TNodeAttachMode*);

class TTreeNode : public TPersistent {
  KV_CLASS(TTreeNode, TPersistent)

 public:
  // A detached node of the collection; TTreeNodes attaches it.
  explicit TTreeNode(TTreeNodes* AOwner);
  // Frees the children and leaves the tree; a selected or top node leaves
  // those empty. Delete (not a bare delete) also raises OnDeletion.
  ~TTreeNode() override;

  // The collection and the tree view the node belongs to (the view is null while it is being freed).
  TTreeNodes* Owner() const { return FOwner; }
  TCustomTreeView* TreeView() const;

  // The caption; a change repaints the tree.
  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value);
  // Anything the owner hangs on the node; the tree never reads or frees it.
  void* Data() const { return FData; }
  void SetData(void* Value) { FData = Value; }
  // Image shown normally and when selected (−1: none).
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(int Value);

  // The parent node, null at the top level; Count is the number of children.
  TTreeNode* Parent() const { return FParent; }
  int Count() const { return static_cast<int>(FChildren.size()); }
  // The child at Index (0 … Count−1); EListError outside.
  TTreeNode* Item(int Index) const;
  // Whether the node shows an expand button: it has children or was marked.
  bool HasChildren() const { return FHasChildren || !FChildren.empty(); }
  void SetHasChildren(bool Value) { FHasChildren = Value; }
  // First and last child, next and previous sibling; null when there is none.
  TTreeNode* GetFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front(); }
  TTreeNode* GetLastChild() const { return FChildren.empty() ? nullptr : FChildren.back(); }
  TTreeNode* GetNextSibling() const;
  TTreeNode* GetPrevSibling() const;
  // The next node in depth-first order (children before siblings), or null.
  TTreeNode* GetNext() const;
  // The next node whose ancestors are all expanded, or null.
  TTreeNode* GetNextVisible() const;
  // The row above: the previous sibling's last shown descendant, or the parent; null at the top.
  TTreeNode* GetPrevVisible() const;
  // 0 for a top-level node.
  int Level() const;
  // Position among its siblings.
  int Index() const;
  // Position in depth-first order over the whole tree.
  int AbsoluteIndex() const;
  // Whether Node is this node's parent, grandparent, … (or this node itself).
  bool HasAsParent(const TTreeNode* Node) const;

  // Whether the children are shown; setting it expands or collapses (see Expand, Collapse).
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool Value);
  // Shows the children after OnExpanding allows it (OnExpanded follows); a
  // node without children does nothing. Recurse expands the subtree too.
  void Expand(bool Recurse);
  // Hides the children after OnCollapsing allows it (OnCollapsed follows).
  void Collapse(bool Recurse);
  // Whether every ancestor is expanded.
  bool IsVisible() const;
  // Expands the ancestors so the node can be seen.
  void MakeVisible();

  // Whether the node is the tree view's selection.
  bool Selected() const;
  // True selects the node through the tree view (OnChanging may refuse); false clears a selection of it.
  void SetSelected(bool Value);
  // The selected node is the focused one (a single-selection tree).
  bool Focused() const { return Selected(); }

  // Raises OnDeletion for the subtree (children first), then frees it.
  void Delete();
  // The same for each child.
  void DeleteChildren();

 private:
  friend class TTreeNodes;
  void Detach();
  TTreeNodes* FOwner;
  TTreeNode* FParent = nullptr;
  std::vector<TTreeNode*> FChildren;
  std::string FText;
  void* FData = nullptr;
  int FImageIndex = -1;
  int FSelectedIndex = -1;
  bool FExpanded = false;
  bool FHasChildren = false;
  bool FAttached = false;
};

class TTreeNodes : public TPersistent {
  KV_CLASS(TTreeNodes, TPersistent)

 public:
  explicit TTreeNodes(TCustomTreeView* AOwner);
  // Frees every node without telling the handlers (the tree view is going).
  ~TTreeNodes() override;

  TCustomTreeView* Owner() const { return FOwner; }
  // Number of nodes in the whole tree.
  int Count() const;
  // The node at an absolute (depth-first) index; EListError outside.
  TTreeNode* Item(int Index) const;
  TTreeNode* GetFirstNode() const { return FRoots.empty() ? nullptr : FRoots.front(); }
  // Top-level nodes in order.
  const std::vector<TTreeNode*>& TopLevel() const { return FRoots; }

  // A new node (of the tree view's node class) as the last sibling of
  // Sibling (at the top level for null), with caption S.
  TTreeNode* Add(TTreeNode* Sibling, const std::string& S);
  TTreeNode* AddObject(TTreeNode* Sibling, const std::string& S, void* Ptr);
  TTreeNode* AddFirst(TTreeNode* Sibling, const std::string& S);
  // A new node as the last (First: first) child of Parent (top level for null).
  TTreeNode* AddChild(TTreeNode* Parent, const std::string& S);
  TTreeNode* AddChildObject(TTreeNode* Parent, const std::string& S, void* Ptr);
  TTreeNode* AddChildFirst(TTreeNode* Parent, const std::string& S);
  // A new node right before Sibling (at the end of the top level for null).
  TTreeNode* Insert(TTreeNode* Sibling, const std::string& S);
  // Attaches Node (made by the caller for this collection; null: a new node
  // from the tree view) relative to Relative as Method says, with caption S
  // and data Ptr; answers the node. EInvalidOperation for a node of another
  // collection or one already attached.
  TTreeNode* AddNode(TTreeNode* Node, TTreeNode* Relative, const std::string& S, void* Ptr,
                     TNodeAttachMode Method);
  // Frees every node (see Delete).
  void Clear();
  // Raises OnDeletion for Node's subtree, then frees it; null is ignored.
  void Delete(TTreeNode* Node);

  // Paint requests wait until the last EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return FUpdateCount > 0; }

 private:
  friend class TTreeNode;
  void Changed();
  void FreeNode(TTreeNode* Node);
  TCustomTreeView* FOwner;
  std::vector<TTreeNode*> FRoots;
  int FUpdateCount = 0;
};
