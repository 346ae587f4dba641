// The tree view: selection and expansion rules, rows, painting and input.
#include "platform/controls/TreeView.h"

#include <algorithm>
#include <climits>

#include "platform/actions/Menus.h"
#include "platform/base/Exceptions.h"
#include "platform/controls/Looks.h"
#include "platform/forms/PublishGroups.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/FontMetrics.h"

// Decides what may be selected or opened, and turns the node tree into rows on screen. Selection
// changes go through SetSelected; expansion starts in the node, which asks CanExpand or
// CanCollapse here, changes its state and then reports back through Expand or Collapse. No row
// list is stored: painting and hit testing both walk the shown nodes from TopItem at ItemHeight
// per row, so they agree on where a node is. Mouse and keyboard input use these same paths, so the
// handlers can refuse them too. Only the selection and the top item point into the tree, and
// NodeRemoved clears them as nodes go.
KV_IMPLEMENT_CLASS(TCustomTreeView) {}

TCustomTreeView::TCustomTreeView(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TTreeNodes>(this)), FIndent(TLooks::TreeIndent()) {
  SetBounds(Left(), Top(), 121, 97);
  SetTabStop(true);
  SetColor(clWindow);
}

TCustomTreeView::~TCustomTreeView() {
  Destroying();
  FSelected = nullptr;
  FTopItem = nullptr;
  // The collection drops its link to the view before freeing its nodes, so NodeRemoved is not
  // called during this; that is why both node pointers were cleared first.
  FItems.reset();
}

void TCustomTreeView::SetSelected(TTreeNode* Value) {
  // Selecting the same node again raises no events, which lets callers such as KeyDown pass the
  // current node without harm.
  if (Value == FSelected) return;
  if (Value != nullptr && Value->Owner() != FItems.get())
    throw EInvalidOperation("Tree node belongs to another tree");
  if (!CanChange(Value)) return;
  FSelected = Value;
  // The selection is already stored when the ancestors open, so OnExpanding and OnExpanded
  // handlers see the new one. If a handler refuses, the node is selected but stays hidden.
  if (Value != nullptr) Value->MakeVisible();
  Invalidate();
  Change(Value);
}

TTreeNode* TCustomTreeView::TopItem() const {
  // A top item inside a collapsed branch is passed over but not forgotten: the view starts at the
  // first node until the branch opens again.
  if (FTopItem != nullptr && FTopItem->IsVisible()) return FTopItem;
  return FItems->GetFirstNode();
}

void TCustomTreeView::SetTopItem(TTreeNode* Value) {
  if (Value != nullptr) Value->MakeVisible();
  // Null puts the view back at the first node, as TopItem falls back to it.
  FTopItem = Value;
  Invalidate();
}

void TCustomTreeView::FullExpand() {
  // A copy, since handlers run during the loop and a root added by one would change the list being
  // walked.
  const std::vector<TTreeNode*> roots = FItems->TopLevel();
  for (TTreeNode* n : roots) n->Expand(true);
}

void TCustomTreeView::FullCollapse() {
  const std::vector<TTreeNode*> roots = FItems->TopLevel();
  for (TTreeNode* n : roots) n->Collapse(true);
}

std::vector<TTreeNode*> TCustomTreeView::VisibleNodes() const {
  std::vector<TTreeNode*> rows;
  // Starts at the first node rather than the top item, so rows scrolled off above are included;
  // RowOf needs them.
  for (TTreeNode* n = FItems->GetFirstNode(); n != nullptr; n = n->GetNextVisible()) rows.push_back(n);
  return rows;
}

int TCustomTreeView::RowOf(const TTreeNode* Node) const {
  // Rows count from the top item; nodes above it have negative rows.
  const std::vector<TTreeNode*> rows = VisibleNodes();
  auto at = std::find(rows.begin(), rows.end(), Node);
  auto top = std::find(rows.begin(), rows.end(), TopItem());
  // Negative numbers are real rows here, so a node without a row needs a value of its own. With
  // rows A, B, C, D and C on top, A is row −2 and D is row 1.
  if (at == rows.end()) return INT_MIN;
  return static_cast<int>(at - rows.begin()) - static_cast<int>(top == rows.end() ? 0 : top - rows.begin());
}

