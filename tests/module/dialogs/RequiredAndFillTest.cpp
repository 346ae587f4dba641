// The required-field check (which classes count as empty, which controls
// are passed over, which label names the control) and the fill from a
// recordset (what each class takes from a field), with rows that another
// control class adds to both tables.
#include <algorithm>
#include <functional>
#include <ostream>

#include "DialogFixture.h"
#include "host/kvlib/kvComboBox.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CurrencyEdit.h"
#include "platform/controls/DateTimePicker.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Label.h"
#include "platform/controls/Panel.h"
#include "platform/data/Recordset.h"

namespace {

// A label that only the geometry rules decide about (no auto-size).
TLabel* PlaceLabel(DialogTest& T, TWinControl* Parent, int Left, int Top, int Height, const std::string& Caption) {
  auto* label = T.Place<TLabel>(Left, Top, 30, Height, Parent);
  // Auto-size goes off before the caption is set, or the text would change the size the row asked
  // for.
  label->SetAutoSize(false);
  label->SetCaption(Caption);
  // Place set these bounds while auto-size was still on, so they are set again to be exact.
  label->SetBounds(Left, Top, 30, Height);
  return label;
}

// --- which classes count as empty ----------------------------------------------------------

struct TEmptyRow {
  const char* Name;
  // Places the control at (120, 40) and brings it into the state under test. It runs inside the
  // test, once the dialog exists.
  std::function<TWinControl*(DialogTest&)> Make;
  bool Empty;
};
void PrintTo(const TEmptyRow& Row, std::ostream* Out) { *Out << Row.Name; }

class RequiredClassTest : public DialogTest, public ::testing::WithParamInterface<TEmptyRow> {};

TEST_P(RequiredClassTest, EmptinessFollowsTheClassTable) {
  // The label spans 44 to 59, level with the control at top 40 and left of its edge at 120, so it
  // supplies the name in the message. Its star must not appear there.
  PlaceLabel(*this, Dialog.get(), 20, 44, 15, "＊字段");
  TWinControl* control = GetParam().Make(*this);
  auto* other = Place<TEdit>(120, 100);
  Dialog->Show();
  // The focus starts on another control, so the checks below can tell a check that moves it from
  // one that leaves it alone.
  other->SetFocus();
  EXPECT_EQ(Dialog->CheckRequired({control}), !GetParam().Empty);
  if (GetParam().Empty) {
    // An assertion, because the next lines index the first box and must not run on an empty list.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].Text, "请输入『字段』");
    EXPECT_EQ(Boxes()[0].Caption, "提示");
    EXPECT_EQ(Boxes()[0].Flags, 0x30);
    EXPECT_EQ(Dialog->ActiveControl(), control) << "the empty control takes the focus";
  } else {
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Dialog->ActiveControl(), other);
  }
}

template <class T>
std::function<TWinControl*(DialogTest&)> Make(std::function<void(T*)> Setup) {
  // Setup is copied into the returned function, which outlives this call. It runs after Place,
  // when the control already has its parent and bounds.
  return [Setup](DialogTest& t) -> TWinControl* {
    T* c = t.template Place<T>(120, 40);
    Setup(c);
    return c;
  };
}

void TwoEntries(TkvCustomComboBox* Box) {
  // The text comes first and the value second: the user sees the words, while SetValue and the
  // recordset work with "1" and "2".
  Box->AddItemValue("管理费", "1");
  Box->AddItemValue("托管费", "2");
}

