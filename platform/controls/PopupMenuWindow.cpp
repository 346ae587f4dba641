// TPopupMenuWindow: a popped-up menu's rows, their painting, and the mouse
// and keys that highlight and pick them (see PopupMenuWindow.h).
#include "platform/controls/PopupMenuWindow.h"

#include <algorithm>
#include <cctype>

#include "platform/actions/Menus.h"
#include "platform/actions/ShortCut.h"
#include "platform/controls/Looks.h"
#include "platform/graphics/Canvas.h"

// Shows a popup menu as a window of rows and turns mouse and keys into a highlight and a pick.
// Popup takes a snapshot of the visible items into FRows, asks to be told when the menu or one of
// them is freed, and measures the window. From then on FHot, an index into FRows or -1, is what
// input changes and Paint shows. Forget undoes the snapshot and its registrations together.
// Painting and hit testing add up the same row heights, so a click lands on the row that is drawn
// there.
KV_IMPLEMENT_CLASS(TPopupMenuWindow) {}

TPopupMenuWindow::TPopupMenuWindow(TComponent* AOwner) : TPopupWindow(AOwner) { SetColor(clMenu); }

TPopupMenuWindow::~TPopupMenuWindow() {
  Destroying();
  // Takes this window off the notification lists of the menu and its items, which may outlive it.
  Forget();
}

void TPopupMenuWindow::Forget() {
  if (FMenu != nullptr) FMenu->RemoveFreeNotification(this);
  for (TMenuItem* item : FRows) item->RemoveFreeNotification(this);
  FMenu = nullptr;
  FRows.clear();
  // FHot is an index into the rows just cleared, so it has to go with them.
  FHot = -1;
}

void TPopupMenuWindow::Notification(TComponent* AComponent, TOperation Operation) {
  TPopupWindow::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Compared as components: the one going away may no longer be a menu item.
  const bool ours = AComponent == FMenu || std::any_of(FRows.begin(), FRows.end(), [&](TMenuItem* row) {
                      return static_cast<TComponent*>(row) == AComponent;
                    });
  // Losing a single row closes the whole menu. Items that were hidden when it popped up are not in
  // FRows and do not matter here.
  if (!ours) return;
  Close();
  Forget();
}

void TPopupMenuWindow::Popup(TPopupMenu* Menu, int X, int Y) {
  // A menu still open is closed and its registrations dropped before new rows are collected.
  Close();
  Forget();
  if (Menu == nullptr) return;
  for (int i = 0; i < Menu->Items()->Count(); ++i)
    if (TMenuItem* item = Menu->Items()->Items(i); item->Visible()) FRows.push_back(item);
  // Nothing has been registered yet, so a menu without visible items can return here with no
  // clean-up.
  if (FRows.empty()) return;
  FMenu = Menu;
  Menu->FreeNotification(this);
  for (TMenuItem* item : FRows) item->FreeNotification(this);
  // The window of the control the menu pops up for owns the menu's.
  auto* control = dynamic_cast<TControl*>(Menu->PopupComponent());
  while (control != nullptr && dynamic_cast<TWinControl*>(control) == nullptr) control = control->Parent();
  SetPopupOwner(static_cast<TWinControl*>(control));
  // The anchor is an empty rectangle at the given point. Measure needs FRows filled, and also sets
  // FShortCutLeft for Paint.
  TPopupWindow::Popup(Rect(X, Y, X, Y), Measure());
}

int TPopupMenuWindow::RowHeight(const TMenuItem* Item) const {
  if (Item->IsLine()) return TLooks::MenuSeparatorHeight();
  // The height depends on the font now on the canvas, which is why Measure sets the font before
  // its loop.
  return TLooks::MenuItemHeight(Canvas()->TextHeight("M"));
}