int TCustomTreeView::LevelIndent(const TTreeNode* Node) const {
  // This is the left edge of the row's image or text. ShowRoot adds a column for the top level's
  // lines and buttons: with an indent of 20, a level 1 node starts at 40, or at 20 without it.
  return (Node->Level() + (FShowRoot ? 1 : 0)) * FIndent;
}

TTreeNode* TCustomTreeView::GetNodeAt(int X, int Y) const {
  // Negative positions must go first, because the division below rounds towards zero and would put
  // Y = −5 in row 0.
  if (X < 0 || Y < 0 || X >= ClientWidth() || Y >= ClientHeight()) return nullptr;
  // With rows 16 high, Y = 40 gives row 2, the third from the top item. X plays no part, so the
  // whole width of a row hits its node.
  const int row = Y / ItemHeight();
  int i = 0;
  for (TTreeNode* n = TopItem(); n != nullptr; n = n->GetNextVisible(), ++i)
    if (i == row) return n;
  return nullptr;
}

TRect TCustomTreeView::NodeRect(const TTreeNode* Node, bool TextOnly) const {
  if (Node == nullptr) return {};
  const int row = RowOf(Node);
  if (row == INT_MIN) return {};
  const int h = ItemHeight();
  // Rows above the top item get negative coordinates: row −2 at height 16 runs from −32 to −16.
  TRect r = Rect(0, row * h, ClientWidth(), row * h + h);
  if (!TextOnly) return r;
  r.Left = LevelIndent(Node);
  if (FImages != nullptr) r.Left += FImages->Width() + TLooks::TreeImageGap();
  // The margin counts twice, once for each side of the caption.
  r.Right = r.Left + FontMetrics().TextWidth(*Font(), Node->Text()) + 2 * TLooks::TreeTextMargin();
  return r;
}

void TCustomTreeView::SetShowRoot(bool Value) {
  if (Value == FShowRoot) return;
  FShowRoot = Value;
  Invalidate();
}

void TCustomTreeView::SetShowLines(bool Value) {
  if (Value == FShowLines) return;
  FShowLines = Value;
  Invalidate();
}

void TCustomTreeView::SetShowButtons(bool Value) {
  if (Value == FShowButtons) return;
  FShowButtons = Value;
  Invalidate();
}

void TCustomTreeView::SetHideSelection(bool Value) {
  if (Value == FHideSelection) return;
  FHideSelection = Value;
  Invalidate();
}

void TCustomTreeView::SetIndent(int Value) {
  // Clamped before the comparison, so a negative value while the indent is 0 changes nothing and
  // causes no repaint.
  Value = std::max(Value, 0);
  if (Value == FIndent) return;
  FIndent = Value;
  Invalidate();
}

int TCustomTreeView::ItemHeight() const {
  // Zero stands for automatic height, worked out from the font and the image height each time, so
  // it follows a change of either.
  if (FItemHeight > 0) return FItemHeight;
  return TLooks::TreeItemHeight(FontMetrics().LineHeight(*Font()), FImages != nullptr ? FImages->Height() : 0);
}

void TCustomTreeView::SetItemHeight(int Value) {
  Value = std::max(Value, 0);
  if (Value == FItemHeight) return;
  FItemHeight = Value;
  Invalidate();
}

void TCustomTreeView::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  FImages = Value;
  // Asks to be told when the list is freed; Notification then clears the pointer.
  if (Value != nullptr) Value->FreeNotification(this);
  Invalidate();
}

TTreeNode* TCustomTreeView::CreateNode() {
  TTreeNodeClass nodeClass = &CreateTreeNodeOf<TTreeNode>;
  // The handler may replace the class in nodeClass; otherwise a plain TTreeNode is made. The node
  // comes back detached, and AddNode links it.
  if (FOnCreateNodeClass) FOnCreateNodeClass(this, nodeClass);
  return nodeClass(FItems.get());
}

bool TCustomTreeView::CanChange(TTreeNode* Node) {
  // Starts as true, so without a handler every change is allowed. Node is null when the selection
  // is being cleared.
  bool allow = true;
  if (FOnChanging) FOnChanging(this, Node, allow);
  return allow;
}

void TCustomTreeView::Change(TTreeNode* Node) {
  if (FOnChange) FOnChange(this, Node);
}

bool TCustomTreeView::CanExpand(TTreeNode* Node) {
  bool allow = true;
  if (FOnExpanding) FOnExpanding(this, Node, allow);
  return allow;
}

