// TCustomComboBox and TComboBox: items, selection and text kept by the
// control, the notifications, the parts' windows and their geometry, and
// painting. The window procedures of the box and its parts are in
// ComboBoxParts.cpp.
#include "platform/controls/ComboBox.h"

#include <algorithm>
#include <limits>

#include "platform/base/ScopeGuard.h"
#include "platform/base/SysUtils.h"
#include "platform/controls/ControlsInternal.h"
#include "platform/controls/Looks.h"
#include "platform/controls/PublishHelpers.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/FontMetrics.h"
#include "platform/graphics/TextLayout.h"
#include "platform/win/Input.h"

// Keeps a combo box's items, selected index and scroll position in the control itself and mirrors
// them into the box, edit and list windows once these exist. Program changes go through
// SetItemIndex and raise nothing, while user picks go through SelectByUser or the completion in
// KeyPress, which update the state first and then call Click and Select. CreateWnd builds the part
// windows and redirects their procedures to this object, LayoutParts places them, and
// DestroyWindowHandle forgets them. FTopIndex, FHotIndex and FItemIndex are shared by scrolling,
// hit testing and painting, so each change to the items has to bring them back into range.
KV_IMPLEMENT_CLASS(TCustomComboBox) {}

KV_IMPLEMENT_CLASS(TComboBox) { kv_controls::PublishComboBox(b); }

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TStringList>()), FCanvas(std::make_unique<TControlCanvas>()) {
  // Each change of the list reports to ItemsChanged, which keeps the indexes in range, so code
  // that edits FItems needs no call of its own.
  FItems->SetOnChange(TNotifyEvent::Bind<&TCustomComboBox::ItemsChanged>(this));
  SetBounds(0, 0, 145, 21);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  // The open list holds the capture, so a press on the box must not take it
  // back; and Click means a pick, not a press on the box.
  SetControlStyle(ControlStyle() - csSetCaption - csCaptureMouse - csClickEvents);
  SetDefWndProc(TWndProc::Bind<&TCustomComboBox::BoxDefProc>(this));
}

TCustomComboBox::~TCustomComboBox() {
  // The windows must go while the members are still alive, because their procedures are bound to
  // this object. Marking the control as destroying first keeps Change silent meanwhile, and the
  // default procedure is unbound last, when no window can call it.
  Destroying();
  DestroyHandle();
  SetDefWndProc(TWndProc());
}

// --- items and selection ----------------------------------------------------------

void TCustomComboBox::SetItems(TStrings* Value) {
  if (Value != nullptr && Value != FItems.get()) FItems->Assign(Value);
}

std::string TCustomComboBox::ItemText(int Index) const {
  if (Index < 0 || Index >= FItems->Count()) return {};
  return FItems->Get(Index);
}

void TCustomComboBox::SetItemIndex(int Value) {
  if (ComponentState().Contains(csLoading)) {
    FItemIndex = Value;  // the items may not be read yet
    return;
  }
  // With 3 items, both 3 and -5 become -1; ItemText(-1) is empty, so the edit part is emptied as
  // well.
  if (Value < 0 || Value >= FItems->Count()) Value = -1;
  FItemIndex = Value;
  FHotIndex = Value;
  if (HasEditPart()) SetEditText(ItemText(Value));
  // The call goes straight to the default processing and so does not pass through this control's
  // WndProc.
  if (HandleAllocated()) DefWindowProc(Handle(), CB_SETCURSEL, static_cast<WPARAM>(Value), 0);
  ScrollIntoView();
  Invalidate();
}

void TCustomComboBox::Clear() {
  SetText("");
  FItems->Clear();
  FItemIndex = FHotIndex = -1;
  FTopIndex = 0;
  Invalidate();
}

void TCustomComboBox::AddItem(const std::string& Item, TObject* AObject) { FItems->AddObject(Item, AObject); }

void TCustomComboBox::SetSorted(bool Value) {
  if (FItems->Sorted() == Value) return;
  // Sorting moves items, so the selection is found again by caption: with "b", "a" and index 0
  // selected, sorting gives "a", "b" and the index becomes 1. Among items with equal captions the
  // index may land on another one.
  const std::string selected = ItemText(FItemIndex);
  FItems->SetSorted(Value);
  if (FItemIndex >= 0) FItemIndex = FItems->IndexOf(selected);
  Invalidate();
}

