// The host's menu bar (see MenuBar.h).
#include "apps/kvhost/MenuBar.h"

#include "apps/kvhost/HostLooks.h"
#include "platform/actions/Menus.h"
#include "platform/controls/Looks.h"
#include "platform/graphics/FontMetrics.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/forms/ControlTypes.h"
#include "platform/win/Messages.h"

// Lays out a row of captions and opens the popup menu that belongs to one of them. Mouse clicks
// and the keys given to HotKey both end in OpenMenu, which checks the index and the menu itself.
// ItemRect is the one source of geometry: painting, hit testing and the menu's position all use
// it, so they agree. Nothing is cached, so a new font or caption counts from the next call.
KV_IMPLEMENT_CLASS(TKvMenuBar) {}

namespace {

// The caption as drawn: each hot-key marker "&" goes (its letter is underlined), "&&" shows one "&".
std::string shownCaption(const std::string& caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // Steps over the marker and copies whatever follows it: "(&F)" gives "(F)" and "&&" gives "&".
    // An "&" at the very end has nothing after it and is kept.
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

}  // namespace

TKvMenuBar::TKvMenuBar(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetAlign(alTop);
  FitHeight();
}

void TKvMenuBar::FitHeight() { SetHeight(FontMetrics().LineHeight(*Font()) + 2 * THostLooks::MenuBarMargin() + 2); }

void TKvMenuBar::WndProc(TMessage& Message) {
  TGraphicControl::WndProc(Message);
  if (Message.Msg == CM_FONTCHANGED) FitHeight();
}

void TKvMenuBar::AddMenu(const std::string& Caption, TPopupMenu* Menu) {
  if (Menu == nullptr) return;
  FItems.push_back({Caption, Menu});
  // Makes the menu's destruction reach Notification; otherwise FItems would keep a dangling
  // pointer.
  Menu->FreeNotification(this);
  Invalidate();
}

void TKvMenuBar::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The entry stays with a null menu instead of being erased, so the indexes after it don't shift.
  // The loop runs to the end because one menu may stand under several captions.
  for (TItem& item : FItems)
    if (item.Menu == AComponent) item.Menu = nullptr;
}

TRect TKvMenuBar::ItemRect(int Index) const {
  if (Index < 0 || Index >= MenuCount()) return {};
  const TFontMetrics& metrics = FontMetrics();
  int x = 0;
  // Needs no end condition, as the check above ensures that i reaches Index. With item widths 50
  // and 60, index 1 gives 50 to 110.
  for (int i = 0;; ++i) {
    const int width = metrics.TextWidth(*Font(), shownCaption(FItems[static_cast<std::size_t>(i)].Caption)) +
                      2 * THostLooks::MenuItemPadding();
    if (i == Index) return Rect(x, 0, x + width, Height());
    x += width;
  }
}

int TKvMenuBar::ItemAt(int X) const {
  for (int i = 0; i < MenuCount(); ++i) {
    const TRect r = ItemRect(i);
    // The right edge is excluded, so a shared edge belongs to the later caption alone. A click
    // past the last one gives -1, which OpenMenu ignores.
    if (X >= r.Left && X < r.Right) return i;
  }
  return -1;
}

void TKvMenuBar::OpenMenu(int Index) {
  if (Index < 0 || Index >= MenuCount()) return;
  TPopupMenu* menu = FItems[static_cast<std::size_t>(Index)].Menu;
  if (menu == nullptr) return;
  FOpened = Index;
  Invalidate();
  const TRect r = ItemRect(Index);
  const TPoint at = ClientToScreen(Point(r.Left, r.Bottom));
  menu->SetPopupComponent(this);
  menu->Popup(at.X, at.Y);
}

bool TKvMenuBar::HotKey(WORD Key, TShiftState Shift) {
  if (Key == VK_F10 && Shift.Empty() && MenuCount() > 0) {
    OpenMenu(0);
    return true;
  }
  if (!Shift.Contains(ssAlt) || Shift.Contains(ssCtrl)) return false;
  // These key codes equal the ASCII capitals and digits, so Key can be compared directly with the
  // caption's hot-key character. The first match wins.
  const bool letter = (Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9');
  if (!letter) return false;
  for (int i = 0; i < MenuCount(); ++i)
    if (GetHotkey(FItems[static_cast<std::size_t>(i)].Caption) == static_cast<char>(Key)) {
      OpenMenu(i);
      return true;
    }
  return false;
}

void TKvMenuBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft) OpenMenu(ItemAt(X));
}

void TKvMenuBar::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(ClientRect());
  c->Brush()->SetStyle(bsClear);
  for (int i = 0; i < MenuCount(); ++i) {
    TRect r = ItemRect(i);
    c->Font()->SetColor(clMenuText);
    // Gets the raw caption, since DrawText itself turns "&" into an underline; ItemRect measures
    // without the markers.
    c->DrawText(FItems[static_cast<std::size_t>(i)].Caption, r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
  // A line under the bar parts it from what follows.
  TLooks::DrawLine(c, 0, Height() - 1, Width(), Height() - 1, clBtnShadow);
}
