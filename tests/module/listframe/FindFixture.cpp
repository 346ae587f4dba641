// The find fixture and the user's steps (see FindFixture.h).
#include "FindFixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/kvfa/Dllinterface.h"
#include "host/kvlib/kvComboBox.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "host/kvlib/kvIniFile.h"
#include "host/kvlib/kvUtils.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Button.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/CurrencyEdit.h"
#include "platform/controls/Edit.h"
#include "platform/data/Recordset.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/StringList.h"
#include "platform/win/Messages.h"

KV_IMPLEMENT_CLASS(TFeeDayListFrame) {}

TFeeDayListFrame::TFeeDayListFrame(TComponent* AOwner) : TBaseListFrame(AOwner) {}

void TFeeDayListFrame::Create() {
  inherited::Create();
  Data = new TADODataSet(this);
  SetOnRefresh(TRefreshEvent::Bind<&TFeeDayListFrame::LoadRows>(this));
  SetLookField("L_ID");
  ApplyColumnConfig(FindColumn("L_ID", true), "width=40;title=编号");
  // The key column exists but is hidden; the look field set above still names it.
  FindColumn("L_ID", false)->SetVisible(false);
  TColumnEh* fylb = FindColumn("L_FYLB", true);
  ApplyColumnConfig(fylb, "width=80;title=费用类别;align=left");
  // Keys and captions pair up by position, so both lists need the same length and order: 99 is
  // fourth and shows 其他费用. A value outside the list, such as 7, has no caption.
  fylb->KeyList()->SetCommaText("1,2,3,99");
  fylb->PickList()->SetCommaText("管理费,托管费,投资顾问费,其他费用");
  ApplyColumnConfig(FindColumn("D_JSRQ", true), "width=80;title=结算日期;align=center");
  ApplyColumnConfig(FindColumn("L_TXTS", true), "width=100;title=提前提醒天数;align=center");
  TColumnEh* state = FindColumn("state", true);
  ApplyColumnConfig(state, "width=60;title=状态");
  state->KeyList()->SetCommaText("0,1,2,3,4,5");
  state->PickList()->SetCommaText("未复核,复核,新增,修改,删除,作废");
  ApplyColumnConfig(FindColumn("VC_LLR", true), "width=60;title=录入人");
  // Both settings add columns of their own, _SerialNO and _Select, beside the data columns
  // configured above.
  SetbShowSerialNO(true);
  SetMultiSelect(true);
}

// Builds a new recordset from Rows at every refresh, so a test that changes Rows must refresh to
// see it. Absent dates and day counts become Null. The frame's own Data is handed back, not a new
// data set.
void TFeeDayListFrame::LoadRows(TDataSet*& ADataSet) {
  TRecordsetPtr rs = TRecordset::Create({{"L_ID", adInteger},
                                         {"L_FYLB", adInteger},
                                         {"D_JSRQ", adDBDate},
                                         {"L_TXTS", adInteger},
                                         {"state", adInteger},
                                         {"VC_LLR", adVarWChar, 20}});
  for (const TFeeDay& r : Rows)
    rs->AddRow({r.ID, r.Fylb, r.Jsrq ? Variant::FromDate(*r.Jsrq) : Null(), r.Txts ? Variant(*r.Txts) : Null(),
                r.State, r.Llr});
  Data->SetRecordset(rs);
  ADataSet = Data;
}

// --- the fixture -------------------------------------------------------------------------------

void FindTest::SetUp() {
  Headless::Reset();
  Server = std::make_shared<TRecordingTransport>();
  // The server's answer carries a time of day: 0.4 of a day is 09:36. Code that needs the bare
  // date has to drop that part.
  Server->ReplyRecordset("KV_GetDatabaseDate", {{"D_DATE", adDBTimeStamp}},
                         {{Variant::FromDate(EncodeDate(2024, 6, 15) + 0.4)}});
  SetBusinessTransport(Server);
  Wait = std::make_shared<TRecordingWaitPresenter>();
  FSavedWait = SetWaitFormPresenter(Wait);
  FSavedIni = IniFilename;
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  // Names of parameterized tests contain a slash, which would be taken for a directory: Finds/Case
  // becomes Finds_Case. The suite's name is not included, so equally named tests of two suites
  // share one path.
  for (char& c : name)
    if (c == '/') c = '_';
  const char* tmp = std::getenv("TMPDIR");
  IniPath = std::string(tmp != nullptr ? tmp : "/tmp") + "/find_" + name + ".ini";
  std::remove(IniPath.c_str());
  IniFilename = IniPath;

  Form = New<TForm>(nullptr);
  Form->SetBounds(0, 0, 640, 480);
  Frame = New<TFeeDayListFrame>(Form);
  Frame->SetParent(Form);
  Frame->SetAlign(alClient);
  // Fields run ID, category, date, days, state, entered by. Record 6 holds the edge cases:
  // category 7 is not in the pick list, and date and days are empty.
  Frame->Rows = {{1, 1, EncodeDate(2024, 1, 15), 3, 0, "u1"},    {2, 2, EncodeDate(2024, 2, 20), 7, 1, "u2"},
                 {3, 3, EncodeDate(2024, 3, 10), 10, 1, "u1"},   {4, 99, EncodeDate(2024, 4, 5), 5, 2, "u3"},
                 {5, 1, EncodeDate(2024, 5, 1), 12, 3, "u2"},    {6, 7, std::nullopt, std::nullopt, 5, "x1"}};
  Form->Show();
  Frame->RefreshList();
  // Ctrl+F is sent as a key press, so the focus must be inside the frame for its shortcut to be
  // found.
  Frame->DBGridEh1->SetFocus();
  Headless::Pump();
}