// The rows go in pairs around each limit: zero and seven for a number, nothing and one blank for
// an edit, an unchecked picker with and without its box. The panel stands for classes that the
// table does not know.
INSTANTIATE_TEST_SUITE_P(
    Classes, RequiredClassTest,
    ::testing::Values(
        TEmptyRow{"ValueComboWithoutChoice", Make<TkvComboBoxValue>([](auto* c) { TwoEntries(c); }), true},
        TEmptyRow{"ValueComboChosen", Make<TkvComboBoxValue>([](auto* c) {
                    // The entries must be there before the value is set, since the value chooses
                    // among them.
                    TwoEntries(c);
                    c->SetValue("2");
                  }),
                  false},
        TEmptyRow{"CheckComboNothingChecked", Make<TkvCheckComboBox>([](auto* c) { TwoEntries(c); }), true},
        TEmptyRow{"CheckComboChecked", Make<TkvCheckComboBox>([](auto* c) {
                    TwoEntries(c);
                    // The index counts from zero, so this ticks the second entry, whose value is
                    // "2".
                    c->SetChecked(1, true);
                  }),
                  false},
        TEmptyRow{"NumberZeroIsEmpty", Make<TCurrencyEdit>([](auto* c) { c->SetValue(0); }), true},
        TEmptyRow{"NumberSet", Make<TCurrencyEdit>([](auto* c) { c->SetValue(7); }), false},
        TEmptyRow{"EditEmpty", Make<TEdit>([](auto*) {}), true},
        TEmptyRow{"EditBlankIsNotTrimmed", Make<TEdit>([](auto* c) { c->SetText(" "); }), false},
        TEmptyRow{"HostPickerNull", Make<TkvfDateTimePicker>([](auto* c) { c->SetValue(Variant::Null()); }), true},
        TEmptyRow{"HostPickerDated", Make<TkvfDateTimePicker>([](auto* c) { c->SetDateTime(45000); }), false},
        TEmptyRow{"PickerBoxUnchecked", Make<TDateTimePicker>([](auto* c) {
                    // An unchecked picker counts as empty when it shows its box. The row after
                    // this one leaves the box out and expects the opposite.
                    c->SetShowCheckbox(true);
                    c->SetChecked(false);
                  }),
                  true},
        TEmptyRow{"PickerUncheckedWithoutBox", Make<TDateTimePicker>([](auto* c) { c->SetChecked(false); }), false},
        TEmptyRow{"OtherClassNeverEmpty", Make<TPanel>([](auto*) {}), false}),
    [](const ::testing::TestParamInfo<TEmptyRow>& i) { return std::string(i.param.Name); });

// The four edits are all empty, so each would be reported if the check did not pass it over. The
// label has no window and cannot take the focus.
TEST_F(DialogTest, ControlsThatCannotBeEnteredAreNeverReported) {
  auto* readOnly = Place<TEdit>(120, 10);
  readOnly->SetReadOnly(true);
  auto* disabled = Place<TEdit>(120, 40);
  disabled->SetEnabled(false);
  auto* hidden = Place<TEdit>(120, 70);
  hidden->Hide();
  auto* panel = Place<TPanel>(120, 100, 200, 60);
  auto* inHiddenPanel = Place<TEdit>(10, 10, 100, 21, panel);
  // The edit inside keeps its own visible setting and is hidden just through its parent, so
  // looking at the control alone is not enough.
  panel->Hide();
  auto* label = PlaceLabel(*this, Dialog.get(), 20, 200, 15, "标签");
  Dialog->Show();
  EXPECT_TRUE(Dialog->CheckRequired({readOnly, disabled, hidden, inHiddenPanel, label}));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(DialogTest, OnlyTheFirstEmptyControlIsReportedEachTime) {
  // Each label is level with one edit: 12 to 27 lies beside the edit at 10 to 31, and 42 to 57
  // beside the one at 40 to 61.
  PlaceLabel(*this, Dialog.get(), 20, 12, 15, "＊第一");
  PlaceLabel(*this, Dialog.get(), 20, 42, 15, "＊第二");
  auto* first = Place<TEdit>(120, 10);
  auto* second = Place<TEdit>(120, 40);
  Dialog->Show();
  // Both edits are empty here, yet one box is expected. The check stops at the first in list
  // order, so the second is named by the next call.
  EXPECT_FALSE(Dialog->CheckRequired({first, second}));
  first->SetText("x");
  EXPECT_FALSE(Dialog->CheckRequired({first, second}));
  second->SetText("y");
  EXPECT_TRUE(Dialog->CheckRequired({first, second}));
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].Text, "请输入『第一』");
  EXPECT_EQ(Boxes()[1].Text, "请输入『第二』");
  // The focus is still where the second report put it, as a check that passes does not move it.
  EXPECT_EQ(Dialog->ActiveControl(), second);
}

// --- which label names the control ---------------------------------------------------------

struct TLabelSpec {
  // Left and Top are relative to the panel that also holds the control. PlaceLabel fixes the width
  // at 30, so the rows vary just the left edge and the vertical span.
  int Left, Top, Height;
  const char* Caption;
};
// A set of labels around one empty edit, the edit's hint, and the whole message expected. The hint
// serves when no label qualifies and is ignored when one does.
struct TCaptionRow {
  const char* Name;
  std::vector<TLabelSpec> Labels;  // around a control at (100, 100), 80 × 20, in a panel
  const char* Hint;
  const char* Message;
};
void PrintTo(const TCaptionRow& Row, std::ostream* Out) { *Out << Row.Name; }

