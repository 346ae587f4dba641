// TCustomComboBox and TComboBox: a box with a list of items to pick from.
//
// The box is composed as the platform composes it: the box's own window (a
// "COMBOBOX"), an edit part (an "EDIT" window inside the box, styles
// csDropDown and csSimple only) and a list part (a "COMBOLBOX" window: for
// csSimple a child always shown below the edit part; for the other styles a
// popup window owned by the box, TComboListWindow, shown below the box —
// above it near the screen's bottom — while it is dropped down, free to
// extend past the form and holding the capture while open). Every message
// of the edit part and of the list part passes through the virtual
// ComboWndProc(Message, part window, the part's previous procedure) before
// the part's default processing, so a descendant can watch, change or drop
// it; the box's own messages go through WndProc as for any control. The
// items, the selection and the text are kept by the control and work before
// any window exists (a description may set them while it is read).
//
// Keys: F4 and Alt+Down (Alt+Up) open and close the list; Up, Down, Page Up,
// Page Down (and in the list Home, End) move the selection; Enter and Esc
// close an open list; in the styles without edit part a typed character
// selects the next item beginning with it. A click on the box opens or closes
// the list (in csDropDown only on the arrow button: the text area takes the
// focus for typing); while the list is open every press goes to the list:
// one on a row picks that item, one outside the list closes it (and goes
// nowhere else).
// AutoComplete completes what is typed in the edit part to the first item
// beginning with it; AutoDropDown opens the list when typing starts.
//
// Notifications, each a virtual raising its event: Change (OnChange: the
// user changed the text or the selection), Click (OnClick: the user picked
// an item), Select (OnSelect, or Change when OnSelect is unassigned),
// DropDown (OnDropDown, before the list shows, so a handler may still add
// items), CloseUp (OnCloseUp). A pick raises Click, then Select. Nothing is
// raised for changes made by the program (ItemIndex, Text, Items).
#pragma once
#include <memory>
#include <string>

#include "platform/controls/ComboListWindow.h"
#include "platform/controls/StdTypes.h"
#include "platform/forms/CustomControl.h"
#include "platform/rtl/StringList.h"

class TCustomComboBox : public TWinControl {
  KV_CLASS(TCustomComboBox, TWinControl)

 public:
  explicit TCustomComboBox(TComponent* AOwner);
  // Takes the part windows down before the control goes (their procedures belong to it).
  ~TCustomComboBox() override;

  // --- items and selection -------------------------------------------------------