// Indexes are only brought back into range, not shifted to follow an item. The selection is
// checked first because the hot index falls back to it. With 3 items left, a top index of 5
// becomes 2; with none left it becomes 0. While loading nothing is checked, as Loaded does that
// once the items are complete.
void TCustomComboBox::ItemsChanged(TObject*) {
  if (ComponentState().Contains(csLoading)) return;
  const int count = FItems->Count();
  if (FItemIndex >= count) FItemIndex = -1;
  if (FHotIndex >= count) FHotIndex = FItemIndex;
  if (FTopIndex >= count) FTopIndex = std::max(0, count - 1);
  if (DroppedDown() || FStyle == csSimple) LayoutParts();
  Invalidate();
}

void TCustomComboBox::Loaded() {
  TWinControl::Loaded();
  int index = FItemIndex;
  if (index >= FItems->Count()) index = -1;
  // A style without edit part can't show a free text, so the text read from the description is
  // used to find the item it names when no valid index was given.
  if (!HasEditPart() && index < 0 && !FLoadedText.empty()) index = FItems->IndexOf(FLoadedText);
  FLoadedText.clear();
  if (index >= 0)
    SetItemIndex(index);
  else
    FItemIndex = FHotIndex = -1;
}

// --- style and geometry --------------------------------------------------------------

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  if (FStyle == Value) return;
  // The text of the old style is kept for the new one; the old window goes with the old style.
  const std::string text = Text();
  const bool showing = HandleAllocated() && Showing();
  // The window is destroyed while FStyle still holds the old style: DroppedDown answers false for
  // csSimple, so switching the style first would leave an open list unclosed by DestroyWnd.
  DestroyHandle();
  FStyle = Value;
  if (HasEditPart()) Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (showing) UpdateShowing();
  Invalidate();
}

int TCustomComboBox::ItemHeight() const {
  if (FItemHeight > 0) return FItemHeight;
  return TLooks::ListItemHeight(FontMetrics().LineHeight(*Font()));
}

void TCustomComboBox::SetItemHeight(int Value) {
  Value = std::max(Value, 0);
  if (FItemHeight == Value) return;
  FItemHeight = Value;
  LayoutParts();
  Invalidate();
}

void TCustomComboBox::SetDropDownCount(int Value) {
  // The lower limit of 1 is also what ListPartSize relies on, since std::clamp needs its upper
  // bound to be no less than its lower bound of 1.
  FDropDownCount = std::max(Value, 1);
  if (DroppedDown()) LayoutParts();
}

bool TCustomComboBox::DroppedDown() const {
  // The csSimple list is a permanent child window and never counts as dropped down.
  if (!HandleAllocated() || FStyle == csSimple) return false;
  return SendMessage(Handle(), CB_GETDROPPEDSTATE) != 0;
}

void TCustomComboBox::SetDroppedDown(bool Value) {
  if (!HandleAllocated() && Parent() == nullptr) return;
  SendMessage(Handle(), CB_SHOWDROPDOWN, Value ? 1 : 0);
}

int TCustomComboBox::DroppedWidth() const {
  if (!HandleAllocated()) return std::max(FDroppedWidth, Width());
  return static_cast<int>(SendMessage(Handle(), CB_GETDROPPEDWIDTH));
}

void TCustomComboBox::SetDroppedWidth(int Value) {
  if (Value < 0) return;
  // The value is kept even when a window takes it now, so that CreateWnd can pass it to the next
  // window.
  FDroppedWidth = Value;
  if (HandleAllocated()) SendMessage(Handle(), CB_SETDROPPEDWIDTH, static_cast<WPARAM>(Value));
  if (DroppedDown()) LayoutParts();
}

void TCustomComboBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (HandleAllocated()) LayoutParts();
}

// MeasureItem receives the common height as its starting value and may change it. The result is at
// least 1, so the loops that walk down the rows advance with each item.
int TCustomComboBox::HeightOfItem(int Index) {
  int h = ItemHeight();
  if (FStyle == csOwnerDrawVariable) MeasureItem(Index, h);
  return std::max(h, 1);
}

