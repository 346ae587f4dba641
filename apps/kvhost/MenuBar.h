// TKvMenuBar: the menu bar of the host's main window — a row of captions
// ("文件(&F)"), each opening its popup menu below itself when clicked, or
// by Alt with its hot key, or (the first) by F10. It draws on its parent
// (it takes no focus, so the focus stays where the user works) and paints
// the caption whose menu is open raised.
#pragma once
#include <string>
#include <vector>

#include "platform/forms/CustomControl.h"

class TPopupMenu;

class TKvMenuBar : public TGraphicControl {
  KV_CLASS(TKvMenuBar, TGraphicControl)

 public:
  explicit TKvMenuBar(TComponent* AOwner);

  // Adds a caption with its menu (not owned; the bar hears when it is freed).
  void AddMenu(const std::string& Caption, TPopupMenu* Menu);
  int MenuCount() const { return static_cast<int>(FItems.size()); }
  TPopupMenu* Menus(int Index) const { return FItems.at(static_cast<std::size_t>(Index)).Menu; }
  // The caption's rectangle in the bar's client coordinates; empty outside.
  TRect ItemRect(int Index) const;
  // Opens the menu at Index below its caption; nothing for a bad index or a freed menu.
  void OpenMenu(int Index);
  // The menu of Alt + Key (Key a letter or digit), or F10 for the first;
  // answers whether one was opened.
  bool HotKey(WORD Key, TShiftState Shift);
  // The menu opened last, −1 when none has been.
  int OpenedIndex() const { return FOpened; }
  // The height follows the font (CM_FONTCHANGED).
  void WndProc(TMessage& Message) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  struct TItem {
    std::string Caption;
    TPopupMenu* Menu;
  };
  int ItemAt(int X) const;
  void FitHeight();

  std::vector<TItem> FItems;
  int FOpened = -1;
};
