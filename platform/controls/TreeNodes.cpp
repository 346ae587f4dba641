// Tree nodes and their collection; the tree view decides selection and expansion.
#include "platform/controls/TreeNodes.h"

#include <algorithm>

#include "platform/controls/TreeView.h"
#include "platform/base/Exceptions.h"

namespace {

// Keeps the links between nodes and walks them; the tree is held as a list of roots plus a child
// list in each node, and a null parent means the roots. Every new node goes through AddNode, which
// links it and marks it attached. A freed node unlinks itself in its destructor, and the loops
// that free the last entry until a list is empty rely on that. Expansion, selection and repainting
// are passed to the tree view, which may refuse the first two. Positions are not stored but found
// by searching, so index lookups take time in proportion to the tree.
[[noreturn]] void badIndex(int index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace

// The pointer parameter only picks the overload and is not read. The names stand in the order of
// the enumerators and have to change along with them.
const TTypeInfo* TypeInfoOf(TNodeAttachMode*) {
  static const auto t =
      MakeEnumTypeInfo("TNodeAttachMode", {"naAdd", "naAddFirst", "naAddChild", "naAddChildFirst", "naInsert"});
  return t.get();
}

// --- TTreeNode ---------------------------------------------------------------

KV_IMPLEMENT_CLASS(TTreeNode) {}

TTreeNode::TTreeNode(TTreeNodes* AOwner) : FOwner(AOwner) {}

TTreeNode::~TTreeNode() {
  while (!FChildren.empty()) delete FChildren.back();
  // A node that was never attached is in no list and is unknown to the view, so it skips all this.
  // The children are already gone here, each having run the same steps in its own destructor.
  if (FAttached) {
    // Must come before the memory goes, as the view may still hold this node as its selection or
    // top item.
    if (TCustomTreeView* tv = TreeView()) tv->NodeRemoved(this);
    Detach();
    if (FOwner != nullptr) FOwner->Changed();
  }
}

// OnDeletion must see whole nodes (a descendant's fields included), so it
// runs for the subtree, children first, before anything is freed.
void TTreeNodes::FreeNode(TTreeNode* Node) {
  if (Node == nullptr) return;
  if (FOwner != nullptr) {
    std::vector<TTreeNode*> order;
    // HasAsParent also accepts the node itself, so the walk starts at Node and stops at the first
    // node outside its subtree. For A with children B and D, and C under B, the order is A, B, C,
    // D, and the handlers run for D, C, B, A.
    for (TTreeNode* n = Node; n != nullptr && n->HasAsParent(Node); n = n->GetNext()) order.push_back(n);
    // This is the view's Delete, which only raises the event; the freeing is done below.
    for (auto it = order.rbegin(); it != order.rend(); ++it) FOwner->Delete(*it);
  }
  delete Node;
}

TCustomTreeView* TTreeNode::TreeView() const { return FOwner ? FOwner->Owner() : nullptr; }

void TTreeNode::Detach() {
  // The list is chosen by FParent, so FParent may be cleared only after the node has been erased.
  std::vector<TTreeNode*>& list = FParent ? FParent->FChildren : FOwner->FRoots;
  auto it = std::find(list.begin(), list.end(), this);
  if (it != list.end()) list.erase(it);
  FParent = nullptr;
  FAttached = false;
}

void TTreeNode::SetText(const std::string& Value) {
  if (Value == FText) return;
  FText = Value;
  if (FAttached) FOwner->Changed();
}

void TTreeNode::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  if (FAttached) FOwner->Changed();
}

void TTreeNode::SetSelectedIndex(int Value) {
  if (Value == FSelectedIndex) return;
  FSelectedIndex = Value;
  if (FAttached) FOwner->Changed();
}

TTreeNode* TTreeNode::Item(int Index) const {
  if (Index < 0 || Index >= Count()) badIndex(Index);
  return FChildren[static_cast<std::size_t>(Index)];
}

TTreeNode* TTreeNode::GetNextSibling() const {
  const auto& list = FParent ? FParent->FChildren : FOwner->FRoots;
  auto it = std::find(list.begin(), list.end(), this);
  return (it == list.end() || it + 1 == list.end()) ? nullptr : *(it + 1);
}

TTreeNode* TTreeNode::GetPrevSibling() const {
  const auto& list = FParent ? FParent->FChildren : FOwner->FRoots;
  auto it = std::find(list.begin(), list.end(), this);
  return (it == list.end() || it == list.begin()) ? nullptr : *(it - 1);
}

TTreeNode* TTreeNode::GetNext() const {
  if (!FChildren.empty()) return FChildren.front();
  // Without children the walk takes the next sibling, or that of the nearest ancestor that has
  // one. With roots A and D and C as the last node under A, C has no sibling, so the climb to A
  // gives D.
  for (const TTreeNode* n = this; n != nullptr; n = n->FParent)
    if (TTreeNode* s = n->GetNextSibling()) return s;
  return nullptr;
}

TTreeNode* TTreeNode::GetNextVisible() const {
  // A node marked with SetHasChildren can be expanded and still have no children, so both are
  // tested. Ancestors are not checked: the result is a shown row only if the walk starts from one.
  if (FExpanded && !FChildren.empty()) return FChildren.front();
  for (const TTreeNode* n = this; n != nullptr; n = n->FParent)
    if (TTreeNode* s = n->GetNextSibling()) return s;
  return nullptr;
}

TTreeNode* TTreeNode::GetPrevVisible() const {
  TTreeNode* prev = GetPrevSibling();
  if (prev == nullptr) return FParent;
  while (prev->FExpanded && !prev->FChildren.empty()) prev = prev->FChildren.back();
  return prev;
}

int TTreeNode::Level() const {
  int level = 0;
  for (const TTreeNode* p = FParent; p != nullptr; p = p->FParent) ++level;
  return level;
}

int TTreeNode::Index() const {
  const auto& list = FParent ? FParent->FChildren : FOwner->FRoots;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

int TTreeNode::AbsoluteIndex() const {
  int i = 0;
  for (TTreeNode* n = FOwner->GetFirstNode(); n != nullptr; n = n->GetNext(), ++i)
    if (n == this) return i;
  // Reached for a detached node, which the walk from the first root never meets.
  return -1;
}

bool TTreeNode::HasAsParent(const TTreeNode* Node) const {
  for (const TTreeNode* n = this; n != nullptr; n = n->FParent)
    if (n == Node) return true;
  return false;
}

void TTreeNode::SetExpanded(bool Value) {
  if (Value)
    Expand(false);
  else
    Collapse(false);
}

void TTreeNode::Expand(bool Recurse) {
  TCustomTreeView* tv = TreeView();
  // HasChildren also counts the mark, so an empty marked node still asks OnExpanding, and the
  // handler can add the children at that moment.
  if (!FExpanded && HasChildren() && (tv == nullptr || tv->CanExpand(this))) {
    // Set before the view is told, so that OnExpanded handlers already find the node open.
    FExpanded = true;
    if (tv != nullptr) tv->Expand(this);
  }
  if (Recurse) {
    // Copied after the node's own expansion, so children added by its handlers are included, while
    // additions made during the loop do not disturb it. The recursion goes on even if this node
    // was refused or was open already.
    const std::vector<TTreeNode*> children = FChildren;
    for (TTreeNode* c : children) c->Expand(true);
  }
}

void TTreeNode::Collapse(bool Recurse) {
  TCustomTreeView* tv = TreeView();
  if (FExpanded && (tv == nullptr || tv->CanCollapse(this))) {
    // Cleared first, so the view and its OnCollapsed handlers see the node closed when the
    // selection moves out of the branch.
    FExpanded = false;
    if (tv != nullptr) tv->Collapse(this);
  }
  if (Recurse) {
    const std::vector<TTreeNode*> children = FChildren;
    for (TTreeNode* c : children) c->Collapse(true);
  }
}

bool TTreeNode::IsVisible() const {
  for (const TTreeNode* p = FParent; p != nullptr; p = p->FParent)
    if (!p->FExpanded) return false;
  return true;
}

void TTreeNode::MakeVisible() {
  std::vector<TTreeNode*> chain;
  for (TTreeNode* p = FParent; p != nullptr; p = p->FParent) chain.push_back(p);
  // The chain was gathered from the parent upwards, so going backwards opens the outermost
  // ancestor first. A refusal does not stop the loop, but the node then stays hidden.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Expand(false);
}

bool TTreeNode::Selected() const {
  TCustomTreeView* tv = TreeView();
  return tv != nullptr && tv->Selected() == this;
}

void TTreeNode::SetSelected(bool Value) {
  TCustomTreeView* tv = TreeView();
  if (tv == nullptr) return;
  // Passing false touches the selection only if this node holds it; another node's selection
  // stays.
  if (Value)
    tv->SetSelected(this);
  else if (tv->Selected() == this)
    tv->SetSelected(nullptr);
}

void TTreeNode::Delete() { FOwner->FreeNode(this); }

void TTreeNode::DeleteChildren() {
  while (!FChildren.empty()) FOwner->FreeNode(FChildren.back());
  if (FAttached) FOwner->Changed();
}

// --- TTreeNodes --------------------------------------------------------------

KV_IMPLEMENT_CLASS(TTreeNodes) {}

TTreeNodes::TTreeNodes(TCustomTreeView* AOwner) : FOwner(AOwner) {}

TTreeNodes::~TTreeNodes() {
  // The tree view is going: its handlers are not asked about the nodes any more.
  FOwner = nullptr;
  while (!FRoots.empty()) delete FRoots.back();
}

int TTreeNodes::Count() const {
  int n = 0;
  for (TTreeNode* node = GetFirstNode(); node != nullptr; node = node->GetNext()) ++n;
  return n;
}

TTreeNode* TTreeNodes::Item(int Index) const {
  if (Index >= 0) {
    int i = 0;
    for (TTreeNode* node = GetFirstNode(); node != nullptr; node = node->GetNext(), ++i)
      if (i == Index) return node;
  }
  // Negative indexes and those past the last node both end here; badIndex does not return, so no
  // value is needed after it.
  badIndex(Index);
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const std::string& S) { return AddNode(nullptr, Sibling, S, nullptr, naAdd); }
TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const std::string& S, void* Ptr) {
  return AddNode(nullptr, Sibling, S, Ptr, naAdd);
}
TTreeNode* TTreeNodes::AddFirst(TTreeNode* Sibling, const std::string& S) {
  return AddNode(nullptr, Sibling, S, nullptr, naAddFirst);
}
TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const std::string& S) {
  return AddNode(nullptr, Parent, S, nullptr, naAddChild);
}
TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const std::string& S, void* Ptr) {
  return AddNode(nullptr, Parent, S, Ptr, naAddChild);
}
TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, const std::string& S) {
  return AddNode(nullptr, Parent, S, nullptr, naAddChildFirst);
}
TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const std::string& S) {
  return AddNode(nullptr, Sibling, S, nullptr, naInsert);
}