// The height is 2 pixels for the frame plus the visible rows: 10 items of height 16 with FTopIndex
// 0 and 8 lines give 2 + 8 * 16 = 130. An empty list still gets one blank row, 18 pixels in that
// case.
TSize TCustomComboBox::ListPartSize() {
  const int count = FItems->Count();
  const int shown = std::clamp(count - FTopIndex, 1, FDropDownCount);
  int h = 2;
  for (int i = 0; i < shown; ++i) h += FTopIndex + i < count ? HeightOfItem(FTopIndex + i) : ItemHeight();
  return TSize{DroppedWidth(), h};
}

TRect TCustomComboBox::ListPartRect() {
  if (FStyle == csSimple) {
    // The list starts below the framed edit line; the limit to Height() keeps the rectangle from
    // turning inside out when the box is too low for a list.
    const int editHeight = ItemHeight() + 2 * TLooks::EditFrameWidth();
    return Rect(0, std::min(editHeight, Height()), Width(), Height());
  }
  if (FListWindow == nullptr || !FListWindow->IsOpen()) {
    const TSize size = ListPartSize();
    return Bounds(0, Height(), size.cx, size.cy);
  }
  // The popup may have been placed above the box, so its real screen position is used: a list at
  // 300 with the box's client origin at 400 gives a Top of -100.
  TRect r = FListWindow->BoundsRect();
  const TPoint origin = ClientOrigin();
  OffsetRect(r, -origin.X, -origin.Y);
  return r;
}

TRect TCustomComboBox::DroppedListRect() const {
  // Measuring rows can call the non-const virtual MeasureItem, hence the cast.
  auto* self = const_cast<TCustomComboBox*>(this);
  if (FStyle != csSimple && !DroppedDown()) return TRect{};
  return self->ListPartRect();
}

// Y counts from the list's top edge and rows are walked from FTopIndex, as PaintList draws them.
// With rows of 16 and FTopIndex 3, Y 0 is the frame and gives -1, Y 1 to 16 give item 3, and Y 17
// gives item 4.
int TCustomComboBox::ItemAtListY(int Y) {
  int y = 1;  // the list's frame
  const int count = FItems->Count();
  if (Y < y) return -1;
  for (int i = FTopIndex; i < count; ++i) {
    const int h = HeightOfItem(i);
    if (Y < y + h) return i;
    y += h;
    // Only a popup is limited to FDropDownCount rows; the csSimple list is as tall as the control
    // leaves room for.
    if (i - FTopIndex + 1 >= FDropDownCount && FStyle != csSimple) break;
  }
  return -1;
}

// The hot row takes precedence over the selected one. With 12 items and 8 lines, bringing index 10
// into view from the top moves FTopIndex to 3; the final clamp allows at most 12 - 8 = 4, so no
// blank rows follow the last item, and gives 0 for an empty list.
void TCustomComboBox::ScrollIntoView() {
  const int count = FItems->Count();
  const int shown = std::max(1, std::min(count, FDropDownCount));
  const int index = FHotIndex >= 0 ? FHotIndex : FItemIndex;
  if (index >= 0) {
    if (index < FTopIndex) FTopIndex = index;
    if (index >= FTopIndex + shown) FTopIndex = index - shown + 1;
  }
  FTopIndex = std::clamp(FTopIndex, 0, std::max(0, count - shown));
}

void TCustomComboBox::LayoutParts() {
  if (!HandleAllocated()) return;
  const TRect client = ClientRect();
  if (FEditHandle != 0) {
    TRect r = FStyle == csSimple ? Rect(TLooks::EditFrameWidth(), TLooks::EditFrameWidth(),
                                        client.Right - TLooks::EditFrameWidth(), ItemHeight() + TLooks::EditFrameWidth())
                                 : TLooks::EditTextRect(client, true);
    MoveWindow(FEditHandle, r.Left, r.Top, r.Width(), r.Height());
  }
  if (FStyle == csSimple && FListHandle != 0) {
    const TRect r = ListPartRect();
    MoveWindow(FListHandle, r.Left, r.Top, r.Width(), r.Height());
  } else if (FListWindow != nullptr && FListWindow->IsOpen()) {
    // An open popup is placed again from scratch, since a change of the items, row height or box
    // bounds alters both its size and its position.
    FListWindow->Popup(Bounds(ClientOrigin().X, ClientOrigin().Y, Width(), Height()), ListPartSize());
  }
}