void FindTest::TearDown() {
  // Freed first, while the recording server and the temporary ini name are still in place. The
  // form owns the frame, which goes with it.
  FreeObject(Form);
  SetBusinessTransport(nullptr);
  SetWaitFormPresenter(FSavedWait);
  IniFilename = FSavedIni;
  std::remove(IniPath.c_str());
  Headless::Reset();
}

bool FindTest::Find(const TSteps& Steps) {
  bool opened = false;
  // The hook must be set before the key press, because the dialog's modal loop runs inside
  // PressKey. A failed assertion leaves only the lambda, so Find then returns false.
  TModalHookScope hook([&](TCustomForm* Form) {
    auto* dialog = dynamic_cast<TSelectForm*>(Form);
    ASSERT_NE(dialog, nullptr);
    opened = true;
    if (Steps) Steps(dialog);
    // Cancels a dialog that the steps left open; otherwise its modal loop would not end and the
    // test would hang.
    if (dialog->ModalResult() == mrNone && dialog->Visible()) Headless::Click(dialog->BBtnCancel);
  });
  Frame->DBGridEh1->SetFocus();
  Headless::PressKey('F', {ssCtrl});
  return opened;
}

void FindTest::FindWith(const std::vector<TConditionInput>& Conditions) {
  ASSERT_TRUE(Find([&](TSelectForm* d) {
    for (std::size_t i = 0; i < Conditions.size(); ++i) {
      const int row = static_cast<int>(i) + 1;
      // Adds a row only when the dialog has too few: three conditions in a dialog with one row
      // take two clicks. Surplus rows are left as they are.
      if (row > d->RowCount) ClickAdd(d);
      EnterCondition(d, row, Conditions[i]);
    }
    ClickOK(d);
  }));
}

std::vector<int> FindTest::IDs() const {
  std::vector<int> ids;
  // A clone has its own cursor, so walking through it does not move the frame's current record.
  TRecordsetPtr rows = Frame->Data->Recordset()->Clone();
  for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) ids.push_back(rows->Value("L_ID").AsInteger());
  return ids;
}

void FindTest::WriteIni(const std::string& Bytes) {
  std::ofstream(IniPath, std::ios::binary) << Bytes;
}

std::string FindTest::ReadIni() const {
  // A missing file gives an empty string, not an error.
  std::ifstream in(IniPath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// --- the user's steps ----------------------------------------------------------------------------

void Choose(TCustomComboBox* Box, const std::string& Caption) {
  const int target = Box->Items()->IndexOf(Caption);
  ASSERT_GE(target, 0) << Caption << " in " << Box->Name();
  Box->SetFocus();
  // Each arrow key moves one item, so going from index 0 to 3 takes three presses, and the box
  // reacts as it does to a user. The guard ends the loop if the index stops moving.
  for (int guard = 0; Box->ItemIndex() != target && guard < 50; ++guard)
    ASSERT_TRUE(Headless::PressKey(Box->ItemIndex() < target ? VK_DOWN : VK_UP));
  ASSERT_EQ(Box->ItemIndex(), target) << Caption;
}

void EnterCondition(TSelectForm* Dialog, int Row, const TConditionInput& Condition) {
  Choose(Dialog->RowControl<TkvComboBoxValue>("zd", Row), Condition.Field);
  Choose(Dialog->RowControl<TkvComboBoxValue>("tj", Row), Condition.Op);
  // Read after both choices, since the editors share the row and the one now showing is the one to
  // fill.
  const std::string editor = VisibleEditor(Dialog, Row);
  if (editor == "dEdit") {
    auto* date = Dialog->RowControl<TkvfDateTimePicker>("dEdit", Row);
    // An empty value means no date, which the picker expresses by clearing its check box.
    if (Condition.Value.empty()) {
      date->SetFocus();
      Headless::PressKey(VK_SPACE);  // the check box
      ASSERT_FALSE(date->Checked());
    } else {
      date->SetDateTime(kvStrToDateTime(Condition.Value, 0));
    }
    return;
  }
  // Two visible editors would give "Edit,cEdit" and none an empty string, so both cases fail here
  // too.
  ASSERT_TRUE(editor == "Edit" || editor == "cEdit") << "row " << Row << " shows " << editor;
  Dialog->RowControl<TWinControl>(editor.c_str(), Row)->SetFocus();
  Headless::TypeText(Condition.Value);
}

void ClickOK(TSelectForm* Dialog) { ASSERT_TRUE(Headless::Click(Dialog->BBtnOK)); }

void ClickAdd(TSelectForm* Dialog) { ASSERT_TRUE(Headless::Click(Dialog->ToolButton1)); }

std::vector<std::string> OperatorCaptions(TSelectForm* Dialog, int Row) {
  std::vector<std::string> captions;
  TStrings* items = Dialog->RowControl<TkvComboBoxValue>("tj", Row)->Items();
  for (int i = 0; i < items->Count(); ++i) captions.push_back(items->Get(i));
  return captions;
}

std::string VisibleEditor(TSelectForm* Dialog, int Row) {
  std::string names;
  for (const char* prefix : {"Edit", "cEdit", "dEdit"})
    if (Dialog->RowControl<TControl>(prefix, Row)->Visible()) names += (names.empty() ? "" : ",") + std::string(prefix);
  return names;
}

int ShownRows(TSelectForm* Dialog) {
  int n = 0;
  // Goes through all possible rows, not just RowCount, so the result reflects what is visible and
  // can be compared with that counter.
  for (int r = 1; r <= TSelectForm::MaxRows; ++r)
    if (Dialog->RowControl<TControl>("zd", r)->Visible()) ++n;
  return n;
}
