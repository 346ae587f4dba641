// The host's combo boxes and date pickers: set and read by value, the
// change notification a dialog's handler relies on, the check list's value
// text both ways, the picker's Null when unchecked, read-only input, and the
// class registry that form descriptions create them through.
#include <gtest/gtest.h>

#include "host/kvlib/kvComboBox.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "platform/backend/headless/Headless.h"
#include "platform/forms/Form.h"
#include "platform/rtl/Rtti.h"
#include "platform/win/Messages.h"

namespace {

// Counts change notifications of the control under test.
struct TChangeCounter {
  int Count = 0;
  void Changed(TObject*) { ++Count; }
  // The event keeps a pointer to this counter, so the counter must outlive the control it is given
  // to.
  TNotifyEvent Event() { return TNotifyEvent::Bind<&TChangeCounter::Changed>(this); }
};

// Gives each test a reset headless backend and an empty form of 400 by 300. Controls hang on that
// form, and TearDown releases it while FChanges is still alive, so no event is left pointing at a
// dead counter.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Headless::Reset();
    FForm.reset(New<TForm>(nullptr));
    FForm->SetBounds(0, 0, 400, 300);
  }
  void TearDown() override {
    // Called by hand while the form is still whole. The form then goes before the backend is
    // reset, the reverse of the order in SetUp.
    FForm->BeforeDestruction();
    FForm.reset();
    Headless::Reset();
  }
  // The form is both owner and parent of the new control, so tests use the returned pointer but
  // don't delete it.
  template <class T>
  T* Place(int Top) {
    T* c = new T(FForm.get());
    c->SetParent(FForm.get());
    c->SetBounds(10, Top, 200, 21);
    return c;
  }
  std::unique_ptr<TForm> FForm;
  TChangeCounter FChanges;
};

TEST_F(ControlsTest, ValueComboIsSetAndReadByValueWithChangeNotification) {
  auto* box = Place<TkvComboBoxValue>(10);
  // This style has no edit part, so the text can only be the caption of a chosen item or empty.
  box->SetStyle(csDropDownList);
  box->AddItemValue("按季结算", "1");
  box->AddItemValue("按月结算", "2");
  box->AddItemValue("自定义", "99");
  box->AddItemValue("一次性", "");  // no value: the caption serves
  box->SetOnChange(FChanges.Event());

  // The steps run in order on one box, and Changes is the running total, so a row depends on those
  // before it. Setting "7" clears "一次性" and raises the fourth notification; "8" then finds the box
  // already empty and the total stays at 4.
  struct TStep {
    const char* Name;
    std::string Set;
    std::string Caption;  // expected text
    std::string Value;
    int Changes;          // notifications so far
  } steps[] = {{"choose by value", "2", "按月结算", "2", 1},
               {"same value again raises nothing", "2", "按月结算", "2", 1},
               {"another value", "99", "自定义", "99", 2},
               {"caption as value", "一次性", "一次性", "一次性", 3},
               {"unknown value clears the choice", "7", "", "", 4},
               {"still nothing: no notification", "8", "", "", 4}};
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    box->SetValue(s.Set);
    EXPECT_EQ(box->Text(), s.Caption);
    EXPECT_EQ(box->Value(), s.Value);
    EXPECT_EQ(FChanges.Count, s.Changes);
  }

  // In the style with an edit part the value follows the typed caption, letter case ignored.
  auto* typed = Place<TkvComboBoxValue>(40);
  typed->AddItemValue("Equal", "0");
  typed->SetText("EQUAL");
  EXPECT_EQ(typed->Value(), "0");
  // A typed text that matches no caption gives an empty value, not the text itself.
  typed->SetText("other");
  EXPECT_EQ(typed->Value(), "");
}

TEST_F(ControlsTest, CheckListValueTextBothWays) {
  auto* days = Place<TkvCheckComboBox>(10);
  // Value d sits at index d - 1, and "月末" follows at index 30 with the value 31.
  for (int d = 1; d <= 30; ++d) days->AddItemValue(std::to_string(d), std::to_string(d));
  days->AddItemValue("月末", "31");
  days->SetOnChange(FChanges.Event());

  // The blank after the comma is ignored, 99 is on no item, and the result comes back in list
  // order: 5 before 31.
  days->SetValueText("31, 5,99");
  EXPECT_EQ(days->ValueText(), "5,31") << "entry order, unknown values skipped";
  EXPECT_EQ(days->Text(), "5,月末") << "the box shows the checked captions";
  EXPECT_EQ(FChanges.Count, 1);
  days->SetValueText("5,31");
  EXPECT_EQ(FChanges.Count, 1) << "the same checks raise nothing";
  // SetChecked takes the index from zero, so 9 is the item with value 10.
  days->SetChecked(9, true);
  EXPECT_EQ(days->ValueText(), "5,10,31");
  EXPECT_EQ(days->CheckedCount(), 3);
  days->SetValueText("");
  EXPECT_EQ(days->ValueText(), "");
  // Three real changes so far: the first value text, the single check and the clearing.
  EXPECT_EQ(FChanges.Count, 3);

  // A pick from the open list toggles the entry it lands on.
  days->SetDroppedDown(true);
  // The rectangle is read while the list is open, since it is the open list that the click has to
  // hit.
  TRect list = days->DroppedListRect();
  ASSERT_GT(list.Height(), 0);
  // Half an item below the top, plus two pixels, falls inside the first entry, the one with value
  // 1.
  int itemY = list.Top + days->ItemHeight() / 2 + 2;
  ASSERT_TRUE(Headless::Click(days, list.Left + 30, itemY));
  EXPECT_EQ(days->ValueText(), "1");
  // Opened again before the second click, so the test does not depend on whether the first pick
  // closed the list.
  days->SetDroppedDown(true);
  ASSERT_TRUE(Headless::Click(days, list.Left + 30, itemY));
  EXPECT_EQ(days->ValueText(), "") << "picking it again unchecks it";
}