void TCustomComboBox::ShowListPart(bool Show) {
  if (FListWindow == nullptr) return;
  if (Show) {
    // Scrolling comes before the popup is sized, because ListPartSize measures the rows from
    // FTopIndex on.
    ScrollIntoView();
    const TPoint origin = ClientOrigin();
    FListWindow->Popup(Bounds(origin.X, origin.Y, Width(), Height()), ListPartSize());
  } else {
    // The flag is up only during Close, marking the closing as the box's own, and the restorer
    // puts the old value back on leaving the block.
    TValueRestorer<bool> closing(FClosingList, true);
    FListWindow->Close();
  }
  Invalidate();
}

// --- typing and the edit part ------------------------------------------------------------

bool TCustomComboBox::EditPartReadOnly() const {
  return FEditHandle != 0 && (GetWindowLongPtr(FEditHandle, GWL_STYLE) & ES_READONLY) != 0;
}

void TCustomComboBox::SetEditText(const std::string& Value) {
  // Without an edit window the text goes directly to the inherited default handler, bypassing the
  // virtual WndProc; a style without edit part only repaints.
  if (FEditHandle == 0) {
    if (HasEditPart()) {
      TMessage m;
      m.Msg = WM_SETTEXT;
      m.LParam = reinterpret_cast<LPARAM>(Value.c_str());
      TWinControl::DefaultHandler(m);
    }
    Invalidate();
    return;
  }
  {
    // The flag marks the text change as the program's while the message is handled, and is
    // restored before the repaint.
    TValueRestorer<bool> setting(FSettingEditText, true);
    SendMessage(FEditHandle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
  }
  Invalidate();
}

void TCustomComboBox::SetMaxLength(int Value) {
  FMaxLength = std::max(Value, 0);
  if (FEditHandle != 0) SendMessage(FEditHandle, EM_LIMITTEXT, static_cast<WPARAM>(FMaxLength));
}

// Without a window the caret counts as standing at the end, which matches SetSelText appending
// there. With one, the saved procedure is called directly, so this internal query does not pass
// through ComboWndProc; the other selection methods do the same.
int TCustomComboBox::SelStart() const {
  if (FEditHandle == 0) return HasEditPart() ? static_cast<int>(Text().size()) : 0;
  DWORD start = 0, end = 0;
  CallWindowProc(FDefEditProc, FEditHandle, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(start);
}

int TCustomComboBox::SelLength() const {
  if (FEditHandle == 0) return 0;
  DWORD start = 0, end = 0;
  CallWindowProc(FDefEditProc, FEditHandle, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(end - start);
}

void TCustomComboBox::SetSelStart(int Value) {
  if (FEditHandle == 0) return;
  Value = std::max(Value, 0);
  // Start and end are equal, so setting the start drops any selection; SetSelLength has to come
  // after it.
  CallWindowProc(FDefEditProc, FEditHandle, EM_SETSEL, static_cast<WPARAM>(Value), Value);
}

void TCustomComboBox::SetSelLength(int Value) {
  if (FEditHandle == 0) return;
  const int start = SelStart();
  CallWindowProc(FDefEditProc, FEditHandle, EM_SETSEL, static_cast<WPARAM>(start), start + std::max(Value, 0));
}

std::string TCustomComboBox::SelText() const {
  if (FEditHandle == 0) return {};
  const std::string text = Text();
  // The limit keeps substr from throwing if the start lies beyond the text.
  const auto start = static_cast<std::size_t>(std::min(SelStart(), static_cast<int>(text.size())));
  return text.substr(start, static_cast<std::size_t>(SelLength()));
}

void TCustomComboBox::SetSelText(const std::string& Value) {
  if (!HasEditPart()) return;
  if (FEditHandle == 0) {
    SetText(Text() + Value);  // without a window the caret stands at the end
    return;
  }
  SendMessage(FEditHandle, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

void TCustomComboBox::SelectAll() {
  if (FEditHandle != 0) CallWindowProc(FDefEditProc, FEditHandle, EM_SETSEL, 0, -1);
}

// The search starts after the selection and wraps around: with 4 items and index 2 it tries 3, 0,
// 1, 2. The selected item comes last, so it is found again when it is the only match. With no
// selection the search starts at 0, and an empty list never reaches the modulo.
int TCustomComboBox::FindByFirstCharacter(const std::string& Character) const {
  const int count = FItems->Count();
  for (int k = 0; k < count; ++k) {
    const int i = (FItemIndex + 1 + k) % count;
    if (StartsText(Character, FItems->Get(i))) return i;
  }
  return -1;
}

void TCustomComboBox::KeyPress(char& Key) {
  TWinControl::KeyPress(Key);
  if (Key == 0) return;
  // Bytes above 127 would be negative in a signed char and be mistaken for control characters
  // below.
  const auto c = static_cast<unsigned char>(Key);
  if (c == VK_TAB) {
    if (FAutoDropDown && DroppedDown()) SetDroppedDown(false);
    return;
  }
  // Backspace and other control characters neither open the list nor complete, otherwise a deleted
  // ending would come straight back.
  if (c < 32 || c == 127) return;
  if (FAutoDropDown && FStyle != csSimple && !DroppedDown()) SetDroppedDown(true);
  if (!FAutoComplete || FEditHandle == 0 || EditPartReadOnly()) return;
  const std::string typedChar = kv_controls::TakeCharacter(FEditHandle, c);
  const std::string text = Text();
  // The selected tail of an earlier completion is replaced by the new character. With "Apple" in
  // the box and "pple" selected, typing "p" makes typed "Ap", the text "Apple" again, and the
  // selection "ple".
  const int start = SelStart();
  // Completion only while typing at the end of the text.
  if (start + SelLength() >= static_cast<int>(text.size())) {
    const std::string typed = text.substr(0, static_cast<std::size_t>(start)) + typedChar;
    for (int i = 0; i < FItems->Count(); ++i) {
      const std::string item = FItems->Get(i);
      if (!StartsText(typed, item)) continue;
      // The user's own letters are kept and only the rest comes from the item, so "ap" completes
      // to "apple" even if the item reads "Apple".
      const std::string full = typed + item.substr(typed.size());
      // The first match decides: if it is too long, later items are not tried and the character is
      // entered without completion.
      if (FMaxLength > 0 && static_cast<int>(full.size()) > FMaxLength) break;
      SetEditText(full);
      CallWindowProc(FDefEditProc, FEditHandle, EM_SETSEL, typed.size(), static_cast<LPARAM>(full.size()));
      // The character is already part of the new text, so clearing Key stops it from being
      // inserted a second time.
      Key = 0;
      if (i != FItemIndex) {
        // The index is set directly, because SetItemIndex would replace the edit text with the
        // item's caption and lose the typed letters and the selected tail.
        FItemIndex = FHotIndex = i;
        DefWindowProc(Handle(), CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        ScrollIntoView();
        Click();
        Select();
      } else {
        // The selected item stays the same and only the text was edited, so this is a change and
        // not a pick.
        Change();
      }
      return;
    }
  }
  // The rest of a multi-byte character has been taken from the queue: it goes in whole here.
  if (typedChar.size() > 1) {
    SendMessage(FEditHandle, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(typedChar.c_str()));
    Key = 0;
  }
}

// --- notifications ---------------------------------------------------------------------

void TCustomComboBox::Change() {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  if (FOnChange) FOnChange(this);
}

// Select stands in for Change: when OnSelect is assigned, a pick does not raise OnChange from
// here.
void TCustomComboBox::Select() {
  if (FOnSelect)
    FOnSelect(this);
  else
    Change();
}

void TCustomComboBox::DropDown() {
  if (FOnDropDown) FOnDropDown(this);
}

void TCustomComboBox::CloseUp() {
  if (FOnCloseUp) FOnCloseUp(this);
}

void TCustomComboBox::MeasureItem(int Index, int& Height) {
  if (FOnMeasureItem) FOnMeasureItem(this, Index, Height);
}

void TCustomComboBox::SelectByUser(int Index) {
  if (Index < 0 || Index >= FItems->Count() || Index == FItemIndex) return;
  // Selection and text are updated before the events, so handlers already see the new item.
  SetItemIndex(Index);
  SelectAll();
  Click();
  Select();
}

void TCustomComboBox::MoveSelection(int Delta) {
  const int count = FItems->Count();
  if (count == 0) return;
  int index;
  // The two extreme values of int stand for first and last item and must be caught before the
  // additions, which would overflow with them.
  if (Delta == std::numeric_limits<int>::min())
    index = 0;
  else if (Delta == std::numeric_limits<int>::max())
    index = count - 1;
  else if (FItemIndex < 0)
    index = Delta > 0 ? Delta - 1 : count + Delta;
  else
    index = FItemIndex + Delta;
  SelectByUser(std::clamp(index, 0, count - 1));
}

// --- windows -------------------------------------------------------------------------------

void TCustomComboBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, "COMBOBOX");
  // The table is indexed by FStyle, so its order must follow TComboBoxStyle: csDropDown, csSimple,
  // csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable.
  static const DWORD styles[] = {CBS_DROPDOWN, CBS_SIMPLE, CBS_DROPDOWNLIST, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                                 CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE};
  Params.Style |= WS_VSCROLL | CBS_AUTOHSCROLL | styles[FStyle];
}

void TCustomComboBox::CreateWnd() {
  // The text is read before the window exists, while the control still holds it, and is then
  // handed to the new edit part.
  const std::string text = HasEditPart() ? Text() : std::string();
  TWinControl::CreateWnd();
  const HWND box = Handle();
  DefWindowProc(box, CB_SETCURSEL, static_cast<WPARAM>(FItemIndex), 0);
  if (FDroppedWidth > 0) DefWindowProc(box, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(FDroppedWidth), 0);
  if (HasEditPart()) {
    FEditHandle = CreateWindowEx(0, "EDIT", text, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 0, 0, box, 1001,
                                 TWndProc());
    // SetWindowProc returns the part's previous procedure; it is kept because the part's default
    // processing and the selection methods still need it.
    FDefEditProc = SetWindowProc(FEditHandle, TWndProc::Bind<&TCustomComboBox::EditPartProc>(this));
    if (FMaxLength > 0) CallWindowProc(FDefEditProc, FEditHandle, EM_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
  }
  if (FStyle == csSimple) {
    FListHandle = CreateWindowEx(0, "COMBOLBOX", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, box, 1000, TWndProc());
  } else {
    FListWindow.reset(new TComboListWindow(this));
    FListWindow->SetFont(Font());
    FListHandle = FListWindow->Handle();
  }
  FDefListProc = SetWindowProc(FListHandle, TWndProc::Bind<&TCustomComboBox::ListPartProc>(this));
  // The child parts were created with no size, so they can't be seen until they are placed here.
  LayoutParts();
}

void TCustomComboBox::DestroyWnd() {
  // The list is closed while the box's window still exists, because DroppedDown has to ask that
  // window.
  if (DroppedDown()) ShowListPart(false);
  TWinControl::DestroyWnd();
}

void TCustomComboBox::DestroyWindowHandle() {
  TWinControl::DestroyWindowHandle();  // the list's window, owned by the box's, goes first
  FListWindow.reset();
  // Handles and saved procedures are cleared only after the windows are gone, since messages sent
  // during destruction can still need them.
  FEditHandle = FListHandle = 0;
  FDefEditProc = TWndProc();
  FDefListProc = TWndProc();
}

bool TCustomComboBox::Focused() const {
  const HWND focus = GetFocus();
  // Part handles are 0 when absent, so without this test a missing focus would compare equal to a
  // missing part.
  if (focus == 0) return false;
  return focus == FEditHandle || focus == FListHandle || (HandleAllocated() && focus == Handle());
}

// During painting the surface in use is returned, so a DrawItem handler that draws on Canvas
// reaches the right place; otherwise the control's own canvas gets the current font on each call.
TCanvas* TCustomComboBox::Canvas() const {
  if (FPaintCanvas != nullptr) return FPaintCanvas;
  FCanvas->SetFont(Font());
  return FCanvas.get();
}

// --- painting --------------------------------------------------------------------------------

void TCustomComboBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  if (FOnDrawItem) {
    FOnDrawItem(this, Index, Rect, State);
    return;
  }
  TCanvas* canvas = Canvas();
  const bool selected = State.Contains(odSelected);
  canvas->Brush()->SetColor(selected ? clHighlight : Color());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(Rect);
  canvas->Font()->SetColor(selected ? clHighlightText : Font()->Color());
  TRect r = Rect;
  r.Left += 2;
  canvas->Brush()->SetStyle(bsClear);
  canvas->DrawText(ItemText(Index), r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  canvas->Brush()->SetStyle(bsSolid);
  // The text colour is put back because the next row or the handler that follows uses the same
  // canvas.
  canvas->Font()->SetColor(Font()->Color());
}

void TCustomComboBox::PaintList(TCanvas* Surface, const TRect& R) {
  // For csSimple this runs inside PaintWindow, and the restorer then puts back the canvas that
  // PaintWindow had set.
  TValueRestorer<TCanvas*> canvas(FPaintCanvas, Surface);
  Surface->SetFont(Font());
  Surface->Brush()->SetColor(clWindowFrame);
  Surface->FrameRect(R);
  TRect inner = R;
  InflateRect(inner, -1, -1);
  Surface->Brush()->SetColor(Color());
  Surface->FillRect(inner);
  const bool ownerDraw = FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable;
  // While the list is open the hot row is highlighted in place of the selected one, so only one
  // row looks selected.
  const int highlighted = FHotIndex >= 0 ? FHotIndex : FItemIndex;
  int y = inner.Top;
  for (int i = FTopIndex; i < FItems->Count() && y < inner.Bottom; ++i) {
    const int h = HeightOfItem(i);
    // The last row is cut off at the inner edge so that it can't paint over the frame.
    const TRect row = Rect(inner.Left, y, inner.Right, std::min(y + h, inner.Bottom));
    TOwnerDrawState state;
    if (i == highlighted) state.Include(odSelected);
    // Only the owner-draw styles dispatch virtually; for the others the qualified call passes over
    // a descendant's DrawItem.
    if (ownerDraw)
      DrawItem(i, row, state);
    else
      TCustomComboBox::DrawItem(i, row, state);
    y += h;
  }
}

void TCustomComboBox::PaintWindow(TCanvas* Surface) {
  TValueRestorer<TCanvas*> canvas(FPaintCanvas, Surface);
  Surface->SetFont(Font());
  const TRect client = ClientRect();
  const bool focused = Focused();
  const bool dropped = DroppedDown();
  TRect face = client;
  // For csSimple the sunken frame covers the edit line alone, as the list below draws its own
  // frame.
  if (FStyle == csSimple) face.Bottom = std::min(client.Bottom, ItemHeight() + 2 * TLooks::EditFrameWidth());
  TRect r = face;
  TLooks::DrawSunkenFrame(Surface, r);
  Surface->Brush()->SetColor(Color());
  Surface->Brush()->SetStyle(bsSolid);
  Surface->FillRect(r);
  const bool hasButton = FStyle != csSimple;
  if (hasButton) TLooks::DrawDropButton(Surface, TLooks::DropButtonRect(client), dropped, Enabled());
  TRect text = TLooks::EditTextRect(face, hasButton);
  if (!Enabled()) Surface->Font()->SetColor(clGrayText);
  if (HasEditPart()) {
    Surface->Brush()->SetStyle(bsClear);
    Surface->DrawText(Text(), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    Surface->Brush()->SetStyle(bsSolid);
  } else if (FStyle == csDropDownList) {
    TOwnerDrawState state{odComboBoxEdit};
    if (focused && !dropped) state.Include(odSelected).Include(odFocused);
    // With nothing selected, a focused closed box still draws item -1, an empty highlighted field
    // that shows the focus. The owner-draw styles below skip this, so a handler is not given an
    // index of -1 here.
    if (FItemIndex >= 0 || state.Contains(odSelected)) TCustomComboBox::DrawItem(FItemIndex, text, state);
  } else if (FItemIndex >= 0) {
    TOwnerDrawState state{odComboBoxEdit};
    if (focused && !dropped) state.Include(odSelected).Include(odFocused);
    DrawItem(FItemIndex, text, state);
  }
  if (FStyle == csSimple) PaintList(Surface, ListPartRect());
}

void TCustomComboBox::Invalidate() {
  TWinControl::Invalidate();
  // The popup is a window of its own, so repainting the box does not reach it.
  if (FListWindow != nullptr && FListWindow->IsOpen()) FListWindow->Invalidate();
}
