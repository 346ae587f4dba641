// The value combo box through its window: selecting by value with its
// change notification, the value by style, the selection kept in step with
// Values, every pick re-asserting the value, the read-only message filter
// (what a read-only box refuses and what still works, by style), the list
// widened to its longest caption, loading the empty list on opening, and
// both boxes placed by a form description.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "ComboFixture.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/controls/Looks.h"
#include "platform/forms/FormLoader.h"
#include "platform/win/Input.h"

using kv_test::ComboTest;

namespace {

// Appends entries: each value to Values, its caption to Items.
void AddEntries(TkvComboBoxValueW* Box, std::initializer_list<std::pair<const char*, const char*>> Entries) {
  for (const auto& [caption, value] : Entries) {
    Box->Values()->Add(value);
    Box->Items()->Add(caption);
  }
}

// A box that logs what LoadItems and SetValue are asked, into the fixture's log.
class TRecordingBox : public TkvComboBoxValueW {
 public:
  using TkvComboBoxValueW::TkvComboBoxValueW;
  std::vector<std::string>* Log = nullptr;
  bool LoadItems(const std::string& SearchText) override {
    Log->push_back("LoadItems " + SearchText);
    TValueRestorer<bool> syncing(FSyncingValues, true);  // refilling: the selection need not follow
    AddEntries(this, {{"加载", "L"}});
    return true;
  }
  void SetValue(const std::string& Value) override {
    Log->push_back("SetValue " + Value);
    TkvComboBoxValueW::SetValue(Value);
  }
};

class ValueComboTest : public ComboTest {
 protected:
  // 甲 A, 乙 B, 丙 A.
  TkvComboBoxValueW* ThreeEntries(TComboBoxStyle Style = csDropDown) {
    auto* box = Add<TkvComboBoxValueW>(Style);
    AddEntries(box, {{"甲", "A"}, {"乙", "B"}, {"丙", "A"}});
    return box;
  }
};

TEST_F(ValueComboTest, SetValueSelectsByValueAndTellsOnlyMoves) {
  TkvComboBoxValueW* box = ThreeEntries();
  box->Items()->Add("丁");  // no value line: the caption serves as value
  const struct {
    const char* Value;
    int Selected;  // -1 selects nothing first
    int Expected;
    int Changes;
  } steps[] = {
      {"A", -1, 0, 1},  // the first entry carrying it
      {"A", 2, 2, 0},   // the selected one wins among equal values; nothing told
      {"B", 2, 1, 1},
      {"丁", 1, 3, 1},
      {"X", 1, -1, 1},  // no entry carries it: no selection
      {"X", -1, -1, 0},
      {"", 0, -1, 1},  // "" needs an entry with empty value and caption
  };
  for (const auto& s : steps) {
    box->SetItemIndex(s.Selected);
    TakeLog();
    box->SetValue(s.Value);
    EXPECT_EQ(box->ItemIndex(), s.Expected) << s.Value << " from " << s.Selected;
    EXPECT_EQ(TakeLog(), std::vector<std::string>(static_cast<std::size_t>(s.Changes), "Change"))
        << s.Value << " from " << s.Selected;
    EXPECT_FALSE(box->SettingValue());
  }
}

TEST_F(ValueComboTest, GetValueFollowsTheStyle) {
  auto* box = Add<TkvComboBoxValueW>();
  box->SetAutoComplete(false);
  AddEntries(box, {{"Apple", "1"}, {"apple", "2"}, {"Banana", "3"}});
  Focus(box);
  Headless::TypeText("BANANA");
  EXPECT_EQ(box->GetValue(), "3") << "a caption in another letter case";
  box->SelectAll();
  Headless::TypeText("cherry");
  EXPECT_EQ(box->GetValue(), "") << "no caption is the text";
  box->SetItemIndex(1);
  EXPECT_EQ(box->GetValue(), "2") << "the selected entry wins when its caption is the text exactly";
  box->SetText("");
  EXPECT_EQ(box->GetValue(), "");

  box->SetStyle(csDropDownList);
  box->SetItemIndex(0);
  EXPECT_EQ(box->GetValue(), "1");
  box->Items()->Add("无值");
  box->SetItemIndex(3);
  EXPECT_THROW(box->GetValue(), EListError) << "Values has no line for the entry";
  EXPECT_EQ(box->GetItemValue(3), "无值");
  EXPECT_EQ(box->GetItemValue(4), "");
}

TEST_F(ValueComboTest, ReplacedValuesKeepTheSelectionWhileItsLineHasAValue) {
  TkvComboBoxValueW* box = ThreeEntries(csDropDownList);
  box->SetValue("B");
  TakeLog();
  TStringList values;
  values.SetCommaText("X,Y,Z");
  box->SetValues(&values);
  EXPECT_EQ(box->ItemIndex(), 1);
  EXPECT_EQ(box->GetValue(), "Y");
  EXPECT_TRUE(TakeLog().empty());
  values.SetCommaText("X,,Z");
  box->SetValues(&values);
  EXPECT_EQ(box->ItemIndex(), -1) << "its new line is empty: no entry has value and caption both empty";
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"Change"});
  EXPECT_FALSE(box->SyncingValues());
}

