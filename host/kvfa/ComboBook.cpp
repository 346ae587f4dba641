// TkvComboBook.
#include "host/kvfa/ComboBook.h"

#include "host/kvfa/Dllinterface.h"
#include "host/kvfa/Session.h"
#include "host/kvfa/XmlOperator.h"
#include "host/kvlib/kvUtils.h"
#include "platform/base/SysUtils.h"
#include "platform/controls/Looks.h"
#include "platform/data/XmlRecordset.h"
#include "platform/graphics/Canvas.h"
#include "platform/win/Messages.h"

namespace {
constexpr const char* kAllCaption = "全选";
}

KV_IMPLEMENT_CLASS(TkvComboBook) {
  b.Prop("BookType", &TkvComboBook::BookType, &TkvComboBook::SetBookType);
  b.Prop("EntryID", &TkvComboBook::EntryID, &TkvComboBook::SetEntryID);
  b.Prop("MultiSelect", &TkvComboBook::MultiSelect, &TkvComboBook::SetMultiSelect);
  b.Prop("ShowAllSelect", &TkvComboBook::ShowAllSelect, &TkvComboBook::SetShowAllSelect);
  b.Prop("ShowEditButton", &TkvComboBook::ShowEditButton, &TkvComboBook::SetShowEditButton);
  b.Prop("OnEditClick", &TkvComboBook::OnEditClick, &TkvComboBook::SetOnEditClick);
}

TkvComboBook::TkvComboBook(TComponent* AOwner) : TkvCheckComboBox(AOwner) {}

// Before the first load the type is merely stored, and the later load sends it; after that a new
// type asks the server again.
void TkvComboBook::SetBookType(const std::string& Value) {
  if (FBookType == Value) return;
  FBookType = Value;
  if (FLoaded) RefreshBooks();
}

// The choice is read before relisting clears the ticks. Going from many to one, "1001,1002" is cut
// to "1001".
void TkvComboBook::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  std::string chosen = ValueText();
  FMultiSelect = Value;
  if (FLoaded) ListBooks();
  // One choice only from now on: keep the first.
  if (!Value && chosen.find(',') != std::string::npos) SetValueText(chosen.substr(0, chosen.find(',')));
}

void TkvComboBook::SetShowAllSelect(bool Value) {
  if (FShowAllSelect == Value) return;
  FShowAllSelect = Value;
  if (FLoaded) ListBooks();
}

void TkvComboBook::SetShowEditButton(bool Value) {
  if (FShowEditButton == Value) return;
  FShowEditButton = Value;
  Invalidate();
}

// Puts off the server call until the list is needed, by opening it, setting a value or asking for
// rights.
void TkvComboBook::EnsureBooks() {
  if (!FLoaded) RefreshBooks();
}

void TkvComboBook::RefreshBooks() {
  // Set before the work, so an OnChange handler that comes back through EnsureBooks starts no
  // second load. It also stays set after a failed call, which leaves the list without books until
  // RefreshBooks runs again.
  FLoaded = true;
  FBooks.clear();
  FRights.clear();
  TXMLOperator op("<param/>");
  op.SetElement("", {"BookType"}, {FBookType});
  Variant data;
  std::string msg;
  TRecordsetPtr rs;
  if (BussinessMethod("KV_GetBookList", op.XML(), data, msg) >= 0) rs = LoadRecordsetFromXml(VarToStr(data), nullptr);
  if (rs && rs->FindColumn("L_ZTBH") >= 0) {
    int nameCol = rs->FindColumn("VC_NAME"), rightsCol = rs->FindColumn("L_RIGHTS");
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      Variant number = rs->Value("L_ZTBH");
      if (number.IsNull()) continue;
      TBook book;
      book.Number = number.AsInteger();
      book.Name = nameCol >= 0 ? VarToStr(rs->Value(nameCol)) : std::string();
      Variant rights = rightsCol >= 0 ? rs->Value(rightsCol) : Variant();
      // Keeps the low three bits, so 13 becomes 5; a missing column or a null gives no rights.
      book.Rights = rights.IsNull() || rights.IsEmpty() ? 0 : rights.AsInteger() & 7;
      // Rights are kept for every numbered row, including books that ListBooks leaves out, so
      // GetBookGrant can still answer for those.
      FRights[book.Number] = book.Rights;
      FBooks.push_back(std::move(book));
    }
  }
  ListBooks();
}

// Rebuilds the items from FBooks without asking the server. Ticks are carried over by book number,
// since positions may shift.
void TkvComboBook::ListBooks() {
  // Listing is not the user's doing: OnChange only when the choice is lost.
  std::string chosen = ValueText();
  Items()->BeginUpdate();
  Clear();
  if (HasAllEntry()) AddItemValue(kAllCaption, "");
  for (const TBook& book : FBooks) {
    // With EntryID 1, rights of 6 (binary 110) hide the book and rights of 5 (101) show it.
    if (FEntryID == 1 && (book.Rights & 1) == 0) continue;  // entering data needs the edit right
    AddItemValue(IntToStr(book.Number) + "_" + book.Name, IntToStr(book.Number));
  }
  Items()->EndUpdate();
  SetChecksSilently(ChecksFor(chosen));
  Invalidate();
  // The texts are compared after the silent ticking: if "1001,1002" shrinks to "1001" because 1002
  // has gone, Change runs once. A different order of the same books also counts as a change.
  if (ValueText() != chosen) Change();
}