class RequiredCaptionTest : public DialogTest, public ::testing::WithParamInterface<TCaptionRow> {};

TEST_P(RequiredCaptionTest, NearestLabelToTheLeftNamesTheControl) {
  const TCaptionRow& row = GetParam();
  auto* panel = Place<TPanel>(0, 30, 400, 200);
  // The labels are created in the order of the row, which is what decides between two with the
  // same left edge.
  for (const TLabelSpec& l : row.Labels) PlaceLabel(*this, panel, l.Left, l.Top, l.Height, l.Caption);
  // On the form this label is level with the control, as the panel's top 30 plus 100 gives 130,
  // but it has another parent. If parents were ignored, the row without labels would show its
  // caption.
  PlaceLabel(*this, Dialog.get(), 10, 130, 15, "＊别的父控件");
  auto* control = Place<TEdit>(100, 100, 80, 20, panel);
  control->SetHint(row.Hint);
  Dialog->Show();
  EXPECT_FALSE(Dialog->CheckRequired({control}));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].Text, row.Message);
}

// The control spans 100 to 120. A label at top 85 with height 15 ends at exactly 100 and
// qualifies, while one starting at 120 does not. The left edge must be less than 100, so a label
// at 100 is refused. Of several that qualify, the greatest left edge wins, 50 before 10. In the
// last row the outer blanks and both stars go, and the blanks between the characters stay.
INSTANTIATE_TEST_SUITE_P(
    Labels, RequiredCaptionTest,
    ::testing::Values(
        TCaptionRow{"GreatestLeftEdgeWins", {{10, 102, 15, "＊远"}, {50, 102, 15, "＊近"}}, "", "请输入『近』"},
        TCaptionRow{"TieGoesToTheFirstInOrder", {{50, 102, 15, "甲"}, {50, 104, 15, "乙"}}, "", "请输入『甲』"},
        TCaptionRow{"TouchingTheTopEdgeQualifies", {{50, 85, 15, "上"}}, "提示文字", "请输入『上』"},
        TCaptionRow{"StartingAtTheBottomEdgeDoesNot", {{50, 120, 15, "下"}}, "提示文字", "请输入『提示文字』"},
        TCaptionRow{"LabelNotLeftOfTheControlDoesNot", {{100, 102, 15, "齐"}}, "提示文字", "请输入『提示文字』"},
        TCaptionRow{"NoLabelNoHint", {}, "", "请输入『』"},
        TCaptionRow{"StarsAndOuterBlanksGo", {{50, 102, 15, " ＊第 几 天＊ "}}, "", "请输入『第 几 天』"}),
    [](const ::testing::TestParamInfo<TCaptionRow>& i) { return std::string(i.param.Name); });

// --- the fill --------------------------------------------------------------------------------

TRecordsetPtr OneRecord() {
  // One column for each kind of source the fill has to tell apart: integer, decimal, text made of
  // digits, date, and a Null in an integer and in a date column.
  TRecordsetPtr rs = TRecordset::Create({{"L_INT", adInteger},
                                         {"N_DEC", adNumeric, 0, 18, 4},
                                         {"VC_DIGITS", adVarWChar, 20},
                                         {"L_NULL", adInteger},
                                         {"D_DATE", adDBDate},
                                         {"D_NULL", adDBDate}});
  // The values are matched to the columns by position, so a new column needs its value at the same
  // place here.
  rs->AddRow({42, TDecimal::FromString("12.5"), "15", Variant::Null(), Variant::FromDate(EncodeDate(2021, 3, 31)),
              Variant::Null()});
  return rs;
}