TEST_F(ValueComboTest, APickIsToldThenItsValueReasserted) {
  auto* box = Add<TRecordingBox>(csDropDownList);
  box->Log = &Log;
  AddEntries(box, {{"甲", "A"}, {"乙", "B"}});
  Focus(box);
  TakeLog();
  Headless::PressKey(VK_DOWN);
  EXPECT_EQ(box->ItemIndex(), 0);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"Click", "SetValue A", "Change", "SetValue A"}));
}

TEST_F(ValueComboTest, OpeningTheEmptyListLoadsItOnceWhenAsked) {
  auto* box = Add<TRecordingBox>();
  box->Log = &Log;
  Focus(box);
  Headless::PressKey(VK_F4);
  Headless::PressKey(VK_F4);
  EXPECT_TRUE(TakeLog().empty()) << "not asked";
  box->SetReloadOnDropDown(true);
  Headless::PressKey(VK_F4);
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"LoadItems "});
  EXPECT_EQ(box->Items()->Count(), 1);
  EXPECT_FALSE(box->ReloadOnDropDown());
  Headless::PressKey(VK_F4);
  box->SetReloadOnDropDown(true);
  Headless::PressKey(VK_F4);
  EXPECT_TRUE(TakeLog().empty()) << "a list with entries is not loaded";
}

TEST_F(ValueComboTest, AutoWidthWidensTheOpenListToItsWidestCaption) {
  auto* box = Add<TkvComboBoxValueW>(csDropDownList);
  box->SetParentFont(false);
  box->Font()->SetHeight(-12);  // a CJK character is 12 pixels wide headless
  box->Items()->Add("短");
  Focus(box);
  std::string caption300;
  for (int i = 0; i < 25; ++i) caption300 += "宽";
  ASSERT_EQ(box->Canvas()->TextWidth(caption300), 300);
  const struct {
    bool AutoWidth;
    const char* Added;
    int Width;
  } openings[] = {
      {true, nullptr, 200},             // narrower captions keep the box's width
      {false, caption300.c_str(), 200}, // off: the box's width whatever the captions
      {true, nullptr, 310},             // the widest caption and 10 pixels
  };
  for (const auto& o : openings) {
    box->SetDropDownAutoWidth(o.AutoWidth);
    if (o.Added != nullptr) box->Items()->Add(o.Added);
    Headless::KeyDown(VK_DOWN, {ssAlt});
    ASSERT_TRUE(box->DroppedDown());
    EXPECT_EQ(box->DroppedWidth(), o.Width);
    EXPECT_EQ(box->ListWindow()->Width(), o.Width);
    Headless::KeyDown(VK_DOWN, {ssAlt});
  }
}

// --- read-only -----------------------------------------------------------------------------

// What a user does to a box that holds 乙 of 甲 乙 丙, all of its text selected.
struct TInputRow {
  const char* Name;
  TComboBoxStyle Style;
  std::function<void(TkvComboBoxValueW*)> Input;
  bool StillWorks;  // read-only does not stop it
};
void PrintTo(const TInputRow& Row, std::ostream* Out) { *Out << Row.Name; }

struct TBoxState {
  bool Dropped;
  int Index;
  std::string Text;
  int SelStart, SelLength;
  bool operator==(const TBoxState&) const = default;
};
void PrintTo(const TBoxState& S, std::ostream* Out) {
  *Out << (S.Dropped ? "open" : "closed") << ", " << S.Index << ", '" << S.Text << "' " << S.SelStart << "+"
       << S.SelLength;
}

class ReadOnlyInput : public ValueComboTest, public ::testing::WithParamInterface<TInputRow> {
 protected:
  // The state after the row's input, on a box that is read-only or not.
  std::pair<TBoxState, TBoxState> Run(bool ReadOnly) {
    TkvComboBoxValueW* box = ThreeEntries(GetParam().Style);
    box->SetReadOnly(ReadOnly);
    box->SetItemIndex(1);
    Focus(box);
    box->SelectAll();
    SetClipboardText("粘贴");
    auto state = [box] {
      return TBoxState{box->DroppedDown(), box->ItemIndex(), box->Text(), box->SelStart(), box->SelLength()};
    };
    const TBoxState before = state();
    GetParam().Input(box);
    const TBoxState after = state();
    FreeObject(box);
    return {before, after};
  }
};

TEST_P(ReadOnlyInput, IsRefusedUnlessItStillWorks) {
  const auto [before, editable] = Run(false);
  EXPECT_NE(editable, before) << "the input does something to an editable box";
  const auto [readOnlyBefore, readOnly] = Run(true);
  if (GetParam().StillWorks)
    EXPECT_EQ(readOnly, editable);
  else
    EXPECT_EQ(readOnly, readOnlyBefore);
}