TEST_F(ControlsTest, ReadOnlyComboDropsTheUsersInputButNotTheProgramsValue) {
  auto* box = Place<TkvComboBoxValue>(10);
  box->SetStyle(csDropDownList);
  box->AddItemValue("管理费", "1");
  box->AddItemValue("托管费", "2");
  box->SetValue("1");
  // Set by property name and checked through the method, so both must reach the same state.
  SetPropValue(box, "ReadOnly", true);
  ASSERT_TRUE(box->ReadOnly());
  FForm->Show();
  // Simulated keys go to the focused control, so the form is shown and the box focused before any
  // input.
  box->SetFocus();
  Headless::Click(box);
  EXPECT_FALSE(box->DroppedDown());
  // On a box that takes input, Down would move on to "2" and F4 would open the list. Both must
  // have no effect here.
  Headless::PressKey(VK_DOWN);
  Headless::PressKey(VK_F4);
  EXPECT_EQ(box->Value(), "1");
  EXPECT_FALSE(box->DroppedDown());
  box->SetValue("2");
  EXPECT_EQ(box->Value(), "2");
}

TEST_F(ControlsTest, DatePickerValueIsTheDateOrNullWhenUnchecked) {
  auto* picker = Place<TkvfDateTimePicker>(10);
  picker->SetShowCheckbox(true);
  // The time of 23:30 is given on purpose: the value read back must be the bare day, with no
  // fraction left.
  picker->SetDateTime(EncodeDate(2024, 3, 31) + EncodeTime(23, 30, 0, 0));
  EXPECT_EQ(picker->Value().VarType(), varDate);
  EXPECT_DOUBLE_EQ(picker->Value().AsDateTime(), EncodeDate(2024, 3, 31)) << "a date-only picker";
  EXPECT_DOUBLE_EQ(picker->GetDate(), EncodeDate(2024, 3, 31));
  EXPECT_EQ(picker->ValueText(), "2024-03-31");

  picker->SetChecked(false);
  EXPECT_TRUE(picker->Value().IsNull());
  EXPECT_EQ(picker->ValueText(), "");
  EXPECT_DOUBLE_EQ(picker->GetDate(), EncodeDate(2024, 3, 31)) << "the date stays behind the box";

  // Setting a date checks the box again, and setting Null unchecks it, so the value alone is
  // enough to restore the state.
  picker->SetValue(Variant::FromDate(EncodeDate(2021, 1, 20)));
  EXPECT_TRUE(picker->Checked());
  EXPECT_EQ(picker->ValueText(), "2021-01-20");
  picker->SetValue(Variant::Null());
  EXPECT_TRUE(picker->Value().IsNull());
  // A date text is converted on the way in; one that can't be converted raises EVariantError.
  picker->SetValue("2022-06-30");
  EXPECT_EQ(picker->ValueText(), "2022-06-30");
  EXPECT_THROW(picker->SetValue("not a date"), EVariantError);

  // The user's Up raises OnChange; a read-only picker drops it.
  picker->SetOnChange(FChanges.Event());
  FForm->Show();
  picker->SetFocus();
  Headless::PressKey(VK_UP);
  // Up adds one day and carries into the next month: 2022-06-30 becomes 2022-07-01. The handler
  // was set after the SetValue calls above, so the count starts from this key.
  EXPECT_EQ(picker->ValueText(), "2022-07-01");
  EXPECT_EQ(FChanges.Count, 1);
  picker->SetReadOnly(true);
  Headless::PressKey(VK_UP);
  EXPECT_EQ(picker->ValueText(), "2022-07-01");
  EXPECT_EQ(FChanges.Count, 1);
}

TEST_F(ControlsTest, FormDescriptionsCreateThemByClassName) {
  for (const char* name : {"TkvComboBoxValue", "TkvCheckComboBox", "TkvCustomComboBox", "TkvfDateTimePicker",
                           "TkvfCommonCalendar", "TkvfMonthCalendar"}) {
    SCOPED_TRACE(name);
    const TClassInfo* cls = GetClass(name);
    // Stops here when the name is not registered, as the next line would call through a null
    // pointer.
    ASSERT_NE(cls, nullptr);
    TComponent* c = cls->Create(FForm.get());
    ASSERT_NE(c, nullptr);
    // Every class in the list must publish the same three names, because they are reached by text
    // and a missing one would show only at run time.
    SetPropValue(c, "ReadOnly", true);
    EXPECT_TRUE(GetPropValue(c, "ReadOnly").AsBoolean());
    EXPECT_TRUE(IsPublishedProp(c, "OnChange"));
    EXPECT_TRUE(IsPublishedProp(c, "Color"));
  }
  TComponent* picker = GetClass("TkvfDateTimePicker")->Create(FForm.get());
  // Enumeration values are given by their identifiers as text. There is no EXPECT for these lines:
  // the test passes if none of the three names or values raises an exception.
  SetPropValue(picker, "Kind", "dtkDate");
  SetPropValue(picker, "DateMode", "dmComboBox");
  SetPropValue(picker, "DateFormat", "dfShort");
}

}  // namespace
