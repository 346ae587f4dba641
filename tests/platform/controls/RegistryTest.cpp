// The controls as form descriptions and generic dialogs meet them: created
// by class name, ReadOnly and Color published exactly where dialogs look
// for them, and a whole description (lists, pictures, formats, states)
// applied without running the user's notifications.
#include <gtest/gtest.h>

#include <string>

#include "ControlsFixture.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CurrencyEdit.h"
#include "platform/controls/DateTimePicker.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Label.h"
#include "platform/controls/Memo.h"
#include "platform/controls/Panel.h"
#include "platform/forms/FormLoader.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Rtti.h"

namespace {

// Creates controls by class name or from a form description and checks that their properties can
// be reached and set by name. Each table row names a class and tells which of three properties it
// publishes; the parameterised test creates the class through its TClassInfo and compares. The
// other tests pass description text to LoadFormDescription for the fixture's form and then read
// the controls back through their typed getters. The last of them loads into controls that already
// exist, with handlers attached, to show that loading stays silent.
struct TPublishedRow {
  const char* ClassName;
  bool ReadOnly;
  bool Color;
  bool TabStop;
};

// Serves both the table-driven test and the plain TEST_F ones below. GetParam has a value only in
// the former, so the plain tests must not call it.
class PublishedTest : public ControlsTest, public ::testing::WithParamInterface<TPublishedRow> {};

TEST_P(PublishedTest, DialogsFindReadOnlyAndColorByName) {
  const TPublishedRow& row = GetParam();
  const TClassInfo* cls = GetClass(row.ClassName);
  ASSERT_NE(cls, nullptr);
  // The form becomes the owner and frees the component, so the test does not delete it.
  TComponent* c = cls->Create(Form.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->ClassName(), row.ClassName);
  EXPECT_EQ(IsPublishedProp(c, "ReadOnly"), row.ReadOnly);
  EXPECT_EQ(IsPublishedProp(c, "Color"), row.Color);
  EXPECT_EQ(IsPublishedProp(c, "TabStop"), row.TabStop);
  if (row.ReadOnly) {
    SetPropValue(c, "ReadOnly", Variant(true));
    EXPECT_TRUE(GetPropValue(c, "ReadOnly").AsBoolean());
  }
  if (row.Color) {
    // The three colour channels are equal, so the value reads the same in RGB and in BGR order.
    SetPropValue(c, "Color", Variant(0xF0F0F0));
    // Written by name but read through the getter, which shows that the published property and
    // Color() are one value.
    EXPECT_EQ(static_cast<TControl*>(c)->Color(), static_cast<TColor>(0xF0F0F0));
  }
}

// ReadOnly is expected of the three text edits only; a combo box and a date picker have none. The
// two push buttons publish TabStop alone, and the speed button, bevel and image none of the three.
// A new class needs a row here, and its name also becomes part of the test's name.
INSTANTIATE_TEST_SUITE_P(Classes, PublishedTest,
                         ::testing::Values(TPublishedRow{"TEdit", true, true, true},
                                           TPublishedRow{"TMemo", true, true, true},
                                           TPublishedRow{"TCurrencyEdit", true, true, true},
                                           TPublishedRow{"TComboBox", false, true, true},
                                           TPublishedRow{"TDateTimePicker", false, true, true},
                                           TPublishedRow{"TCheckBox", false, true, true},
                                           TPublishedRow{"TPanel", false, true, true},
                                           TPublishedRow{"TGroupBox", false, true, true},
                                           TPublishedRow{"TLabel", false, true, false},
                                           TPublishedRow{"TButton", false, false, true},
                                           TPublishedRow{"TBitBtn", false, false, true},
                                           TPublishedRow{"TSpeedButton", false, false, false},
                                           TPublishedRow{"TBevel", false, false, false},
                                           TPublishedRow{"TImage", false, false, false}),
                         [](const auto& info) { return std::string(info.param.ClassName); });

// For cbbFylb the index and the text stand before the items they refer to, so they cannot simply
// be applied in reading order. BBtnCancel is nested in PanelFoot, which makes the panel its
// parent. The raw string keeps quotes and line breaks just as the reader gets them.
constexpr const char* kDescription = R"(object F: TForm
  object PanelFoot: TPanel
    Align = alBottom
    Height = 41
    BevelOuter = bvNone
    object BBtnCancel: TBitBtn
      Left = 326
      Top = 8
      Width = 85
      Height = 25
      Anchors = [akTop, akRight]
      Cancel = True
      Caption = '取消'
      ModalResult = 2
      NumGlyphs = 2
    end
  end
  object Label1: TLabel
    Left = 8
    Top = 8
    Caption = '＊账套编号'
    Transparent = True
  end
  object cbbFylb: TComboBox
    Left = 112
    Top = 48
    Style = csDropDownList
    ItemIndex = 1
    Text = 'b'
    Items.Strings = (
      'a'
      'b'
      'c')
  end
  object edtTxts: TCurrencyEdit
    DecimalPlaces = 0
    DisplayFormat = ',0.####;-,0.####'
    FormatOnEditing = True
    MaxLength = 5
    MaxValue = 9999.000000000000000000
    Value = 1234.000000000000000000
  end
  object ddJSRQ: TDateTimePicker
    Date = 44197.000000000000000000
    Format = ''''
    ShowCheckbox = True
    Checked = False
  end
  object chk: TCheckBox
    Caption = 'check'
    Checked = True
  end
  object mmo: TMemo
    Lines.Strings = (
      'x'
      'y')
    ReadOnly = True
  end
  object ImageTool: TImage
    Stretch = True
    Picture.Data = {
      07544269746D61705A000000424D5A0000000000000036000000280000000400
      000003000000010018000000000024000000130B0000130B0000000000000000
      0000FF00FF3C00C87800C8B400C80050C83C50C87850C8B450C800A0C83CA0C8
      78A0C8B4A0C8}
  end
end
)";

TEST_F(PublishedTest, DescriptionSetsEveryKindOfProperty) {
  LoadFormDescription(Form.get(), kDescription, "Controls.form");
  // Looks by name among the components the form owns. BBtnCancel is found too, though its parent
  // is the panel, because owner and parent are separate.
  auto find = [&](const char* name) { return Form->FindComponent(name); };
  auto* cancel = dynamic_cast<TBitBtn*>(find("BBtnCancel"));
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->Parent(), find("PanelFoot"));
  EXPECT_EQ(cancel->Caption(), "取消");
  EXPECT_TRUE(cancel->Cancel());
  // The description gives the number 2, which is mrCancel.
  EXPECT_EQ(cancel->ModalResult(), mrCancel);
  EXPECT_EQ(cancel->NumGlyphs(), 2);
  auto* label = dynamic_cast<TLabel*>(find("Label1"));
  EXPECT_EQ(label->Caption(), "＊账套编号");
  EXPECT_GT(label->Width(), 0);  // sized to its caption once loaded
  auto* combo = dynamic_cast<TComboBox*>(find("cbbFylb"));
  EXPECT_EQ(combo->Items()->Count(), 3);
  EXPECT_EQ(combo->ItemIndex(), 1);  // read before its items, applied after them
  EXPECT_EQ(combo->Text(), "b");
  auto* num = dynamic_cast<TCurrencyEdit*>(find("edtTxts"));
  EXPECT_DOUBLE_EQ(num->Value(), 1234);
  // The format's first section groups thousands and shows decimals only where there are some, so
  // 1234 becomes 1,234. The section after the semicolon is for negative values.
  EXPECT_EQ(num->Text(), "1,234");
  EXPECT_EQ(num->MaxLength(), 5);
  auto* picker = dynamic_cast<TDateTimePicker*>(find("ddJSRQ"));
  // Within quotes a doubled quote stands for one, so the four in the description give a single
  // character. As a date format it opens a literal with nothing in it, and the picker shows no
  // text.
  EXPECT_EQ(picker->Format(), "'");
  EXPECT_EQ(picker->DisplayText(), "");
  EXPECT_FALSE(picker->Checked());
  auto* memo = dynamic_cast<TMemo*>(find("mmo"));
  // Lines are joined by CR LF, with none after the last.
  EXPECT_EQ(memo->Text(), "x\r\ny");
  EXPECT_TRUE(memo->ReadOnly());
  auto* image = dynamic_cast<TImage*>(find("ImageTool"));
  EXPECT_EQ(image->Picture()->Width(), 4);
  EXPECT_EQ(image->Picture()->Height(), 3);
  EXPECT_TRUE(image->Stretch());
  EXPECT_TRUE(dynamic_cast<TCheckBox*>(find("chk"))->Checked());
}

TEST_F(PublishedTest, NothingIsNotifiedWhileADescriptionIsRead) {
  // A check box set from a description does not click, nor a numeric edit change.
  int clicks = 0, changes = 0;
  auto onClick = [&](TObject*) { ++clicks; };
  auto onChange = [&](TObject*) { ++changes; };
  auto* box = Add<TCheckBox>(0, 0);
  // The names must be set before loading: an inherited entry is matched by name to a component
  // that exists, and is not created anew.
  box->SetName("chk");
  box->SetOnClick(TNotifyEvent::Of(onClick));
  auto* num = Add<TCurrencyEdit>(0, 30);
  num->SetName("num");
  num->SetOnChange(TNotifyEvent::Of(onChange));
  LoadFormDescription(Form.get(), R"(object F: TForm
  inherited chk: TCheckBox
    Checked = True
  end
  inherited num: TCurrencyEdit
    Value = 5
  end
end
)", "Inherited.form");
  // The values are checked first; otherwise the zero counts below could just mean that nothing had
  // been read.
  EXPECT_TRUE(box->Checked());
  EXPECT_DOUBLE_EQ(num->Value(), 5);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(changes, 0);
}

}  // namespace
