// What OK sends and refuses: the exact requests of new entries for each
// method and date mode, the refusals that keep the dialog open with what
// the user entered, the server's refusals, the edit request, and values
// from the server that cannot change a request's attributes.
#include <ostream>

#include "EditorFixture.h"
#include "host/kvfa/ComboBook.h"
#include "host/kvfa/XmlOperator.h"
#include "host/kvlib/kvComboBox.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/CurrencyEdit.h"

namespace {

using TCall = std::pair<std::string, std::string>;

// Which check a new entry asks depends on method and date mode. One-off entries and periodic ones
// on natural days (rqms 0) ask this one and read rCount from the reply. The periodic modes that
// involve trading days (rqms 1 to 3) ask kBusiness and read iCount. A row that scripts the wrong
// one of the two leaves the real check without its reply.
constexpr const char* kCheck = "QAVIN_PLUS_Check_Qavinsz_Data";
constexpr const char* kBusiness = "QAVIN_PLUS_Check_Qavinsz_BusinessData";
// Asked twice per save, first for the start and then for the end of the period, and only in mode
// 2; mode 3 asks kPrev in the same way.
constexpr const char* kNext = "QAVIN_PLUS_GetNextValidDay";
constexpr const char* kPrev = "QAVIN_PLUS_GetPrevValidDay";
// Sent once for each checked day of a periodic method, but once in all for a one-off. A positive
// result is the new record's id; zero or a negative one stops the run.
constexpr const char* kAdd = "QAVIN_PLUS_ADD";

// The periodic add request of 1001 / 管理费 / monthly, written out as the server must see it.
TCall Periodic(const std::string& From, const std::string& To, const std::string& Day, const std::string& Mode,
               const std::string& TwoDigits, const std::string& Txts = "30") {
  // Compared character for character, so the three spaces before sDate belong to the expectation.
  // From and To are either the picked dates with dashes or, in modes 2 and 3, whatever text the
  // valid-day reply held, such as 20210104. TwoDigits repeats Day padded to two places: 5 becomes
  // 05.
  return {kAdd, "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"1\" Jsfs=\"2\" Txts=\"" + Txts + "\"   sDate=\"" + From +
                    "\" eDate=\"" + To + "\" sDay=\"" + Day + "\" rqms=\"" + Mode + "\" stmpDay=\"" + TwoDigits +
                    "\" />"};
}
// Jsfs is 2 for the monthly rows and 3 for the one-off ones. A one-off passes its single date as
// both bounds.
TCall Check(const std::string& Jsfs, const std::string& From, const std::string& To) {
  return {kCheck, "<Param FundID=\"1001\" sFylb=\"1\" sJsfs=\"" + Jsfs + "\" sDate=\"" + From + "\" eDate=\"" + To +
                      "\"/>"};
}
// Carries no settlement method, unlike Check. The dates are the picked ones even in the modes that
// move the bounds, because this request goes out before the valid days are asked for.
const TCall kBusinessCheck{kBusiness, "<Param FundID=\"1001\" sFylb=\"1\" sDate=\"2021-01-01\" eDate=\"2021-12-31\"/>"};
TCall ValidDay(const char* Method, const std::string& Date) { return {Method, "<Param sDate=\"" + Date + "\" />"}; }

// Pairs the n-th method name with the n-th request text, which relies on both fixture lists having
// the same length and order. Comparing the pairs then proves content, order and the absence of
// extra calls in one step.
std::vector<TCall> Calls(const EditorTest& T) {
  std::vector<TCall> out;
  const auto methods = T.Methods();
  const auto requests = T.Requests();
  for (std::size_t i = 0; i < methods.size(); ++i) out.emplace_back(methods[i], requests[i]);
  return out;
}

std::vector<std::string> BoxesWithTitles(const EditorTest& T) {
  std::vector<std::string> out;
  for (const auto& b : T.Boxes->Boxes()) {
    // A non-fatal expectation, so a box with other flags is reported by its text while the list is
    // still built and compared.
    EXPECT_EQ(b.Flags, 0x30) << b.Text;
    out.push_back(b.Text + "|" + b.Caption);
  }
  return out;
}

// --- new entries -----------------------------------------------------------------------------

struct TSaveRow {
  // Also becomes the suffix of the generated test name, so it must be unique within the suite and
  // hold only letters, digits and underscores, as GoogleTest demands.
  const char* Name;
  std::function<void(EditorTest&)> Replies;
  std::function<void(TFrmQAVIN_PLUS_Edit*)> Steps;  // OK follows
  // The complete conversation with the server, so a row also fails when the dialog asks something
  // that is not listed.
  std::vector<TCall> Calls;
  std::vector<std::string> Boxes;  // "text|title"
  // With several checked days this is the id returned by the last add: results 101 and 102 give
  // 102.
  int NewID;                       // 0: not saved, the dialog stays open
};
// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// the row type. Without it, a failing row would be printed as raw bytes.
void PrintTo(const TSaveRow& Row, std::ostream* Out) { *Out << Row.Name; }

class NewEntryTest : public EditorTest, public ::testing::WithParamInterface<TSaveRow> {};

// Scripts the replies before the dialog opens, performs the row's steps, clicks OK, and then
// compares the whole exchange. Saving and staying open are checked as opposites: a row either
// returns an id or leaves the dialog on screen.
TEST_P(NewEntryTest, SendsTheseRequestsInThisOrder) {
  const TSaveRow& row = GetParam();
  row.Replies(*this);
  // Starts as a text that is no number, so the comparison with NewID further down depends on Add
  // having stored the new id.
  Variant id("untouched");
  const bool saved = Add(
      "1001",
      [&](TFrmQAVIN_PLUS_Edit* d) {
        row.Steps(d);
        ClickOK(d);
        // Checked inside the callback, while the dialog still exists: an unsaved entry must not
        // have taken on a record id.
        if (row.NewID == 0) {
          EXPECT_EQ(d->RecordID(), 0);
        }
      },
      id);
  EXPECT_EQ(Calls(*this), row.Calls);
  EXPECT_EQ(BoxesWithTitles(*this), row.Boxes);
  EXPECT_EQ(saved, row.NewID > 0);
  EXPECT_EQ(StayedOpen, row.NewID == 0);
  if (row.NewID > 0) {
    EXPECT_EQ(id.AsInteger(), row.NewID);
  }
}

// Queues one result per expected add, in the order of the checked days. For days 5 and 月末, {101,
// 102} answers day 5 with 101 and the month end with 102. These results carry no message text, so
// a negative one is a refusal without a box.
void Adds(EditorTest& T, std::initializer_list<int> Results) {
  for (int r : Results) T.Server->Reply(kAdd, r);
}

// Leaves the period controls alone. After FillMonthly they still hold the whole year, yet the
// request must cover 2021-06-30 only, which shows that the date comes from ddJSRQ.
void OneOff(TFrmQAVIN_PLUS_Edit* d) {
  Pick(d->cbbJsfs, "一次性结算");
  PickDate(d->ddJSRQ, EncodeDate(2021, 6, 30));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, NewEntryTest,
    ::testing::Values(
        TSaveRow{"MonthlyNaturalDaysCheckOnceAndAddEachDay",
                 [](EditorTest& t) {
                   // One check serves both days, since the request does not depend on the day. The
                   // month end travels as day 31. The check and the first add are written out in
                   // full, the second goes through Periodic, so the helper's format is held
                   // against a literal one.
                   t.ReplyCount(kCheck, "rCount", 0);
                   Adds(t, {101, 102});
                 },
                 [](TFrmQAVIN_PLUS_Edit* d) { FillMonthly(d, {"5", "月末"}, "按自然日"); },
                 {{kCheck, "<Param FundID=\"1001\" sFylb=\"1\" sJsfs=\"2\" sDate=\"2021-01-01\" eDate=\"2021-12-31\"/>"},
                  {kAdd, "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"1\" Jsfs=\"2\" Txts=\"30\"   sDate=\"2021-01-01\" "
                         "eDate=\"2021-12-31\" sDay=\"5\" rqms=\"0\" stmpDay=\"05\" />"},
                  Periodic("2021-01-01", "2021-12-31", "31", "0", "31")},
                 {},
                 102},
        TSaveRow{"NextTradingDayMovesTheBoundsAfterTheBusinessDataCheck",
                 [](EditorTest& t) {
                   // The bounds move after the check: 2021-01-01 becomes 20210104, while
                   // 2021-12-31 stays the same day and only loses its dashes. Both adds reuse the
                   // moved bounds, so the valid days are asked for once per bound and not once per
                   // day.
                   t.ReplyCount(kBusiness, "iCount", 0);
                   t.ReplyValidDay(kNext, "20210104");
                   t.ReplyValidDay(kNext, "20211231");
                   Adds(t, {7, 8});
                 },
                 [](TFrmQAVIN_PLUS_Edit* d) { FillMonthly(d, {"5", "月末"}, "按自然日(非交易日顺延至下一交易日)"); },
                 {kBusinessCheck, ValidDay(kNext, "2021-01-01"), ValidDay(kNext, "2021-12-31"),
                  Periodic("20210104", "20211231", "5", "2", "05"), Periodic("20210104", "20211231", "31", "2", "31")},
                 {},
                 8},
        TSaveRow{"PreviousTradingDayAsksForPreviousDays",
                 [](EditorTest& t) {
                   t.ReplyCount(kBusiness, "iCount", 0);
                   // The start may move out of the picked period, here back into the previous
                   // year: 2021-01-01 becomes 20201231.
                   t.ReplyValidDay(kPrev, "20201231");
                   t.ReplyValidDay(kPrev, "20211231");
                   Adds(t, {4});
                 },
                 [](TFrmQAVIN_PLUS_Edit* d) { FillMonthly(d, {"15"}, "按自然日(非交易日提前至前一交易日)"); },
                 {kBusinessCheck, ValidDay(kPrev, "2021-01-01"), ValidDay(kPrev, "2021-12-31"),
                  Periodic("20201231", "20211231", "15", "3", "15")},
                 {},
                 4},
        TSaveRow{"TradingDaysSendThePeriodAsPicked",
                 [](EditorTest& t) {
                   // Mode 1 uses the business data check but moves no bound, so no valid day is
                   // requested and the dates keep their dashes.
                   t.ReplyCount(kBusiness, "iCount", 0);
                   Adds(t, {5});
                 },
                 [](TFrmQAVIN_PLUS_Edit* d) { FillMonthly(d, {"3"}, "按交易日"); },
                 {kBusinessCheck, Periodic("2021-01-01", "2021-12-31", "3", "1", "03")},
                 {},
                 5},
        TSaveRow{"OneOffCoversItsDateOnly",
                 [](EditorTest& t) {
                   // No days or mode were chosen, so sDay and rqms go as 0 and stmpDay is empty.
                   // The spacing differs from the periodic request too, which is why Periodic
                   // cannot build this text.
                   t.ReplyCount(kCheck, "rCount", 0);
                   Adds(t, {55});
                 },
                 [](TFrmQAVIN_PLUS_Edit* d) {
                   Pick(d->cbbFylb, "管理费");
                   TypeInto(d->edtTxts, "30");
                   OneOff(d);
                 },
                 {Check("3", "2021-06-30", "2021-06-30"),
                  {kAdd, "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"1\" Jsfs=\"3\" Txts=\"30\" sDate=\"2021-06-30\" "
                         "eDate=\"2021-06-30\" sDay=\"0\"  rqms=\"0\" stmpDay=\"\" />"}},
                 {},
                 55},
        TSaveRow{"OneOffSendsDaysAndModeChosenBefore",
                 [](EditorTest& t) {
                   // The method outweighs the date mode: with 按交易日 still selected, a one-off asks
                   // kCheck and not kBusiness. Both days travel joined as 1,15 in a single add,
                   // and stmpDay stays empty.
                   t.ReplyCount(kCheck, "rCount", 0);
                   Adds(t, {56});
                 },
                 [](TFrmQAVIN_PLUS_Edit* d) {
                   FillMonthly(d, {"1", "15"}, "按交易日");
                   OneOff(d);
                 },
                 {Check("3", "2021-06-30", "2021-06-30"),
                  {kAdd, "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"1\" Jsfs=\"3\" Txts=\"30\" sDate=\"2021-06-30\" "
                         "eDate=\"2021-06-30\" sDay=\"1,15\"  rqms=\"1\" stmpDay=\"\" />"}},
                 {},
                 56},
        TSaveRow{"ReminderAtTheLimitOnAOneDayPeriod",
                 [](EditorTest& t) {
                   t.ReplyCount(kCheck, "rCount", 0);
                   Adds(t, {3});
                 },
                 [](TFrmQAVIN_PLUS_Edit* d) {
                   // The period is left at the business date: it starts and ends that day.
                   Pick(d->cbbFylb, "管理费");
                   // The highest value accepted; the refusal rows try 10000. The request carries
                   // it as the formatted text 9,999.
                   TypeInto(d->edtTxts, "9999");
                   Pick(d->cbbJsfs, "按月结算");
                   CheckDays(d->cbbDay, {"1"});
                   Pick(d->cbbrqms, "按自然日");
                 },
                 {Check("2", "2021-01-01", "2021-01-01"), Periodic("2021-01-01", "2021-01-01", "1", "0", "01", "9,999")},
                 {},
                 3},
        TSaveRow{"MonthEndMissingFromThePeriodIsReportedAfterTheAdd",
                 [](EditorTest& t) {
                   t.ReplyCount(kCheck, "rCount", 0);
                   // Zero is neither an id nor a refusal: the dialog answers it with its own
                   // message about the chosen day and stays open.
                   Adds(t, {0});
                 },
                 [](TFrmQAVIN_PLUS_Edit* d) {
                   FillMonthly(d, {"月末"}, "按自然日");
                   PickDate(d->beginDate, EncodeDate(2021, 2, 1));
                   // February 2021 ends on the 28th, so a period from the 1st to the 27th contains
                   // no month end. The dates are picked after FillMonthly because it sets the
                   // period itself.
                   PickDate(d->endDate, EncodeDate(2021, 2, 27));
                 },
                 {Check("2", "2021-02-01", "2021-02-27"), Periodic("2021-02-01", "2021-02-27", "31", "0", "31")},
                 {"第几天所选日期,不存在开始日期与结束日期之间!|新建数据"},
                 0},
        TSaveRow{"DayTenFallsInTheLongerPeriod",
                 [](EditorTest& t) {
                   t.ReplyCount(kCheck, "rCount", 0);
                   Adds(t, {9});
                 },
                 [](TFrmQAVIN_PLUS_Edit* d) {
                   FillMonthly(d, {"10"}, "按自然日");
                   // From January 20 to March 5, the 10th occurs once, on February 10; January 10
                   // is too early and March 10 too late. One hit is enough for the day to be
                   // accepted.
                   PickDate(d->beginDate, EncodeDate(2021, 1, 20));
                   PickDate(d->endDate, EncodeDate(2021, 3, 5));
                 },
                 {Check("2", "2021-01-20", "2021-03-05"), Periodic("2021-01-20", "2021-03-05", "10", "0", "10")},
                 {},
                 9},
        TSaveRow{"FailedCheckCountsAsNothingFound",
                 [](EditorTest& t) {
                   // The failure is shown in a box, but the save goes on as if the count were zero
                   // and ends with id 11.
                   t.Server->Reply(kCheck, -9, "", "业务数据库正忙，请稍后重试");
                   Adds(t, {11});
                 },
                 [](TFrmQAVIN_PLUS_Edit* d) { FillMonthly(d, {"5"}, "按自然日"); },
                 {Check("2", "2021-01-01", "2021-12-31"), Periodic("2021-01-01", "2021-12-31", "5", "0", "05")},
                 {"业务数据库正忙，请稍后重试|费用结算日－新建"},
                 11},
        TSaveRow{"RefusedAddShowsTheServersMessage",
                 [](EditorTest& t) {
                   t.ReplyCount(kCheck, "rCount", 0);
                   // The refusal of day 5 ends the run, so the month end is not sent although it
                   // was checked.
                   t.Server->Reply(kAdd, -2, "", "没有账套1001的新增权限");
                 },
                 [](TFrmQAVIN_PLUS_Edit* d) { FillMonthly(d, {"5", "月末"}, "按自然日"); },
                 {Check("2", "2021-01-01", "2021-12-31"), Periodic("2021-01-01", "2021-12-31", "5", "0", "05")},
                 {"没有账套1001的新增权限|新建数据"},
                 0},
        TSaveRow{"SilentRefusalEndsTheRunUnsaved",
                 [](EditorTest& t) {
                   t.ReplyCount(kCheck, "rCount", 0);
                   // The 12 stays unused: -4 for day 5 stops the loop before the second add. It is
                   // there so that a loop that carried on would save and fail the row.
                   Adds(t, {-4, 12});
                 },
                 [](TFrmQAVIN_PLUS_Edit* d) { FillMonthly(d, {"5", "月末"}, "按自然日"); },
                 {Check("2", "2021-01-01", "2021-12-31"), Periodic("2021-01-01", "2021-12-31", "5", "0", "05")},
                 {},
                 0},
        TSaveRow{"FailedValidDayLeavesItsBoundEmptyForTheServerToRefuse",
                 [](EditorTest& t) {
                   t.ReplyCount(kBusiness, "iCount", 0);
                   // This one reply answers both valid-day requests, hence the same box twice.
                   // Both bounds stay empty and the add is still sent for day 5; its refusal
                   // produces the third box and keeps the month end from being sent.
                   t.Server->Reply(kNext, -5, "", "交易日历未包含2021年，无法确定交易日");
                   t.Server->Reply(kAdd, -1, "", "开始日期不是日期");
                 },
                 [](TFrmQAVIN_PLUS_Edit* d) { FillMonthly(d, {"5", "月末"}, "按自然日(非交易日顺延至下一交易日)"); },
                 {kBusinessCheck, ValidDay(kNext, "2021-01-01"), ValidDay(kNext, "2021-12-31"),
                  Periodic("", "", "5", "2", "05")},
                 {"交易日历未包含2021年，无法确定交易日|费用结算日－新建",
                  "交易日历未包含2021年，无法确定交易日|费用结算日－新建", "开始日期不是日期|新建数据"},
                 0}),
    [](const ::testing::TestParamInfo<TSaveRow>& i) { return std::string(i.param.Name); });

// --- refusals before anything is saved --------------------------------------------------------

struct TRefusalRow {
  const char* Name;
  const char* FundID;
  // May be null for rows refused before any server call; the test looks before calling it.
  std::function<void(EditorTest&)> Replies;
  std::function<void(TFrmQAVIN_PLUS_Edit*)> Steps;  // OK follows
  std::string Box;                                  // "text|title"
  // Compared with the control's Name, so renaming a control in the form breaks the row.
  const char* Focus;                                // the control that then has the focus
  std::vector<std::string> Methods;                 // the checks asked before the refusal
};
void PrintTo(const TRefusalRow& Row, std::ostream* Out) { *Out << Row.Name; }

class RefusalTest : public EditorTest, public ::testing::WithParamInterface<TRefusalRow> {};

// What the dialog holds, as its controls give it.
std::vector<std::string> Entered(TFrmQAVIN_PLUS_Edit* d) {
  // Snapshot of the nine inputs as text. It is taken before and after OK, so a refusal that resets
  // or reformats a field shows up as a difference.
  return {d->cbbZtbh->ValueText(), d->cbbFylb->Value(),   std::to_string(d->edtTxts->Value()),
          d->cbbJsfs->Value(),     d->ddJSRQ->ValueText(), d->beginDate->ValueText(),
          d->endDate->ValueText(), d->cbbDay->ValueText(), d->cbbrqms->Value()};
}

// The inputs, the focus and the record id are examined inside the callback, before the dialog is
// closed. Boxes and server calls are recorded by the fixture and can be compared afterwards.
TEST_P(RefusalTest, MessageFocusAndTheDialogLeftAsEntered) {
  const TRefusalRow& row = GetParam();
  if (row.Replies) row.Replies(*this);
  Variant id;
  EXPECT_FALSE(Add(
      row.FundID,
      [&](TFrmQAVIN_PLUS_Edit* d) {
        row.Steps(d);
        const std::vector<std::string> before = Entered(d);
        ClickOK(d);
        EXPECT_EQ(Entered(d), before);
        // Being fatal, it leaves the callback before a null pointer is used. It does not end the
        // test, so the expectations after Add still run.
        ASSERT_NE(d->ActiveControl(), nullptr);
        EXPECT_EQ(d->ActiveControl()->Name(), row.Focus);
        EXPECT_EQ(d->RecordID(), 0);
      },
      id));
  EXPECT_TRUE(StayedOpen);
  EXPECT_EQ(BoxesWithTitles(*this), std::vector<std::string>{row.Box});
  EXPECT_EQ(Methods(), row.Methods);
}

// Names 管理费 because that is the category FillMonthly picks. Both existence checks must lead to
// this same text.
const std::string kExists = "该账套在该日期或日期期间已经存在费用类别为管理费的记录!|提示";

// The method lists pin the order of validation. Account set, category, reminder, settlement method
// and date mode are refused without a server call; the period's order and the missing day only
// come up after the existence check has been answered.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTest,
    ::testing::Values(
        TRefusalRow{"AccountSetTheUserMayNotChange", "1003", nullptr,
                    [](TFrmQAVIN_PLUS_Edit* d) { FillMonthly(d, {"5"}, "按自然日"); }, "请输入『账套编号』|提示",
                    "cbbZtbh", {}},
        TRefusalRow{"NoFeeCategory", "1001", nullptr,
                    [](TFrmQAVIN_PLUS_Edit* d) {
                      TypeInto(d->edtTxts, "30");
                      // A one-off needs neither days nor a date mode, so the category is the only
                      // thing missing.
                      OneOff(d);
                    },
                    "请输入『费用类别』|提示", "cbbFylb", {}},
        TRefusalRow{"ReminderZeroIsEmpty", "1001", nullptr,
                    [](TFrmQAVIN_PLUS_Edit* d) {
                      FillMonthly(d, {"5"}, "按自然日");
                      // Typed over the 30 that FillMonthly entered. Zero counts as no input and
                      // gets the message for a missing value, not one about a range.
                      TypeInto(d->edtTxts, "0");
                    },
                    "请输入『提前提醒天数』|提示", "edtTxts", {}},
        TRefusalRow{"NoSettlementMethod", "1001", nullptr,
                    [](TFrmQAVIN_PLUS_Edit* d) {
                      Pick(d->cbbFylb, "托管费");
                      // Days and date mode are missing as well, so the row also shows that the
                      // settlement method is asked for before them.
                      TypeInto(d->edtTxts, "30");
                    },
                    "请输入『结算方式』|提示", "cbbJsfs", {}},
        TRefusalRow{"ReminderAboveTheLimit", "1001", nullptr,
                    [](TFrmQAVIN_PLUS_Edit* d) {
                      FillMonthly(d, {"5"}, "按自然日");
                      TypeInto(d->edtTxts, "10000");
                    },
                    "提前提醒天数精度超过最大值|提示", "edtTxts", {}},
        TRefusalRow{"RecordsExist", "1001", [](EditorTest& t) { t.ReplyCount(kCheck, "rCount", 2); },
                    [](TFrmQAVIN_PLUS_Edit* d) { FillMonthly(d, {"5"}, "按自然日"); }, kExists, "BBtnOK",
                    {kCheck}},
        TRefusalRow{"StartAfterEnd", "1001", [](EditorTest& t) { t.ReplyCount(kCheck, "rCount", 0); },
                    [](TFrmQAVIN_PLUS_Edit* d) {
                      FillMonthly(d, {"5"}, "按自然日");
                      PickDate(d->beginDate, EncodeDate(2021, 12, 31));
                      // One day before the start. Equal dates are accepted, as the one-day period
                      // among the new entries shows.
                      PickDate(d->endDate, EncodeDate(2021, 12, 30));
                    },
                    "开始日期不能大于结束日期|提示", "beginDate", {kCheck}},
        TRefusalRow{"NoDayChecked", "1001", [](EditorTest& t) { t.ReplyCount(kCheck, "rCount", 0); },
                    [](TFrmQAVIN_PLUS_Edit* d) { FillMonthly(d, {}, "按自然日"); }, "请设置第几天!|提示", "cbbDay",
                    {kCheck}},
        TRefusalRow{"NoDateModeAsksTheServerNothing", "1001", nullptr,
                    [](TFrmQAVIN_PLUS_Edit* d) { FillMonthly(d, {"5"}, ""); }, "请设置日期模式!|提示", "cbbrqms", {}},
        TRefusalRow{"BusinessDataExists", "1001", [](EditorTest& t) { t.ReplyCount(kBusiness, "iCount", 3); },
                    [](TFrmQAVIN_PLUS_Edit* d) { FillMonthly(d, {"5"}, "按自然日(非交易日顺延至下一交易日)"); },
                    kExists, "BBtnOK", {kBusiness}}),
    [](const ::testing::TestParamInfo<TRefusalRow>& i) { return std::string(i.param.Name); });