void TCustomTreeView::Expand(TTreeNode* Node) {
  Invalidate();
  if (FOnExpanded) FOnExpanded(this, Node);
}

bool TCustomTreeView::CanCollapse(TTreeNode* Node) {
  bool allow = true;
  if (FOnCollapsing) FOnCollapsing(this, Node, allow);
  return allow;
}

void TCustomTreeView::Collapse(TTreeNode* Node) {
  // The node is already closed at this point. Moving the selection below raises OnChanging and
  // OnChange, both ahead of OnCollapsed.
  Invalidate();
  // A hidden node cannot stay selected: the collapsed node takes over.
  if (FSelected != nullptr && FSelected != Node && FSelected->HasAsParent(Node)) SetSelected(Node);
  if (FOnCollapsed) FOnCollapsed(this, Node);
}

void TCustomTreeView::Delete(TTreeNode* Node) {
  // TTreeNodes calls this for a whole subtree before freeing any of it, so handlers can still read
  // the node and its relatives.
  if (FOnDeletion && !ComponentState().Contains(csDestroying)) FOnDeletion(this, Node);
}

void TCustomTreeView::NodeRemoved(TTreeNode* Node) {
  // Cleared directly instead of through SetSelected: the node is being destroyed, so no handler
  // may refuse, and OnChange is not raised.
  if (FSelected == Node) FSelected = nullptr;
  if (FTopItem == Node) FTopItem = nullptr;
}

void TCustomTreeView::ItemsChanged() {
  if (!FItems->Updating()) Invalidate();
}

void TCustomTreeView::PaintWindow(TCanvas* canvas) {
  if (canvas == nullptr) return;
  canvas->SetFont(Font());
  canvas->Brush()->SetColor(Color());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(Rect(0, 0, ClientWidth(), ClientHeight()));
  const int h = ItemHeight();
  int y = 0;
  // Stops at the first row that starts below the client area; a row cut off by the bottom edge is
  // still drawn.
  for (TTreeNode* n = TopItem(); n != nullptr && y < ClientHeight(); n = n->GetNextVisible(), y += h) {
    const int x = LevelIndent(n);
    const int column = x - FIndent / 2;  // where the lines and the button of the row sit
    // Without ShowRoot a top-level row starts at 0, which puts its column half an indent off the
    // left edge, so it gets neither lines nor a button.
    const bool hasButtonColumn = FShowRoot || n->Level() > 0;
    if (FShowLines && hasButtonColumn) TLooks::DrawTreeLines(canvas, column, x, y, h, n->GetNextSibling() != nullptr);
    if (FShowButtons && hasButtonColumn && n->HasChildren())
      TLooks::DrawTreeButton(canvas, Point(column, y + h / 2), n->Expanded());
    int textLeft = x;
    if (FImages != nullptr) {
      // The selected node shows its SelectedIndex even when the highlight is hidden for lack of
      // focus.
      const int index = n == FSelected ? n->SelectedIndex() : n->ImageIndex();
      FImages->Draw(canvas, x, y + (h - FImages->Height()) / 2, index, Enabled());
      textLeft += FImages->Width() + TLooks::TreeImageGap();
    }
    TRect text = NodeRect(n, true);
    text.Left = textLeft;
    const bool highlighted = n == FSelected && (!FHideSelection || Focused());
    // Brush and font colours are set again for each row, or the row after a highlighted one would
    // keep its colours.
    canvas->Brush()->SetColor(highlighted ? clHighlight : Color());
    canvas->Font()->SetColor(highlighted ? clHighlightText : (Enabled() ? Font()->Color() : clGrayText));
    canvas->TextRect(text, text.Left + TLooks::TreeTextMargin(), y + (h - canvas->TextHeight(n->Text())) / 2,
                     n->Text());
  }
}

void TCustomTreeView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    if (GetParentForm(this) != nullptr && CanFocus()) SetFocus();
    if (TTreeNode* n = GetNodeAt(X, Y)) {
      const int buttonRight = LevelIndent(n);
      // The whole indent column before the text counts as the button, not just the drawn sign:
      // with an indent of 20 and the text at 40, X from 20 to 39 hits it. Such a click opens or
      // closes the node without selecting it.
      const bool onButton = FShowButtons && (FShowRoot || n->Level() > 0) && n->HasChildren() &&
                            X >= buttonRight - FIndent && X < buttonRight;
      if (onButton)
        n->SetExpanded(!n->Expanded());
      else
        SetSelected(n);
    }
  }
  TWinControl::MouseDown(Button, Shift, X, Y);
}

