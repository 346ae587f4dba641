// The editor's 预览 button, clicked as a user clicks it: where it stands (left
// of OK and Cancel, which stay where they were), when it may be used (new
// mode, a periodic method with days and a date mode), the request it sends
// (the periodic add's with every checked day and the period moved as the add
// moves it), the read-only list it opens, and a refusal. Against the real
// embedded server the list shows exactly the dates that OK then stores.
#include <filesystem>
#include <set>

#include "EditorFixture.h"
#include "host/kvfa/FrameworkUtils.h"
#include "host/kvlib/kvComboBox.h"
#include "host/kvlib/kvIniFile.h"
#include "module/feeday/KvQAVIN_PLUS_Preview.h"
#include "platform/actions/Action.h"
#include "platform/backend/desktop/Snapshot.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/CurrencyEdit.h"
#include "platform/controls/Panel.h"
#include "platform/data/ADODataSet.h"
#include "platform/data/Fields.h"
#include "platform/forms/Application.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/grid/DBGridEh.h"
#include "tests/module/feeday/DemoServer.h"

namespace {

using V = std::vector<std::string>;

// Whether the button can be clicked once the idle-time updates ran.
bool PreviewEnabled(TFrmQAVIN_PLUS_Edit* Dialog) {
  Application()->DoIdle();
  return Dialog->btnPreview->Visible() && Dialog->btnPreview->Enabled();
}

// The preview list's rows: "date weekday natural day note".
V PreviewRows(TFrmQAVIN_PLUS_Preview* Preview) {
  V rows;
  TDataSet* d = Preview->ADODataSet1;
  for (d->First(); !d->Eof(); d->Next()) {
    std::string row;
    for (const char* f : {"D_JSRQ", "VC_WEEKDAY", "D_NATURAL", "VC_DAY", "VC_NOTE"})
      row += (row.empty() ? "" : " ") + d->FieldByName(f)->DisplayText();
    rows.push_back(row);
  }
  return rows;
}

// Runs Steps in the editor; a preview it opens is handed to OnPreview and closed.
class EditorPreviewTest : public EditorTest {
 protected:
  void Run(const TSteps& Steps, const std::function<void(TFrmQAVIN_PLUS_Preview*)>& OnPreview) {
    Variant id;
    TModalHookScope hook([&](TCustomForm* Form) {
      if (auto* preview = dynamic_cast<TFrmQAVIN_PLUS_Preview*>(Form)) {
        ++Previews;
        OnPreview(preview);
        ASSERT_TRUE(Headless::Click(preview->BBtnCancel));
        return;
      }
      auto* dialog = dynamic_cast<TFrmQAVIN_PLUS_Edit*>(Form);
      ASSERT_NE(dialog, nullptr);
      Steps(dialog);
      if (dialog->Visible()) Headless::Click(dialog->BBtnCancel);
    });
    ShowAddDialog("1001", id);
  }
  int Previews = 0;
};

TEST_F(EditorPreviewTest, ButtonStandsLeftOfOKAndWaitsForMethodDaysAndMode) {
  Run(
      [&](TFrmQAVIN_PLUS_Edit* d) {
        EXPECT_EQ(d->BBtnOK->Left(), 425);
        EXPECT_EQ(d->BBtnCancel->Left(), 529);
        EXPECT_EQ(d->btnPreview->Caption(), "预览");
        EXPECT_EQ(d->btnPreview->Parent(), d->PanelFoot);
        EXPECT_LE(d->btnPreview->Left() + d->btnPreview->Width(), d->BBtnOK->Left() - 8);
        EXPECT_EQ(d->btnPreview->Top(), d->BBtnOK->Top());
        EXPECT_FALSE(PreviewEnabled(d)) << "no method yet";
        Pick(d->cbbJsfs, "按月结算");
        EXPECT_FALSE(PreviewEnabled(d)) << "no day";
        CheckDays(d->cbbDay, {"5"});
        EXPECT_FALSE(PreviewEnabled(d)) << "no date mode";
        Pick(d->cbbrqms, "按交易日");
        EXPECT_TRUE(PreviewEnabled(d));
        Pick(d->cbbJsfs, "一次性结算");
        EXPECT_FALSE(PreviewEnabled(d)) << "a single date";
        Headless::Click(d->btnPreview);
        Pick(d->cbbJsfs, "按季结算");
        EXPECT_TRUE(PreviewEnabled(d));
      },
      [](TFrmQAVIN_PLUS_Preview*) {});
  EXPECT_EQ(Server->CallCount("QAVIN_PLUS_Preview"), 0) << "a disabled button sends nothing";
  ReplyRecord({});
  Edit(42, [](TFrmQAVIN_PLUS_Edit* d) { EXPECT_FALSE(PreviewEnabled(d)) << "edit mode has no preview"; });
  View(42, [](TFrmQAVIN_PLUS_Edit* d) { EXPECT_FALSE(d->btnPreview->Visible()); });
}

TEST_F(EditorPreviewTest, SendsTheAddRequestWithEveryDayAndListsTheReply) {
  ReplyValidDay("QAVIN_PLUS_GetNextValidDay", "20210104");
  Server->ReplyRecordset("QAVIN_PLUS_Preview",
                         {{"D_JSRQ", adDate}, {"D_NATURAL", adDate}, {"L_MOVED", adInteger}, {"L_EXISTS", adInteger},
                          {"L_DAY", adInteger}},
                         {{Variant::FromDate(EncodeDate(2021, 1, 5)), Variant::FromDate(EncodeDate(2021, 1, 5)), 0, 1, 5},
                          {Variant::FromDate(EncodeDate(2021, 2, 1)), Variant::FromDate(EncodeDate(2021, 1, 31)), 1, 0, 31},
                          {Variant::FromDate(EncodeDate(2021, 2, 5)), Variant::FromDate(EncodeDate(2021, 2, 5)), 0, 0, 5}});
  Run(
      [&](TFrmQAVIN_PLUS_Edit* d) {
        FillMonthly(d, {"5", "月末"}, "按自然日(非交易日顺延至下一交易日)");
        SnapshotForTest(d, "Editor_PreviewButton");
        ASSERT_TRUE(PreviewEnabled(d));
        ASSERT_TRUE(Headless::Click(d->btnPreview));
        EXPECT_TRUE(d->Visible()) << "the editor stays open";
      },
      [&](TFrmQAVIN_PLUS_Preview* p) {
        EXPECT_EQ(PreviewRows(p), (V{"2021-01-05 星期二 2021-01-05 5 已存在，不再新增",
                                     "2021-02-01 星期一 2021-01-31 月末 非交易日，由2021-01-31顺延",
                                     "2021-02-05 星期五 2021-02-05 5 "}));
        EXPECT_EQ(p->MovedCount(), 1);
        EXPECT_EQ(p->ExistingCount(), 1);
        EXPECT_TRUE(p->DBGridEh1->ReadOnly());
        EXPECT_FALSE(p->BBtnOK->Visible());
        // The moved date is written in blue, the stored one in grey on grey.
        TFont font;
        TColor back = clWindow;
        p->ADODataSet1->First();
        p->DBGridEh1GetCellParams(nullptr, nullptr, &font, back, {});
        EXPECT_EQ(font.Color(), clGray);
        p->ADODataSet1->Next();
        back = clWindow;
        p->DBGridEh1GetCellParams(nullptr, nullptr, &font, back, {});
        EXPECT_EQ(font.Color(), clBlue);
        EXPECT_EQ(back, clWindow);
        SnapshotForTest(p, "Editor_PreviewList");
      });
  EXPECT_EQ(Previews, 1);
  EXPECT_EQ(Methods(), (V{"QAVIN_PLUS_GetNextValidDay", "QAVIN_PLUS_GetNextValidDay", "QAVIN_PLUS_Preview"}));
  EXPECT_EQ(Server->Requests("QAVIN_PLUS_Preview"),
            V{"<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"1\" Jsfs=\"2\" Txts=\"30\"   sDate=\"20210104\" "
              "eDate=\"20210104\" sDay=\"5,31\" rqms=\"2\" stmpDay=\"05,31\" />"});
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(EditorPreviewTest, ARefusalIsShownAndNoListOpens) {
  Server->Reply("QAVIN_PLUS_Preview", -2, "", "没有账套1001的编辑权限，不能新增费用结算日");
  Run(
      [&](TFrmQAVIN_PLUS_Edit* d) {
        FillMonthly(d, {"5"}, "按自然日");
        ASSERT_TRUE(PreviewEnabled(d));
        Headless::Click(d->btnPreview);
      },
      [](TFrmQAVIN_PLUS_Preview*) {});
  EXPECT_EQ(Previews, 0);
  ASSERT_EQ(Boxes->Boxes().size(), 1u);
  EXPECT_EQ(Boxes->Boxes()[0].Text, "没有账套1001的编辑权限，不能新增费用结算日");
  EXPECT_EQ(Boxes->Boxes()[0].Caption, "预览结算日期");
  EXPECT_EQ(Server->CallCount("QAVIN_PLUS_ADD"), 0);
}

// On the real embedded server: the list the preview shows is what OK stores.
TEST(EditorPreviewServer, ListsTheDatesThatOKThenStores) {
  Headless::Reset();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kvpreview-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  TDemoServer server;
  server.Open(folder.string(), "2024-01-02");
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  const std::string savedIni = IniFilename;
  IniFilename = (folder / "kvhost.ini").string();
  TMessageBoxRecorder boxes;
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
      Pick(d->cbbFylb, "托管费");
      TypeInto(d->edtTxts, "30");
      Pick(d->cbbJsfs, "按月结算");
      PickDate(d->beginDate, EncodeDate(2024, 1, 2));
      PickDate(d->endDate, EncodeDate(2024, 12, 31));
      CheckDays(d->cbbDay, {"5", "月末"});
      Pick(d->cbbrqms, "按自然日(非交易日提前至前一交易日)");
      Headless::Click(d->btnPreview);
      Headless::Click(d->BBtnOK);
    });
    EXPECT_TRUE(ShowAddDialog("1003", newID));
  }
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
  EXPECT_TRUE(boxes.Boxes().empty());
  server.Close();
  IniFilename = savedIni;
  std::filesystem::remove_all(folder);
  Headless::Reset();
}

}  // namespace
