// TFont, TBrush, TPen: their published properties, change notification and
// Assign (see GraphicsObjects.h).
#include "platform/graphics/GraphicsObjects.h"

#include <cstdlib>

namespace {

// a * b / c rounded half away from zero, as the platform's MulDiv.
int MulDiv(int a, int b, int c) {
  // The product is formed in 64 bits, so two large ints do not overflow before the division.
  // Rounding works on the absolute value and the sign is put back afterwards: -14 * 72 / 96 is
  // -10.5 and gives (1008 + 48) / 96 = 11, hence -11. c must be positive.
  const long long p = static_cast<long long>(a) * b;
  const long long q = (std::llabs(p) + c / 2) / c;
  return static_cast<int>(p < 0 ? -q : q);
}

}  // namespace

// The parameter only selects the overload and is never read, so callers can pass a typed null
// pointer. The description is built on the first call and kept in a static, which keeps the
// returned pointer valid between calls. The names carry no values, so they have to stay in the
// order of the enumerators.
const TTypeInfo* TypeInfoOf(TFontStyle*) {
  static const auto t = MakeEnumTypeInfo("TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TFontStyles*) {
  // A set is described through its element type; this call builds the TFontStyle description first
  // if nothing has asked for it yet.
  static const auto t = MakeSetTypeInfo("TFontStyles", TypeInfoOf(static_cast<TFontStyle*>(nullptr)));
  return t.get();
}

const TTypeInfo* TypeInfoOf(TFontCharset*) {
  // The charset values have gaps (2 is followed by 77), so each name is paired with its value
  // instead of relying on position.
  static const auto t = MakeIntIdentTypeInfo("TFontCharset", {{"ANSI_CHARSET", ANSI_CHARSET},
                                                              {"DEFAULT_CHARSET", DEFAULT_CHARSET},
                                                              {"SYMBOL_CHARSET", SYMBOL_CHARSET},
                                                              {"MAC_CHARSET", MAC_CHARSET},
                                                              {"SHIFTJIS_CHARSET", SHIFTJIS_CHARSET},
                                                              {"HANGEUL_CHARSET", HANGEUL_CHARSET},
                                                              {"JOHAB_CHARSET", JOHAB_CHARSET},
                                                              {"GB2312_CHARSET", GB2312_CHARSET},
                                                              {"CHINESEBIG5_CHARSET", CHINESEBIG5_CHARSET},
                                                              {"GREEK_CHARSET", GREEK_CHARSET},
                                                              {"TURKISH_CHARSET", TURKISH_CHARSET},
                                                              {"VIETNAMESE_CHARSET", VIETNAMESE_CHARSET},
                                                              {"HEBREW_CHARSET", HEBREW_CHARSET},
                                                              {"ARABIC_CHARSET", ARABIC_CHARSET},
                                                              {"BALTIC_CHARSET", BALTIC_CHARSET},
                                                              {"RUSSIAN_CHARSET", RUSSIAN_CHARSET},
                                                              {"THAI_CHARSET", THAI_CHARSET},
                                                              {"EASTEUROPE_CHARSET", EASTEUROPE_CHARSET},
                                                              {"OEM_CHARSET", OEM_CHARSET}});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TBrushStyle*) {
  static const auto t = MakeEnumTypeInfo("TBrushStyle", {"bsSolid", "bsClear", "bsHorizontal", "bsVertical",
                                                         "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TPenStyle*) {
  static const auto t = MakeEnumTypeInfo(
      "TPenStyle", {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"});
  return t.get();
}

// --- TFont ------------------------------------------------------------------

KV_IMPLEMENT_CLASS(TFont) {
  b.Prop("Charset", &TFont::Charset, &TFont::SetCharset);
  b.Prop("Color", &TFont::Color, &TFont::SetColor);
  b.Prop("Height", &TFont::Height, &TFont::SetHeight);
  b.Prop("Name", &TFont::Name, &TFont::SetName);
  // Size has no field of its own: it reads and writes FHeight through a conversion, so when both
  // Height and Size are set, the setter that runs last decides.
  b.Prop("Size", &TFont::Size, &TFont::SetSize);
  b.Prop("Style", &TFont::Style, &TFont::SetStyle);
}

// Setters call this after storing the new value, so a handler that reads the font back sees the
// change. Without a handler it does nothing.
void TFont::Changed() {
  if (FOnChange) FOnChange(this);
}

void TFont::SetName(const std::string& Value) {
  // Setting the value already held returns before Changed, so it does not notify; the other
  // setters do the same.
  if (Value == FName) return;
  FName = Value;
  Changed();
}

void TFont::SetHeight(int Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  Changed();
}

// The default Height of -11 gives 792 / 96 = 8.25, so Size is 8. A positive Height (cell height)
// comes out as a negative Size.
int TFont::Size() const { return -MulDiv(FHeight, 72, ScreenPixelsPerInch); }

// Goes through SetHeight, so the event fires only if the resulting pixel height differs. Size 8
// gives 768 / 72 = 10.67, rounded to 11, and stores -11. Rounding makes the conversion inexact
// both ways: Height -14 reads as Size 11, while setting Size 11 stores -15.
void TFont::SetSize(int Value) { SetHeight(-MulDiv(Value, ScreenPixelsPerInch, 72)); }

void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TFont::SetCharset(TFontCharset Value) {
  if (Value == FCharset) return;
  FCharset = Value;
  Changed();
}

// Writes the fields directly rather than through the setters, which would notify once per
// differing property. FOnChange is not copied, so the target keeps its own handler. A null Source
// fails the cast and goes to the inherited method, like an object of another class.
void TFont::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TFont*>(Source)) {
    FName = f->FName;
    FHeight = f->FHeight;
    FStyle = f->FStyle;
    FColor = f->FColor;
    FCharset = f->FCharset;
    Changed();
    return;
  }
  inherited::Assign(Source);
}

// --- TBrush -------------------------------------------------------------------

KV_IMPLEMENT_CLASS(TBrush) {
  b.Prop("Color", &TBrush::Color, &TBrush::SetColor);
  b.Prop("Style", &TBrush::Style, &TBrush::SetStyle);
}

void TBrush::Changed() {
  if (FOnChange) FOnChange(this);
}

void TBrush::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

// Works as TFont::Assign does: direct field copies, one notification, and the target's own handler
// left in place.
void TBrush::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBrush*>(Source)) {
    FColor = b->FColor;
    FStyle = b->FStyle;
    Changed();
    return;
  }
  inherited::Assign(Source);
}

// --- TPen -----------------------------------------------------------------------

KV_IMPLEMENT_CLASS(TPen) {
  b.Prop("Color", &TPen::Color, &TPen::SetColor);
  b.Prop("Width", &TPen::Width, &TPen::SetWidth);
  b.Prop("Style", &TPen::Style, &TPen::SetStyle);
}

void TPen::Changed() {
  if (FOnChange) FOnChange(this);
}

void TPen::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TPen::SetWidth(int Value) {
  // The clamp comes before the comparison, so asking for 0 on a pen of width 1 counts as no change
  // and fires nothing.
  if (Value < 1) Value = 1;
  if (Value == FWidth) return;
  FWidth = Value;
  Changed();
}

void TPen::SetStyle(TPenStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TPen::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPen*>(Source)) {
    // The width needs no clamp here: it starts at 1 and SetWidth stores nothing lower, so the
    // source already holds a valid value.
    FColor = p->FColor;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    Changed();
    return;
  }
  inherited::Assign(Source);
}