TEST_F(EditorTest, CheckReplyWithoutItsFieldEndsOkWithThePlatformsErrorReport) {
  // The reply succeeds but names its field iCount, whereas this check is read through rCount. The
  // failed lookup has to abort OK before an add goes out.
  Server->ReplyRecordset(kCheck, {{"iCount", adInteger}}, {{0}});
  Variant id;
  EXPECT_FALSE(Add("1001", [](TFrmQAVIN_PLUS_Edit* d) {
    FillMonthly(d, {"5"}, "按自然日");
    ClickOK(d);
  }, id));
  EXPECT_TRUE(StayedOpen);
  EXPECT_EQ(Server->CallCount(kAdd), 0);
  // The report is looked for in the backend's own list of message boxes. Fatal, because the next
  // line reads the first entry.
  ASSERT_EQ(HeadlessBackend()->MessageBoxes().size(), 1u);
  EXPECT_NE(HeadlessBackend()->MessageBoxes()[0].Text.find("rCount"), std::string::npos)
      << HeadlessBackend()->MessageBoxes()[0].Text;
}

TEST_F(EditorTest, ServerTextsCannotAddOrChangeAttributes) {
  ReplyCount(kBusiness, "iCount", 0);
  // Pasted in unescaped, this text would close sDate and begin a second rqms with the value 9. The
  // reply for the end date tries the other special characters.
  ReplyValidDay(kNext, "2021-01-04\" rqms=\"9");
  ReplyValidDay(kNext, "<&>");
  Server->Reply(kAdd, 1);
  Variant id;
  EXPECT_TRUE(Add("1001", [](TFrmQAVIN_PLUS_Edit* d) {
    FillMonthly(d, {"5"}, "按自然日(非交易日顺延至下一交易日)");
    ClickOK(d);
  }, id));
  const std::string request = Server->Requests(kAdd).at(0);
  // Quotes, angle brackets and the ampersand must arrive as entities, with both values still
  // inside their own attributes.
  EXPECT_NE(request.find("sDate=\"2021-01-04&quot; rqms=&quot;9\" eDate=\"&lt;&amp;&gt;\""), std::string::npos)
      << request;
  // Reading the request back proves the escaping loses nothing: the dates come out as the server
  // gave them, and rqms is still the 2 of the chosen mode.
  TXMLOperator parsed(request);
  EXPECT_EQ(parsed.GetElementAttr("", "sDate").AsString(), "2021-01-04\" rqms=\"9");
  EXPECT_EQ(parsed.GetElementAttr("", "eDate").AsString(), "<&>");
  EXPECT_EQ(parsed.GetElementAttr("", "rqms").AsString(), "2");
}

