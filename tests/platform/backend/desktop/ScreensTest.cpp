// Whole screens through the raster canvas, compared with checked-in
// pictures: a grid with titles, sort markers, indicator, check boxes and row
// colours; an open drop-down list and a popup menu passing the bottom of
// their small form (the screen around the form, as the desktop shows it);
// the message boxes with each icon.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "DesktopTestSupport.h"
#include "platform/actions/Menus.h"
#include "platform/backend/desktop/MessageBoxForm.h"
#include "platform/backend/desktop/Snapshot.h"
#include "platform/backend/headless/Headless.h"
#include "platform/base/DateTime.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/PopupMenuWindow.h"
#include "platform/data/ADODataSet.h"
#include "platform/forms/Form.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/StringList.h"

namespace {

// Builds small forms on the fixture's Form, shows them, and paints them to a canvas that Check
// compares with the stored picture of the same name. Tests that need input send it through
// Headless after Show. RenderControl pictures one form, while RenderScreen pictures a rectangle in
// screen coordinates and so also takes in lists and menus that reach outside the form. Painting
// takes its options from Pinned, which keeps text widths the same from run to run. The message box
// tests reuse Check and Pinned, but make their own form.
class ScreensTest : public PinnedFormTest {
 protected:
  // Compares the picture with its golden and, when KV_SNAPSHOT_DIR is set, keeps it there too.
  static void Check(const TRasterCanvas& Canvas, const std::string& Name) {
    // An empty value counts as unset. The picture is saved before the comparison, so it is on disk
    // even when the comparison fails.
    if (const char* dir = std::getenv("KV_SNAPSHOT_DIR"); dir != nullptr && *dir != '\0')
      Canvas.SavePng(std::string(dir) + "/" + Name + ".png");
    ExpectGolden(Canvas, Name);
  }
  static TSnapshotOptions Pinned() {
    TSnapshotOptions o;
    o.Fonts = &PinnedFontMetrics();
    return o;
  }
};

// Twelve rows whose columns cycle at different speeds, so that kinds, dates and check states mix.
// For i = 5 the row is 6, kinds[1] = 2, kinds[2] = 3, 20 June 2024, 3 + 0 = 3 and 1.
TRecordsetPtr Settlements() {
  std::vector<TColumnDef> c(6);
  c[0] = {"L_ID", adInteger};
  c[1] = {"L_FYLB", adInteger};
  c[2] = {"L_JSFS", adInteger};
  c[3] = {"D_JSRQ", adDBTimeStamp};
  c[4] = {"L_TXTS", adInteger};
  c[5] = {"state", adInteger};
  auto rs = TRecordset::Create(c);
  const int kinds[] = {1, 2, 3, 99};
  // i is also the month less one, so more than twelve rows would ask EncodeDate for month 13.
  for (int i = 0; i < 12; ++i)
    rs->AddRow({i + 1, kinds[i % 4], kinds[(i / 2) % 4], Variant::FromDate(EncodeDate(2024, 1 + i, 20)), 3 + i % 5, i % 2});
  return rs;
}

TEST_F(ScreensTest, AGridWithTitlesSortMarkersIndicatorCheckBoxesAndRowColours) {
  Form->SetBounds(0, 0, 520, 300);
  auto* data = new TADODataSet(Form.get());
  data->SetRecordset(Settlements());
  auto* source = new TDataSource(Form.get());
  source->SetDataSet(data);
  auto* grid = new TDBGridEh(Form.get());
  grid->SetParent(Form.get());
  grid->SetAlign(alClient);
  grid->SetDataSource(source);
  grid->SetOptions(TDBGridOptions{dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs});
  auto column = [&](const char* Field, const char* Title, int Width) {
    return AddGridColumn(grid, Field, Title, Width);
  };
  TColumnEh* kind = column("L_FYLB", "费用类别", 100);
  // Keys and texts pair by position, so both lists need the same length and order: a stored 99
  // shows the fourth text, 其他费用.
  kind->KeyList()->SetCommaText("1,2,3,99");
  kind->PickList()->SetCommaText("管理费,托管费,投资顾问费,其他费用");
  kind->Title()->SetSortMarker(smUpEh);
  TColumnEh* way = column("L_JSFS", "结算方式", 90);
  way->KeyList()->SetCommaText("1,2,3,99");
  way->PickList()->SetCommaText("按季结算,按月结算,一次性结算,自定义");
  column("D_JSRQ", "结算日期", 90)->Title()->SetSortMarker(smDownEh);
  column("L_TXTS", "提前提醒天数", 90);
  TColumnEh* checked = column("state", "复核", 60);
  checked->SetCheckboxes(true);
  checked->KeyList()->SetCommaText("1,0");
  std::function<void(TObject*, TColumnEh*, TFont*, TColor&, TGridDrawState)> colours =
      [&](TObject*, TColumnEh*, TFont* Font, TColor& Background, TGridDrawState) {
        // The handler is given no row and reads the data set's current record. A value of 3 comes
        // from (i / 2) % 4 == 2, that is i = 4 and 5, so the fifth and sixth rows get the
        // background; 99 comes from i % 4 == 3, so rows 4, 8 and 12 get red text. No row gets
        // both.
        if (data->FieldByName("L_JSFS")->AsInteger() == 3) Background = RGB(255, 240, 200);
        if (data->FieldByName("L_FYLB")->AsInteger() == 99) Font->SetColor(clRed);
      };
  grid->SetOnGetCellParams(TGetCellEhParamsEvent::Of(colours));
  Form->Show();
  grid->SetFocus();
  // The third row has neither special colour, so the current-row marking is not mixed with the
  // handler's colours.
  data->SetRecNo(3);
  Check(*RenderControl(Form.get(), Pinned()), "GridScreen");
}

TEST_F(ScreensTest, AnOpenDropDownListPassesTheBottomOfItsForm) {
  Form->SetBounds(100, 100, 260, 90);
  auto* combo = new TComboBox(Form.get());
  combo->SetParent(Form.get());
  combo->SetBounds(12, 30, 160, 21);
  combo->SetStyle(csDropDownList);
  // The quotes keep "Custody fee" one item, since comma text also splits at spaces.
  combo->Items()->SetCommaText("管理费,托管费,投资顾问费,其他费用,\"Custody fee\"");
  combo->SetItemIndex(1);
  Form->Show();
  combo->SetFocus();
  // The key goes to the focused control, so SetFocus has to come first.
  ASSERT_TRUE(Headless::PressKey(VK_F4));
  ASSERT_TRUE(combo->DroppedDown());
  // The form covers y 100 to 190, and the picture y 90 to 270: a margin of 10 above and 80 below
  // for the open list.
  Check(*RenderScreen(Bounds(90, 90, 280, 180), Pinned()), "OpenComboList");
}

TEST_F(ScreensTest, APopupMenuPassesTheBottomOfItsForm) {
  Form->SetBounds(100, 100, 260, 90);
  auto* edit = new TEdit(Form.get());
  edit->SetParent(Form.get());
  edit->SetBounds(12, 30, 160, 21);
  auto* menu = new TPopupMenu(Form.get());
  auto item = [&](const char* Caption) {
    auto* i = new TMenuItem(Form.get());
    i->SetCaption(Caption);
    menu->Items()->Add(i);
    return i;
  };
  item("查看(&V)")->SetDefault(true);
  item("新建(&N)")->SetShortCut(VK_INSERT);
  item("修改(&E)")->SetShortCut(VK_F2);
  item("-");
  item("删除(&D)")->SetEnabled(false);
  item("显示序号")->SetChecked(true);
  edit->SetPopupMenu(menu);
  Form->Show();
  // The point is relative to the edit and lies inside its 160 × 21 area.
  ASSERT_TRUE(Headless::Click(edit, 40, 15, {}, mbRight));
  Check(*RenderScreen(Bounds(90, 90, 280, 200), Pinned()), "PopupMenu");
}

// Name ends both the picture's name and the test's name, so it must be unique among the rows and
// made of letters, digits or underscores.
struct TBoxPicture {
  const char* Name;
  const char* Text;
  int Flags;
};
// googletest finds this by argument type and prints the name in place of the raw bytes of the row.
void PrintTo(const TBoxPicture& Row, std::ostream* Out) { *Out << Row.Name; }

class MessageBoxScreenTest : public ScreensTest, public ::testing::WithParamInterface<TBoxPicture> {};

TEST_P(MessageBoxScreenTest, AMessageBoxWithItsIconTextAndButtons) {
  const TBoxPicture& row = GetParam();
  TFontMetricsScope metrics(&PinnedFontMetrics());  // the box measures its text as it is drawn
  // Declared after the metrics scope, so the box is destroyed while the pinned metrics are still
  // installed.
  std::unique_ptr<TMessageBoxForm> box(New<TMessageBoxForm>(nullptr));
  box->Setup(row.Text, "提示", row.Flags);
  box->Show();
  Check(*RenderControl(box.get(), Pinned()), std::string("MessageBox") + row.Name);
}

INSTANTIATE_TEST_SUITE_P(
    Icons, MessageBoxScreenTest,
    ::testing::Values(TBoxPicture{"Error", "读取费用结算日设置失败：没有权限。", MB_OK | MB_ICONERROR},
                      TBoxPicture{"Question", "确定要删除选中的 3 条记录吗？", MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2},
                      TBoxPicture{"Warning",
                                  "结算日期不能早于开始日期。The settlement day falls on a holiday and moves to the "
                                  "next trading day; keep it?",
                                  MB_YESNOCANCEL | MB_ICONWARNING},
                      TBoxPicture{"Information", "保存成功。", MB_OK | MB_ICONINFORMATION}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