TSize TPopupMenuWindow::Measure() {
  TCanvas* c = Canvas();
  c->SetFont(Font());
  int captions = 0, shortcuts = 0, height = 0;
  for (TMenuItem* item : FRows) {
    height += RowHeight(item);
    if (item->IsLine()) continue;
    TRect r;
    c->DrawText(item->Caption(), r, DT_SINGLELINE | DT_CALCRECT);
    captions = std::max(captions, r.Width());
    if (item->ShortCut() != 0) shortcuts = std::max(shortcuts, c->TextWidth(ShortCutToText(item->ShortCut())));
  }
  const int frame = TLooks::MenuFrameWidth();
  // Shortcuts share one column, placed after the widest caption. With captions of 80 and shortcuts
  // of 40 pixels it starts at 2 + 20 + 80 + 24 = 126, and the window is 126 + 40 + 12 + 2 = 180
  // wide. Without shortcuts the gap is taken off again: 102 + 12 + 2 = 116.
  FShortCutLeft = frame + TLooks::MenuGutterWidth() + captions + TLooks::MenuShortCutGap();
  const int width = shortcuts > 0 ? FShortCutLeft + shortcuts : FShortCutLeft - TLooks::MenuShortCutGap();
  return TSize{width + TLooks::MenuTextMargin() + frame, height + 2 * frame};
}

TRect TPopupMenuWindow::ItemRect(const TMenuItem* Item) const {
  int y = TLooks::MenuFrameWidth();
  for (const TMenuItem* row : FRows) {
    const int h = RowHeight(row);
    if (row == Item) return Rect(TLooks::MenuFrameWidth(), y, Width() - TLooks::MenuFrameWidth(), y + h);
    y += h;
  }
  // An item that is not among the rows gets an empty rectangle.
  return TRect{};
}

int TPopupMenuWindow::RowAt(int Y) const {
  int y = TLooks::MenuFrameWidth();
  for (std::size_t i = 0; i < FRows.size(); ++i) {
    const int h = RowHeight(FRows[i]);
    // The lower bound belongs to the row, the upper one to the next. With rows 19 high, 2 to 20 is
    // row 0 and 21 starts row 1. X is not looked at, so callers test the client rectangle first.
    if (Y >= y && Y < y + h) return static_cast<int>(i);
    y += h;
  }
  return -1;
}

TMenuItem* TPopupMenuWindow::HotItem() const {
  return FHot >= 0 && FHot < static_cast<int>(FRows.size()) ? FRows[static_cast<std::size_t>(FHot)] : nullptr;
}

void TPopupMenuWindow::SetHot(int Row) {
  // A separator cannot be highlighted; pointing at one clears the highlight. Row must be below the
  // row count, as just negative values are caught here. Disabled items may be highlighted.
  if (Row >= 0 && FRows[static_cast<std::size_t>(Row)]->IsLine()) Row = -1;
  // Spares a repaint for each mouse move within the same row.
  if (Row == FHot) return;
  FHot = Row;
  Invalidate();
}

void TPopupMenuWindow::MoveHot(int Step) {
  const int n = static_cast<int>(FRows.size());
  int row = FHot;
  for (int k = 0; k < n; ++k) {
    // With no highlight, a step down starts at the first row and a step up at the last. Adding n
    // keeps the remainder from going negative: from row 0 of 3, one step up is (0 - 1 + 3) % 3 =
    // 2. The loop makes at most n steps, so a menu of nothing but separators ends it without a
    // change.
    row = row < 0 ? (Step > 0 ? 0 : n - 1) : (row + Step + n) % n;
    if (!FRows[static_cast<std::size_t>(row)]->IsLine()) {
      SetHot(row);
      return;
    }
  }
}

bool TPopupMenuWindow::Pickable(int Row) const {
  if (Row < 0 || Row >= static_cast<int>(FRows.size())) return false;
  const TMenuItem* item = FRows[static_cast<std::size_t>(Row)];
  // An item with a submenu is not a command, so it cannot be picked.
  return !item->IsLine() && item->Enabled() && item->Count() == 0;
}

void TPopupMenuWindow::Pick(int Row) {
  if (!Pickable(Row)) return;
  // Fetched before Close, because CloseUp clears FRows and Row would then index nothing.
  TMenuItem* item = FRows[static_cast<std::size_t>(Row)];
  // The menu is gone before the item's handler runs, as the platform orders it.
  Close();
  item->Click();
}

void TPopupMenuWindow::CloseUp() {
  Forget();
  Invalidate();
}