TTreeNode* TTreeNodes::AddNode(TTreeNode* Node, TTreeNode* Relative, const std::string& S, void* Ptr,
                               TNodeAttachMode Method) {
  if (Relative != nullptr && Relative->FOwner != this)
    throw EInvalidOperation("Tree node belongs to another tree");
  if (Node != nullptr && (Node->FOwner != this || Node->FAttached))
    throw EInvalidOperation("Tree node cannot be attached here");
  // Made only after the checks, so a refused call leaves no stray node behind. The view's
  // CreateNode lets OnCreateNodeClass choose the class.
  if (Node == nullptr) Node = FOwner != nullptr ? FOwner->CreateNode() : new TTreeNode(this);

  TTreeNode* parent = nullptr;
  std::size_t at = 0;
  switch (Method) {
    case naAdd:
    case naAddFirst:
      parent = Relative ? Relative->FParent : nullptr;
      at = Method == naAddFirst ? 0 : (parent ? parent->FChildren.size() : FRoots.size());
      break;
    case naAddChild:
    case naAddChildFirst:
      parent = Relative;
      at = Method == naAddChildFirst ? 0 : (parent ? parent->FChildren.size() : FRoots.size());
      break;
    case naInsert:
      parent = Relative ? Relative->FParent : nullptr;
      // Taking the sibling's own position puts the new node right before it: with A, B, C,
      // inserting before B gives position 1 and the order A, X, B, C.
      at = Relative ? static_cast<std::size_t>(Relative->Index()) : FRoots.size();
      break;
  }
  std::vector<TTreeNode*>& list = parent ? parent->FChildren : FRoots;
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), Node);
  Node->FParent = parent;
  // From now on setters report changes and the destructor unlinks the node. Caption and data are
  // overwritten below, also on a node the caller made.
  Node->FAttached = true;
  Node->FText = S;
  Node->FData = Ptr;
  Changed();
  return Node;
}

void TTreeNodes::Clear() {
  // Holds back the repaint each freed node would ask for, leaving one at the end.
  BeginUpdate();
  while (!FRoots.empty()) FreeNode(FRoots.back());
  EndUpdate();
}

void TTreeNodes::Delete(TTreeNode* Node) { FreeNode(Node); }

void TTreeNodes::BeginUpdate() { ++FUpdateCount; }

void TTreeNodes::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored, so the count cannot go negative. With
  // two nested BeginUpdate calls the first EndUpdate only lowers 2 to 1, and the second repaints.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) Changed();
}

void TTreeNodes::Changed() {
  if (FUpdateCount == 0 && FOwner != nullptr) FOwner->ItemsChanged();
}
