// The editor against the real embedded server (a fresh SQLite file with the
// demo data, reached in-process): a monthly setting entered in the dialog
// becomes records of the list, and editing one of them changes that record
// alone. When the server is lost in the middle of the save, the dialog says
// so and stays open, and the list holds exactly what the server stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <memory>

#include "EditorFixture.h"
#include "host/kvfa/FailingTransport.h"
#include "host/kvfa/FrameworkUtils.h"
#include "host/kvfa/inproc/InProcessTransport.h"
#include "host/kvlib/kvComboBox.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "host/kvlib/kvIniFile.h"
#include "host/kvlib/kvMsgBox.h"
#include "module/feeday/KvQAVIN_PLUS_Preview.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/CurrencyEdit.h"
#include "platform/data/ADODataSet.h"
#include "platform/data/Fields.h"
#include "platform/data/Recordset.h"
#include "tests/module/feeday/DemoServer.h"

namespace {

class EditorServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Headless::Reset();
    const char* base = std::getenv("TMPDIR");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/kveditor-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    FFolder = folder;
    FServer.Open(FFolder, "2024-01-02");
    if (HasFatalFailure()) return;
    FSavedIni = IniFilename;
    IniFilename = FFolder + "/kvhost.ini";
  }
  void TearDown() override {
    FServer.Close();
    IniFilename = FSavedIni;
    std::filesystem::remove_all(FFolder);
    Headless::Reset();
  }

  // The custody-fee records of 1001 in the first quarter of 2024: date → (ID, reminder days).
  std::map<std::string, std::pair<int, int>> ListedRecords() {
    Variant data;
    std::string message;
    EXPECT_GE(BussinessMethod("QAVIN_PLUS_LIST", "<param FundID=\"1001\" BeginDate=\"2024-01-01\" EndDate=\"2024-03-31\"/>",
                              data, message),
              0)
        << message;
    std::map<std::string, std::pair<int, int>> out;
    TRecordsetPtr rs = XmlToRecordSet(VarToStr(data).c_str());
    if (rs == nullptr) return out;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      if (rs->Value("L_FYLB").AsInteger() != 2) continue;
      EXPECT_EQ(rs->Value("L_JSFS").AsInteger(), 2);
      out[FormatDateTime("yyyy-mm-dd", rs->Value("D_JSRQ").AsDateTime())] = {rs->Value("L_ID").AsInteger(),
                                                                             rs->Value("L_TXTS").AsInteger()};
    }
    return out;
  }

  TDemoServer FServer;
  std::string FFolder;
  std::string FSavedIni;
  TMessageBoxRecorder FBoxes;
};

// A monthly custody-fee setting with reminder 30 on days 5 and 月末 over the period, in the date mode.
void FillCustody(TFrmQAVIN_PLUS_Edit* d, TDateTime From, TDateTime To, const std::string& Mode) {
  Pick(d->cbbFylb, "托管费");
  TypeInto(d->edtTxts, "30");
  Pick(d->cbbJsfs, "按月结算");
  PickDate(d->beginDate, From);
  PickDate(d->endDate, To);
  CheckDays(d->cbbDay, {"5", "月末"});
  Pick(d->cbbrqms, Mode);
}

TEST_F(EditorServerTest, MonthlySettingBecomesRecordsAndAnEditChangesOneOfThem) {
  Variant newID;
  {
    TModalHookScope hook([](TCustomForm* form) {
      auto* d = dynamic_cast<TFrmQAVIN_PLUS_Edit*>(form);
      ASSERT_NE(d, nullptr);
      FillCustody(d, EncodeDate(2024, 1, 1), EncodeDate(2024, 3, 31), "按自然日");
      ClickOK(d);
    });
    ASSERT_TRUE(ShowAddDialog("1001", newID));
  }
  ASSERT_TRUE(FBoxes.Boxes().empty()) << FBoxes.Boxes()[0].Text;

  auto records = ListedRecords();
  std::vector<std::string> dates;
  for (const auto& [date, record] : records) {
    dates.push_back(date);
    EXPECT_EQ(record.second, 30) << date;
  }
  EXPECT_EQ(dates, (std::vector<std::string>{"2024-01-05", "2024-01-31", "2024-02-05", "2024-02-29", "2024-03-05",
                                             "2024-03-31"}));
  EXPECT_EQ(newID.AsInteger(), records["2024-03-31"].first) << "the last day's last record";

  const int leapDay = records["2024-02-29"].first;
  {
    TModalHookScope hook([](TCustomForm* form) {
      auto* d = dynamic_cast<TFrmQAVIN_PLUS_Edit*>(form);
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->ddJSRQ->ValueText(), "2024-02-29");
      EXPECT_EQ(d->edtTxts->Value(), 30);
      TypeInto(d->edtTxts, "7");
      ClickOK(d);
    });
    ASSERT_TRUE(ShowEditDialog(Variant(leapDay)));
  }
  ASSERT_TRUE(FBoxes.Boxes().empty()) << FBoxes.Boxes()[0].Text;

  auto after = ListedRecords();
  for (const auto& [date, record] : after) {
    EXPECT_EQ(record.first, records[date].first) << date;
    EXPECT_EQ(record.second, record.first == leapDay ? 7 : 30) << date;
  }
  EXPECT_EQ(after.size(), records.size());
}