void TCustomTreeView::DblClick() {
  TWinControl::DblClick();
  if (FSelected != nullptr && FSelected->HasChildren()) FSelected->SetExpanded(!FSelected->Expanded());
}

void TCustomTreeView::KeyDown(WORD& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  // Read after the inherited handling, so a selection changed by a key handler is the one the keys
  // act on. A handler that sets Key to 0 ends up in the default case and nothing moves.
  TTreeNode* n = FSelected;
  switch (Key) {
    case VK_DOWN:
      // On the last row the node itself is passed, which SetSelected ignores; with nothing
      // selected, Down picks the first node.
      SetSelected(n ? (n->GetNextVisible() ? n->GetNextVisible() : n) : FItems->GetFirstNode());
      break;
    case VK_UP:
      if (n != nullptr && n->GetPrevVisible() != nullptr) SetSelected(n->GetPrevVisible());
      break;
    case VK_HOME:
      SetSelected(FItems->GetFirstNode());
      break;
    case VK_END: {
      std::vector<TTreeNode*> rows = VisibleNodes();
      if (!rows.empty()) SetSelected(rows.back());
      break;
    }
    case VK_LEFT:
      if (n == nullptr) break;
      // Left works in two steps: the first press closes an open node, the next one goes to its
      // parent.
      if (n->Expanded())
        n->Collapse(false);
      else if (n->Parent() != nullptr)
        SetSelected(n->Parent());
      break;
    case VK_RIGHT:
      if (n == nullptr || !n->HasChildren()) break;
      if (!n->Expanded())
        n->Expand(false);
      else
        SetSelected(n->GetFirstChild());
      break;
    case VK_ADD:
      if (n != nullptr) n->Expand(false);
      break;
    case VK_SUBTRACT:
      if (n != nullptr) n->Collapse(false);
      break;
    default:
      return;
  }
  // Reached for every key listed above, even if it moved nothing, and marks it as used up; other
  // keys return earlier with Key unchanged.
  Key = 0;
}

void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

// TCustomTreeView registers no properties itself, so another descendant can publish a different
// set; each entry ties a name to its getter and setter.
KV_IMPLEMENT_CLASS(TTreeView) {
  kv_forms::PublishWinControl(b);
  b.Prop("Images", &TTreeView::Images, &TTreeView::SetImages);
  b.Prop("Indent", &TTreeView::Indent, &TTreeView::SetIndent);
  b.Prop("ItemHeight", &TTreeView::ItemHeight, &TTreeView::SetItemHeight);
  b.Prop("ReadOnly", &TTreeView::ReadOnly, &TTreeView::SetReadOnly);
  b.Prop("ShowRoot", &TTreeView::ShowRoot, &TTreeView::SetShowRoot);
  b.Prop("ShowLines", &TTreeView::ShowLines, &TTreeView::SetShowLines);
  b.Prop("ShowButtons", &TTreeView::ShowButtons, &TTreeView::SetShowButtons);
  b.Prop("HideSelection", &TTreeView::HideSelection, &TTreeView::SetHideSelection);
  b.Prop("OnChange", &TTreeView::OnChange, &TTreeView::SetOnChange);
  b.Prop("OnChanging", &TTreeView::OnChanging, &TTreeView::SetOnChanging);
  b.Prop("OnCollapsing", &TTreeView::OnCollapsing, &TTreeView::SetOnCollapsing);
  b.Prop("OnCollapsed", &TTreeView::OnCollapsed, &TTreeView::SetOnCollapsed);
  b.Prop("OnExpanding", &TTreeView::OnExpanding, &TTreeView::SetOnExpanding);
  b.Prop("OnExpanded", &TTreeView::OnExpanded, &TTreeView::SetOnExpanded);
  b.Prop("OnCreateNodeClass", &TTreeView::OnCreateNodeClass, &TTreeView::SetOnCreateNodeClass);
  b.Prop("OnDeletion", &TTreeView::OnDeletion, &TTreeView::SetOnDeletion);
}

TTreeView::TTreeView(TComponent* AOwner) : TCustomTreeView(AOwner) {}
