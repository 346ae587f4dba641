// Colours (system colours through the table, identifiers both ways) and the
// drawing tools as form descriptions set them through the property registry.
#include <gtest/gtest.h>

#include <ostream>

#include <memory>

#include "platform/base/Exceptions.h"
#include "platform/graphics/GraphicsObjects.h"

namespace {

// Rgb is the expected result in the 0x00BBGGRR layout, with red in the lowest byte.
struct TRgbCase {
  const char* Name;
  TColor Color;
  std::int32_t Rgb;
};
// Names the row in test listings instead of dumping its bytes.
void PrintTo(const TRgbCase& c, std::ostream* os) { *os << c.Name; }


class ColorToRGBTest : public ::testing::TestWithParam<TRgbCase> {};

TEST_P(ColorToRGBTest, ResolvesSystemColoursThroughTheTable) {
  EXPECT_EQ(ColorToRGB(GetParam().Color), GetParam().Rgb);
}

// System colours are looked up in the table, while plain values and clNone come back as they are.
// An index the table does not have resolves to 0, which is black, instead of failing.
INSTANTIATE_TEST_SUITE_P(
    Colours, ColorToRGBTest,
    ::testing::Values(TRgbCase{"Window", clWindow, 0xFFFFFF}, TRgbCase{"BtnFace", clBtnFace, 0xF0F0F0},
                      TRgbCase{"WindowText", clWindowText, 0x000000},
                      TRgbCase{"Highlight", clHighlight, RGB(51, 153, 255)},
                      TRgbCase{"Direct", static_cast<TColor>(0x00123456), 0x00123456},
                      TRgbCase{"Red", clRed, 0x0000FF}, TRgbCase{"MedGray", clMedGray, 0xA4A0A0},
                      TRgbCase{"NonePassesThrough", clNone, 0x1FFFFFFF},
                      TRgbCase{"UnknownSystemIndex", static_cast<TColor>(SystemColor(99)), 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ColorsTest, SystemColourValuesAndReplaceableTable) {
  // A system colour is its table index with the top bit set: 5 for the window and 15 for the
  // button face.
  EXPECT_EQ(static_cast<std::uint32_t>(clWindow), 0x80000005u);
  EXPECT_EQ(static_cast<std::uint32_t>(clBtnFace), 0x8000000Fu);
  EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x563412);
  // Index 15 is the low part of clBtnFace, so the identifier follows the new entry at once.
  SetSysColor(15, RGB(1, 2, 3));
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(1, 2, 3));
  // The table is shared by the whole program; without the reset, later tests would see the changed
  // button face.
  ResetSysColors();
  EXPECT_EQ(ColorToRGB(clBtnFace), 0xF0F0F0);
}

TEST(ColorsTest, IdentifiersAndNumbersBothWays) {
  struct TCase {
    const char* Text;
    bool Ok;
    TColor Color;
  };
  // Identifiers match in any case, and numbers may be decimal or hexadecimal with $ or 0x. 255 is
  // 0x0000FF and so red, and -2147483643 has the same 32 bits as 0x80000005, the window colour. A
  // prefix without digits, or letters after a decimal number, is refused.
  for (const TCase& c : {TCase{"clBtnFace", true, clBtnFace}, TCase{"CLWINDOW", true, clWindow},
                         TCase{"$00F0F0F0", true, static_cast<TColor>(0xF0F0F0)},
                         TCase{"0x80000005", true, clWindow}, TCase{"255", true, clRed},
                         TCase{"-2147483643", true, clWindow}, TCase{"clNoSuchColour", false, clBlack},
                         TCase{"$", false, clBlack}, TCase{"12ab", false, clBlack}}) {
    SCOPED_TRACE(c.Text);
    TColor got = clBlack;
    EXPECT_EQ(IdentToColor(c.Text, got), c.Ok);
    if (c.Ok) {
      EXPECT_EQ(got, c.Color);
    }
  }
  EXPECT_EQ(ColorToString(clBtnFace), "clBtnFace");
  EXPECT_EQ(ColorToString(clSilver), "clSilver");
  // A colour without an identifier is written as $ and eight hexadecimal digits, a form that
  // IdentToColor reads back.
  EXPECT_EQ(ColorToString(static_cast<TColor>(0xF0F0F0)), "$00F0F0F0");
  // StringToColor raises where IdentToColor returns false.
  EXPECT_THROW(StringToColor("nothing"), EConvertError);
}

// A component with a font, as controls publish theirs.
class TFontHolder : public TComponent {
  KV_CLASS(TFontHolder, TComponent)

 public:
  explicit TFontHolder(TComponent* AOwner) : TComponent(AOwner) {}
  TFont* Font() const { return FFont.get(); }
  // Copies the values into the holder's own font, so the pointer from Font stays the same and the
  // caller keeps its object.
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }

 private:
  std::unique_ptr<TFont> FFont = std::make_unique<TFont>();
  TColor FColor = clWindow;
};

// These names are what property paths are resolved against; "Font" leads on to the font object,
// which publishes its own properties.
KV_IMPLEMENT_CLASS(TFontHolder) {
  b.Prop("Color", &TFontHolder::Color, &TFontHolder::SetColor);
  b.Prop("Font", &TFontHolder::Font, &TFontHolder::SetFont);
}

