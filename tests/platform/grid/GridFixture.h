// The grid tests' stage: a shown form holding a grid over a small fee
// dataset (six records, a coded field, a date, a number), metrics of the
// headless backend, and helpers to add columns, paint onto the recording
// canvas and find the cell a drawing call belongs to.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/backend/headless/Headless.h"
#include "platform/base/DateTime.h"
#include "platform/data/ADODataSet.h"
#include "platform/forms/Form.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/grid/CheckBoxPainter.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/StringList.h"
#include "platform/win/Input.h"

namespace kv_test {

// Default fonts are 11 pixels high: a text line is 13 pixels, a row 17 plus a 1-pixel line.
constexpr int kPitch = 18;       // a data row with its line
constexpr int kDataTop = 18;     // the title row with its line
constexpr int kDataLeft = 12;    // the indicator (11) with its line

inline TRecordsetPtr FeeRecords() {
  std::vector<TColumnDef> c(4);
  c[0] = {"L_ID", adInteger};
  c[1] = {"L_FYLB", adInteger};
  c[2] = {"D_JSRQ", adDBTimeStamp};
  c[3] = {"L_TXTS", adInteger};
  auto rs = TRecordset::Create(c);
  auto d = [](int y, int m, int day) { return Variant::FromDate(EncodeDate(y, m, day)); };
  rs->AddRow({1, 2, d(2024, 3, 20), 5});
  rs->AddRow({2, 1, d(2024, 1, 31), 10});
  rs->AddRow({3, 99, d(2024, 6, 30), 3});
  rs->AddRow({4, 3, Null(), 7});
  rs->AddRow({5, 7, d(2024, 2, 29), 1});  // 7 has no caption
  rs->AddRow({6, 1, d(2024, 3, 1), 9});
  return rs;
}

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Headless::Reset();
    SetUseButtonsBitmapCache(false);  // so check boxes show their state to the canvas
    Form.reset(New<TForm>(nullptr));
    Form->SetBounds(0, 0, 640, 400);
    Data = new TADODataSet(Form.get());
    Data->SetRecordset(FeeRecords());
    Source = new TDataSource(Form.get());
    Source->SetDataSet(Data);
    Grid = new TDBGridEh(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 500, kDataTop + 8 * kPitch);
    Grid->Font()->SetHeight(-11);
    Grid->TitleFont()->SetHeight(-11);
    Grid->SetDataSource(Source);
    Form->Show();
  }
  void TearDown() override {
    Form.reset();
    SetUseButtonsBitmapCache(true);
    Headless::Reset();
  }

  TColumnEh* AddColumn(const std::string& field, int width = 60) {
    TColumnEh* c = Grid->Columns()->Add();
    c->SetFieldName(field);
    c->SetWidth(width);
    return c;
  }
  void FeeCodes(TColumnEh* c) {
    c->KeyList()->SetCommaText("1,2,3,99");
    c->PickList()->SetCommaText("管理费,托管费,投资顾问费,其他费用");
  }
  void Paint() {
    Canvas.Clear();
    Headless::PaintControl(Grid, &Canvas);
  }
  // The centre of a cell as MouseCoord counts cells.
  TPoint Centre(int col, int row) const {
    const TRect r = Grid->CellRect(col, row);
    return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  // The texts drawn inside the rectangle, in drawing order.
  std::vector<std::string> TextsIn(const TRect& r) const {
    std::vector<std::string> out;
    for (const TDrawCall* t : Canvas.OfKind(dkText))
      if (PtInRect(r, t->Pos)) out.push_back(t->Text);
    return out;
  }

  std::unique_ptr<TForm> Form;
  TADODataSet* Data = nullptr;
  TDataSource* Source = nullptr;
  TDBGridEh* Grid = nullptr;
  TRecordingCanvas Canvas;
};

}  // namespace kv_test
