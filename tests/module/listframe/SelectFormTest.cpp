// The filter-condition dialog as the find command opens it: a fresh dialog,
// each row set up by the kind of its field, adding rows up to ten, and the
// last selection restored from and stored in section "LastSelect" of the
// host's settings file (other lines kept byte for byte, also in a file of
// code page 936), with Cancel and a missing file storing nothing, and a
// settings file that cannot be written or read leaving the find as it is.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>

#include "FindFixture.h"
#include "host/kvlib/kvComboBox.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "host/kvlib/kvIniFile.h"
#include "platform/backend/desktop/Snapshot.h"
#include "platform/backend/headless/Headless.h"
#include "platform/base/SysUtils.h"
#include "platform/controls/Button.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/CurrencyEdit.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Panel.h"
#include "platform/graphics/GraphicsObjects.h"

namespace {

using ::testing::ElementsAre;

// Plays the user on the condition dialog: a test hands Find a callback, which sets fields,
// operators and values on the open form and checks its rows. What outlives the dialog, the
// matching record numbers and the text of the settings file, is checked after Find returns. Tests
// of the remembered selection write that file first, because the dialog fills its rows from it
// when it opens. Rows count from 1, and the helpers below fetch a row's controls by name prefix
// and number. The date here is what a date editor shows until a usable one is stored or entered.
const TDateTime kBusinessDate = EncodeDate(2024, 6, 15);

// The blank entry comes first, so 等于 sits at index 1 in both lists. An index is not the operator's
// code: 大于 is at index 3 in the order list but is stored as 6.
const std::vector<std::string> kTextOperators{"", "等于", "不等于", "开头是", "结尾是", "包含", "不包含"};
const std::vector<std::string> kOrderOperators{"", "等于", "不等于", "大于", "小于"};

TkvComboBoxValue* Zd(TSelectForm* d, int Row) { return d->RowControl<TkvComboBoxValue>("zd", Row); }
TkvComboBoxValue* Tj(TSelectForm* d, int Row) { return d->RowControl<TkvComboBoxValue>("tj", Row); }
// A row has three editors on the same spot, and the kind of its field decides which one is
// visible. The hidden ones can still be fetched, and the text editor keeps its content while
// hidden.
TEdit* TextEditor(TSelectForm* d, int Row) { return d->RowControl<TEdit>("Edit", Row); }
TCurrencyEdit* NumberEditor(TSelectForm* d, int Row) { return d->RowControl<TCurrencyEdit>("cEdit", Row); }
TkvfDateTimePicker* DateEditor(TSelectForm* d, int Row) { return d->RowControl<TkvfDateTimePicker>("dEdit", Row); }

// Converts the test's UTF-8 text to code page 936, the form the settings file has in the Gbk case.
std::string ToGbk(const std::string& Utf8) {
  iconv_t cd = iconv_open("CP936", "UTF-8");
  // Ample room: a character takes at least one byte in UTF-8 and at most two in code page 936.
  std::string out(Utf8.size() * 2 + 4, '\0');
  // iconv wants a non-const pointer but only reads the input through it.
  char* in = const_cast<char*>(Utf8.data());
  std::size_t inLeft = Utf8.size(), outLeft = out.size();
  char* dst = out.data();
  iconv(cd, &in, &inLeft, &dst, &outLeft);
  iconv_close(cd);
  // iconv lowers outLeft by what it wrote. For 值, three bytes in UTF-8, the buffer has 10 bytes, 8
  // stay free, and the result is cut to 2.
  out.resize(out.size() - outLeft);
  return out;
}

// Expects bare line feeds; text that already has CR LF would get a second CR.
std::string WithCrLf(const std::string& Text) { return StringReplace(Text, "\n", "\r\n", rfReplaceAll); }

// Creates the form directly instead of through Find, so it sees the design-time state before
// fields, operators or stored rows are filled in.
TEST(SelectFormDescription, TenRowsOfFiveControlsNamedByRow) {
  // The form gets no owner, so the smart pointer must free it.
  std::unique_ptr<TSelectForm, TObjectDeleter> d(New<TSelectForm>(nullptr));
  EXPECT_EQ(d->Font()->Name(), "MS Sans Serif");
  EXPECT_EQ(d->Font()->Height(), -11);
  EXPECT_EQ(d->Position(), poScreenCenter);
  EXPECT_EQ(d->BBtnOK->ModalResult(), mrOk);
  EXPECT_EQ(d->BBtnCancel->ModalResult(), mrCancel);
  EXPECT_EQ(d->ToolButton1->Caption(), "新增筛选项");
  EXPECT_EQ(d->ToolButton1->BoundsRect(), Rect(302, 5, 377, 30));
  EXPECT_EQ(d->ToolButton1->Parent(), d->PanelMiddle);
  struct TColumnRow {
    const char* Prefix;
    const char* Class;
    int Left, Width;
    const char* Font;
  };
  const TColumnRow columns[] = {{"zd", "TkvComboBoxValue", 22, 114, "宋体"},
                                {"tj", "TkvComboBoxValue", 150, 73, "宋体"},
                                {"Edit", "TEdit", 237, 129, "MS Sans Serif"},
                                {"cEdit", "TCurrencyEdit", 237, 129, "宋体"},
                                {"dEdit", "TkvfDateTimePicker", 237, 129, "宋体"}};
  for (int row = 1; row <= TSelectForm::MaxRows; ++row)
    for (const TColumnRow& c : columns) {
      // Fetched as the common base class, so one loop can check all five kinds; the class name is
      // compared separately.
      auto* control = d->RowControl<TControl>(c.Prefix, row);
      // Has to stop the test here, since the checks below dereference the control.
      ASSERT_NE(control, nullptr) << c.Prefix << row;
      EXPECT_EQ(control->ClassName(), c.Class) << c.Prefix << row;
      EXPECT_EQ(control->Parent(), d->PanelMiddle) << c.Prefix << row;
      EXPECT_EQ(control->Left(), c.Left) << c.Prefix << row;
      EXPECT_EQ(control->Width(), c.Width) << c.Prefix << row;
      // Rows are 30 apart: row 1 lies at 40 and row 10 at 310.
      EXPECT_EQ(control->Top(), 40 + 30 * (row - 1)) << c.Prefix << row;
      EXPECT_EQ(control->Font()->Name(), c.Font) << c.Prefix << row;
      // By design only the field box, operator box and text editor of row 1 show. Other rows and
      // editors appear as rows are added or fields chosen.
      const bool designVisible = row == 1 && std::string(c.Prefix) != "cEdit" && std::string(c.Prefix) != "dEdit";
      EXPECT_EQ(control->Visible(), designVisible) << c.Prefix << row;
    }
  auto* number = d->RowControl<TCurrencyEdit>("cEdit", 1);
  EXPECT_EQ(number->DisplayFormat(), ",0.00;-,0.00");
  EXPECT_TRUE(number->FormatOnEditing());
  EXPECT_EQ(number->MaxLength(), 21);
  EXPECT_EQ(d->RowControl<TkvComboBoxValue>("zd", 1)->DropDownCount(), 16);
  EXPECT_EQ(d->RowControl<TkvfDateTimePicker>("dEdit", 1)->Kind(), dtkDate);
}

// The starting point the later height checks build on: one row, 150 high, with the first field
// offered and 等于 already chosen.
TEST_F(FindTest, AFreshDialogShowsRowOneOnTheFirstField) {
  ASSERT_TRUE(Find([](TSelectForm* d) {
    EXPECT_EQ(d->Caption(), "筛选条件设置");
    EXPECT_EQ(d->Height(), 150);
    EXPECT_EQ(d->ClientWidth(), 397);
    EXPECT_FALSE(d->PanelHead->Visible());
    EXPECT_EQ(d->RowCount, 1);
    EXPECT_EQ(ShownRows(d), 1);
    EXPECT_EQ(Zd(d, 1)->Text(), "费用类别");
    EXPECT_EQ(Tj(d, 1)->Text(), "等于");
    EXPECT_EQ(Tj(d, 1)->Value(), "0");
    EXPECT_EQ(VisibleEditor(d, 1), "Edit");
    EXPECT_TRUE(d->ToolButton1->Enabled());
    // Centred on the screen of 1024 × 768.
    EXPECT_EQ(d->Left(), (1024 - d->Width()) / 2);
    SnapshotForTest(d, "FindDialog");
  }));
}

struct TKindCase {
  const char* Label;
  const char* Field;
  std::vector<std::string> Operators;
  const char* Editor;
};

void PrintTo(const TKindCase& c, std::ostream* os) { *os << c.Label; }

// FindTest is already a fixture, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class KindCases : public FindTest, public ::testing::WithParamInterface<TKindCase> {};

TEST_P(KindCases, ARowOffersTheOperatorsAndEditorOfItsFieldsKind) {
  const TKindCase& c = GetParam();
  ASSERT_TRUE(Find([&](TSelectForm* d) {
    // The case uses row 2 so that row 1, left on its first field, can show that setting up one row
    // does not touch another.
    ClickAdd(d);
    Choose(Zd(d, 2), c.Field);
    EXPECT_EQ(OperatorCaptions(d, 2), c.Operators);
    EXPECT_EQ(Tj(d, 2)->ItemIndex(), 1) << "等于";
    EXPECT_EQ(VisibleEditor(d, 2), c.Editor);
    if (std::string(c.Editor) == "dEdit") {
      EXPECT_EQ(DateEditor(d, 2)->GetDate(), kBusinessDate);
      EXPECT_TRUE(DateEditor(d, 2)->ShowCheckbox());
      EXPECT_TRUE(DateEditor(d, 2)->Checked());
    }
    EXPECT_EQ(OperatorCaptions(d, 1), kTextOperators) << "row 1 keeps its own set-up";
  }));
}

// 状态 holds numbers but is shown by captions, so it is searched as text, for example 复核, with the
// text operators and the plain editor.
INSTANTIATE_TEST_SUITE_P(Dialog, KindCases,
                         ::testing::Values(TKindCase{"CodedNumber", "状态", kTextOperators, "Edit"},
                                           TKindCase{"Text", "录入人", kTextOperators, "Edit"},
                                           TKindCase{"Number", "提前提醒天数", kOrderOperators, "cEdit"},
                                           TKindCase{"Date", "结算日期", kOrderOperators, "dEdit"}),
                         [](const auto& info) { return std::string(info.param.Label); });

// Choosing a field resets the operator to 等于, which matters here because 包含 is not among the date
// operators. The date editor is reset too, while the text editor is not.
TEST_F(FindTest, SwitchingAFieldRebuildsItsRow) {
  ASSERT_TRUE(Find([](TSelectForm* d) {
    EnterCondition(d, 1, {"录入人", "包含", "u1"});
    Choose(Zd(d, 1), "结算日期");
    EXPECT_EQ(VisibleEditor(d, 1), "dEdit");
    EXPECT_EQ(Tj(d, 1)->Text(), "等于");
    // The user moves the date and clears its box; a set-up puts both back.
    DateEditor(d, 1)->SetDateTime(EncodeDate(2020, 1, 1));
    DateEditor(d, 1)->SetChecked(false);
    Choose(Zd(d, 1), "录入人");
    EXPECT_EQ(TextEditor(d, 1)->Text(), "u1") << "the text editor keeps what was typed";
    Choose(Zd(d, 1), "结算日期");
    EXPECT_EQ(DateEditor(d, 1)->GetDate(), kBusinessDate);
    EXPECT_TRUE(DateEditor(d, 1)->Checked());
  }));
}

TEST_F(FindTest, NineAddsShowTenRowsAndDisableTheButton) {
  ASSERT_TRUE(Find([](TSelectForm* d) {
    for (int n = 2; n <= 10; ++n) {
      // Measured before the click, because growth is checked against the previous size. Moving up
      // 15 for 30 more height keeps the dialog's centre in place.
      const int top = d->Top(), height = d->Height();
      ClickAdd(d);
      EXPECT_EQ(d->RowCount, n);
      EXPECT_EQ(d->Height(), height + 30) << n;
      EXPECT_EQ(d->Top(), top - 15) << n;
      EXPECT_EQ(Zd(d, n)->Text(), "费用类别") << n;
      EXPECT_EQ(Tj(d, n)->Text(), "等于") << n;
      EXPECT_EQ(Zd(d, n)->Top(), 40 + 30 * (n - 1));
      EXPECT_TRUE(Zd(d, n)->Focused()) << "the new row is filled next";
      // The third row is the first point where a number row and a date row can be shown together.
      // Filling them does not disturb the later passes, which look only at the newly added row.
      if (n == 3) {
        EnterCondition(d, 2, {"提前提醒天数", "大于", "5"});
        EnterCondition(d, 3, {"结算日期", "小于", "2024-03-10"});
        SnapshotForTest(d, "FindDialog_ThreeRows");
      }
    }
    // Nine clicks of 30 on top of the first 150.
    EXPECT_EQ(d->Height(), 420);
    EXPECT_EQ(ShownRows(d), 10);
    EXPECT_FALSE(d->ToolButton1->Enabled());
    // A click on the disabled button must not add an eleventh row.
    Headless::Click(d->ToolButton1);
    EXPECT_EQ(d->RowCount, 10);
    SnapshotForTest(d, "FindDialog_TenRows");
  }));
}

// --- the remembered selection ------------------------------------------------------------

TEST_F(FindTest, RestoresTheOfferedEntriesIntoRowsOneAfterAnother) {
  // The dialog does not offer L_ZTBH, so entry 2 is passed over and entry 3 lands in row 2 without
  // leaving a gap.
  WriteIni(
      "[LastSelect]\n"
      "iCount=3\n"
      "FieldName1=L_TXTS\nFieldTJ1=6\nFieldValue1=5\n"
      "FieldName2=L_ZTBH\nFieldTJ2=0\nFieldValue2=1001\n"
      "FieldName3=D_JSRQ\nFieldTJ3=7\nFieldValue3=2024-03-10\n");
  ASSERT_TRUE(Find([](TSelectForm* d) {
    EXPECT_EQ(d->RowCount, 2);
    EXPECT_EQ(ShownRows(d), 2);
    // A restore adds 30 for each restored row, the first included: 150 + 2 × 30. Rows added by
    // clicks count only from the second, so two rows made that way are 180 high.
    EXPECT_EQ(d->Height(), 210);
    EXPECT_EQ(Zd(d, 1)->Value(), "L_TXTS");
    EXPECT_EQ(Tj(d, 1)->Text(), "大于");
    EXPECT_EQ(NumberEditor(d, 1)->Value(), 5);
    EXPECT_EQ(Zd(d, 2)->Value(), "D_JSRQ");
    EXPECT_EQ(Tj(d, 2)->Text(), "小于");
    EXPECT_EQ(DateEditor(d, 2)->GetDate(), EncodeDate(2024, 3, 10));
    SnapshotForTest(d, "FindDialog_Restored");
    ClickOK(d);
  }));
  EXPECT_THAT(IDs(), ElementsAre(2));  // more than 5 days, before 2024-03-10
}

// Entries 11 and 12 are dropped: row 10 holds v10, and the height is 150 + 10 × 30 = 450.
TEST_F(FindTest, RestoresAtMostTenRows) {
  std::string ini = "[LastSelect]\niCount=12\n";
  for (int n = 1; n <= 12; ++n)
    ini += "FieldName" + std::to_string(n) + "=VC_LLR\nFieldTJ" + std::to_string(n) + "=4\nFieldValue" +
           std::to_string(n) + "=v" + std::to_string(n) + "\n";
  WriteIni(ini);
  ASSERT_TRUE(Find([](TSelectForm* d) {
    EXPECT_EQ(d->RowCount, 10);
    EXPECT_EQ(ShownRows(d), 10);
    EXPECT_EQ(TextEditor(d, 10)->Text(), "v10");
    EXPECT_EQ(d->Height(), 450);
    EXPECT_FALSE(d->ToolButton1->Enabled());
  }));
}

// Six entries are counted, but 4 has no name, 5 differs in case and 6 is absent, so three rows
// remain. A bad operator or value does not cost an entry its row; only an unusable field name
// does.
TEST_F(FindTest, RestoreSkipsWhatItCannotUse) {
  WriteIni(
      "[LastSelect]\n"
      "iCount=6\n"
      "FieldName1=VC_LLR\nFieldTJ1=6\nFieldValue1=x\n"       // an operator text rows lack
      "FieldName2=L_TXTS\nFieldTJ2=6\nFieldValue2=abc\n"     // no number
      "FieldName3=D_JSRQ\nFieldValue3=notadate\n"            // no date, no operator
      "FieldName4=\nFieldTJ4=0\n"                            // no name
      "FieldName5=d_jsrq\nFieldTJ5=0\n"                      // names compare exactly
      "FieldName7=VC_LLR\nFieldTJ7=0\n");                    // beyond the count
  ASSERT_TRUE(Find([](TSelectForm* d) {
    EXPECT_EQ(d->RowCount, 3);
    EXPECT_EQ(d->Height(), 240);
    EXPECT_EQ(TextEditor(d, 1)->Text(), "x");
    // Code 6 is not in the text list, so nothing is selected. Row 3, which has no stored code at
    // all, keeps the default 等于 instead.
    EXPECT_EQ(Tj(d, 1)->ItemIndex(), -1);
    EXPECT_EQ(Tj(d, 1)->Value(), "");
    EXPECT_EQ(NumberEditor(d, 2)->Value(), 0);
    EXPECT_EQ(Tj(d, 3)->Text(), "等于");
    EXPECT_EQ(DateEditor(d, 3)->GetDate(), kBusinessDate);
    EXPECT_TRUE(DateEditor(d, 3)->Checked());
  }));
}

struct TStoreCase {
  const char* Label;
  // A plain function pointer, so the lambdas in the case list must not capture anything.
  std::string (*Encode)(const std::string& Utf8);
};

void PrintTo(const TStoreCase& c, std::ostream* os) { *os << c.Label; }

class StoreCases : public FindTest, public ::testing::WithParamInterface<TStoreCase> {};

// Stale keys of four rows and nothing to restore (iCount 0); OK with three
// rows rewrites exactly their lines.
const char* const kBefore =
    "; 主机设置\n"
    "[SysInfo]\n"
    "AccountDateStep=0\n"
    "\n"
    "[LastSelect]\n"
    "iCount=0\n"
    "FieldName1=L_FYLB\nFieldTJ1=4\nFieldValue1=管理\n"
    "FieldName2=L_FYLB\nFieldTJ2=4\nFieldValue2=管理\n"
    "FieldName3=L_FYLB\nFieldTJ3=4\nFieldValue3=管理\n"
    "FieldName4=VC_LLR\nFieldTJ4=2\nFieldValue4=旧值\n"
    "\n"
    "[Other]\n"
    "Key=值\n";
// The keys of row 4 stay although only three rows were stored; iCount=3 keeps them from coming
// back as a row. The number is written as 1234.5, without the grouping its editor displays.
const char* const kAfter =
    "; 主机设置\n"
    "[SysInfo]\n"
    "AccountDateStep=0\n"
    "\n"
    "[LastSelect]\n"
    "iCount=3\n"
    "FieldName1=VC_LLR\nFieldTJ1=2\nFieldValue1=张三\n"
    "FieldName2=L_TXTS\nFieldTJ2=6\nFieldValue2=1234.5\n"
    "FieldName3=D_JSRQ\nFieldTJ3=7\nFieldValue3=2024-06-15\n"
    "FieldName4=VC_LLR\nFieldTJ4=2\nFieldValue4=旧值\n"
    "\n"
    "[Other]\n"
    "Key=值\n";

TEST_P(StoreCases, OkStoresItsRowsAndLeavesEveryOtherLine) {
  // The same encoding is applied to the text written and the text expected, so a save that changed
  // the code page or the line ends would fail the comparison.
  const auto encode = GetParam().Encode;
  WriteIni(encode(kBefore));
  ASSERT_TRUE(Find([](TSelectForm* d) {
    EXPECT_EQ(d->RowCount, 1);
    EnterCondition(d, 1, {"录入人", "开头是", "张三"});
    ClickAdd(d);
    EnterCondition(d, 2, {"提前提醒天数", "大于", "1234.5"});
    ClickAdd(d);
    EnterCondition(d, 3, {"结算日期", "小于", ""});  // a cleared date is stored with its date
    ClickOK(d);
  }));
  EXPECT_EQ(ReadIni(), encode(kAfter));
  // ElementsAre without arguments matches an empty list.
  EXPECT_THAT(IDs(), ElementsAre()) << "no clerk's name begins with 张三";

  // The next opening brings the three rows back, the date checked again.
  Headless::PressKey(VK_F5);
  ASSERT_TRUE(Find([](TSelectForm* d) {
    EXPECT_EQ(d->RowCount, 3);
    EXPECT_EQ(TextEditor(d, 1)->Text(), "张三");
    EXPECT_EQ(Tj(d, 1)->Text(), "开头是");
    EXPECT_EQ(NumberEditor(d, 2)->Value(), 1234.5);
    EXPECT_EQ(DateEditor(d, 3)->GetDate(), kBusinessDate);
    EXPECT_TRUE(DateEditor(d, 3)->Checked());
  }));
}

// The Gbk case also switches to CR LF line ends, so one run covers both differences from the Utf8
// case.
INSTANTIATE_TEST_SUITE_P(Dialog, StoreCases,
                         ::testing::Values(TStoreCase{"Utf8", [](const std::string& s) { return s; }},
                                           TStoreCase{"Gbk", [](const std::string& s) { return ToGbk(WithCrLf(s)); }}),
                         [](const auto& info) { return std::string(info.param.Label); });

// The dialog restores a row, then has it changed and a second one added, so there is something to
// store. Neither way of leaving without OK may write it.
TEST_F(FindTest, CancelAndClosingStoreNothing) {
  const std::string before =
      "[LastSelect]\r\niCount=1\r\nFieldName1=VC_LLR\r\nFieldTJ1=4\r\nFieldValue1=u\r\n[Other]\r\nKey=1\r\n";
  WriteIni(before);
  for (bool close : {false, true}) {
    ASSERT_TRUE(Find([&](TSelectForm* d) {
      EnterCondition(d, 1, {"提前提醒天数", "大于", "5"});
      ClickAdd(d);
      if (close)
        d->Close();
      else
        Headless::Click(d->BBtnCancel);
    }));
    // Compared inside the loop: the second pass needs the file unchanged, since its dialog
    // restores from the same text.
    EXPECT_EQ(ReadIni(), before) << close;
  }
}

// The missing file must not stop the find itself: OK still narrows the list to records 2 and 3.
// The second opening then starts fresh, which shows the first selection was not kept elsewhere
// either.
TEST_F(FindTest, WithoutTheSettingsFileNothingIsRestoredOrStored) {
  ASSERT_FALSE(FileExists(IniPath));
  FindWith({{"状态", "等于", "复核"}});
  EXPECT_THAT(IDs(), ElementsAre(2, 3));
  EXPECT_FALSE(FileExists(IniPath)) << "the dialog never creates the file";
  ASSERT_TRUE(Find([](TSelectForm* d) {
    EXPECT_EQ(d->Height(), 150);
    EXPECT_EQ(Zd(d, 1)->Text(), "费用类别");
  }));
}

// A settings file the dialog may not change (marked read-only), or one that
// fails every read and write (as a damaged disk does): the find goes on with
// the conditions entered, nothing is said, the file is left as it was, and
// the selection is simply not remembered.
TEST_F(FindTest, ASettingsFileThatCannotBeWrittenLeavesTheSelectionUnremembered) {
  const std::string before = "[LastSelect]\niCount=1\nFieldName1=VC_LLR\nFieldTJ1=4\nFieldValue1=u\n";
  for (bool readable : {true, false}) {
    SCOPED_TRACE(readable ? "read-only" : "unreadable");
    // Created anew in each pass, so a box from the first pass cannot count in the second.
    TMessageBoxRecorder boxes;
    if (readable) {
      WriteIni(before);
      ASSERT_EQ(chmod(IniPath.c_str(), 0444), 0);
    } else {
      IniFilename = "/proc/self/mem";  // a regular file whose reads fail at offset 0, in a folder no one writes
    }
    Headless::PressKey(VK_F5);
    // Carried out of the callback because the expected answer differs by pass: true for the
    // read-only file, false for the unreadable one.
    bool restored = false;
    ASSERT_TRUE(Find([&](TSelectForm* d) {
      restored = d->RowCount == 1 && Zd(d, 1)->Text() == "录入人" && TextEditor(d, 1)->Text() == "u";
      // Replaces whatever was restored, so both passes search by the same condition and must find
      // the same records.
      EnterCondition(d, 1, {"状态", "等于", "复核"});
      ClickOK(d);
      EXPECT_EQ(d->ModalResult(), mrOk);
    }));
    EXPECT_EQ(restored, readable) << "a read-only file is still read";
    EXPECT_THAT(IDs(), ElementsAre(2, 3));
    // The streamed text is evaluated only when the check fails, so the first box is not read from
    // an empty list.
    EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes()[0].Text;
    // Only the read-only pass has a file of its own to compare afterwards.
    if (readable) {
      EXPECT_EQ(ReadIni(), before);
      struct stat st {};
      ASSERT_EQ(stat(IniPath.c_str(), &st), 0);
      // The mask drops the file-type bits. Matching text alone would not reveal that a save had
      // altered the permissions.
      EXPECT_EQ(st.st_mode & 0777, 0444u);
    }
  }
}

}  // namespace