// Makes one flag per listed item, so the items must be in place first. Numbers that are not listed
// are skipped, and the match is by text: "01001" does not find 1001.
std::vector<bool> TkvComboBook::ChecksFor(const std::string& Numbers) const {
  std::vector<bool> checks(static_cast<std::size_t>(Items()->Count()), false);
  for (const std::string& piece : StrToArray(Numbers, ",")) {
    std::string number = Trim(piece);
    if (number.empty()) continue;
    for (int i = HasAllEntry() ? 1 : 0; i < Items()->Count(); ++i)
      if (GetItemValue(i) == number) {
        checks[static_cast<std::size_t>(i)] = true;
        break;
      }
    // With single choice the first non-empty piece decides, even when no item matches it.
    if (!FMultiSelect) break;
  }
  return checks;
}

// Joins the ticked numbers in list order, not in the order they were set: "1002,1001" reads back
// as "1001,1002" when 1001 is listed first. It does not trigger a load.
std::string TkvComboBook::ValueText() const {
  std::string out;
  for (int i = HasAllEntry() ? 1 : 0; i < Items()->Count(); ++i) {
    if (!Checked(i)) continue;
    if (!out.empty()) out += ",";
    out += GetItemValue(i);
  }
  return out;
}

void TkvComboBook::SetValueText(const std::string& Value) {
  // Must come first, as ChecksFor can match and size its flags only against loaded items.
  EnsureBooks();
  ApplyChecks(ChecksFor(Value));
}

void TkvComboBook::SetEntryID(int Value) {
  if (FEntryID == Value) return;
  FEntryID = Value;
  if (FLoaded) ListBooks();
}

// Answers from the loaded rights, where a stored 0 counts as an answer; a book missing there is
// asked of GetBookGrantFunc, and that result is not kept.
int TkvComboBook::GetBookGrant(int AccountSet) {
  EnsureBooks();
  auto it = FRights.find(AccountSet);
  if (it != FRights.end()) return it->second;
  return GetBookGrantFunc(AccountSet);
}

// With several books ticked the first in list order decides: "1001,1002" gives the rights of 1001.
// No choice gives 0.
int TkvComboBook::Grant() {
  std::string chosen = ValueText();
  if (chosen.empty()) return 0;
  return GetBookGrant(StrToIntDef(chosen.substr(0, chosen.find(',')), 0));
}

void TkvComboBook::Click() {
  // The first row acts as a switch: with two of three books ticked a click ticks all three, and
  // the next click clears them. Its own flag stays false.
  if (HasAllEntry() && ItemIndex() == 0) {
    SetItemIndex(-1);
    bool all = Items()->Count() > 1;
    for (int i = 1; i < Items()->Count(); ++i) all = all && Checked(i);
    std::vector<bool> checks(static_cast<std::size_t>(Items()->Count()), !all);
    checks[0] = false;
    ApplyChecks(std::move(checks));
    // Goes past TkvCheckComboBox::Click, since the ticks for this click are already settled.
    TkvCustomComboBox::Click();
    return;
  }
  TkvCheckComboBox::Click();
}

void TkvComboBook::DropDown() {
  EnsureBooks();
  TkvCheckComboBox::DropDown();
}

// Lies directly left of the drop button and is as wide; painting and hit testing both use it, so
// they stay in step.
TRect TkvComboBook::EditButtonRect() const {
  TRect drop = TLooks::DropButtonRect(ClientRect());
  return Rect(drop.Left - TLooks::DropButtonWidth(), drop.Top, drop.Left, drop.Bottom);
}

void TkvComboBook::WndProc(TMessage& Message) {
  if (FShowEditButton && Message.Msg == WM_LBUTTONDOWN && !ReadOnly() && Enabled()) {
    // Each coordinate is a signed 16-bit half of LParam: 0xFFFF must become -1, not 65535.
    TPoint p{static_cast<int>(static_cast<short>(Message.LParam & 0xFFFF)),
             static_cast<int>(static_cast<short>((Message.LParam >> 16) & 0xFFFF))};
    TRect r = EditButtonRect();
    // The right and bottom edges are excluded, so a press at r.Right goes to the drop button.
    if (p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom) {
      if (FOnEditClick) FOnEditClick(this);
      // The press ends here even without a handler, so the base class does not see it.
      return;
    }
  }
  TkvCheckComboBox::WndProc(Message);
}

void TkvComboBook::PaintWindow(TCanvas* Surface) {
  // The base paints first; otherwise it could cover the edit button.
  TkvCheckComboBox::PaintWindow(Surface);
  if (!FShowEditButton) return;
  TRect r = EditButtonRect();
  TRect face = TLooks::DrawButtonFace(Surface, r, false, false);
  // A clear brush keeps the text from filling its background over the button face; the solid style
  // is set again afterwards.
  Surface->Brush()->SetStyle(bsClear);
  Surface->DrawText("…", face, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
  Surface->Brush()->SetStyle(bsSolid);
}
