// What the raster canvas puts into pixels: fills, frames, the platform's
// line rules and pen patterns, clipping, origins, scale, bitmaps with their
// transparent colour, check boxes and text; and one golden picture of all
// the primitives and text flags together.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DesktopTestSupport.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Resources.h"

namespace {

// X and Y are passed to DevicePixel, so they count device pixels: on a canvas of scale 2, logical
// pixel (1, 1) is checked at (2, 2) to (3, 3). Color may be a system colour, which the test
// resolves before comparing.
struct TPixel {
  int X, Y;
  TColor Color;
};

// One drawing and the pixels it must leave. Expect should name pixels just outside the shape as
// well as inside it, since a drawing that spills over is caught only by a neighbour expected to be
// white. A row that gives no Scale runs at 1.
struct TPixelRow {
  const char* Name;
  std::function<void(TRasterCanvas&)> Draw;
  std::vector<TPixel> Expect;
  int Scale = 1;
};

class RasterPixelTest : public PinnedFontsTest, public ::testing::WithParamInterface<TPixelRow> {};

// Each row draws on its own 16 × 12 canvas, so no pen, brush or clip carries over from one row to
// the next. The expected colour goes through ColorToRGB first, because the canvas holds plain
// colours while a row may name a system colour such as clBtnFace. Both sides are compared as
// strings, so a failure prints readable colours.
TEST_P(RasterPixelTest, DrawsThesePixels) {
  const TPixelRow& row = GetParam();
  TRasterCanvas canvas(16, 12, row.Scale, &PinnedFontMetrics());
  row.Draw(canvas);
  for (const TPixel& p : row.Expect)
    EXPECT_EQ(ColorToString(canvas.DevicePixel(p.X, p.Y)), ColorToString(static_cast<TColor>(ColorToRGB(p.Color))))
        << "at " << p.X << "," << p.Y;
}

// Draws with the current pen and leaves out the end point (x2, y2), so callers that need n pixels
// pass an end n further on.
void Line(TRasterCanvas& c, int x1, int y1, int x2, int y2) {
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}

// The caller owns the bitmap. The rows pass Checker(...).get() straight into a draw call, which
// works because the temporary lives until the end of that statement; a canvas call must not keep
// the pointer longer.
std::unique_ptr<TBitmap> Checker(bool transparent) {
  // 2 × 2: red, green over fuchsia (bottom-left, the transparent colour), blue.
  auto b = std::make_unique<TBitmap>();
  b->SetSize(2, 2);
  b->SetPixel(0, 0, clRed);
  b->SetPixel(1, 0, clLime);
  b->SetPixel(0, 1, clFuchsia);
  b->SetPixel(1, 1, clBlue);
  b->SetTransparent(transparent);
  return b;
}

const TPixelRow kPixelRows[] = {
    {"FillRectInBrush",
     [](TRasterCanvas& c) {
       c.Brush()->SetColor(clRed);
       // Right and bottom edges are exclusive: columns and rows 2 to 5 are filled, so (5, 5) is
       // red and (6, 6) stays white.
       c.FillRect(Rect(2, 2, 6, 6));
     },
     {{2, 2, clRed}, {5, 5, clRed}, {6, 6, clWhite}, {1, 1, clWhite}}},
    {"ClearBrushFillsNothing",
     [](TRasterCanvas& c) {
       // Red is set so that a fill which ignored the clear style would show at (3, 3).
       c.Brush()->SetColor(clRed);
       c.Brush()->SetStyle(bsClear);
       c.FillRect(Rect(0, 0, 16, 12));
     },
     {{3, 3, clWhite}}},
    {"SystemColoursResolve",
     [](TRasterCanvas& c) {
       c.Brush()->SetColor(clBtnFace);
       c.FillRect(Rect(0, 0, 4, 4));
     },
     {{1, 1, clBtnFace}}},
    {"FrameRectIsOnePixelInside",
     [](TRasterCanvas& c) {
       // The frame takes its colour from the brush, not the pen. Rect(2, 2, 8, 8) puts the far
       // edge at 7, and the middle stays white.
       c.Brush()->SetColor(clBlue);
       c.FrameRect(Rect(2, 2, 8, 8));
     },
     {{2, 2, clBlue}, {7, 7, clBlue}, {7, 2, clBlue}, {4, 4, clWhite}, {8, 8, clWhite}}},
    {"RectanglePenAroundBrush",
     [](TRasterCanvas& c) {
       c.Brush()->SetColor(clYellow);
       // The default pen draws a black border on columns and rows 1 and 5, and the brush fills
       // only what lies between.
       c.Rectangle(1, 1, 6, 6);
     },
     {{1, 1, clBlack}, {5, 5, clBlack}, {5, 1, clBlack}, {3, 3, clYellow}, {6, 6, clWhite}}},
    {"RectangleWithoutPenFillsOneLess",
     [](TRasterCanvas& c) {
       c.Brush()->SetColor(clYellow);
       // Without a border the fill does not grow into the pen's place on the right and bottom: 1
       // to 4 are yellow and (5, 5) stays white, though the same rectangle with a pen reaches 5.
       c.Pen()->SetStyle(psClear);
       c.Rectangle(1, 1, 6, 6);
     },
     {{1, 1, clYellow}, {4, 4, clYellow}, {5, 5, clWhite}}},
    {"LineLeavesOutItsLastPixel",
     [](TRasterCanvas& c) {
       // Three directions, because the pixel left out is the end point and not the rightmost one:
       // drawn from 6 to 1, the second line covers 6 down to 2 and leaves 1 white.
       Line(c, 1, 1, 6, 1);
       Line(c, 6, 3, 1, 3);
       Line(c, 8, 1, 8, 5);
     },
     {{1, 1, clBlack}, {5, 1, clBlack}, {6, 1, clWhite},
      {6, 3, clBlack}, {2, 3, clBlack}, {1, 3, clWhite},
      {8, 1, clBlack}, {8, 4, clBlack}, {8, 5, clWhite}}},
    {"DiagonalLineStepsByPixels",
     [](TRasterCanvas& c) { Line(c, 0, 0, 4, 4); },
     {{0, 0, clBlack}, {1, 1, clBlack}, {3, 3, clBlack}, {4, 4, clWhite}, {1, 0, clWhite}}},
    {"DottedPenThreeOnThreeOff",
     [](TRasterCanvas& c) {
       // Pixels 0 to 2 are black, 3 to 5 white, and the pattern starts again at 6.
       c.Pen()->SetStyle(psDot);
       Line(c, 0, 5, 12, 5);
     },
     {{0, 5, clBlack}, {2, 5, clBlack}, {3, 5, clWhite}, {5, 5, clWhite}, {6, 5, clBlack}}},
    {"WidePenCoversItsWidth",
     [](TRasterCanvas& c) {
       // A width of 3 is centred on the line: at y 5 it covers rows 4 to 6. The pixels are sampled
       // at x 6, well away from the ends, so the shape of the line's caps does not matter.
       c.Pen()->SetWidth(3);
       c.Pen()->SetColor(clGreen);
       Line(c, 2, 5, 12, 5);
     },
     {{6, 4, clGreen}, {6, 5, clGreen}, {6, 6, clGreen}, {6, 3, clWhite}, {6, 7, clWhite}}},
    {"ClipCutsAndRestores",
     [](TRasterCanvas& c) {
       // The red fill asks for the whole canvas but reaches only 0 to 4. The blue one lies outside
       // that clip, so (11, 11) turns blue only if RestoreClip really brought the saved clip back.
       c.SaveClip();
       c.IntersectClipRect(Rect(0, 0, 5, 5));
       c.Brush()->SetColor(clRed);
       c.FillRect(Rect(0, 0, 16, 12));
       c.RestoreClip();
       c.Brush()->SetColor(clBlue);
       c.FillRect(Rect(10, 10, 12, 12));
     },
     {{4, 4, clRed}, {5, 5, clWhite}, {0, 6, clWhite}, {11, 11, clBlue}}},
    {"OriginMovesEverything",
     [](TRasterCanvas& c) {
       // Logical 0 and 1 land on device pixels 3 and 4, so (5, 5) is the first one outside.
       c.SetOrigin(Point(3, 3));
       c.Brush()->SetColor(clRed);
       c.FillRect(Rect(0, 0, 2, 2));
     },
     {{3, 3, clRed}, {4, 4, clRed}, {0, 0, clWhite}, {5, 5, clWhite}}},
    {"TransparentColourShowsWhatIsBelow",
     [](TRasterCanvas& c) {
       // Navy lies under both bitmaps. The fuchsia pixel is at (0, 1) in the bitmap, so the
       // transparent copy drawn at (1, 1) shows navy at (1, 2), while the opaque one at (5, 1)
       // keeps fuchsia at (5, 2).
       c.Brush()->SetColor(clNavy);
       c.FillRect(Rect(0, 0, 16, 12));
       c.Draw(1, 1, Checker(true).get());
       c.Draw(5, 1, Checker(false).get());
     },
     {{1, 1, clRed}, {2, 1, clLime}, {1, 2, clNavy}, {2, 2, clBlue}, {5, 2, clFuchsia}}},
    {"StretchDrawScalesByNearestPixel",
     [](TRasterCanvas& c) { c.StretchDraw(Rect(0, 0, 8, 8), Checker(false).get()); },
     {{0, 0, clRed}, {3, 3, clRed}, {4, 0, clLime}, {7, 7, clBlue}, {0, 7, clFuchsia}}},
    {"ScaleTwoDoublesEveryPixel",
     [](TRasterCanvas& c) {
       c.Brush()->SetColor(clRed);
       // At scale 2 the single logical pixel (1, 1) covers device pixels 2 and 3 each way. The
       // line covers logical 4 and 5, which is device 8 to 11 on rows 0 and 1, and leaves 12
       // white.
       c.FillRect(Rect(1, 1, 2, 2));
       Line(c, 4, 0, 6, 0);
     },
     {{2, 2, clRed}, {3, 3, clRed}, {1, 1, clWhite}, {4, 4, clWhite}, {8, 0, clBlack}, {11, 1, clBlack},
      {12, 0, clWhite}},
     2},
    {"CheckedBoxHasAMarkInTheWindowColourBox",
     [](TRasterCanvas& c) { c.DrawFrameControl(Rect(0, 0, 13, 12), DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED); },
     {{0, 0, clBtnShadow}, {1, 1, cl3DDkShadow}, {12, 11, clBtnHighlight}, {2, 2, clWindow}, {6, 7, clWindowText}}},
    {"GreyedBoxHasAShadowMarkOnTheFace",
     [](TRasterCanvas& c) {
       c.DrawFrameControl(Rect(0, 0, 13, 12), DFC_BUTTON, DFCS_BUTTON3STATE | DFCS_CHECKED | DFCS_FLAT);
     },
     {{0, 0, clBtnShadow}, {1, 1, clBtnFace}, {12, 11, clBtnShadow}, {6, 7, clBtnShadow}}},
    {"UncheckedBoxIsEmpty",
     [](TRasterCanvas& c) { c.DrawFrameControl(Rect(0, 0, 13, 12), DFC_BUTTON, DFCS_BUTTONCHECK); },
     {{6, 7, clWindow}, {4, 5, clWindow}}},
    {"OpaqueTextFillsItsCell",
     [](TRasterCanvas& c) {
       // An underscore has no ink in its top-left corner, so lime at (0, 0) comes from the
       // background fill. White at (15, 0) shows that the fill stops at the text's width.
       c.Brush()->SetColor(clLime);
       c.Font()->SetName("宋体");
       c.Font()->SetHeight(-8);
       c.TextOut(0, 0, "_");
     },
     {{0, 0, clLime}, {15, 0, clWhite}}},
};

// Names become test names, so each must be unique and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Primitives, RasterPixelTest, ::testing::ValuesIn(kPixelRows),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(RasterCanvasTest, SizesAreClampedOrRefused) {
  // The negative width becomes 0 and the scale of 7 is cut to 2. With no pixels at all, reading
  // (0, 0) gives clNone.
  TRasterCanvas empty(-5, 3, 7, &PinnedFontMetrics());
  EXPECT_EQ(empty.Width(), 0);
  EXPECT_EQ(empty.Scale(), 2);
  EXPECT_EQ(empty.PixelAt(0, 0), clNone);
  empty.Brush()->SetColor(clRed);
  empty.FillRect(Rect(0, 0, 4, 4));  // nothing to draw on, nothing breaks
  // Ten billion pixels must be refused with an Exception by the constructor.
  EXPECT_THROW(TRasterCanvas(100000, 100000, 1, &PinnedFontMetrics()), Exception);
}

