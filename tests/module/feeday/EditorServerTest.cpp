// The editor against the real embedded server (a fresh SQLite file with the
// demo data, reached in-process): a monthly setting entered in the dialog
// becomes records of the list, and editing one of them changes that record alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "EditorFixture.h"
#include "host/kvfa/FrameworkUtils.h"
#include "host/kvlib/kvComboBox.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "host/kvlib/kvIniFile.h"
#include "host/kvlib/kvMsgBox.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/CurrencyEdit.h"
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

TEST_F(EditorServerTest, MonthlySettingBecomesRecordsAndAnEditChangesOneOfThem) {
  Variant newID;
  {
    TModalHookScope hook([](TCustomForm* form) {
      auto* d = dynamic_cast<TFrmQAVIN_PLUS_Edit*>(form);
      ASSERT_NE(d, nullptr);
      Pick(d->cbbFylb, "托管费");
      TypeInto(d->edtTxts, "30");
      Pick(d->cbbJsfs, "按月结算");
      PickDate(d->beginDate, EncodeDate(2024, 1, 1));
      PickDate(d->endDate, EncodeDate(2024, 3, 31));
      CheckDays(d->cbbDay, {"5", "月末"});
      Pick(d->cbbrqms, "按自然日");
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

}  // namespace
