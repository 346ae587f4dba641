// TPopupMenuWindow: the window a popped-up menu shows in (the visual side of
// TPopupMenu, which itself knows no windows). A popup window (see
// PopupWindow.h) listing the menu's visible items in rows: separators as
// etched lines, captions with their hot keys, shortcuts at the right, check
// marks in the gutter, disabled items greyed, the default item bold, an
// arrow for an item with children. It opens below and right of the point
// (above or left of it near the screen's edges), and may pass its form.
//
// The mouse highlights the row under it; a release of either button on an
// enabled item picks it: the window closes, then the item's Click runs. A
// press outside closes it. Keys while it is open (it holds the capture, so it
// is offered them first, and it keeps them all from the form): Up and Down
// move the highlight over the items, Home and End to the first and last,
// Enter or Space pick the highlighted item, a letter picks the item whose hot
// key it is, Esc and Alt close the menu. Picking an item with children, a
// disabled one or a separator does nothing (submenus are not shown).
#pragma once
#include <vector>

#include "platform/controls/PopupWindow.h"

class TMenuItem;
class TPopupMenu;

class TPopupMenuWindow : public TPopupWindow {
  KV_CLASS(TPopupMenuWindow, TPopupWindow)

 public:
  explicit TPopupMenuWindow(TComponent* AOwner);
  ~TPopupMenuWindow() override;

  // Shows the visible items of Menu at screen point (X, Y), owned by the
  // window of the menu's popup component (when it is a control); a menu
  // without visible items shows nothing. An open menu is closed first.
  void Popup(TPopupMenu* Menu, int X, int Y);
  // The menu shown (null when closed).
  TPopupMenu* Menu() const { return FMenu; }
  // The items shown, top to bottom (separators included).
  const std::vector<TMenuItem*>& Rows() const { return FRows; }
  // The row of Item in client coordinates; empty when it is not shown.
  TRect ItemRect(const TMenuItem* Item) const;
  // The highlighted item, or null.
  TMenuItem* HotItem() const;

 protected:
  void Paint() override;
  void CloseUp() override;
  void WndProc(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  int RowHeight(const TMenuItem* Item) const;
  int RowAt(int Y) const;
  TSize Measure();
  void SetHot(int Row);
  // Moves the highlight by Step over the items (not separators), wrapping around.
  void MoveHot(int Step);
  // Closes the menu, then clicks the item of Row when it can be picked.
  void Pick(int Row);
  bool Pickable(int Row) const;
  void MenuKey(WORD Key);
  void Forget();

  TPopupMenu* FMenu = nullptr;
  std::vector<TMenuItem*> FRows;
  int FHot = -1;
  int FShortCutLeft = 0;  // where the shortcut column begins
};
