// The reminder window (see DueReminderForm.h).
#include "host/kvremind/DueReminderForm.h"

#include <memory>

#include "host/kvfa/Dllinterface.h"
#include "host/kvfa/FrameworkUtils.h"
#include "host/kvfa/XmlOperator.h"
#include "host/kvlib/kvMsgBox.h"
#include "platform/base/SysUtils.h"
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/controls/Panel.h"
#include "platform/data/ADODataSet.h"
#include "platform/data/Fields.h"
#include "platform/forms/Application.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/grid/DBGridEh.h"

// Shows the fee settlement days that have entered their reminder period in a grid, with a summary
// line. ShowDueReminder finds or makes the window and has LoadDue request the rows for one day,
// copy them into a recordset of its own and hand that to ADODataSet1, which the cell colouring
// reads. FDate keeps the day for a refresh, and FCount tells a failed request (-1) from an empty
// answer (0).
KV_IMPLEMENT_CLASS(TFrmDueReminder) {
  b.Method<&TFrmDueReminder::btnRefreshClick>("btnRefreshClick");
  b.Method<&TFrmDueReminder::btnCloseClick>("btnCloseClick");
  b.Method<&TFrmDueReminder::DBGridEh1GetCellParams>("DBGridEh1GetCellParams");

  b.Field("PanelTop", &TFrmDueReminder::PanelTop);
  b.Field("lblSummary", &TFrmDueReminder::lblSummary);
  b.Field("DBGridEh1", &TFrmDueReminder::DBGridEh1);
  b.Field("PanelBottom", &TFrmDueReminder::PanelBottom);
  b.Field("btnRefresh", &TFrmDueReminder::btnRefresh);
  b.Field("btnClose", &TFrmDueReminder::btnClose);
  b.Field("dsData", &TFrmDueReminder::dsData);
  b.Field("ADODataSet1", &TFrmDueReminder::ADODataSet1);
}

namespace {

constexpr const char* kTitle = "近期结算提醒";
constexpr int kWarning = 0x30;
constexpr TColor kTodayText = clRed;

std::string DaysLeft(int ADays) { return ADays == 0 ? "今天" : IntToStr(ADays) + "天后"; }

}  // namespace

// Creates no controls itself, yet LoadDue uses lblSummary and ADODataSet1 unchecked, so they must
// be set before it is called.
TFrmDueReminder::TFrmDueReminder(TComponent* AOwner) : TForm(AOwner) {}

int TFrmDueReminder::LoadDue(TDateTime ADate) {
  FDate = Trunc(ADate);
  FCount = -1;
  // Closed before the request, so when that fails the rows of an earlier day do not stay under the
  // failure text.
  ADODataSet1->Close();
  TXMLOperator request("<param/>");
  request.SetElement("", {"Date"}, {FormatDateTime("yyyy-mm-dd", FDate)});
  Variant data;
  std::string message;
  if (BussinessMethod("QAVIN_PLUS_Due", request.XML(), data, message) < 0) {
    lblSummary->SetCaption("无法获取近期结算提醒");
    if (!message.empty()) kvMsgBox(message, kTitle, kWarning);
    return FCount;
  }
  TRecordsetPtr due = XmlToRecordSet(VarToStr(data).c_str());
  // AddRow below fills these columns by position, so both lists must change together. VC_LEFT is
  // the text made from the days left (3 gives "3天后"), while L_DAYS keeps the number for the
  // colouring.
  TRecordsetPtr rows = TRecordset::Create({{"D_JSRQ", adDate},
                                           {"VC_LEFT", adVarWChar, 10},
                                           {"VC_BOOK", adVarWChar, 120},
                                           {"VC_FYLB", adVarWChar, 10},
                                           {"L_TXTS", adInteger},
                                           {"L_DAYS", adInteger}});
  // A null recordset adds no rows, so it ends as a count of 0 and not as a failure.
  if (due != nullptr) {
    for (due->MoveFirst(); !due->Eof(); due->MoveNext()) {
      const int left = due->Value("L_DAYS").AsInteger();
      rows->AddRow({due->Value("D_JSRQ"), DaysLeft(left),
                    VarToStr(due->Value("L_ZTBH")) + " " + VarToStr(due->Value("VC_NAME")), due->Value("VC_FYLB"),
                    due->Value("L_TXTS"), left});
    }
  }
  FCount = rows->RecordCount();
  // Moves rows away, so the count has to be taken before this.
  ADODataSet1->SetRecordset(std::move(rows));
  const std::string date = FormatDateTime("yyyy-mm-dd", FDate);
  lblSummary->SetCaption(FCount == 0 ? "业务日期" + date + "：没有进入提醒期的费用结算日"
                                     : "业务日期" + date + "：以下" + IntToStr(FCount) + "个费用结算日已进入提醒期");
  return FCount;
}

void TFrmDueReminder::btnRefreshClick(TObject*) { LoadDue(FDate); }

void TFrmDueReminder::btnCloseClick(TObject*) { Close(); }

void TFrmDueReminder::DBGridEh1GetCellParams(TObject*, TColumnEh*, TFont* AFont, TColor&, TGridDrawState State) {
  // The dataset is tested before its field is read below. A selected row keeps its own text colour
  // while the grid has the focus.
  if (!ADODataSet1->Active() || ADODataSet1->IsEmpty() || (State.Contains(gdSelected) && DBGridEh1->Focused())) return;
  if (ADODataSet1->FieldByName("L_DAYS")->AsInteger() == 0) AFont->SetColor(kTodayText);
}

TFrmDueReminder* ShowDueReminder(TDateTime ADate, bool AOnlyWhenDue, TComponent* AOwner) {
  TComponent* owner = AOwner != nullptr ? AOwner : Application();
  TFrmDueReminder* window = nullptr;
  // Takes the first such window among the owner's components, so repeated calls with the same
  // owner reload one window.
  for (int i = 0; i < owner->ComponentCount() && window == nullptr; ++i)
    window = dynamic_cast<TFrmDueReminder*>(owner->Components(i));
  std::unique_ptr<TFrmDueReminder, TObjectDeleter> made;
  // made holds only a window created here, so one that already existed survives an answer with
  // nothing due.
  if (window == nullptr) made.reset(window = New<TFrmDueReminder>(owner));
  // A window made for nothing due goes again with made.
  if (window->LoadDue(ADate) <= 0 && AOnlyWhenDue) return nullptr;
  // From here the window is left to its owner; without the release, made would destroy it on
  // return and the caller would get a dangling pointer.
  made.release();
  window->Show();
  window->BringToFront();
  return window;
}
