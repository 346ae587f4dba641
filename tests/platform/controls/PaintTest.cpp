// What the controls paint on the canvas the headless backend gives (texts,
// frames, check boxes, arrows, bitmaps), and pictures loaded from a
// library's embedded bitmap resource.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ControlsFixture.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CurrencyEdit.h"
#include "platform/controls/DateTimePicker.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Label.h"
#include "platform/controls/Looks.h"
#include "platform/controls/Panel.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RecordingCanvas.h"

namespace {

using PaintTest = ControlsTest;

// Checks what controls draw by painting them on a TRecordingCanvas, which keeps the draw calls for
// later lookup by text, kind or point. A test adds controls to the fixture's form, sets their
// properties, paints one control, its list window or the whole form through
// Headless::PaintControl, and then compares positions, colours and rectangles. Where a canvas
// serves for a second paint, it is cleared first, so that calls of the earlier paint cannot meet
// the later checks. Positions are relative to whatever was painted, so painting the form gives
// form coordinates.
TEST_F(PaintTest, LabelPaintsItsCaptionWhereItsLayoutSays) {
  auto* label = Add<TLabel>(10, 10);
  label->SetCaption("＊账套编号");
  // AutoSize: five double-width characters of the default 11-pixel font, one line of 13.
  EXPECT_EQ(label->Width(), 55);
  EXPECT_EQ(label->Height(), 13);
  // AutoSize goes off before the height is set, since an auto-sized label takes its size from its
  // caption.
  label->SetAutoSize(false);
  label->SetHeight(33);
  label->SetLayout(tlBottom);
  label->SetColor(clRed);
  TRecordingCanvas canvas;
  Headless::PaintControl(label, &canvas);
  const TDrawCall* text = canvas.FindText("＊账套编号");
  ASSERT_NE(text, nullptr);
  // Bottom layout puts the spare height above the text: 33 less the line's 13 leaves 20.
  EXPECT_EQ(text->Pos.Y, 20);
  EXPECT_EQ(canvas.FillColorAt(Point(1, 1)), clRed);
  // Transparent leaves the background alone.
  label->SetTransparent(true);
  canvas.Clear();
  Headless::PaintControl(label, &canvas);
  EXPECT_TRUE(canvas.OfKind(dkFillRect).empty());
}

TEST_F(PaintTest, CheckBoxComboAndPickerDrawTheirParts) {
  auto* box = Add<TCheckBox>(10, 10, 97, 17);
  box->SetCaption("月末");
  box->SetChecked(true);
  auto* combo = Add<TComboBox>(10, 40, 145, 21);
  combo->SetStyle(csDropDownList);
  combo->Items()->Add("按月结算");
  combo->SetItemIndex(0);
  auto* picker = Add<TDateTimePicker>(10, 70);
  picker->SetDateTime(EncodeDate(2024, 1, 2));
  picker->SetShowCheckbox(true);
  picker->SetChecked(false);
  auto* num = Add<TCurrencyEdit>(10, 100, 120, 21);
  num->SetValue(1234.5);
  TRecordingCanvas canvas;
  Headless::PaintControl(Form.get(), &canvas);

  // Other parts may be drawn as frame controls too, so only the check boxes are kept. They come in
  // paint order: the check box first, then the picker.
  std::vector<const TDrawCall*> checks;
  for (const TDrawCall* c : canvas.OfKind(dkFrameControl))
    if (c->IsCheckBox()) checks.push_back(c);
  ASSERT_EQ(checks.size(), 2u);
  EXPECT_TRUE(checks[0]->Checked());
  EXPECT_FALSE(checks[1]->Checked());  // the unchecked picker
  const TDrawCall* caption = canvas.FindText("月末");
  ASSERT_NE(caption, nullptr);
  // The caption must start to the right of the box's square, not over it.
  EXPECT_GT(caption->Pos.X, checks[0]->Rect.Right);
  EXPECT_NE(canvas.FindText("按月结算"), nullptr);
  // The unchecked picker shows its date greyed.
  const TDrawCall* date = canvas.FindText("2024-01-02");
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->Font.Color, clGrayText);
  // The numeric edit's text stands at its right edge.
  const TDrawCall* number = canvas.FindText("1,234.50");
  ASSERT_NE(number, nullptr);
  // The whole form was painted, so the text's position is in form coordinates, while EditTextRect
  // works in the edit's own. The edit's Left of 10 joins the two.
  EXPECT_EQ(number->Pos.X + number->TextWidth, 10 + TLooks::EditTextRect(num->ClientRect(), false).Right);
}