// Where the save loses the server: after how many of its calls (the overlap
// check, then one add per day: 5, 15, month end), and whether the call that
// breaks is lost before the server sees it or only its reply.
struct TLossRow {
  const char* Name;
  int Calls;
  TFailingTransport::TFailure Failure;
};
void PrintTo(const TLossRow& r, std::ostream* os) { *os << r.Name; }

class EditorServerLost : public EditorServerTest, public ::testing::WithParamInterface<TLossRow> {
 protected:
  // The custody-fee dates of 1001 in the first quarter of 2024, as listed, repeats kept.
  std::vector<std::string> StoredDates() {
    std::vector<std::string> dates;
    for (const auto& [date, record] : ListedRecords()) dates.push_back(date);
    return dates;
  }
};

TEST_P(EditorServerLost, SaveReportsTheLossStaysOpenAndTheListHoldsWhatWasStored) {
  const TLossRow& row = GetParam();
  const std::vector<std::vector<std::string>> datesOfDay = {{"2024-01-05", "2024-02-05", "2024-03-05"},
                                                            {"2024-01-15", "2024-02-15", "2024-03-15"},
                                                            {"2024-01-31", "2024-02-29", "2024-03-31"}};
  const int calls = 4;  // the check and three adds
  std::shared_ptr<TFailingTransport> transport;
  std::string caption;
  bool stayedOpen = false;
  Variant newID;
  {
    TModalHookScope hook([&](TCustomForm* form) {
      auto* d = dynamic_cast<TFrmQAVIN_PLUS_Edit*>(form);
      ASSERT_NE(d, nullptr);
      caption = d->Caption();
      Pick(d->cbbFylb, "托管费");
      TypeInto(d->edtTxts, "30");
      Pick(d->cbbJsfs, "按月结算");
      PickDate(d->beginDate, EncodeDate(2024, 1, 1));
      PickDate(d->endDate, EncodeDate(2024, 3, 31));
      CheckDays(d->cbbDay, {"5", "15", "月末"});
      Pick(d->cbbrqms, "按自然日");
      ASSERT_EQ(d->cbbDay->ValueText(), "5,15,31") << "the order the adds are sent in";
      // From here on the server is lost after row.Calls calls.
      transport = std::make_shared<TFailingTransport>(std::make_shared<TInProcessTransport>(FServer.Server),
                                                      row.Calls, row.Failure);
      FServer.SignIn(*transport);
      SetBusinessTransport(transport);
      ClickOK(d);
      stayedOpen = d->ModalResult() == mrNone && d->Visible();
      if (stayedOpen) Headless::Click(d->BBtnCancel);
    });
    EXPECT_EQ(ShowAddDialog("1001", newID), row.Calls >= calls);
  }
  ASSERT_NE(transport, nullptr);

  // Only the days whose add came back as done, and an add whose reply was lost.
  const int sentAdds = std::max(0, std::min(row.Calls, calls) - 1);
  const int storedAdds = row.Calls < calls && row.Failure == TFailingTransport::fnAfterServer && row.Calls >= 1
                             ? sentAdds + 1
                             : sentAdds;
  std::vector<std::string> expected;
  for (int day = 0; day < storedAdds; ++day) expected.insert(expected.end(), datesOfDay[day].begin(), datesOfDay[day].end());
  std::sort(expected.begin(), expected.end());

  const std::vector<TMessageBoxRecord> boxes = FBoxes.Boxes();
  if (row.Calls >= calls) {
    EXPECT_FALSE(stayedOpen);
    EXPECT_TRUE(boxes.empty()) << boxes[0].Text;
    EXPECT_EQ(transport->CallCount(), calls);
  } else {
    EXPECT_TRUE(stayedOpen) << "the dialog stays open for another try";
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().Text, TFailingTransport::FailureMessage);
    EXPECT_EQ(boxes.back().Caption, "新建数据");
    EXPECT_EQ(boxes.back().Flags, 0x30);
    // A lost overlap check is reported under the dialog's caption, and the save goes on to the add.
    ASSERT_EQ(boxes.size(), row.Calls == 0 ? 2u : 1u);
    if (row.Calls == 0) {
      EXPECT_EQ(boxes[0].Text, TFailingTransport::FailureMessage);
      EXPECT_EQ(boxes[0].Caption, caption);
    }
    EXPECT_EQ(transport->CallCount(), std::max(row.Calls, 1) + 1) << "no add is sent after the failed one";
  }

  // What the server stored, listed over a connection of its own.
  auto check = std::make_shared<TInProcessTransport>(FServer.Server);
  FServer.SignIn(*check);
  SetBusinessTransport(check);
  EXPECT_EQ(StoredDates(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Losses, EditorServerLost,
    ::testing::Values(TLossRow{"AtTheOverlapCheck", 0, TFailingTransport::fnBeforeServer},
                      TLossRow{"AtTheFirstAdd", 1, TFailingTransport::fnBeforeServer},
                      TLossRow{"AtTheThirdAdd", 3, TFailingTransport::fnBeforeServer},
                      TLossRow{"ReplyOfTheFirstAdd", 1, TFailingTransport::fnAfterServer},
                      TLossRow{"ReplyOfTheSecondAdd", 2, TFailingTransport::fnAfterServer},
                      TLossRow{"ReplyOfTheLastAdd", 3, TFailingTransport::fnAfterServer},
                      TLossRow{"Never", 4, TFailingTransport::fnBeforeServer}),
    [](const ::testing::TestParamInfo<TLossRow>& i) { return std::string(i.param.Name); });

TEST_F(EditorServerTest, ThePreviewListsTheDatesThatOKThenStores) {
  std::set<std::string> previewed;
  Variant newID;
  {
    TModalHookScope hook([&](TCustomForm* form) {
      if (auto* preview = dynamic_cast<TFrmQAVIN_PLUS_Preview*>(form)) {
        TDataSet* d = preview->ADODataSet1;
        for (d->First(); !d->Eof(); d->Next()) previewed.insert(d->FieldByName("D_JSRQ")->DisplayText());
        Headless::Click(preview->BBtnCancel);
        return;
      }
      auto* d = dynamic_cast<TFrmQAVIN_PLUS_Edit*>(form);
      ASSERT_NE(d, nullptr);
      // Both bounds trade, so the moved date mode sends them as they are.
      FillCustody(d, EncodeDate(2024, 1, 2), EncodeDate(2024, 12, 31), "按自然日(非交易日提前至前一交易日)");
      Headless::Click(d->btnPreview);
      ClickOK(d);
    });
    ASSERT_TRUE(ShowAddDialog("1003", newID));
  }
  EXPECT_TRUE(FBoxes.Boxes().empty());
  Variant data;
  std::string message;
  ASSERT_GE(BussinessMethod("QAVIN_PLUS_LIST", "<param FundID=\"1003\" BeginDate=\"2023-01-01\" EndDate=\"2025-12-31\"/>",
                            data, message),
            0)
      << message;
  std::set<std::string> stored;
  TRecordsetPtr rs = XmlToRecordSet(VarToStr(data).c_str());
  ASSERT_TRUE(rs);
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
    if (rs->Value("L_FYLB").AsInteger() == 2) stored.insert(FormatDateTime("yyyy-mm-dd", rs->Value("D_JSRQ").AsDateTime()));
  EXPECT_EQ(previewed.size(), 22u) << "5 May and 5 October go back onto April's and September's month ends";
  EXPECT_EQ(stored, previewed);
}

}  // namespace