TEST(FontTest, FormDescriptionPropertiesReachTheFont) {
  TFontHolder holder(nullptr);
  struct TCase {
    const char* Path;
    Variant Value;
  };
  for (const TCase& c : {TCase{"Font.Name", Variant("宋体")}, TCase{"Font.Height", Variant(-13)},
                         TCase{"Font.Style", Variant("[fsBold, fsUnderline]")},
                         TCase{"Font.Charset", Variant("GB2312_CHARSET")}, TCase{"Font.Color", Variant("clRed")},
                         TCase{"Color", Variant("clBtnFace")}}) {
    SCOPED_TRACE(c.Path);
    std::string last;
    // Walks all but the last part of the path. "Font.Name" gives the font and leaves "Name" in
    // last, while "Color" has nothing to walk and gives the holder itself.
    TObject* target = ResolvePropPath(&holder, c.Path, last);
    ASSERT_NE(target, nullptr);
    SetPropValue(target, last, c.Value);
  }
  const TFont& f = *holder.Font();
  EXPECT_EQ(f.Name(), "宋体");
  EXPECT_EQ(f.Height(), -13);
  EXPECT_EQ(f.Size(), 10);
  EXPECT_EQ(f.Style(), TFontStyles({fsBold, fsUnderline}));
  EXPECT_EQ(f.Charset(), GB2312_CHARSET);
  EXPECT_EQ(static_cast<int>(f.Charset()), 134);
  EXPECT_EQ(f.Color(), clRed);
  EXPECT_EQ(holder.Color(), clBtnFace);
  // Sets are written without blanks, although the blank after the comma was accepted on reading.
  EXPECT_EQ(GetPropValue(holder.Font(), "Style").AsString(), "[fsBold,fsUnderline]");
  EXPECT_EQ(GetPropValue(holder.Font(), "Charset").AsInteger(), 134);  // integers with identifiers read as numbers
  EXPECT_THROW(SetPropValue(holder.Font(), "Style", Variant("[fsHeavy]")), EPropertyError);
}

TEST(FontTest, SizeAndHeightConvertAtNinetySixPixelsPerInch) {
  TFont f;
  EXPECT_EQ(f.Height(), -11);
  EXPECT_EQ(f.Size(), 8);
  // Size is the height × 72 / 96, rounded: 13 gives 9.75 and so 10, 16 gives exactly 12. Negative
  // heights are the character height, as in Windows.
  for (auto [height, size] : {std::pair{-12, 9}, std::pair{-13, 10}, std::pair{-16, 12}}) {
    f.SetHeight(height);
    EXPECT_EQ(f.Size(), size) << height;
  }
  f.SetSize(9);
  EXPECT_EQ(f.Height(), -12);
}

struct TChangeCounter {
  int Count = 0;
  void Changed(TObject*) { ++Count; }
};

TEST(FontTest, OnChangeOnRealChangesAndAssignCopiesOnce) {
  TChangeCounter counter;
  TFont f;
  // The font keeps a pointer to the counter, which is declared first and so outlives it.
  f.SetOnChange(TNotifyEvent::Bind<&TChangeCounter::Changed>(&counter));
  f.SetHeight(-13);
  f.SetHeight(-13);
  f.SetStyle({fsBold});
  f.SetName("MS Sans Serif");  // the default already
  // Only the first SetHeight and the style count; setting a value that is already there raises
  // nothing.
  EXPECT_EQ(counter.Count, 2);

  TFont source;
  source.SetName("宋体");
  source.SetColor(clGrayText);
  source.SetCharset(GB2312_CHARSET);
  f.Assign(&source);
  // Five properties differ, yet Assign raises one notification after the copy, and the target's
  // own handler is still the one called.
  EXPECT_EQ(counter.Count, 3);
  EXPECT_EQ(f.Name(), "宋体");
  // Assign also copies what the source left at its default, so the height returns to -11 and the
  // bold style is lost.
  EXPECT_EQ(f.Height(), -11);
  EXPECT_EQ(f.Style(), TFontStyles());
  EXPECT_EQ(f.Color(), clGrayText);
  EXPECT_EQ(f.Charset(), GB2312_CHARSET);

  TBrush brush;
  EXPECT_THROW(f.Assign(&brush), EConvertError);
}

TEST(BrushAndPenTest, DefaultsAssignAndPublishedStyles) {
  TBrush b;
  EXPECT_EQ(b.Color(), clWhite);
  SetPropValue(&b, "Style", Variant("bsClear"));
  SetPropValue(&b, "Color", Variant("clBtnFace"));
  TBrush copy;
  copy.Assign(&b);
  EXPECT_EQ(copy.Style(), bsClear);
  EXPECT_EQ(copy.Color(), clBtnFace);

  TPen p;
  EXPECT_EQ(p.Color(), clBlack);
  p.SetWidth(0);
  // A width below 1 is raised to 1.
  EXPECT_EQ(p.Width(), 1);
  SetPropValue(&p, "Style", Variant("psDot"));
  TPen pc;
  pc.Assign(&p);
  EXPECT_EQ(pc.Style(), psDot);
  // Brushes and pens share property names but cannot be assigned to each other.
  EXPECT_THROW(pc.Assign(&b), EConvertError);
}

}  // namespace