// --- edit ------------------------------------------------------------------------------------

TEST_F(EditorTest, EditSendsOnlyTheFiveAttributesWithoutAnyCheck) {
  // Record 42 of account set 1001, category 1, method 2, with a reminder of 15 days. The method
  // does not appear in the edit request, and the 15 is replaced by the typed 20.
  ReplyRecord({42, 1001, 1, 2, EncodeDate(2021, 3, 31), 15});
  Server->Reply("QAVIN_PLUS_EDIT", 42);
  EXPECT_TRUE(Edit(42, [](TFrmQAVIN_PLUS_Edit* d) {
    TypeInto(d->edtTxts, "20");
    PickDate(d->ddJSRQ, EncodeDate(2021, 4, 30));
    ClickOK(d);
  }));
  // The view request loads the record when the dialog opens; OK adds nothing but the edit itself,
  // without the existence checks of a new entry.
  EXPECT_EQ(Methods(), (std::vector<std::string>{"QAVIN_PLUS_VIEW", "QAVIN_PLUS_EDIT"}));
  EXPECT_EQ(Server->Requests("QAVIN_PLUS_EDIT"),
            std::vector<std::string>{
                "<param ItemID=\"42\" FundID=\"1001\" Txts=\"20\" sDate=\"2021-04-30\" L_FYLB=\"1\"/>"});
  EXPECT_TRUE(Boxes->Boxes().empty());
}

