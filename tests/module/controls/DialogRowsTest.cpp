// The searchable box in the base dialog: where its rows stand in the
// dialog's class tables, the required-field check naming an empty box by
// its label, and the fill from a recordset choosing the field's value.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "ComboFixture.h"
#include "host/kvlib/kvComboBox.h"
#include "module/dialogs/Base_DlgForm.h"
#include "platform/controls/CurrencyEdit.h"
#include "platform/controls/Label.h"

namespace {

// Checks that the searchable box's row sits between the right neighbours in two of the dialog's
// class tables, then runs the required check and the fill on one live dialog. Position turns a
// class into its index in a table, so being adjacent means a difference of one; a class the table
// lacks gets the list's size. The dialog test is one sequence: the check fails while the box is
// empty, a fill gives it a value, and the same check then passes.
template <class TTable>
std::ptrdiff_t Position(const TTable& Table, const TClassInfo* Class) {
  const auto classes = Table.Classes();
  return std::find(classes.begin(), classes.end(), Class) - classes.begin();
}

TEST(SearchComboRows, StandWhereTheDialogLooksForThem) {
  const auto& required = TBaseDialogForm::RequiredTable();
  const std::ptrdiff_t at = Position(required, TkvComboBoxValueEn::StaticClassInfo());
  EXPECT_EQ(at, Position(required, TkvCustomComboBox::StaticClassInfo()) + 1);
  EXPECT_EQ(at + 1, Position(required, TCurrencyEdit::StaticClassInfo()));
  const auto& fill = TBaseDialogForm::FillTable();
  const std::ptrdiff_t fillAt = Position(fill, TkvComboBoxValueEn::StaticClassInfo());
  EXPECT_EQ(fillAt, Position(fill, TkvComboBoxValue::StaticClassInfo()) + 1);
  EXPECT_EQ(fillAt + 1, Position(fill, TkvCustomComboBox::StaticClassInfo()));
}

TEST(SearchComboRows, CheckNamesTheEmptyBoxAndFillChoosesTheFieldsValue) {
  Headless::Reset();
  TMessageBoxRecorder boxes;
  std::unique_ptr<TBaseDialogForm, TObjectDeleter> dialog(New<TBaseDialogForm>(nullptr));
  auto* label = new TLabel(dialog.get());
  label->SetParent(dialog.get());
  label->SetCaption("＊基金");
  // The label covers x 20 to 80 and y 62 to 77, just left of the box at 90 and within its 60 to
  // 81; the message below is built from its caption without the leading ＊.
  label->SetBounds(20, 62, 60, 15);
  auto* box = new TkvComboBoxValueEn(dialog.get());
  box->SetParent(dialog.get());
  box->SetBounds(90, 60, 200, 21);
  box->SetKeyField("L_ID");
  box->SetDisplayFields({"VC_DM", "VC_MC"});
  auto answer = [](const std::string&, int, TRecordsetPtr& Recordset) { Recordset = kv_test::Funds(); };
  box->SetOnQueryRecordset(TQueryRecordsetEvent::Of(answer));
  dialog->Show();

  EXPECT_FALSE(dialog->CheckRequired({box}));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].Text, "请输入『基金』");
  EXPECT_EQ(dialog->ActiveControl(), box);

  auto record = TRecordset::Create({{"L_FUND", adInteger}, {"L_NONE", adInteger}});
  record->AddRow({3, Null()});
  dialog->FillControls(record.get(), {box}, {"L_FUND"});
  EXPECT_EQ(box->Text(), "ef03 易方达");
  EXPECT_EQ(box->GetValue(), "3");
  dialog->FillControls(record.get(), {box}, {"L_NONE"});
  EXPECT_EQ(box->GetValue(), "3") << "Null sets nothing";
  EXPECT_TRUE(dialog->CheckRequired({box}));
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  // Destroying the dialog here puts its end before the reset; left to the unique_ptr, it would
  // come after.
  dialog.reset();
  Headless::Reset();
}

}  // namespace