using RasterTextTest = PinnedFontsTest;

// Pixels of the canvas that are not the background, as a bounding box.
TRect InkBox(const TRasterCanvas& c, TColor Background = clWhite) {
  // Starts inside out, so the first ink pixel replaces all four sides. Right and Bottom are
  // exclusive: one pixel at (3, 4) gives 3, 4, 4, 5. A canvas without ink returns Right and Bottom
  // as -1, which callers checking only an upper limit would take for a pass.
  TRect box = Rect(c.Width(), c.Height(), -1, -1);
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x)
      if (c.PixelAt(x, y) != Background) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
  return box;
}

TEST_F(RasterTextTest, TextLandsWhereLayoutPutItAndStaysInsideItsClip) {
  struct TRow {
    const char* Name;
    unsigned Format;
  };
  const TRow rows[] = {{"left", DT_LEFT}, {"centre", DT_CENTER}, {"right", DT_RIGHT}};
  for (const TRow& row : rows) {
    TRasterCanvas c(120, 30, 1, &PinnedFontMetrics());
    c.Font()->SetName("宋体");
    c.Font()->SetHeight(-13);
    c.Font()->SetColor(clRed);
    // With a clear brush only the glyphs themselves count as ink.
    c.Brush()->SetStyle(bsClear);
    TRect r = Rect(10, 5, 110, 25);
    const int width = c.TextWidth("管理费ABC");
    c.DrawText("管理费ABC", r, row.Format | DT_SINGLELINE);
    const TRect ink = InkBox(c);
    // The rectangle runs from 10 to 110. For a text 70 wide, the expected left edge is 10, 10 + 30
    // / 2 = 25, or 110 - 70 = 40.
    const int left = row.Format == DT_LEFT ? 10 : row.Format == DT_CENTER ? 10 + (100 - width) / 2 : 110 - width;
    // Glyphs sit inside their advances (a pixel of side bearing either way).
    EXPECT_GE(ink.Left, left - 1) << row.Name;
    EXPECT_LE(ink.Left, left + 2) << row.Name;
    EXPECT_LE(ink.Right, left + width + 1) << row.Name;
    EXPECT_GE(ink.Right, left + width - 3) << row.Name;
    EXPECT_GE(ink.Top, 5) << row.Name;
    // TextHeight of an empty string is used as the height of one line, so the ink must end within
    // the first line below y 5.
    EXPECT_LE(ink.Bottom, 5 + c.TextHeight("")) << row.Name;
  }
  // Clipping: a wide text in a narrow rectangle leaves nothing past its edge.
  TRasterCanvas c(120, 30, 1, &PinnedFontMetrics());
  c.Brush()->SetStyle(bsClear);
  c.TextRect(Rect(0, 0, 20, 30), 0, 0, "结算日结算日结算日");
  EXPECT_LE(InkBox(c).Right, 20);
  // The lower limit proves that something was drawn; an empty canvas would pass the check above
  // with -1.
  EXPECT_GT(InkBox(c).Right, 10);
}