TEST_F(DialogTest, FillGivesEachClassItsFieldValue) {
  auto* combo = Place<TkvComboBoxValue>(10, 10);
  // The field holds 42, which is the second entry's value and not its text, so the expected text
  // shows that the combo was searched by value.
  combo->AddItemValue("甲", "7");
  combo->AddItemValue("乙", "42");
  auto* checks = Place<TkvCheckComboBox>(10, 40);
  TwoEntries(checks);
  checks->AddItemValue("其他", "42");
  auto* fromInt = Place<TCurrencyEdit>(10, 70);
  auto* fromDecimal = Place<TCurrencyEdit>(10, 100);
  fromDecimal->SetDecimalPlaces(2);
  auto* fromDigits = Place<TCurrencyEdit>(10, 130);
  // A starting value other than zero, so that a reset to 0 can be told from a control left alone.
  // The Null case below starts at 3 for the same reason.
  fromDigits->SetValue(3);
  auto* fromNull = Place<TCurrencyEdit>(10, 160);
  fromNull->SetValue(3);
  auto* edit = Place<TEdit>(10, 190);
  auto* nullEdit = Place<TEdit>(10, 220);
  nullEdit->SetText("old");
  auto* hostDated = Place<TkvfDateTimePicker>(200, 10);
  auto* hostNull = Place<TkvfDateTimePicker>(200, 40);
  hostNull->SetDateTime(EncodeDate(2020, 1, 1));
  auto* label = Place<TLabel>(200, 70);
  label->SetCaption("kept");
  auto* extra = Place<TEdit>(200, 100);
  extra->SetText("extra");

  // Controls and names are paired by position, twelve against eleven. The label is passed over but
  // still uses up its name: otherwise the last edit would receive "15". The temporary recordset
  // lives until the call has returned.
  Dialog->FillControls(OneRecord().get(),
                       {combo, checks, fromInt, fromDecimal, fromDigits, fromNull, edit, nullEdit, hostDated, hostNull,
                        label, extra},
                       {"L_INT", "L_INT", "L_INT", "N_DEC", "VC_DIGITS", "L_NULL", "L_INT", "L_NULL", "D_DATE",
                        "D_NULL", "VC_DIGITS"});
  EXPECT_EQ(combo->Text(), "乙");
  // Just the third entry is ticked, since "42" matches neither "1" nor "2".
  EXPECT_EQ(checks->ValueText(), "42");
  EXPECT_EQ(fromInt->Value(), 42);
  EXPECT_EQ(fromDecimal->Value(), 12.5) << "a decimal field counts as a number";
  EXPECT_EQ(fromDigits->Value(), 0) << "text never does, even of digits";
  EXPECT_EQ(fromNull->Value(), 0);
  EXPECT_EQ(edit->Text(), "42");
  EXPECT_EQ(nullEdit->Text(), "");
  EXPECT_EQ(VarToStr(hostDated->Value()), VarToStr(Variant::FromDate(EncodeDate(2021, 3, 31))));
  EXPECT_TRUE(hostNull->Value().IsNull()) << "the host picker takes Null as it is";
  EXPECT_EQ(label->Caption(), "kept") << "no window: passed over";
  EXPECT_EQ(extra->Text(), "extra") << "a control without a field name of its own is not filled";
  // The control left without a name must not be reported as a missing field either.
  EXPECT_TRUE(Boxes().empty());
}

// This picker has no Null value of its own, so emptiness is shown by an unticked box and a blank
// text while the old date stays underneath.
TEST_F(DialogTest, StandardPickerFromNullKeepsItsDateAndLooksEmpty) {
  auto* picker = Place<TDateTimePicker>(10, 10);
  picker->SetShowCheckbox(true);
  picker->SetDateTime(EncodeDate(2020, 1, 1));
  Dialog->FillControls(OneRecord().get(), {picker}, {"D_NULL"});
  EXPECT_EQ(picker->Date(), EncodeDate(2020, 1, 1));
  EXPECT_FALSE(picker->Checked());
  EXPECT_EQ(picker->DisplayText(), "");
  // An assertion, because the steps below tick the box and count on a change handler being there.
  ASSERT_TRUE(picker->OnChange()) << "a picker without change handler gets the dialog's";

  // Ticking the box shows the date again.
  Dialog->Show();
  picker->SetFocus();
  // Space toggles the check box of the focused picker, so this goes the way a user would and not
  // through SetChecked.
  Headless::PressKey(VK_SPACE);
  EXPECT_TRUE(picker->Checked());
  EXPECT_EQ(picker->Format(), "");
  EXPECT_NE(picker->DisplayText(), "");

  // A date after a Null must bring the tick back as well as the new date, or the picker would
  // still count as empty.
  Dialog->FillControls(OneRecord().get(), {picker}, {"D_DATE"});
  EXPECT_EQ(picker->Date(), EncodeDate(2021, 3, 31));
  EXPECT_TRUE(picker->Checked());
}

