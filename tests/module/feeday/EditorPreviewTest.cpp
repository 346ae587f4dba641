// The editor's 预览 button, clicked as a user clicks it: where it stands (left
// of OK and Cancel, which stay where they were), when it may be used (new
// mode, a periodic method with days and a date mode), the request it sends
// (the periodic add's with every checked day and the period moved as the add
// moves it), the read-only list it opens, and a refusal. (Against the real
// embedded server: EditorServerTest.)
#include "EditorFixture.h"
#include "host/kvlib/kvComboBox.h"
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
  Server->ReplyRecordset("QAVIN_PLUS_Preview", {{"D_JSRQ", adDate}, {"D_NATURAL", adDate}, {"L_MOVED", adInteger},
                                                {"L_EXISTS", adInteger}, {"L_DAY", adInteger}}, {});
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
        EXPECT_EQ(Server->CallCount("QAVIN_PLUS_Preview"), 0) << "a disabled button sends nothing";
        Pick(d->cbbJsfs, "按季结算");
        EXPECT_TRUE(PreviewEnabled(d));
        // Which records are stored depends on the fee category: it is asked for first.
        Headless::Click(d->btnPreview);
        EXPECT_EQ(BoxTexts(), V{"请输入『费用类别』"});
        Pick(d->cbbFylb, "托管费");
        Headless::Click(d->btnPreview);
      },
      [](TFrmQAVIN_PLUS_Preview* p) { EXPECT_EQ(p->RowCount(), 0); });
  EXPECT_EQ(Previews, 1);
  // The reminder days move no date: still empty, they go as 0.
  EXPECT_EQ(Server->Requests("QAVIN_PLUS_Preview"),
            V{"<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"2\" Jsfs=\"1\" Txts=\"0\"   sDate=\"2021-01-01\" "
              "eDate=\"2021-01-01\" sDay=\"5\" rqms=\"1\" stmpDay=\"05\" />"});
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

}  // namespace
