// The editor as laid out, opened in each mode, switched between its two
// layouts by the settlement method, and loaded from a stored record.
#include <ostream>

#include "EditorFixture.h"
#include "host/kvfa/ComboBook.h"
#include "host/kvlib/kvComboBox.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "platform/backend/desktop/Snapshot.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/CurrencyEdit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Label.h"
#include "platform/controls/Panel.h"
#include "platform/forms/Application.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/StringList.h"

namespace {

// Checks the dialog at three stages: as built but not shown, as painted, and as opened by the
// fixture's Add, Edit and View. The helpers list the nine inputs and their nine labels in one
// fixed order, so captions, read-only state, colour and tab stops can be compared across the whole
// form. The checks of an opened dialog run inside the steps passed to the fixture, and what must
// hold after closing is checked once the entry routine has returned. The parameterised test at the
// end repeats the load with replies that are refused, empty or incomplete.
constexpr TColor kGrey = TColor(0xF0F0F0);

// The nine input controls in the order the tab key visits them.
std::vector<TWinControl*> Inputs(TFrmQAVIN_PLUS_Edit* D) {
  // This order is compared with the dialog's real tab order, so a moved control needs its place
  // changed here as well.
  return {D->cbbZtbh, D->cbbFylb, D->edtTxts, D->cbbJsfs, D->ddJSRQ, D->beginDate, D->endDate, D->cbbDay, D->cbbrqms};
}

// Reading the published property by name lets one helper serve control classes that share only
// TWinControl.
bool IsReadOnly(TWinControl* Control) { return GetPropValue(Control, "ReadOnly", false).AsBoolean(); }

std::vector<std::string> Captions(const std::vector<TLabel*>& Labels) {
  std::vector<std::string> out;
  for (TLabel* l : Labels) out.push_back(l->Caption());
  return out;
}

// The order matches Inputs and kDesignCaptions position by position; the caption checks compare
// whole lists and depend on it.
std::vector<TLabel*> Labels(TFrmQAVIN_PLUS_Edit* D) {
  return {D->Label1, D->Label2, D->Label6, D->lblJsfs, D->lblJSRQ, D->lblStartDate, D->lblEndDate, D->lblDay, D->lblRqms};
}

// The ＊ belongs to the layout: the settlement method takes it off the fields it locks and puts it
// back on those it frees.
const std::vector<std::string> kDesignCaptions = {"＊账套编号", "＊费用类别", "＊提前提醒天数", "＊结算方式", "＊结算日期",
                                                  "＊开始日期", "＊结束日期", "＊第 几 天",  "＊日期模式"};

struct TPlace {
  const char* Label;
  const char* Control;
  int LabelRight;  // where the right-aligned label ends
  int Left;        // of the control
  int Top;         // of the row
};

TEST_F(EditorTest, DescriptionLaysOutTwoColumnsOfFiveRows) {
  // The dialog is created but never shown, so the values below are those of the form description,
  // before a mode or a settlement method has changed them.
  std::unique_ptr<TFrmQAVIN_PLUS_Edit, TObjectDeleter> dialog(New<TFrmQAVIN_PLUS_Edit>(Application()));
  EXPECT_EQ(dialog->Caption(), "费用结算日");
  EXPECT_EQ(dialog->ClientWidth(), 632);
  EXPECT_EQ(dialog->ClientHeight(), 287);
  EXPECT_EQ(dialog->Font()->Height(), -13);
  EXPECT_EQ(dialog->Font()->Name(), "宋体");

  const TPlace places[] = {
      {"Label1", "cbbZtbh", 107, 112, 48},        {"Label2", "cbbFylb", 409, 416, 48},
      {"Label6", "edtTxts", 107, 112, 80},        {"lblJsfs", "cbbJsfs", 107, 112, 128},
      {"lblJSRQ", "ddJSRQ", 409, 416, 128},       {"lblStartDate", "beginDate", 107, 112, 160},
      {"lblEndDate", "endDate", 409, 416, 160},   {"lblDay", "cbbDay", 107, 112, 192},
      {"lblRqms", "cbbrqms", 409, 416, 192},
  };
  for (const TPlace& p : places) {
    // A missing component and one of another class both give null here, so the assertion below
    // catches a renamed as well as a retyped control.
    auto* label = dynamic_cast<TLabel*>(dialog->FindComponent(p.Label));
    auto* control = dynamic_cast<TWinControl*>(dialog->FindComponent(p.Control));
    ASSERT_TRUE(label != nullptr && control != nullptr) << p.Label;
    // Label widths vary with their text, so the right edge is what is fixed: 107 before a control
    // at 112, and 409 before one at 416.
    EXPECT_EQ(label->Left() + label->Width(), p.LabelRight) << p.Label;
    EXPECT_EQ(label->Alignment(), taRightJustify) << p.Label;
    EXPECT_EQ(control->BoundsRect(), Bounds(p.Left, p.Top, 200, 21)) << p.Control;
    EXPECT_EQ(control->Parent(), dialog.get()) << p.Control;
    // The two vertical spans have to overlap. A control at 48 reaches down to 69, so a label from
    // 52 to 65 passes, since 52 < 69 and 65 >= 48.
    EXPECT_TRUE(label->Top() < p.Top + 21 && label->Top() + label->Height() >= p.Top) << p.Label << " beside its control";
  }
  EXPECT_EQ(Captions(Labels(dialog.get())), kDesignCaptions);

  // Lines, panels and buttons.
  EXPECT_EQ(dialog->Bevel2->BoundsRect(), Bounds(0, 112, 632, 4));
  EXPECT_EQ(dialog->Bevel2->Shape(), bsBottomLine);
  // The heights add up: the foot panel ends at 246 + 41 = 287, the client height, and the line
  // above it at 242 + 4 = 246, where the panel starts.
  EXPECT_EQ(dialog->PanelFoot->BoundsRect(), Bounds(0, 246, 632, 41));
  EXPECT_EQ(dialog->Bevel3->BoundsRect(), Bounds(0, 242, 632, 4)) << "just above the foot panel";
  EXPECT_EQ(dialog->Bevel3->Shape(), bsBottomLine);
  EXPECT_EQ(dialog->VerifyPanel->Parent(), dialog->PanelFoot);
  EXPECT_FALSE(dialog->VerifyPanel->Visible());
  EXPECT_EQ(dialog->BBtnOK->BoundsRect(), Bounds(425, 8, 85, 25));
  EXPECT_EQ(dialog->BBtnCancel->BoundsRect(), Bounds(529, 8, 85, 25));

  // The controls' own settings.
  EXPECT_EQ(dialog->cbbZtbh->BookType(), "基金账套");
  EXPECT_FALSE(dialog->cbbZtbh->MultiSelect());
  EXPECT_TRUE(dialog->cbbZtbh->ShowAllSelect());
  for (TkvComboBoxValue* box : {dialog->cbbFylb, dialog->cbbJsfs, dialog->cbbrqms}) {
    EXPECT_EQ(box->Style(), csDropDownList) << box->Name();
    EXPECT_EQ(box->DropDownCount(), 16) << box->Name();
    EXPECT_EQ(box->ItemIndex(), -1) << box->Name() << ": nothing chosen";
  }
  EXPECT_EQ(dialog->edtTxts->DecimalPlaces(), 0);
  EXPECT_EQ(dialog->edtTxts->DisplayFormat(), ",0.####;-,0.####");
  EXPECT_TRUE(dialog->edtTxts->FormatOnEditing());
  // With its thousands separator the largest value, 9,999, takes exactly these five characters.
  EXPECT_EQ(dialog->edtTxts->MaxLength(), 5);
  EXPECT_EQ(dialog->edtTxts->MaxValue(), 9999);
  EXPECT_EQ(dialog->edtTxts->Tag(), 1);

  // The lists.
  EXPECT_EQ(dialog->cbbFylb->Items()->CommaText(), "管理费,托管费,投资顾问费,其他费用");
  EXPECT_EQ(dialog->cbbFylb->Values()->CommaText(), "1,2,3,99");
  EXPECT_EQ(dialog->cbbJsfs->Items()->CommaText(), "按季结算,按月结算,一次性结算,自定义");
  EXPECT_EQ(dialog->cbbJsfs->Values()->CommaText(), "1,2,3,99");
  EXPECT_EQ(dialog->cbbrqms->Items()->Count(), 4);
  EXPECT_EQ(dialog->cbbrqms->Items()->Strings(3), "按自然日(非交易日提前至前一交易日)");
  EXPECT_EQ(dialog->cbbrqms->Values()->CommaText(), "0,1,2,3");
  // Indexes start at 0, so index 29 holds day 30. The last entry shows 月末 but has the value 31,
  // the entry that DayOccursInPeriod takes as the end of the month.
  ASSERT_EQ(dialog->cbbDay->Items()->Count(), 31);
  EXPECT_EQ(dialog->cbbDay->Items()->Strings(0), "1");
  EXPECT_EQ(dialog->cbbDay->GetItemValue(29), "30");
  EXPECT_EQ(dialog->cbbDay->Items()->Strings(30), "月末");
  EXPECT_EQ(dialog->cbbDay->GetItemValue(30), "31");
  EXPECT_EQ(dialog->cbbDay->ValueText(), "");

  // Tab order by position, and the published components in declaration order.
  std::vector<TWinControl*> order, inputs;
  dialog->GetTabOrderList(order);
  // Controls inside the panels, such as the buttons, are filtered out along with the two panels
  // themselves, which leaves the dialog's own inputs in tab order.
  for (TWinControl* c : order)
    if (c->Parent() == dialog.get() && c != dialog->PanelHead && c != dialog->PanelFoot) inputs.push_back(c);
  EXPECT_EQ(inputs, Inputs(dialog.get()));
  // OwnFields leaves out inherited components, so BBtnOK and Bevel2 are not listed. The comparison
  // is exact: adding, removing or reordering a published component means changing this list.
  std::vector<std::string> fields;
  for (const TFieldInfo& f : TFrmQAVIN_PLUS_Edit::StaticClassInfo()->OwnFields()) fields.push_back(f.Name);
  EXPECT_EQ(fields, (std::vector<std::string>{"VerifyPanel", "Label1", "Label2", "lblJsfs", "lblStartDate", "Label6",
                                              "lblEndDate", "lblDay", "lblRqms", "cbbFylb", "cbbJsfs", "endDate",
                                              "cbbrqms", "cbbDay", "cbbZtbh", "lblJSRQ", "ddJSRQ", "Bevel3",
                                              "beginDate", "edtTxts"}));
}

TEST_F(EditorTest, PaintedLabelsEndAtTheirColumnsBesideTheirControls) {
  Variant id;
  Add("1001",
      [&](TFrmQAVIN_PLUS_Edit* d) {
        TRecordingCanvas canvas;
        Headless::PaintControl(d, &canvas);
        const TDrawCall* anchor = canvas.FindText("＊账套编号");
        // An ASSERT inside the steps leaves only this lambda; the fixture then closes the dialog
        // and the test goes on after Add.
        ASSERT_NE(anchor, nullptr);
        // The client area's offset on the canvas, from the first label.
        const int dx = anchor->Pos.X + anchor->TextWidth - 107;
        // The first label's text is known to end at 107 in client coordinates, so the remainder is
        // the offset. If it ended at 110 on the canvas, dx would be 3, and 3 would be taken off
        // each label's edge below. The first label therefore fits by construction, and the loop
        // really tests the others against it.
        const int dy = anchor->Pos.Y - d->Label1->Top();
        for (TLabel* label : Labels(d)) {
          const TDrawCall* text = canvas.FindText(label->Caption());
          ASSERT_NE(text, nullptr) << label->Name();
          // Any label starting left of 300 belongs to the first column, whose texts end at 107;
          // the rest end at 409.
          const int right = label->Left() < 300 ? 107 : 409;
          EXPECT_EQ(text->Pos.X + text->TextWidth - dx, right) << label->Name();
          EXPECT_EQ(text->Pos.Y - dy, label->Top()) << label->Name();
        }
        EXPECT_EQ(canvas.FindText("费用结算日－新建"), nullptr) << "the title label is hidden";
        EXPECT_NE(canvas.FindText("维护费用结算日记录"), nullptr);
        EXPECT_NE(canvas.FindText("1001_示例基金"), nullptr) << "the chosen account set is shown";
        EXPECT_TRUE(d->Bevel2->Visible()) << "the line under the general fields is shown";
      },
      id);
}

TEST_F(EditorTest, NewModeStartsEditableOnTheBusinessDateAndCancelAnswersFalse) {
  // A recognisable starting value shows that Cancel leaves the caller's variant alone; an empty
  // one could not be told from an ID that had been cleared.
  Variant id("untouched");
  EXPECT_FALSE(Add(
      "1002",
      [](TFrmQAVIN_PLUS_Edit* d) {
        EXPECT_EQ(d->Mode(), 1);
        EXPECT_EQ(d->Caption(), "费用结算日－新建");
        EXPECT_EQ(d->LabelTitle->Caption(), "费用结算日－新建");
        EXPECT_EQ(d->LabelDesc->Caption(), "维护费用结算日记录");
        EXPECT_TRUE(d->BBtnOK->Visible());
        EXPECT_EQ(d->BBtnCancel->Caption(), "取消");
        EXPECT_EQ(d->cbbZtbh->EntryID(), 1);
        EXPECT_EQ(d->cbbZtbh->ValueText(), "1002");
        // SetUp gives 1001, 1002 and 1003 the rights 3, 1 and 0, so the one with 0 is missing from
        // the list.
        EXPECT_EQ(d->cbbZtbh->Items()->Count(), 2) << "only the account sets the user may change";
        for (TkvfDateTimePicker* p : {d->ddJSRQ, d->beginDate, d->endDate})
          EXPECT_EQ(p->Value().AsDateTime(), EncodeDate(2021, 1, 1)) << p->Name() << ": the business date";
        EXPECT_EQ(d->cbbJsfs->ItemIndex(), -1);
        EXPECT_EQ(Captions(Labels(d)), kDesignCaptions);
        for (TWinControl* c : Inputs(d)) EXPECT_FALSE(IsReadOnly(c)) << c->Name();
        SnapshotForTest(d, "Editor_New");
        Headless::Click(d->BBtnCancel);
      },
      id));
  EXPECT_EQ(id.AsString(), "untouched");
  EXPECT_FALSE(StayedOpen);
  EXPECT_EQ(Methods(), std::vector<std::string>{}) << "a new record reads nothing";
}

struct TLayoutRow {
  const char* Method;
  bool Periodic;
};

TEST_F(EditorTest, SettlementMethodSwitchesBetweenPeriodAndSingleDate) {
  // Periodic alternates between true and false, so each pick after the first reverses the layout
  // on the same dialog. That way the single date is locked, freed, locked and freed again, and a
  // field that was locked but never released would be noticed.
  const TLayoutRow rows[] = {{"按月结算", true}, {"一次性结算", false}, {"按季结算", true}, {"自定义", false}};
  Variant id;
  Add("1001",
      [&](TFrmQAVIN_PLUS_Edit* d) {
        for (const TLayoutRow& row : rows) {
          // Adds the method's name to any failure in this pass, since the checks are the same for
          // all four rows.
          SCOPED_TRACE(row.Method);
          Pick(d->cbbJsfs, row.Method);
          const bool p = row.Periodic;
          EXPECT_EQ(Captions(Labels(d)),
                    (std::vector<std::string>{"＊账套编号", "＊费用类别", "＊提前提醒天数", "＊结算方式",
                                              p ? "结算日期" : "＊结算日期", p ? "＊开始日期" : "开始日期",
                                              p ? "＊结束日期" : "结束日期", p ? "＊第 几 天" : "第 几 天",
                                              p ? "＊日期模式" : "日期模式"}));
          EXPECT_EQ(IsReadOnly(d->ddJSRQ), p);
          EXPECT_EQ(d->ddJSRQ->Color(), p ? kGrey : clWindow);
          EXPECT_EQ(d->ddJSRQ->TabStop(), !p);
          // The blank is only in the display. Under 按月结算 the text is empty while GetDate still
          // answers 2021-01-01, and the next row, 一次性结算, must show a text again.
          EXPECT_EQ(d->ddJSRQ->DisplayText().empty(), p) << "a locked date is blanked";
          for (TWinControl* c : std::initializer_list<TWinControl*>{d->beginDate, d->endDate, d->cbbDay, d->cbbrqms}) {
            EXPECT_EQ(IsReadOnly(c), !p) << c->Name();
            EXPECT_EQ(c->Color(), p ? clWindow : kGrey) << c->Name();
          }
          EXPECT_EQ(d->beginDate->DisplayText().empty(), !p);
          EXPECT_EQ(d->ddJSRQ->GetDate(), EncodeDate(2021, 1, 1)) << "blanking keeps the date";
          for (TWinControl* c : std::initializer_list<TWinControl*>{d->cbbZtbh, d->cbbFylb, d->edtTxts, d->cbbJsfs})
            EXPECT_FALSE(IsReadOnly(c)) << c->Name();
          // Four rows share two names, so 按季结算 uses the same snapshot name as 按月结算, and 自定义 the
          // same as 一次性结算.
          SnapshotForTest(d, std::string("Editor_") + (p ? "Periodic" : "Single"));
        }
      },
      id);
}

TEST_F(EditorTest, EditModeLoadsTheRecordAndLeavesOnlyReminderAndDateEditable) {
  // Method 2 is 按月结算, which brings up the period layout when picked in a new entry. A stored
  // record must open in the single-date layout all the same, because it holds one settlement date
  // and no period.
  ReplyRecord({42, 1001, 1, 2, EncodeDate(2021, 3, 31), 15});
  Edit(42, [](TFrmQAVIN_PLUS_Edit* d) {
    EXPECT_EQ(d->Caption(), "费用结算日－编辑");
    EXPECT_EQ(d->RecordID(), 42);
    EXPECT_EQ(d->cbbZtbh->ValueText(), "1001");
    EXPECT_EQ(d->cbbFylb->Text(), "管理费");
    EXPECT_EQ(d->edtTxts->Value(), 15);
    EXPECT_EQ(d->cbbJsfs->Text(), "按月结算");
    EXPECT_EQ(d->ddJSRQ->Value().AsDateTime(), EncodeDate(2021, 3, 31));
    EXPECT_NE(d->ddJSRQ->DisplayText(), "");
    EXPECT_EQ(d->beginDate->DisplayText(), "") << "the stored record is its single date";
    EXPECT_EQ(d->endDate->DisplayText(), "");
    // The account set, the category and the method keep their ＊ although they are read-only here,
    // so the mark must not be derived from the lock.
    EXPECT_EQ(Captions(Labels(d)), (std::vector<std::string>{"＊账套编号", "＊费用类别", "＊提前提醒天数", "＊结算方式",
                                                             "＊结算日期", "开始日期", "结束日期", "第 几 天",
                                                             "日期模式"}));
    for (TWinControl* c : Inputs(d)) {
      const bool editable = c == d->edtTxts || c == d->ddJSRQ;
      EXPECT_EQ(IsReadOnly(c), !editable) << c->Name();
      EXPECT_EQ(c->TabStop(), editable) << c->Name();
    }
    SnapshotForTest(d, "Editor_Edit");
  });
  // Comparing the whole list also proves that the record is read exactly once.
  EXPECT_EQ(Server->Requests("QAVIN_PLUS_VIEW"), std::vector<std::string>{"<Params ItemID=\"42\"/>"});
  // The steps only look at the dialog, so it is the fixture's Cancel that ends this edit.
  EXPECT_TRUE(StayedOpen);
}

TEST_F(EditorTest, ViewModeShowsEverythingGreyWithOnlyClose) {
  // An account set the user may only look at is still shown.
  ReplyRecord({7, 1003, 99, 3, EncodeDate(2021, 6, 30), 5});
  EXPECT_FALSE(View(7, [](TFrmQAVIN_PLUS_Edit* d) {
    EXPECT_EQ(d->Mode(), 0);
    EXPECT_EQ(d->Caption(), "费用结算日－查看");
    EXPECT_EQ(d->LabelTitle->Caption(), "费用结算日－查看");
    EXPECT_EQ(d->LabelDesc->Caption(), "查看费用结算日");
    EXPECT_FALSE(d->BBtnOK->Visible());
    EXPECT_EQ(d->BBtnCancel->Caption(), "关闭");
    EXPECT_TRUE(d->BBtnCancel->Enabled());
    // The entry ID is 0 here and 1 in a new record, where 1003 is not offered; with 0 the box can
    // still show it.
    EXPECT_EQ(d->cbbZtbh->EntryID(), 0);
    EXPECT_EQ(d->cbbZtbh->ValueText(), "1003");
    EXPECT_EQ(d->cbbFylb->Text(), "其他费用");
    for (TWinControl* c : Inputs(d)) {
      EXPECT_TRUE(IsReadOnly(c)) << c->Name();
      EXPECT_EQ(c->Color(), kGrey) << c->Name();
    }
    // This has to be the last step, after the checks on the open dialog. Run clicks Cancel only on
    // a dialog that is still open, so StayedOpen remaining false shows that the key alone closed
    // it.
    Headless::PressKey(VK_ESCAPE);
  }));
  EXPECT_FALSE(StayedOpen) << "Esc closes it";
}

// Reply is a function and not a finished reply, because the rows are built before any fixture
// exists; it runs on the fixture once SetUp has created the server.
struct TLoadRow {
  const char* Name;
  std::function<void(EditorTest&)> Reply;
  std::vector<std::string> Boxes;  // "text|title"
  double Txts;                     // what the reminder box then holds
  const char* Method;              // and the settlement method box
};
void PrintTo(const TLoadRow& Row, std::ostream* Out) { *Out << Row.Name; }

// EditorTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LoadTest : public EditorTest, public ::testing::WithParamInterface<TLoadRow> {};

TEST_P(LoadTest, DialogOpensWhateverTheReadAnswers) {
  // The reply has to be scripted before Edit, which reads the record while opening the dialog.
  GetParam().Reply(*this);
  Edit(42, [](TFrmQAVIN_PLUS_Edit* d) {
    EXPECT_EQ(d->edtTxts->Value(), GetParam().Txts);
    EXPECT_EQ(d->cbbJsfs->Text(), GetParam().Method);
    EXPECT_TRUE(IsReadOnly(d->cbbJsfs)) << "the key fields are locked in any case";
  });
  EXPECT_TRUE(StayedOpen);
  std::vector<std::string> boxes;
  for (const auto& b : Boxes->Boxes()) boxes.push_back(b.Text + "|" + b.Caption);
  // Text, title, number and order of the boxes must all match, and an empty list demands that none
  // was shown.
  EXPECT_EQ(boxes, GetParam().Boxes);
}

// Both refusals answer -3, and the message alone decides whether a box appears. A reminder sent as
// the text "15" leaves 0 in the box without a message, while method 3 from the same record is
// still shown as 一次性结算.
INSTANTIATE_TEST_SUITE_P(
    Replies, LoadTest,
    ::testing::Values(
        TLoadRow{"RefusedWithMessage",
                 [](EditorTest& t) { t.Server->Reply("QAVIN_PLUS_VIEW", -3, "", "没有这条费用结算日记录"); },
                 {"没有这条费用结算日记录|获取交易记录"}, 0, ""},
        TLoadRow{"RefusedSilently", [](EditorTest& t) { t.Server->Reply("QAVIN_PLUS_VIEW", -3); }, {}, 0, ""},
        TLoadRow{"NoRecord",
                 [](EditorTest& t) { t.Server->ReplyRecordset("QAVIN_PLUS_VIEW", {{"L_ID", adInteger}}, {}); }, {}, 0,
                 ""},
        TLoadRow{"ReminderAsTextGivesZero",
                 [](EditorTest& t) { t.ReplyRecord({42, 1001, 1, 3, EncodeDate(2021, 3, 31), "15"}); }, {}, 0,
                 "一次性结算"},
        TLoadRow{"FieldMissing",
                 [](EditorTest& t) {
                   // L_TXTS is absent, so its name appears in the error box. Method 99 from the
                   // same row still reaches its box as 自定义, so the missing field does not undo the
                   // rest of the load.
                   t.Server->ReplyRecordset("QAVIN_PLUS_VIEW",
                                            {{"L_ZTBH", adInteger}, {"L_FYLB", adInteger}, {"L_JSFS", adInteger},
                                             {"D_JSRQ", adDBDate}},
                                            {{1001, 2, 99, Variant::FromDate(EncodeDate(2021, 3, 31))}});
                 },
                 {"未找到字段『L_TXTS』|错误"}, 0, "自定义"}),
    [](const ::testing::TestParamInfo<TLoadRow>& i) { return std::string(i.param.Name); });

}  // namespace