  // The captions (never null); assigning copies the lines of the given list.
  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value);
  // Index of the selected item, -1 for none.
  int ItemIndex() const { return FItemIndex; }
  // Selects the item (an index outside the items selects none); the text
  // becomes its caption (empty for none). Raises nothing. While a description
  // is read the index waits until the items are there.
  virtual void SetItemIndex(int Value);
  // Empties the text, the items and the selection.
  virtual void Clear();
  // Adds an item carrying an object (not owned).
  void AddItem(const std::string& Item, TObject* AObject);
  // Keeps the items in alphabetical order (letter case ignored).
  bool Sorted() const { return FItems->Sorted(); }
  void SetSorted(bool Value);

  // --- style and geometry ----------------------------------------------------------

  TComboBoxStyle Style() const { return FStyle; }
  // Changes the style; an existing window is made again for it.
  virtual void SetStyle(TComboBoxStyle Value);
  // Whether the style has an edit part (csDropDown, csSimple).
  bool HasEditPart() const { return FStyle == csDropDown || FStyle == csSimple; }
  // Height of one item of the list: as set, else from the font.
  int ItemHeight() const;
  // 0 goes back to the font's height.
  void SetItemHeight(int Value);
  // Lines the open list shows at most (default 8; values below 1 count as 1).
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value);
  // Whether the list is open (never without a window).
  bool DroppedDown() const;
  // Opens or closes the list (CB_SHOWDROPDOWN; makes the window when there is a parent).
  void SetDroppedDown(bool Value);
  // Width of the open list: never narrower than the box (CB_GETDROPPEDWIDTH).
  int DroppedWidth() const;
  // CB_SETDROPPEDWIDTH with a window, else kept for it; negative values are ignored.
  void SetDroppedWidth(int Value);

  // --- typing -------------------------------------------------------------------------

  // True (default): typing in the edit part completes to the first matching item.
  bool AutoComplete() const { return FAutoComplete; }
  void SetAutoComplete(bool Value) { FAutoComplete = Value; }
  // True: typing opens the list, Tab closes it.
  bool AutoDropDown() const { return FAutoDropDown; }
  void SetAutoDropDown(bool Value) { FAutoDropDown = Value; }
  // Most bytes the user may type into the edit part (0: no limit).
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value);
  // The selection of the edit part (byte offsets); 0 and "" in the styles without one.
  int SelStart() const;
  void SetSelStart(int Value);
  int SelLength() const;
  void SetSelLength(int Value);
  std::string SelText() const;
  // Replaces the selection of the edit part (nothing in the styles without one).
  void SetSelText(const std::string& Value);
  void SelectAll();

  // --- the parts --------------------------------------------------------------------------

  // The edit part's window (0 without window or edit part).
  HWND EditHandle() const { return FEditHandle; }
  // The list part's window (0 without window).
  HWND ListHandle() const { return FListHandle; }
  // The list's first visible item.
  int TopIndex() const { return FTopIndex; }
  // Where the list part lies while open, in the box's client coordinates
  // (below the box, or above it: a negative Top; empty when closed).
  TRect DroppedListRect() const;
  // The popup window of the list part (null for csSimple and without a window).
  TComboListWindow* ListWindow() const { return FListWindow.get(); }
  // Measures text in the box's font; while the box paints, the surface it paints on.
  TCanvas* Canvas() const;

  // --- events ------------------------------------------------------------------------------

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  TNotifyEvent OnSelect() const { return FOnSelect; }
  void SetOnSelect(TNotifyEvent Value) { FOnSelect = Value; }
  TNotifyEvent OnDropDown() const { return FOnDropDown; }
  void SetOnDropDown(TNotifyEvent Value) { FOnDropDown = Value; }
  TNotifyEvent OnCloseUp() const { return FOnCloseUp; }
  void SetOnCloseUp(TNotifyEvent Value) { FOnCloseUp = Value; }
  TDrawItemEvent OnDrawItem() const { return FOnDrawItem; }
  void SetOnDrawItem(TDrawItemEvent Value) { FOnDrawItem = Value; }
  TMeasureItemEvent OnMeasureItem() const { return FOnMeasureItem; }
  void SetOnMeasureItem(TMeasureItemEvent Value) { FOnMeasureItem = Value; }

  // The edit part or the list part has the focus, or the box itself.
  bool Focused() const override;
  // The box's own messages: text from the items or the edit part, part
  // notifications; the rest as for any windowed control.
  void WndProc(TMessage& Message) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // Repaints the open list with the box.
  void Invalidate() override;
  // Applies the item index and the text read from a description.
  void Loaded() override;

 protected:
  // Every message of the edit part (ComboWnd = EditHandle) and of the list
  // part (ComboWnd = ListHandle). The base raises the box's key events
  // (key-down only for the edit part), keeps the focus with the box, then
  // gives the message its default processing, which ends in ComboProc.
  virtual void ComboWndProc(TMessage& Message, HWND ComboWnd, TWndProc ComboProc);

  virtual void Change();
  virtual void Select();
  virtual void DropDown();
  virtual void CloseUp();
  // OnKeyPress, then AutoDropDown and AutoComplete (edit part only).
  void KeyPress(char& Key) override;
  // Paints one item: OnDrawItem when assigned (on Canvas), else the caption
  // on the selection colour or the box's colour.
  virtual void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State);
  // Height of an item of a csOwnerDrawVariable list: OnMeasureItem may change Height.
  virtual void MeasureItem(int Index, int& Height);

  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void DestroyWindowHandle() override;
  void PaintWindow(TCanvas* Surface) override;

 private:
  friend class TComboListWindow;

  // Window procedures: the box's default processing (its DefWndProc) and the parts'.
  LRESULT BoxDefProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
  LRESULT EditPartProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
  LRESULT ListPartProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
  LRESULT PartProc(HWND Part, TWndProc Previous, UINT Msg, WPARAM wParam, LPARAM lParam);
  // The default processing of each part, after ComboWndProc.
  void EditPartDefault(TMessage& Message, TWndProc ComboProc);
  void ListPartDefault(TMessage& Message, TWndProc ComboProc);
  // Keys both the box and its edit part share; true when the key was used.
  bool NavigationKey(WORD Key, bool Alt);
  // Moves the selection by Delta (or to the first/last item with Home/End) as the user does.
  void MoveSelection(int Delta);
  // The user picked Index: select it, then Click and Select (nothing when it is already selected).
  void SelectByUser(int Index);
  // The next item after the selection whose caption begins with Character (letter case ignored).
  int FindByFirstCharacter(const std::string& Character) const;
  void ItemsChanged(TObject* Sender);
  // The edit part's text, set without a change notification.
  void SetEditText(const std::string& Value);
  std::string ItemText(int Index) const;
  int HeightOfItem(int Index);
  int ItemAtListY(int Y);
  void ScrollIntoView();
  void LayoutParts();
  void ShowListPart(bool Show);
  // The list part in the box's client coordinates (the popup's place while open).
  TRect ListPartRect();
  // Width and height the list part needs for the rows it shows.
  TSize ListPartSize();
  bool EditPartReadOnly() const;
  void PaintList(TCanvas* Surface, const TRect& R);

  std::unique_ptr<TStringList> FItems;
  int FItemIndex = -1;
  TComboBoxStyle FStyle = csDropDown;
  int FItemHeight = 0;
  int FDropDownCount = 8;
  int FDroppedWidth = 0;
  bool FAutoComplete = true;
  bool FAutoDropDown = false;
  int FMaxLength = 0;
  int FTopIndex = 0;
  int FHotIndex = -1;
  std::string FLoadedText;  // a text read from a description for a style without edit part
  HWND FEditHandle = 0;
  HWND FListHandle = 0;
  std::unique_ptr<TComboListWindow, TObjectDeleter> FListWindow;
  TWndProc FDefEditProc;
  TWndProc FDefListProc;
  bool FSettingEditText = false;
  bool FClosingList = false;  // the box closes its list itself (no need to be told back)
  mutable std::unique_ptr<TControlCanvas> FCanvas;
  TCanvas* FPaintCanvas = nullptr;
  TNotifyEvent FOnChange;
  TNotifyEvent FOnSelect;
  TNotifyEvent FOnDropDown;
  TNotifyEvent FOnCloseUp;
  TDrawItemEvent FOnDrawItem;
  TMeasureItemEvent FOnMeasureItem;
};

class TComboBox : public TCustomComboBox {
  KV_CLASS(TComboBox, TCustomComboBox)

 public:
  explicit TComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}
};