// Two attempts in one session: 10000 is stopped by the dialog, then 20 reaches the server and is
// refused there. The second click is possible only because the first refusal left the dialog open.
TEST_F(EditorTest, RefusedEditShowsTheServersMessageAndStaysOpen) {
  ReplyRecord({42, 1001, 1, 2, EncodeDate(2021, 3, 31), 15});
  Server->Reply("QAVIN_PLUS_EDIT", -4, "", "该账套在该日期已经存在费用类别为管理费的记录!");
  EXPECT_FALSE(Edit(42, [](TFrmQAVIN_PLUS_Edit* d) {
    TypeInto(d->edtTxts, "10000");
    ClickOK(d);
    TypeInto(d->edtTxts, "20");
    ClickOK(d);
  }));
  EXPECT_TRUE(StayedOpen);
  // The titles tell the two sources apart: 提示 for the dialog's own check, 修改数据 for the server's
  // refusal.
  EXPECT_EQ(BoxesWithTitles(*this), (std::vector<std::string>{"提前提醒天数精度超过最大值|提示",
                                                              "该账套在该日期已经存在费用类别为管理费的记录!|修改数据"}));
  EXPECT_EQ(Server->CallCount("QAVIN_PLUS_EDIT"), 1) << "the limit holds in edit mode too";
}

}  // namespace