// The unknown name comes first in the list, so the second edit shows whether the loop survives it.
// The old text shows that a failed lookup does not clear the control.
TEST_F(DialogTest, MissingFieldIsReportedAndItsControlLeftAsItWas) {
  auto* first = Place<TEdit>(10, 10);
  first->SetText("old");
  auto* second = Place<TEdit>(10, 40);
  Dialog->FillControls(OneRecord().get(), {first, second}, {"VC_NONE", "L_INT"});
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].Text, "未找到字段『VC_NONE』");
  EXPECT_EQ(Boxes()[0].Caption, "错误");
  EXPECT_EQ(Boxes()[0].Flags, 0x10);
  EXPECT_EQ(first->Text(), "old");
  EXPECT_EQ(second->Text(), "42") << "the fill goes on with the next pair";
}

// --- rows another control class adds ---------------------------------------------------------

// A combo box of another library: neither table knows it until it adds its rows.
class TForeignCombo : public TCustomComboBox {
  KV_CLASS(TForeignCombo, TCustomComboBox)

 public:
  using TCustomComboBox::TCustomComboBox;
};
KV_IMPLEMENT_CLASS(TForeignCombo) {}

bool ForeignEmpty(TWinControl* C) { return C->Text().empty(); }
// The equals sign marks text written by this action. Plain "42" would mean that another row had
// filled the control.
void ForeignFill(TBaseDialogForm*, TWinControl* C, const Variant& V) { C->SetText("=" + VarToStr(V)); }

TEST_F(DialogTest, AnotherClassAddsItsRowsWhereItSaysWhileItsRegistrationLives) {
  auto* combo = Place<TForeignCombo>(120, 40);
  PlaceLabel(*this, Dialog.get(), 20, 44, 15, "＊外来");
  Dialog->Show();
  // The combo's text is empty at this point, so the check passes because no row matches the class,
  // not because there is something in it.
  EXPECT_TRUE(Dialog->CheckRequired({combo})) << "an unknown class is never empty";
  // The module's own control classes may have rows already: positions count from the anchors.
  const std::size_t rows = TBaseDialogForm::RequiredTable().Classes().size();
  // Gives the class listed just ahead of the anchor, or null when the anchor is first or not in
  // the list. Class infos are compared by address.
  auto before = [](const std::vector<const TClassInfo*>& Classes, const TClassInfo* Anchor) {
    const auto at = std::find(Classes.begin(), Classes.end(), Anchor);
    return at == Classes.begin() || at == Classes.end() ? nullptr : *(at - 1);
  };
  {
    // The last argument is the anchor, the class whose row the new one goes in front of. The
    // object holds the registration, so the inner block sets how long the row exists.
    TControlClassRow<TBaseDialogForm::TEmptyTest> required(TBaseDialogForm::RequiredTable(),
                                                           TForeignCombo::StaticClassInfo(), &ForeignEmpty,
                                                           TCurrencyEdit::StaticClassInfo());
    // The foreign combo does not descend from the anchor class here, which serves purely to mark
    // the position.
    TControlClassRow<TBaseDialogForm::TFillAction> fill(TBaseDialogForm::FillTable(), TForeignCombo::StaticClassInfo(),
                                                        &ForeignFill, TkvCustomComboBox::StaticClassInfo());
    const auto classes = TBaseDialogForm::RequiredTable().Classes();
    ASSERT_EQ(classes.size(), rows + 1);
    EXPECT_EQ(before(classes, TCurrencyEdit::StaticClassInfo()), TForeignCombo::StaticClassInfo())
        << "after the host combos, before the numeric edit";
    EXPECT_EQ(before(TBaseDialogForm::FillTable().Classes(), TkvCustomComboBox::StaticClassInfo()),
              TForeignCombo::StaticClassInfo())
        << "after the value combo, before the host combos";

    // The same empty combo that passed before the registration now fails, so the new row is being
    // used.
    EXPECT_FALSE(Dialog->CheckRequired({combo}));
    EXPECT_EQ(Boxes().back().Text, "请输入『外来』");
    Dialog->FillControls(OneRecord().get(), {combo}, {"L_INT"});
    // The integer 42 reaches the action as a Variant and is turned into text there.
    EXPECT_EQ(combo->Text(), "=42");
  }
  EXPECT_EQ(TBaseDialogForm::RequiredTable().Classes().size(), rows) << "the rows go with the registration";
  // The fill left "=42" in the combo. It must be empty again, or the last check would pass even
  // with the row still registered.
  combo->SetText("");
  EXPECT_TRUE(Dialog->CheckRequired({combo}));
}

}  // namespace