TEST_F(RasterTextTest, FontColourStyleAndSizeShowInThePixels) {
  // Same text, place and canvas size every time, so two results differ only by the style, height
  // or colour passed in.
  auto draw = [](TFontStyles style, int height, TColor color) {
    auto c = std::make_unique<TRasterCanvas>(80, 40, 1, &PinnedFontMetrics());
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetName("宋体");
    c->Font()->SetHeight(height);
    c->Font()->SetStyle(style);
    c->Font()->SetColor(color);
    c->TextOut(2, 2, "Fee 费");
    return c;
  };
  // Counts every pixel that is not pure white, blended edges included.
  auto inkCount = [](const TRasterCanvas& c) {
    int n = 0;
    for (int y = 0; y < c.Height(); ++y)
      for (int x = 0; x < c.Width(); ++x) n += c.PixelAt(x, y) != clWhite;
    return n;
  };
  const auto plain = draw({}, -13, clBlue);
  const TRect box = InkBox(*plain);
  // Some pixel is the full colour.
  bool blue = false;
  for (int y = box.Top; y < box.Bottom; ++y)
    for (int x = box.Left; x < box.Right; ++x) blue = blue || plain->PixelAt(x, y) == clBlue;
  EXPECT_TRUE(blue);
  EXPECT_GT(inkCount(*draw({fsBold}, -13, clBlue)), inkCount(*plain));
  // Doubling the character height from 13 to 26 must make the ink more than 8 pixels taller.
  EXPECT_GT(InkBox(*draw({}, -26, clBlue)).Height(), box.Height() + 8);
  // Underline: a line under the text, below the lowest point of the plain text.
  EXPECT_GT(InkBox(*draw({fsUnderline}, -13, clBlue)).Bottom, box.Bottom);
  // Italic leans: the same ink, moved in places.
  const auto italic = draw({fsItalic}, -13, clBlue);
  // A shifted pixel can count twice, once where the ink left and once where it landed.
  int moved = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x) moved += italic->PixelAt(x, y) != plain->PixelAt(x, y);
  EXPECT_GT(moved, 20);
}

