// The column-visibility submenu "显示" of the list frame's popup menu (see
// Base_ListFrame.h): one checked item per grid column, refreshed each time
// the menu opens, and finding menu items by a path of captions.
#include <algorithm>
#include <string>
#include <vector>

#include "module/listframe/Base_ListFrame.h"
#include "platform/actions/Menus.h"
#include "platform/base/SysUtils.h"
#include "platform/grid/DBGridEh.h"

namespace {

constexpr const char* ColumnMenuCaption = "显示";

// Keeps empty parts: "显示|Name" gives two parts, "a||b" gives "a", "" and "b". The piece after the
// last bar is added outside the loop, so a path without a bar comes back whole.
std::vector<std::string> SplitPath(const std::string& Path) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t bar = Path.find('|'); bar != std::string::npos; bar = Path.find('|', from)) {
    parts.push_back(Path.substr(from, bar - from));
    from = bar + 1;
  }
  parts.push_back(Path.substr(from));
  return parts;
}

}  // namespace

// Walks down from the menu's root, one caption per level. With Create off, the first missing level
// ends the search with nullptr; with it on, missing levels are added as the walk goes.
TMenuItem* TBaseListFrame::FindMenuPath(TMenu* Menu, const std::string& Path, bool Create, TNotifyEvent ClickHandler) {
  const std::string path = Trim(Path);
  if (Menu == nullptr || path.empty()) return nullptr;
  TMenuItem* item = Menu->Items();
  for (const std::string& part : SplitPath(path)) {
    TMenuItem* child = item->Find(part);
    if (child == nullptr) {
      if (!Create) return nullptr;
      child = New<TMenuItem>(Menu);
      child->SetCaption(part);
      item->Add(child);
    }
    item = child;
  }
  // Set on found items as well as new ones, so each call replaces the last item's handler; levels
  // passed on the way keep theirs.
  item->SetOnClick(ClickHandler);
  return item;
}

// Switching on only hooks the popup event, as ColumnMenuPopup builds the items at opening time.
// Switching off hides the submenu and its separator but frees neither.
void TBaseListFrame::WriteColVisibility(bool Value) {
  if (Value == FColVisibility) return;
  FColVisibility = Value;
  TPopupMenu* menu = DBGridEh1->PopupMenu();
  if (menu == nullptr) return;
  const TNotifyEvent popup = TNotifyEvent::Bind<&TBaseListFrame::ColumnMenuPopup>(this);
  if (Value) {
    // The frame's handler may still be installed from before. Saving it in SavedOnPopup would make
    // ColumnMenuPopup call itself without end.
    if (!(menu->OnPopup() == popup)) {
      SavedOnPopup = menu->OnPopup();
      menu->SetOnPopup(popup);
    }
    return;
  }
  // With sorting on the frame's popup handler stays; it only passes the call on.
  if (!FSortEnabled) menu->SetOnPopup(SavedOnPopup);
  TMenuItem* items = menu->Items();
  if (TMenuItem* root = items->Find(ColumnMenuCaption)) {
    root->SetVisible(false);
    const int at = root->MenuIndex();
    if (at > 0 && items->Items(at - 1)->IsLine()) items->Items(at - 1)->SetVisible(false);
  }
}

void TBaseListFrame::ColumnMenuPopup(TObject* Sender) {
  if (SavedOnPopup) SavedOnPopup(Sender);
  if (!FColVisibility) return;
  auto* menu = dynamic_cast<TMenu*>(Sender);
  if (menu == nullptr) menu = DBGridEh1->PopupMenu();
  if (menu == nullptr) return;

  TMenuItem* root = FindMenuPath(menu, ColumnMenuCaption, true, TNotifyEvent());
  root->SetVisible(true);
  TMenuItem* items = menu->Items();
  // With the submenu at index 3 and a plain item at 2, a separator goes in at 3 and the submenu
  // moves to 4. The next opening finds that line at 3 and just shows it. At index 0 nothing needs
  // separating.
  if (const int at = root->MenuIndex(); at > 0) {
    if (TMenuItem* before = items->Items(at - 1); before->IsLine()) {
      before->SetVisible(true);
    } else {
      auto* separator = New<TMenuItem>(menu);
      separator->SetCaption("-");
      items->Insert(at, separator);
    }
  }

  const TNotifyEvent click = TNotifyEvent::Bind<&TBaseListFrame::ColumnMenuItemClick>(this);
  TDBGridColumnsEh* columns = DBGridEh1->Columns();
  std::vector<TMenuItem*> current;
  for (int i = 0; i < columns->Count(); ++i) {
    TColumnEh* column = columns->Items(i);
    TMenuItem* item = FindMenuPath(menu, std::string(ColumnMenuCaption) + "|" + column->Title()->Caption(), true, click);
    // The tag carries the column's index to ColumnMenuItemClick. It is rewritten at each opening,
    // because columns may have moved since.
    item->SetTag(i);
    item->SetChecked(column->Visible());
    current.push_back(item);
  }
  // Items of columns that are gone (the selection column once multi-select
  // is off) would show or hide whatever column took their place.
  for (int i = root->Count() - 1; i >= 0; --i)
    if (std::find(current.begin(), current.end(), root->Items(i)) == current.end()) FreeObject(root->Items(i));
}

void TBaseListFrame::ColumnMenuItemClick(TObject* Sender) {
  TMouseCaptureScope capture(this);
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (item == nullptr || item->Tag() < 0) return;
  auto* menu = dynamic_cast<TPopupMenu*>(item->GetParentMenu());
  auto* grid = menu != nullptr ? dynamic_cast<TCustomDBGridEh*>(menu->PopupComponent()) : nullptr;
  // The tag dates from the menu's opening, so it is checked against the present column count
  // before use as an index.
  if (grid == nullptr || item->Tag() >= grid->Columns()->Count()) return;
  TDBGridColumnsEh* columns = grid->Columns();
  // A checked item is about to hide its column, which needs another visible one; showing a column
  // needs no such test.
  if (item->Checked()) {
    bool otherVisible = false;
    for (int i = 0; i < columns->Count() && !otherVisible; ++i)
      otherVisible = i != item->Tag() && columns->Items(i)->Visible();
    if (!otherVisible) return;  // the last visible column stays
  }
  TColumnEh* column = columns->Items(item->Tag());
  column->SetVisible(!column->Visible());
}
