// The drawing tools a canvas and a control carry: TFont, TBrush and TPen.
// Each is a TPersistent with published properties (form descriptions set
// "Font.Height = -13", "Font.Style = [fsBold]", "Font.Charset = GB2312_CHARSET"
// through the property registry), fires OnChange after every real change and
// copies another of its kind with Assign.
#pragma once
#include <cstdint>
#include <string>

#include "platform/graphics/Colors.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Events.h"
#include "platform/rtl/Set.h"

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
const TTypeInfo* TypeInfoOf(TFontStyle*);
const TTypeInfo* TypeInfoOf(TFontStyles*);

enum TFontCharset : std::uint8_t {
  ANSI_CHARSET = 0,
  DEFAULT_CHARSET = 1,
  SYMBOL_CHARSET = 2,
  MAC_CHARSET = 77,
  SHIFTJIS_CHARSET = 128,
  HANGEUL_CHARSET = 129,
  JOHAB_CHARSET = 130,
  GB2312_CHARSET = 134,
  CHINESEBIG5_CHARSET = 136,
  GREEK_CHARSET = 161,
  TURKISH_CHARSET = 162,
  VIETNAMESE_CHARSET = 163,
  HEBREW_CHARSET = 177,
  ARABIC_CHARSET = 178,
  BALTIC_CHARSET = 186,
  RUSSIAN_CHARSET = 204,
  THAI_CHARSET = 222,
  EASTEUROPE_CHARSET = 238,
  OEM_CHARSET = 255
};
const TTypeInfo* TypeInfoOf(TFontCharset*);

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
const TTypeInfo* TypeInfoOf(TBrushStyle*);

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
const TTypeInfo* TypeInfoOf(TPenStyle*);

// Screen resolution that relates a font's Size (points) to its Height (pixels).
constexpr int ScreenPixelsPerInch = 96;

class TFont : public TPersistent {
  KV_CLASS(TFont, TPersistent)

 public:
  TFont() = default;

  // Face name; default "MS Sans Serif".
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value);
  // Pixels: negative is the character height, positive the cell height
  // (character plus internal leading), as the platform has it. Default -11.
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  // Points at 96 pixels per inch: -Height * 72 / 96, rounded; setting it sets Height negative.
  int Size() const;
  void SetSize(int Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  // Default clWindowText.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // Default DEFAULT_CHARSET.
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset Value);

  // Fired after each change of a property (once per Assign).
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

  // Copies another TFont (OnChange once, also when nothing differs); other
  // sources go to TPersistent::Assign, which raises EConvertError.
  void Assign(TPersistent* Source) override;

 private:
  void Changed();

  std::string FName = "MS Sans Serif";
  int FHeight = -11;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TNotifyEvent FOnChange;
};

class TBrush : public TPersistent {
  KV_CLASS(TBrush, TPersistent)

 public:
  TBrush() = default;

  // Default clWhite.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // Default bsSolid; bsClear paints nothing.
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value);

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  // Copies another TBrush (OnChange once); other sources raise EConvertError.
  void Assign(TPersistent* Source) override;

 private:
  void Changed();

  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  TNotifyEvent FOnChange;
};

class TPen : public TPersistent {
  KV_CLASS(TPen, TPersistent)

 public:
  TPen() = default;

  // Default clBlack.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // Pixels, default 1; values below 1 are taken as 1.
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  // Default psSolid; psClear draws nothing.
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value);

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  // Copies another TPen (OnChange once); other sources raise EConvertError.
  void Assign(TPersistent* Source) override;

 private:
  void Changed();

  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
  TNotifyEvent FOnChange;
};