void ClickButton(TkvComboBoxValueW* Box) {
  const TRect button = TLooks::DropButtonRect(Box->ClientRect());
  Headless::Click(Box, button.Left + 2, button.Top + 2);
}
auto Press(WORD Key, TShiftState Shift = {}) {
  return [Key, Shift](TkvComboBoxValueW*) { Headless::PressKey(Key, Shift); };
}
auto Type(const char* Text) {
  return [Text](TkvComboBoxValueW*) { Headless::TypeText(Text); };
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ReadOnlyInput,
    ::testing::Values(TInputRow{"DropDownClick", csDropDown, ClickButton, false},
                      TInputRow{"DropDownF4", csDropDown, Press(VK_F4), false},
                      TInputRow{"DropDownAltDown", csDropDown, Press(VK_DOWN, {ssAlt}), false},
                      TInputRow{"DropDownDown", csDropDown, Press(VK_DOWN), false},
                      TInputRow{"DropDownUp", csDropDown, Press(VK_UP), false},
                      TInputRow{"DropDownPageDown", csDropDown, Press(VK_NEXT), false},
                      TInputRow{"DropDownPageUp", csDropDown, Press(VK_PRIOR), false},
                      TInputRow{"DropDownTyping", csDropDown, Type("x"), false},
                      TInputRow{"DropDownBackspace", csDropDown, Press(VK_BACK), false},
                      TInputRow{"DropDownDelete", csDropDown, Press(VK_DELETE), false},
                      TInputRow{"DropDownCtrlV", csDropDown, Press('V', {ssCtrl}), false},
                      TInputRow{"DropDownShiftInsert", csDropDown, Press(VK_INSERT, {ssShift}), false},
                      TInputRow{"DropDownCtrlX", csDropDown, Press('X', {ssCtrl}), false},
                      TInputRow{"DropDownEnd", csDropDown, Press(VK_END), true},
                      TInputRow{"DropDownListClick", csDropDownList, [](TkvComboBoxValueW* Box) { Headless::Click(Box); },
                                false},
                      TInputRow{"DropDownListF4", csDropDownList, Press(VK_F4), false},
                      TInputRow{"DropDownListDown", csDropDownList, Press(VK_DOWN), false},
                      TInputRow{"DropDownListUp", csDropDownList, Press(VK_UP), false},
                      TInputRow{"DropDownListAltDown", csDropDownList, Press(VK_DOWN, {ssAlt}), true},
                      TInputRow{"DropDownListTyping", csDropDownList, Type("丙"), true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ValueComboTest, ReadOnlyStillCopies) {
  TkvComboBoxValueW* box = ThreeEntries();
  box->SetItemIndex(1);
  box->SetReadOnly(true);
  Focus(box);
  box->SelectAll();
  Headless::PressKey('C', {ssCtrl});
  EXPECT_EQ(GetClipboardText(), "乙");
  box->SetReadOnly(false);
  Headless::TypeText("x");
  EXPECT_EQ(box->Text(), "x") << "editable again";
}

// --- form descriptions ---------------------------------------------------------------------

TEST_F(ValueComboTest, DescriptionsPlaceBothBoxesAndReadOnlyHoldsForTheEditPart) {
  LoadFormDescription(Form.get(), R"(object Form: TForm
  object cbbW: TkvComboBoxValueW
    Left = 10
    Top = 10
    Width = 200
    ReadOnly = True
    DropDownAutoWidth = True
    Items.Strings = ('管理费' '托管费')
    Values.Strings = ('1' '2')
    ItemIndex = 1
  end
  object cbbEn: TkvComboBoxValueEn
    Left = 10
    Top = 40
    ConnecttDBQuery = False
    ViewRecordCount = 20
  end
end)",
                      "test.form");
  auto* w = dynamic_cast<TkvComboBoxValueW*>(Form->FindComponent("cbbW"));
  auto* en = dynamic_cast<TkvComboBoxValueEn*>(Form->FindComponent("cbbEn"));
  ASSERT_NE(w, nullptr);
  ASSERT_NE(en, nullptr);
  EXPECT_TRUE(w->DropDownAutoWidth());
  EXPECT_EQ(w->GetValue(), "2");
  EXPECT_FALSE(en->ConnecttDBQuery());
  EXPECT_EQ(en->ViewRecordCount(), 20);
  EXPECT_EQ(en->DropDownCount(), 16);
  // Made read-only before it had a window, the box still refuses Delete in its edit part.
  Focus(w);
  EXPECT_NE(GetWindowLongPtr(w->EditHandle(), GWL_STYLE) & ES_READONLY, 0);
  w->SelectAll();
  Headless::PressKey(VK_DELETE);
  EXPECT_EQ(w->Text(), "托管费");
}

}  // namespace