// Every primitive and text flag in one picture, against the checked-in one.
TEST_F(RasterTextTest, PrimitivesAndTextsMatchTheGolden) {
  // The same logical drawing at both scales, each compared with its own golden. State set on the
  // canvas carries through the whole body, so moving or removing a reset changes the later parts
  // of the picture.
  for (int scale : {1, 2}) {
    TRasterCanvas c(360, 260, scale, &PinnedFontMetrics());
    c.Brush()->SetColor(clBtnFace);
    c.FillRect(Rect(0, 0, 360, 260));
    // Fills with the brush styles.
    const TBrushStyle brushes[] = {bsSolid, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross};
    for (int i = 0; i < 7; ++i) {
      c.Brush()->SetStyle(brushes[i]);
      c.Brush()->SetColor(i == 0 ? clTeal : clNavy);
      c.Pen()->SetColor(clBlack);
      c.Rectangle(Bounds(6 + i * 22, 6, 18, 18));
    }
    // The loop ends on bsDiagCross, which would otherwise hatch the fills that follow.
    c.Brush()->SetStyle(bsSolid);
    // Pens: styles, widths, colours, a diagonal.
    const TPenStyle pens[] = {psSolid, psDash, psDot, psDashDot, psDashDotDot};
    for (int i = 0; i < 5; ++i) {
      c.Pen()->SetStyle(pens[i]);
      c.Pen()->SetColor(i % 2 == 0 ? clMaroon : clBlack);
      Line(c, 166, 8 + i * 4, 250, 8 + i * 4);
    }
    c.Pen()->SetStyle(psSolid);
    for (int w = 1; w <= 4; ++w) {
      c.Pen()->SetWidth(w);
      c.Pen()->SetColor(clGreen);
      Line(c, 260 + w * 18, 8, 260 + w * 18 + 10, 28);
    }
    c.Pen()->SetWidth(1);
    c.Pen()->SetColor(clBlack);
    // Frames and the 3-D looks the controls use.
    c.Brush()->SetColor(clRed);
    c.FrameRect(Rect(6, 32, 40, 52));
    c.Brush()->SetColor(clWindow);
    c.Pen()->SetStyle(psInsideFrame);
    c.Pen()->SetWidth(3);
    c.Rectangle(Rect(46, 32, 80, 52));
    c.Pen()->SetStyle(psSolid);
    c.Pen()->SetWidth(1);
    // Check boxes: flat and 3-D, each state; a radio button and a push face.
    const std::uint32_t boxes[] = {DFCS_BUTTONCHECK, DFCS_BUTTONCHECK | DFCS_CHECKED,
                                   DFCS_BUTTON3STATE | DFCS_CHECKED, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE};
    // Each state is drawn twice in one column, 3-D at y 34 and flat at y 50.
    for (int i = 0; i < 4; ++i) {
      c.DrawFrameControl(Bounds(90 + i * 18, 34, 13, 13), DFC_BUTTON, boxes[i]);
      c.DrawFrameControl(Bounds(90 + i * 18, 50, 13, 13), DFC_BUTTON, boxes[i] | DFCS_FLAT);
    }
    c.DrawFrameControl(Bounds(166, 34, 13, 13), DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED);
    c.DrawFrameControl(Bounds(184, 34, 40, 20), DFC_BUTTON, DFCS_BUTTONPUSH);
    c.DrawFrameControl(Bounds(228, 34, 40, 20), DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
    // Bitmaps: an embedded glyph with its transparent colour, then stretched and opaque.
    TBitmap glyph;
    // The ASSERTs leave the test at once, because the next lines read through res and draw the
    // loaded glyph.
    const TResource* res = FindResource("test_platform_desktop", "CHECK_GLYPH");
    ASSERT_NE(res, nullptr);
    ASSERT_TRUE(glyph.LoadFromBmpData(res->Data, res->Size));
    glyph.SetTransparent(true);
    c.Draw(276, 34, &glyph);
    c.StretchDraw(Bounds(296, 34, 24, 24), &glyph);
    // The stretched copy was still drawn with its transparent colour; only the last one is opaque.
    glyph.SetTransparent(false);
    c.Draw(326, 34, &glyph);

    // Text: every alignment, vertical centring, word wrap, ellipsis, clipping, prefixes.
    c.Font()->SetName("宋体");
    c.Font()->SetHeight(-12);
    c.Font()->SetColor(clWindowText);
    struct TCell {
      TRect R;
      const char* Text;
      unsigned Format;
    };
    const TCell cells[] = {
        {Bounds(6, 70, 110, 22), "左 Left", DT_LEFT | DT_VCENTER | DT_SINGLELINE},
        {Bounds(122, 70, 110, 22), "居中 Centre", DT_CENTER | DT_VCENTER | DT_SINGLELINE},
        {Bounds(238, 70, 116, 22), "Right 右", DT_RIGHT | DT_VCENTER | DT_SINGLELINE},
        {Bounds(6, 98, 110, 60), "按月结算的管理费 and the custody fee wrap here", DT_WORDBREAK},
        {Bounds(122, 98, 110, 22), "托管费结算日期 with a long tail", DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER},
        {Bounds(238, 98, 116, 22), "&File && 文件(&F)", DT_LEFT | DT_SINGLELINE},
        {Bounds(122, 126, 60, 22), "Clipped 被裁剪的文字", DT_SINGLELINE},
        {Bounds(238, 126, 116, 34), "Line one\r\n第二行", DT_CENTER},
    };
    for (const TCell& cell : cells) {
      c.Brush()->SetColor(clWindow);
      // The filled cell shows the bounds each text is aligned, wrapped or cut to.
      c.FillRect(cell.R);
      c.Brush()->SetStyle(bsClear);
      TRect r = cell.R;
      c.DrawText(cell.Text, r, cell.Format);
      // Needed by the next cell's FillRect, which would paint nothing with a clear brush.
      c.Brush()->SetStyle(bsSolid);
    }
    // Fonts: bold, italic, underline, strike-out, colours, sizes, a Latin face, opaque text.
    struct TStyled {
      TFontStyles Style;
      TColor Color;
      int Height;
      const char* Face;
      const char* Text;
    };
    const TStyled styled[] = {
        {{fsBold}, clWindowText, -12, "宋体", "粗体 Bold"},     {{fsItalic}, clNavy, -12, "宋体", "斜体 Italic"},
        {{fsUnderline}, clBlue, -12, "宋体", "下划线 Under"},   {{fsStrikeOut}, clMaroon, -12, "宋体", "删除线 Strike"},
        {{}, clGreen, -16, "黑体", "大号 Large"},              {{}, clGrayText, -11, "MS Sans Serif", "Tahoma-like 11"},
    };
    c.Brush()->SetStyle(bsClear);
    // The limit must match the number of entries in styled. Three go in a row: entry 4 lands at x
    // 6 + 118 = 124, y 168 + 24 = 192. A seventh would start at y 216 and run into the opaque text
    // at 220.
    for (int i = 0; i < 6; ++i) {
      c.Font()->SetStyle(styled[i].Style);
      c.Font()->SetColor(styled[i].Color);
      c.Font()->SetHeight(styled[i].Height);
      c.Font()->SetName(styled[i].Face);
      c.TextOut(6 + (i % 3) * 118, 168 + (i / 3) * 24, styled[i].Text);
    }
    // The face is not reset, so the last line is drawn in the last entry's "MS Sans Serif".
    c.Font()->SetStyle({});
    c.Font()->SetColor(clHighlightText);
    c.Font()->SetHeight(-12);
    // The solid brush makes TextOut fill the highlight colour behind the text.
    c.Brush()->SetStyle(bsSolid);
    c.Brush()->SetColor(clHighlight);
    c.TextOut(6, 220, "选中的文字 Selected (opaque)");
    ExpectGolden(c, scale == 1 ? "Primitives" : "Primitives@2x");
  }
}

}  // namespace
