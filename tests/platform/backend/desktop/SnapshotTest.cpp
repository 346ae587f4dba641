// Snapshots of whole forms: the frame around the client area, the client
// painted at its place and cut to it, metrics installed only while painting,
// the test helper that writes pictures only when asked, and one golden
// screen of the standard controls and the grid.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "DesktopTestSupport.h"
#include "platform/backend/desktop/Snapshot.h"
#include "platform/backend/headless/Headless.h"
#include "platform/base/DateTime.h"
#include "platform/controls/Button.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CurrencyEdit.h"
#include "platform/controls/DateTimePicker.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Label.h"
#include "platform/controls/Memo.h"
#include "platform/controls/Panel.h"
#include "platform/data/ADODataSet.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Form.h"
#include "platform/graphics/Bitmap.h"
#include "platform/grid/CheckBoxPainter.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/StringList.h"

namespace {

// Renders the fixture's Form, or a control on it, and checks single pixels, the font metrics seen
// during painting, the files written and finally a whole stored picture. SetUp gives the form a
// small fixed size, which the golden test replaces with its own. Add creates the controls: Form
// owns each one even when its parent is a group box or panel, so the raw pointers are not deleted
// by the tests. Two tests change process-wide state, the current font metrics and KV_SNAPSHOT_DIR,
// and put the former value back at their end.
class SnapshotTest : public PinnedFormTest {
 protected:
  void SetUp() override {
    // The base must run first, because the next line already uses Form.
    PinnedFormTest::SetUp();
    Form->SetBounds(0, 0, 200, 120);
  }
  template <class T>
  T* Add(TWinControl* parent, int left, int top, int width, int height) {
    auto* c = new T(Form.get());
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
  }
};

TEST_F(SnapshotTest, FormGetsItsFrameAndItsClientAtTheFramesInside) {
  Form->SetColor(clAqua);
  // From -10 a size of 40 reaches to 30, so the client shows red for 0 to 29 and the form's own
  // aqua beyond, for instance at 35.
  auto* panel = Add<TPanel>(Form.get(), -10, -10, 40, 40);  // hangs out past the client's top-left
  panel->SetColor(clRed);
  // Without a bevel the panel's outermost pixels have its plain colour, which the corner checks
  // below depend on.
  panel->SetBevelOuter(bvNone);
  TSnapshotOptions options;
  options.Fonts = &PinnedFontMetrics();
  // frame.Left and frame.Top are the offset of the client area inside the framed picture; client
  // point (35, 35) is found at (frame.Left + 35, frame.Top + 35).
  const TRect frame = Backend()->FormFrame(Form->BorderStyle());

  const auto framed = RenderControl(Form.get(), options);
  ASSERT_EQ(framed->Width(), 200);
  ASSERT_EQ(framed->Height(), 120);
  EXPECT_EQ(framed->PixelAt(frame.Left + 35, frame.Top + 35), clAqua);
  EXPECT_EQ(framed->PixelAt(frame.Left, frame.Top), clRed);
  // The panel is cut at the client's edge: the frame and caption stay the frame's.
  EXPECT_EQ(framed->PixelAt(frame.Left + 5, frame.Top - 1), ColorToRGB(clBtnFace));
  EXPECT_EQ(framed->PixelAt(frame.Left, frame.Top / 2), ColorToRGB(clActiveCaption));

  // With the frame off, the canvas has the client's size and starts at the client's origin, so the
  // same two points are read with no offset.
  options.WindowFrame = false;
  const auto client = RenderControl(Form.get(), options);
  EXPECT_EQ(client->Width(), Form->ClientWidth());
  EXPECT_EQ(client->Height(), Form->ClientHeight());
  EXPECT_EQ(client->PixelAt(0, 0), clRed);
  EXPECT_EQ(client->PixelAt(35, 35), clAqua);

  // A control alone is painted at its own size, at (0, 0).
  options.Scale = 2;
  // Width still counts in logical pixels and stays 40, while DevicePixel counts scaled ones: 40 ×
  // 2 gives 0 to 79, so (79, 79) is the last corner.
  const auto alone = RenderControl(panel, options);
  EXPECT_EQ(alone->Width(), 40);
  EXPECT_EQ(alone->DevicePixel(79, 79), clRed);
}

TEST_F(SnapshotTest, MetricsAreInstalledOnlyWhilePainting) {
  THeadlessFontMetrics headless;
  // The earlier metrics are kept because headless lives on this function's stack; leaving it
  // installed would leave a dangling pointer for later tests.
  const TFontMetrics* before = SetFontMetrics(&headless);
  const TFontMetrics* seen = nullptr;
  // Notes the address of the metrics current at the moment the form paints, which cannot be seen
  // after RenderControl has returned.
  auto paint = [&](TObject*) { seen = &FontMetrics(); };
  Form->SetOnPaint(TNotifyEvent::Of(paint));
  TSnapshotOptions options;
  options.Fonts = &PinnedFontMetrics();
  RenderControl(Form.get(), options);
  EXPECT_EQ(seen, &PinnedFontMetrics());
  EXPECT_EQ(&FontMetrics(), &headless);
  // options.Fonts still names the pinned metrics here, yet the paint handler must see the headless
  // ones: the switch decides, not the pointer.
  options.InstallMetrics = false;
  RenderControl(Form.get(), options);
  EXPECT_EQ(seen, &headless);
  SetFontMetrics(before);
}

TEST_F(SnapshotTest, TestHelperWritesOnlyIntoTheSnapshotFolder) {
  namespace fs = std::filesystem;
  const char* old = std::getenv("KV_SNAPSHOT_DIR");
  // Copied into a string, since the pointer from getenv may no longer be valid once the variable
  // is changed.
  const std::string saved = old != nullptr ? old : "";
  unsetenv("KV_SNAPSHOT_DIR");
  EXPECT_EQ(SnapshotForTest(Form.get(), "nothing"), "");
  const fs::path dir = fs::path(testing::TempDir()) / "kv-snapshots";
  // Clears what an earlier run left, so that the file found below was written by this one. The
  // folder is not made again here, which leaves that to the helper.
  fs::remove_all(dir);
  setenv("KV_SNAPSHOT_DIR", dir.c_str(), 1);
  // The slashes in the name turn into underscores, so "../escape/设置" becomes one file name
  // directly in the folder instead of a path leading out of it.
  const std::string path = SnapshotForTest(Form.get(), "../escape/设置");
  EXPECT_EQ(fs::path(path).parent_path(), dir);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(fs::path(path).filename().string(), ".._escape_设置.png");
  // A variable that was unset is unset again, not set to an empty string.
  if (old != nullptr)
    setenv("KV_SNAPSHOT_DIR", saved.c_str(), 1);
  else
    unsetenv("KV_SNAPSHOT_DIR");
}

// Each row brings a different case: a checked and an unchecked flag, a large amount, and a last
// row with a null date, a name too long for its column and the flag 2, which is neither of the
// check box keys 1 and 0.
TRecordsetPtr FeeRows() {
  std::vector<TColumnDef> c(5);
  c[0] = {"L_FYLB", adInteger};
  c[1] = {"C_FYMC", adVarWChar, 40};
  c[2] = {"D_JSRQ", adDBTimeStamp};
  c[3] = {"N_JE", adDouble};
  c[4] = {"L_QY", adInteger};
  auto rs = TRecordset::Create(c);
  auto d = [](int y, int m, int day) { return Variant::FromDate(EncodeDate(y, m, day)); };
  rs->AddRow({1, "按季度结算", d(2024, 3, 20), 1234.5, 1});
  rs->AddRow({2, "每月末", d(2024, 1, 31), 88.0, 0});
  rs->AddRow({3, "一次性", d(2024, 6, 30), 100000.25, 1});
  rs->AddRow({99, "自定义日期很长的名称会被截断", Null(), 7.0, 2});
  return rs;
}

// One screen with each standard control and a grid, in the fonts every machine has.
TEST_F(SnapshotTest, StandardControlsScreenMatchesTheGolden) {
  SetUseButtonsBitmapCache(true);
  Form->SetBounds(0, 0, 560, 420);
  Form->SetColor(clBtnFace);
  auto* group = Add<TGroupBox>(Form.get(), 8, 8, 264, 176);
  group->SetCaption("结算设置");
  auto* l1 = Add<TLabel>(group, 12, 24, 60, 13);
  l1->SetCaption("账套编号：");
  auto* edit = Add<TEdit>(group, 80, 20, 170, 21);
  edit->SetText("A001 基金账套");
  auto* l2 = Add<TLabel>(group, 12, 52, 60, 13);
  l2->SetCaption("结算周期：");
  auto* combo = Add<TComboBox>(group, 80, 48, 170, 21);
  combo->SetStyle(csDropDownList);
  combo->Items()->Add("按季度结算");
  combo->SetItemIndex(0);
  auto* l3 = Add<TLabel>(group, 12, 80, 60, 13);
  l3->SetCaption("开始日期：");
  auto* picker = Add<TDateTimePicker>(group, 80, 76, 170, 21);
  picker->SetDateTime(EncodeDate(2024, 1, 2));
  picker->SetShowCheckbox(true);
  auto* l4 = Add<TLabel>(group, 12, 108, 60, 13);
  l4->SetCaption("提醒天数：");
  auto* num = Add<TCurrencyEdit>(group, 80, 104, 170, 21);
  num->SetValue(1234.5);
  auto* disabled = Add<TEdit>(group, 80, 132, 170, 21);
  disabled->SetText("不可编辑");
  disabled->SetEnabled(false);

  auto* checks = Add<TPanel>(Form.get(), 280, 8, 270, 84);
  checks->SetBevelOuter(bvLowered);
  const char* captions[] = {"月末", "遇节假日顺延", "部分选中"};
  for (int i = 0; i < 3; ++i) {
    auto* box = Add<TCheckBox>(checks, 8, 8 + i * 24, 150, 17);
    // The boxes stand 24 apart at 8, 32 and 56; the last ends at 73, inside the panel's height of
    // 84. They show checked, unchecked and grayed in that order.
    box->SetCaption(captions[i]);
    box->SetAllowGrayed(true);
    box->SetState(i == 0 ? cbChecked : i == 1 ? cbUnchecked : cbGrayed);
  }
  auto* memo = Add<TMemo>(Form.get(), 280, 98, 270, 86);
  memo->Lines()->Add("备注：按季度结算的管理费");
  memo->Lines()->Add("Second line of the memo");

  auto* ok = Add<TButton>(Form.get(), 310, 362, 75, 25);
  ok->SetCaption("确定");
  ok->SetDefault(true);
  auto* cancel = Add<TButton>(Form.get(), 392, 362, 75, 25);
  cancel->SetCaption("取消");
  auto* speed = Add<TSpeedButton>(Form.get(), 474, 362, 75, 25);
  speed->SetCaption("查询");
  TBitmap glyph;
  const TResource* res = FindResource("test_platform_desktop", "CHECK_GLYPH");
  // Stops the test before res is dereferenced when the resource is not linked in.
  ASSERT_NE(res, nullptr);
  ASSERT_TRUE(glyph.LoadFromBmpData(res->Data, res->Size));
  speed->SetGlyph(&glyph);
  auto* bevel = Add<TBevel>(Form.get(), 8, 352, 544, 2);
  (void)bevel;

  auto* data = new TADODataSet(Form.get());
  data->SetRecordset(FeeRows());
  auto* source = new TDataSource(Form.get());
  source->SetDataSet(data);
  auto* grid = Add<TDBGridEh>(Form.get(), 8, 192, 544, 152);
  grid->SetDataSource(source);
  auto column = [&](const char* Field, const char* Title, int Width) {
    return AddGridColumn(grid, Field, Title, Width);
  };
  TColumnEh* kind = column("L_FYLB", "费用类别", 90);
  kind->KeyList()->SetCommaText("1,2,3,99");
  kind->PickList()->SetCommaText("管理费,托管费,投资顾问费,其他费用");
  kind->Title()->SetSortMarker(smUpEh);
  column("C_FYMC", "结算方式", 150)->Title()->SetSortMarker(smDownEh);
  column("D_JSRQ", "结算日期", 90);
  column("N_JE", "金额", 90);
  TColumnEh* used = column("L_QY", "启用", 50);
  used->SetCheckboxes(true);
  used->KeyList()->SetCommaText("1,0");
  // Colours by the data set's current record number, so it relies on the record being the one
  // whose cell is painted: the third row gets the background, the fourth red text.
  auto rows = [&](TObject*, TColumnEh*, TFont* font, TColor& background, TGridDrawState) {
    if (data->RecNo() == 3) background = clInfoBk;
    if (data->RecNo() == 4) font->SetColor(clRed);
  };
  grid->SetOnGetCellParams(TGetCellEhParamsEvent::Of(rows));
  Form->Show();
  // Puts the current row at the first record, so it does not fall on either coloured row.
  data->First();

  TSnapshotOptions options;
  options.Fonts = &PinnedFontMetrics();
  const auto canvas = RenderControl(Form.get(), options);
  // This paints the form a second time, for the optional snapshot file; the comparison uses the
  // canvas made above.
  SnapshotForTest(Form.get(), "StandardControls", options);
  ExpectGolden(*canvas, "StandardControls");
}

}  // namespace