TEST_F(PaintTest, OpenComboListPaintsItsRowsWithTheSelectionHighlighted) {
  auto* combo = Add<TComboBox>(10, 10, 145, 21);
  combo->SetStyle(csDropDownList);
  for (const char* s : {"one", "two", "three"}) combo->Items()->Add(s);
  combo->SetItemIndex(1);
  Form->Show();
  combo->SetDroppedDown(true);
  // The list paints itself, in its own window; the box shows only its choice.
  TRecordingCanvas box;
  Headless::PaintControl(combo, &box);
  EXPECT_EQ(box.Texts(), std::vector<std::string>{"two"});
  ASSERT_NE(combo->ListWindow(), nullptr);
  TRecordingCanvas canvas;
  Headless::PaintControl(combo->ListWindow(), &canvas);
  EXPECT_EQ(canvas.Texts(), (std::vector<std::string>{"one", "two", "three"}));
  const TDrawCall* two = canvas.FindText("two");
  ASSERT_NE(two, nullptr);
  // The sample point is derived from the text's own Y, two pixels down, so it falls in the right
  // row whatever the row height is.
  EXPECT_EQ(canvas.FillColorAt(Point(5, two->Pos.Y + 2)), clHighlight);
  EXPECT_EQ(canvas.FillColorAt(Point(5, canvas.FindText("one")->Pos.Y + 2)), clWindow);
}

TEST_F(PaintTest, ImageLoadsABitmapResourceAndDrawsIt) {
  auto* image = Add<TImage>(10, 3, 32, 40);
  // Unknown names leave the picture empty.
  EXPECT_FALSE(image->Picture()->LoadFromResourceName("test_platform_controls", "NO_SUCH"));
  EXPECT_TRUE(image->Picture()->Empty());
  ASSERT_TRUE(image->Picture()->LoadFromResourceName("test_platform_controls", "test_tools"));
  EXPECT_EQ(image->Picture()->Width(), 4);
  EXPECT_EQ(image->Picture()->Height(), 3);
  // In a picture 4 wide and 3 high, (0, 2) is the bottom left pixel.
  EXPECT_EQ(image->Picture()->Bitmap()->Pixel(0, 2), RGB(255, 0, 255));
  image->SetStretch(true);
  image->SetTransparent(true);
  TRecordingCanvas canvas;
  Headless::PaintControl(image, &canvas);
  const TDrawCall* drawn = canvas.Last(dkDraw);
  ASSERT_NE(drawn, nullptr);
  // Stretched, the target is the control's whole 32 by 40 area, while the bitmap drawn keeps its
  // own width of 4.
  EXPECT_EQ(drawn->Rect, Rect(0, 0, 32, 40));
  EXPECT_EQ(drawn->BitmapWidth, 4);
  image->SetStretch(false);
  image->SetCenter(true);
  canvas.Clear();
  Headless::PaintControl(image, &canvas);
  // Centred at its own size: (32 - 4) / 2 = 14 across, and (40 - 3) / 2 = 18 down, the half pixel
  // being dropped.
  EXPECT_EQ(canvas.Last(dkDraw)->Rect, Bounds(14, 18, 4, 3));
}

TEST_F(PaintTest, PanelLeavesItsBevelsOutOfTheChildrensArea) {
  auto* panel = Add<TPanel>(0, 0, 200, 100);
  panel->SetBevelInner(bvLowered);
  panel->SetBorderWidth(3);
  // The form owns the label while the panel is its parent; the layout follows the parent.
  auto* child = new TLabel(Form.get());
  child->SetParent(panel);
  child->SetAlign(alClient);
  // The outer bevel, left at its default, and the inner one take a pixel each and the border
  // three, so the child is inset by 5 on every side: 200 wide gives 5 to 195.
  EXPECT_EQ(child->BoundsRect(), Rect(5, 5, 195, 95));
  panel->SetCaption("foot");
  TRecordingCanvas canvas;
  Headless::PaintControl(panel, &canvas);
  EXPECT_NE(canvas.FindText("foot"), nullptr);
  EXPECT_EQ(canvas.FillColorAt(Point(100, 50)), clBtnFace);
  // A bottom-line bevel is two lines along its lower edge.
  auto* bevel = Add<TBevel>(0, 120, 100, 4);
  bevel->SetShape(bsBottomLine);
  canvas.Clear();
  Headless::PaintControl(bevel, &canvas);
  const auto lines = canvas.OfKind(dkLine);
  ASSERT_EQ(lines.size(), 2u);
  // The bevel is 4 high, so its last two rows are y = 2 and y = 3.
  EXPECT_EQ(lines[0]->Pos.Y, 2);
  EXPECT_EQ(lines[1]->Pos.Y, 3);
}

}  // namespace