void TPopupMenuWindow::MenuKey(WORD Key) {
  switch (Key) {
    case VK_UP: MoveHot(-1); return;
    case VK_DOWN: MoveHot(1); return;
    // Clearing the highlight first makes MoveHot start from the end of the list, which also skips
    // a separator there.
    case VK_HOME: SetHot(-1); MoveHot(1); return;
    case VK_END: SetHot(-1); MoveHot(-1); return;
    case VK_RETURN:
    // With no highlight FHot is -1, Pick refuses it and the menu stays open.
    case VK_SPACE: Pick(FHot); return;
    case VK_ESCAPE:
    case VK_MENU:
    case VK_F10: Close(); return;
    default: break;
  }
  // Virtual-key codes of letters and digits equal their upper-case ASCII codes, so Key can be
  // compared with a caption's access key as a character.
  if (!std::isalnum(static_cast<unsigned char>(Key))) return;
  for (std::size_t i = 0; i < FRows.size(); ++i)
    if (!FRows[i]->IsLine() && GetHotkey(FRows[i]->Caption()) == static_cast<char>(Key)) {
      SetHot(static_cast<int>(i));
      Pick(static_cast<int>(i));
      // The first match wins, even if it is disabled and thus only highlighted. Leaving at once
      // also matters because picking may have emptied FRows.
      return;
    }
}

void TPopupMenuWindow::WndProc(TMessage& Message) {
  const TPoint p = Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
  const bool inside = PtInRect(ClientRect(), p);
  switch (Message.Msg) {
    case WM_MOUSEMOVE:
      SetHot(inside ? RowAt(p.Y) : -1);
      return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      // A press inside only highlights; the pick waits for the release, so the user can still
      // slide to another row.
      if (!inside) break;  // the popup closes
      SetHot(RowAt(p.Y));
      return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      // Picks the row under the pointer, with either button. A release outside does nothing.
      if (inside) Pick(RowAt(p.Y));
      return;
    default:
      break;
  }
  if (Message.Msg >= CN_BASE + WM_KEYFIRST && Message.Msg <= CN_BASE + WM_KEYLAST) {
    // Every key is the menu's while it is open: none reaches the form's shortcuts.
    if (Message.Msg == CN_KEYDOWN || Message.Msg == CN_SYSKEYDOWN) MenuKey(static_cast<WORD>(Message.WParam));
    // Characters and key releases are marked as handled too, though only key presses act.
    Message.Result = 1;
    return;
  }
  TPopupWindow::WndProc(Message);
}

void TPopupMenuWindow::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  TLooks::DrawMenuFrame(c, r);
  const int gutter = TLooks::MenuGutterWidth();
  for (std::size_t i = 0; i < FRows.size(); ++i) {
    const TMenuItem* item = FRows[i];
    const TRect row = ItemRect(item);
    if (item->IsLine()) {
      TLooks::DrawMenuSeparator(c, row);
      continue;
    }
    const bool hot = static_cast<int>(i) == FHot;
    c->Brush()->SetColor(hot ? clHighlight : clMenu);
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(row);
    // Assigned afresh for each row, or the bold of a default item would carry over to the rows
    // after it.
    c->Font()->Assign(Font());
    if (item->Default()) c->Font()->SetStyle(c->Font()->Style() + fsBold);
    const TColor text = !item->Enabled() ? clGrayText : hot ? clHighlightText : clMenuText;
    TRect caption = Rect(row.Left + gutter, row.Top, row.Right, row.Bottom);
    TRect shortcut = Rect(FShortCutLeft, row.Top, row.Right, row.Bottom);
    const unsigned format = DT_SINGLELINE | DT_VCENTER;
    // The embossed look is for disabled rows on the plain face; a highlighted one gets flat grey
    // text through the other branch.
    if (!item->Enabled() && !hot) {
      TLooks::DrawDisabledText(c, item->Caption(), caption, format);
      if (item->ShortCut() != 0) TLooks::DrawDisabledText(c, ShortCutToText(item->ShortCut()), shortcut, format | DT_NOPREFIX);
    } else {
      c->Brush()->SetStyle(bsClear);
      c->Font()->SetColor(text);
      c->DrawText(item->Caption(), caption, format);
      if (item->ShortCut() != 0) c->DrawText(ShortCutToText(item->ShortCut()), shortcut, format | DT_NOPREFIX);
      c->Brush()->SetStyle(bsSolid);
    }
    // The mark sits in the gutter left of the caption, and the submenu arrow below in the margin
    // that Measure left at the right.
    if (item->Checked()) TLooks::DrawMenuCheck(c, Rect(row.Left, row.Top, row.Left + gutter, row.Bottom), text);
    if (item->Count() > 0)
      TLooks::DrawMenuArrow(c, Rect(row.Right - TLooks::MenuTextMargin(), row.Top, row.Right, row.Bottom), text);
  }
}
