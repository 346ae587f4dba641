// Combo boxes: the parts of each style, edit-part and list-part messages
// passing through ComboWndProc (a descendant watches and filters them),
// opening and closing by click, F4 and Alt+Down, arrows and first letters
// moving the selection, the order of the notifications, automatic
// completion, the read-only edit part, the dropped width, the state kept
// before the window exists, and the open list as a popup window of its own:
// past the form's edge, above the box near the screen's bottom, closed by
// Esc or a press outside.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Looks.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"

namespace {

// A descendant as the host's value combos are: it records the messages of
// its parts with the part they came to, and may drop typed characters.
class TWatchedCombo : public TComboBox {
 public:
  using TComboBox::TComboBox;
  struct TSeen {
    HWND Part;
    UINT Msg;
  };
  std::vector<TSeen> Seen;
  std::vector<std::string> Events;
  bool DropChars = false;

  bool SawOn(HWND Part, UINT Msg) const {
    for (const TSeen& s : Seen)
      if (s.Part == Part && s.Msg == Msg) return true;
    return false;
  }

 protected:
  void ComboWndProc(TMessage& Message, HWND ComboWnd, TWndProc ComboProc) override {
    Seen.push_back({ComboWnd, Message.Msg});
    if (DropChars && Message.Msg == WM_CHAR) return;
    TComboBox::ComboWndProc(Message, ComboWnd, ComboProc);
  }
  void Change() override {
    Events.push_back("Change");
    TComboBox::Change();
  }
  void Click() override {
    Events.push_back("Click");
    TComboBox::Click();
  }
  void DropDown() override {
    Events.push_back("DropDown");
    TComboBox::DropDown();
  }
  void CloseUp() override {
    Events.push_back("CloseUp");
    TComboBox::CloseUp();
  }
};

class ComboTest : public ControlsTest {
 protected:
  TWatchedCombo* AddCombo(TComboBoxStyle Style) {
    auto* c = Add<TWatchedCombo>(10, 10, 145, 21);
    c->SetStyle(Style);
    for (const char* s : {"管理费", "托管费", "apple", "Banana", "avocado"}) c->Items()->Add(s);
    return c;
  }
  // A point on the open list's row Index, in the box's client coordinates.
  static TPoint RowPoint(TCustomComboBox* c, int Index) {
    const TRect list = c->DroppedListRect();
    return Point(list.Left + 5, list.Top + 1 + (Index - c->TopIndex()) * c->ItemHeight() + c->ItemHeight() / 2);
  }
};

struct TStyleRow {
  const char* Name;
  TComboBoxStyle Style;
  bool EditPart;
  bool OpensOnTextAreaClick;
};

class ComboStyleTest : public ComboTest, public ::testing::WithParamInterface<TStyleRow> {};

TEST_P(ComboStyleTest, PartsAndOpeningFollowTheStyle) {
  const TStyleRow& row = GetParam();
  TWatchedCombo* c = AddCombo(row.Style);
  c->SetItemIndex(2);
  Form->Show();
  ASSERT_NE(c->ListHandle(), 0);
  EXPECT_EQ(c->EditHandle() != 0, row.EditPart);
  EXPECT_EQ(c->HasEditPart(), row.EditPart);
  EXPECT_EQ(c->Text(), "apple");
  // A click on the text area opens only the styles without edit part.
  Headless::Click(c, 10, 10);
  EXPECT_EQ(c->DroppedDown(), row.OpensOnTextAreaClick);
  if (c->DroppedDown()) Headless::Click(c, 10, 10);
  // A click on the arrow button opens every style but the simple one.
  const TRect button = TLooks::DropButtonRect(c->ClientRect());
  Headless::Click(c, button.Left + 2, button.Top + 2);
  EXPECT_EQ(c->DroppedDown(), row.Style != csSimple);
}

INSTANTIATE_TEST_SUITE_P(Styles, ComboStyleTest,
                         ::testing::Values(TStyleRow{"DropDown", csDropDown, true, false},
                                           TStyleRow{"Simple", csSimple, true, false},
                                           TStyleRow{"DropDownList", csDropDownList, false, true},
                                           TStyleRow{"OwnerDrawFixed", csOwnerDrawFixed, false, true},
                                           TStyleRow{"OwnerDrawVariable", csOwnerDrawVariable, false, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ComboTest, EditPartAndListPartMessagesPassThroughComboWndProc) {
  TWatchedCombo* c = AddCombo(csDropDown);
  Focus(c);
  // The focus of the box lives in its edit part, and typing reaches it there.
  EXPECT_EQ(GetFocus(), c->EditHandle());
  EXPECT_TRUE(c->Focused());
  c->SetAutoComplete(false);
  Headless::TypeText("ab");
  EXPECT_EQ(c->Text(), "ab");
  EXPECT_TRUE(c->SawOn(c->EditHandle(), WM_KEYDOWN) || c->SawOn(c->EditHandle(), WM_CHAR));
  EXPECT_TRUE(c->SawOn(c->EditHandle(), WM_CHAR));
  Headless::Paste("c");
  EXPECT_TRUE(c->SawOn(c->EditHandle(), WM_PASTE));
  EXPECT_EQ(c->Text(), "abc");
  // A click on the open list reaches the list part, which picks the item.
  Headless::PressKey(VK_F4);
  ASSERT_TRUE(c->DroppedDown());
  const TPoint p = RowPoint(c, 3);
  Headless::Click(c, p.X, p.Y);
  EXPECT_TRUE(c->SawOn(c->ListHandle(), WM_LBUTTONDOWN));
  EXPECT_TRUE(c->SawOn(c->ListHandle(), WM_LBUTTONUP));
  EXPECT_EQ(c->ItemIndex(), 3);
  EXPECT_EQ(c->Text(), "Banana");
  EXPECT_FALSE(c->DroppedDown());
  // Dropping a message in ComboWndProc keeps it from the part: typing is refused.
  c->DropChars = true;
  Headless::TypeText("x");
  EXPECT_EQ(c->Text(), "Banana");
}

TEST_F(ComboTest, PickingNotifiesInOrderAndTheProgramsChangesNotifyNothing) {
  TWatchedCombo* c = AddCombo(csDropDownList);
  c->SetItemIndex(0);
  c->SetText("apple");
  c->Items()->Add("cherry");
  EXPECT_EQ(c->ItemIndex(), 2);
  EXPECT_TRUE(c->Events.empty());
  Focus(c);
  Headless::PressKey(VK_DOWN, {ssAlt});
  Headless::PressKey(VK_DOWN);
  Headless::PressKey(VK_RETURN);
  EXPECT_EQ(c->ItemIndex(), 3);
  // Without OnSelect, Select passes on to Change.
  EXPECT_EQ(c->Events, (std::vector<std::string>{"DropDown", "Click", "Change", "CloseUp"}));
  int selects = 0;
  auto onSelect = [&](TObject*) { ++selects; };
  c->SetOnSelect(TNotifyEvent::Of(onSelect));
  c->Events.clear();
  Headless::PressKey(VK_UP);
  EXPECT_EQ(c->Events, (std::vector<std::string>{"Click"}));
  EXPECT_EQ(selects, 1);
  // At the first item Up changes nothing and tells nothing.
  c->SetItemIndex(0);
  c->Events.clear();
  Headless::PressKey(VK_UP);
  EXPECT_TRUE(c->Events.empty());
}

TEST_F(ComboTest, TheProgramsTextNotifiesNothingAndAStyleChangeRebuildsTheParts) {
  TWatchedCombo* c = AddCombo(csDropDown);
  c->SetItemIndex(2);
  Form->Show();
  ASSERT_NE(c->EditHandle(), 0);
  c->SetText("typed");
  EXPECT_EQ(c->ItemIndex(), 2);  // a typed text leaves the selection
  c->SetItemIndex(3);
  EXPECT_EQ(c->Text(), "Banana");
  EXPECT_TRUE(c->Events.empty());
  c->SetStyle(csDropDownList);
  EXPECT_EQ(c->EditHandle(), 0);
  EXPECT_NE(c->ListHandle(), 0);
  EXPECT_EQ(c->Text(), "Banana");
  c->SetStyle(csDropDown);
  EXPECT_NE(c->EditHandle(), 0);
  EXPECT_EQ(c->Text(), "Banana");
}

TEST_F(ComboTest, OnDropDownMayStillFillTheListAndF4ClosesIt) {
  TWatchedCombo* c = Add<TWatchedCombo>(10, 10);
  c->SetStyle(csDropDownList);
  auto fill = [&](TObject*) {
    if (c->Items()->Count() == 0)
      for (int i = 0; i < 12; ++i) c->Items()->Add("item" + std::to_string(i));
  };
  c->SetOnDropDown(TNotifyEvent::Of(fill));
  c->SetDropDownCount(5);
  Focus(c);
  Headless::PressKey(VK_F4);
  ASSERT_TRUE(c->DroppedDown());
  // The list is sized after the handler filled it: five rows of the twelve.
  EXPECT_EQ(c->DroppedListRect().Height(), 5 * c->ItemHeight() + 2);
  Headless::PressKey(VK_F4);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->Events, (std::vector<std::string>{"DropDown", "CloseUp"}));
}

TEST_F(ComboTest, TypingInADropDownListSelectsByFirstCharacter) {
  TWatchedCombo* c = AddCombo(csDropDownList);
  Focus(c);
  Headless::TypeText("a");
  EXPECT_EQ(c->Text(), "apple");
  Headless::TypeText("A");  // the next item with that letter, case ignored
  EXPECT_EQ(c->Text(), "avocado");
  Headless::TypeText("托");  // a multi-byte character counts as one
  EXPECT_EQ(c->Text(), "托管费");
  Headless::TypeText("z");  // no item: nothing changes
  EXPECT_EQ(c->ItemIndex(), 1);
}

TEST_F(ComboTest, AutoCompleteCompletesWhatIsTypedAtTheEnd) {
  TWatchedCombo* c = AddCombo(csDropDown);
  Focus(c);
  Headless::TypeText("b");
  EXPECT_EQ(c->Text(), "banana");  // the typed letter keeps its case
  EXPECT_EQ(c->ItemIndex(), 3);
  EXPECT_EQ(c->SelText(), "anana");
  // A multi-byte character is taken whole from the queue: it completes, or goes in as it is.
  c->SetText("");
  Headless::TypeText("甲");
  EXPECT_EQ(c->Text(), "甲");
  c->SetText("");
  Headless::TypeText("托");
  EXPECT_EQ(c->Text(), "托管费");
  EXPECT_EQ(c->SelText(), "管费");
  // Without AutoComplete the text stays as typed and the selection where it was.
  c->SetAutoComplete(false);
  c->SetText("");
  Headless::TypeText("av");
  EXPECT_EQ(c->Text(), "av");
  EXPECT_EQ(c->ItemIndex(), 1);
}

TEST_F(ComboTest, ReadOnlyEditPartRefusesTypingButKeysStillNavigate) {
  TWatchedCombo* c = AddCombo(csDropDown);
  c->SetItemIndex(2);
  Focus(c);
  SendMessage(c->Handle(), EM_SETREADONLY, 1);
  Headless::TypeText("x");
  Headless::Paste("y");
  EXPECT_EQ(c->Text(), "apple");
  Headless::PressKey(VK_DOWN);
  EXPECT_EQ(c->Text(), "Banana");
}

TEST_F(ComboTest, DroppedWidthIsNeverNarrowerThanTheBox) {
  TWatchedCombo* c = AddCombo(csDropDownList);
  c->SetDroppedWidth(300);  // kept until the window exists
  EXPECT_EQ(c->DroppedWidth(), 300);
  Form->Show();
  EXPECT_EQ(SendMessage(c->Handle(), CB_GETDROPPEDWIDTH), 300);
  SendMessage(c->Handle(), CB_SETDROPPEDWIDTH, 50);
  EXPECT_EQ(c->DroppedWidth(), 145);
  c->SetDroppedDown(true);
  EXPECT_EQ(c->DroppedListRect().Width(), 145);
}

TEST_F(ComboTest, StateBeforeTheWindowSurvivesItsCreation) {
  TWatchedCombo* c = AddCombo(csDropDown);
  c->SetText("typed");
  c->SetMaxLength(6);
  EXPECT_FALSE(c->HandleAllocated());
  Focus(c);
  EXPECT_EQ(c->Text(), "typed");
  c->SetSelStart(5);
  Headless::TypeText("xyz");  // the limit holds in the edit part
  EXPECT_EQ(c->Text(), "typedx");
  // Clear empties text, items and selection.
  c->Clear();
  EXPECT_EQ(c->Text(), "");
  EXPECT_EQ(c->Items()->Count(), 0);
  EXPECT_EQ(c->ItemIndex(), -1);
}

TEST_F(ComboTest, TheOpenListIsAPopupPastTheFormsEdgeThatTakesTheClickThere) {
  Form->SetBounds(100, 100, 220, 90);  // a small form: the list cannot fit inside it
  TWatchedCombo* c = AddCombo(csDropDownList);
  for (int i = 0; i < 5; ++i) c->Items()->Add("more" + std::to_string(i));
  c->SetTop(30);
  Focus(c);
  HeadlessBackend()->ClearWindowNotices();
  Headless::PressKey(VK_F4);
  ASSERT_TRUE(c->DroppedDown());
  const HWND list = c->ListHandle();
  EXPECT_EQ(GetParent(list), 0) << "a top-level window";
  EXPECT_EQ(GetWindow(list, GW_OWNER), c->Handle());
  EXPECT_EQ(GetCapture(), list);
  std::vector<TWindowChange> told;
  for (const TWindowNotice& n : HeadlessBackend()->WindowNotices())
    if (n.Window == list) told.push_back(n.Change);
  EXPECT_EQ(told, (std::vector<TWindowChange>{wcMoved, wcResized, wcShown})) << "the backend shows it where it lies";

  TRect onScreen;
  GetWindowRect(list, onScreen);
  const TRect form = Rect(Form->ClientOrigin().X, Form->ClientOrigin().Y,
                          Form->ClientOrigin().X + Form->ClientWidth(), Form->ClientOrigin().Y + Form->ClientHeight());
  EXPECT_EQ(onScreen.Top, c->ClientToScreen(Point(0, c->Height())).Y) << "right below the box";
  EXPECT_GT(onScreen.Bottom, form.Bottom + 3 * c->ItemHeight()) << "well past the form's bottom edge";
  // A row below the form's edge, clicked where it is on the screen.
  const TPoint row7 = c->ClientToScreen(RowPoint(c, 7));
  ASSERT_GT(row7.Y, form.Bottom);
  EXPECT_EQ(WindowFromPoint(row7), list);
  c->Events.clear();
  ASSERT_TRUE(Headless::ClickAt(row7));
  EXPECT_EQ(c->ItemIndex(), 7);
  EXPECT_EQ(c->Text(), "more2");
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(GetCapture(), 0);
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_TRUE(c->Focused()) << "the list never took the focus";
  EXPECT_EQ(c->Events, (std::vector<std::string>{"CloseUp", "Click", "Change"}));
}

TEST_F(ComboTest, NearTheScreensBottomTheListOpensAboveTheBox) {
  Form->SetBounds(100, 690, 300, 70);
  TWatchedCombo* c = AddCombo(csDropDownList);
  c->SetTop(5);
  Focus(c);
  c->SetDroppedDown(true);
  const TRect r = c->DroppedListRect();
  EXPECT_EQ(r.Bottom, 0) << "its bottom on the box's top";
  EXPECT_EQ(r.Height(), 5 * c->ItemHeight() + 2);
  const TPoint p = RowPoint(c, 1);
  Headless::Click(c, p.X, p.Y);
  EXPECT_EQ(c->ItemIndex(), 1);
}

struct TCloseRow {
  const char* Name;
  std::function<void(ControlsTest&, TCustomComboBox*)> Close;
};

void PrintTo(const TCloseRow& Row, std::ostream* Out) { *Out << Row.Name; }

class ComboCloseTest : public ComboTest, public ::testing::WithParamInterface<TCloseRow> {};

TEST_P(ComboCloseTest, TheOpenListClosesWithoutAPickAndThePressGoesNowhereElse) {
  TWatchedCombo* c = AddCombo(csDropDown);
  c->SetItemIndex(2);
  auto* other = Add<TWatchedCombo>(10, 200);
  int otherPresses = 0;
  auto pressed = [&](TObject*, TMouseButton, TShiftState, int, int) { ++otherPresses; };
  other->SetOnMouseDown(TMouseEvent::Of(pressed));
  Focus(c);
  c->SetDroppedDown(true);
  ASSERT_TRUE(c->DroppedDown());
  c->Events.clear();
  GetParam().Close(*this, c);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_FALSE(IsWindowVisible(c->ListHandle()));
  EXPECT_NE(GetCapture(), c->ListHandle());
  EXPECT_EQ(c->ItemIndex(), 2) << "nothing picked";
  EXPECT_EQ(c->Events, std::vector<std::string>{"CloseUp"});
  EXPECT_EQ(otherPresses, 0);
  EXPECT_TRUE(c->Focused());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ComboCloseTest,
    ::testing::Values(
        TCloseRow{"Esc", [](ControlsTest&, TCustomComboBox*) { Headless::PressKey(VK_ESCAPE); }},
        TCloseRow{"PressOnAnotherControl",
                  [](ControlsTest&, TCustomComboBox* c) {
                    Headless::ClickAt(c->ClientToScreen(Point(20, 200)));  // on the other box
                  }},
        TCloseRow{"RightPressOutside",
                  [](ControlsTest&, TCustomComboBox* c) { Headless::ClickAt(c->ClientToScreen(Point(300, 100)), {}, mbRight); }},
        TCloseRow{"PressOnTheArrowAgain",
                  [](ControlsTest&, TCustomComboBox* c) {
                    const TRect b = TLooks::DropButtonRect(c->ClientRect());
                    Headless::Click(c, b.Left + 2, b.Top + 2);
                  }},
        TCloseRow{"CaptureTakenAway", [](ControlsTest&, TCustomComboBox* c) { SetCapture(c->Handle()); ReleaseCapture(); }}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
