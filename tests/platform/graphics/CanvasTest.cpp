// The canvas through the recording canvas: the deterministic metrics rule,
// DrawText layout (word wrap, breaks, alignment, prefixes, ellipsis,
// DT_CALCRECT), check-box frames, fills with their colours and fonts, lines,
// a backend's own metrics, and bitmaps read from bitmap-file bytes.
#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <memory>

#include "platform/backend/headless/Headless.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/FontMetrics.h"
#include "platform/graphics/RecordingCanvas.h"

namespace {

// Pins the headless width rule that later expectations in these tests build on: a narrow character
// takes half the font height rounded up, a wide one the full height.
TEST(FontMetricsTest, HeadlessRuleWidensCjkAndFullWidthCharacters) {
  struct TCase {
    const char* Text;
    int Height;
    int Width;
  };
  TFont f;
  // At height 13 a narrow character is 7 pixels, so "a甲" is 7 + 13 = 20, and five wide characters
  // make 65. The sign of the height plays no part (12 and -12 both give 6 a letter), the tab adds
  // nothing, and a height of 0 still gives a usable width of 6.
  for (const TCase& c : {TCase{"ab", -12, 12}, TCase{"ab", -13, 14}, TCase{"甲", -12, 12},
                         TCase{"＊账套编号", -13, 65}, TCase{"a甲", -13, 20}, TCase{"", -13, 0},
                         TCase{"a\tb", 12, 12}, TCase{"x", 0, 6}}) {
    SCOPED_TRACE(c.Text);
    f.SetHeight(c.Height);
    EXPECT_EQ(FontMetrics().TextWidth(f, c.Text), c.Width);
  }
  f.SetHeight(-13);
  // The line is two pixels more than the font height: 13 + 2.
  EXPECT_EQ(FontMetrics().LineHeight(f), 15);
}

// One row of the layout table. Lines and Origins run in parallel: entry n of each describes the
// n-th line drawn, Origins holding its top-left corner.
struct TLayoutCase {
  const char* Name;
  std::string Text;
  TRect R;
  std::uint32_t Format;
  std::vector<std::string> Lines;
  std::vector<TPoint> Origins;
};
// Names the row in test listings instead of dumping its bytes.
void PrintTo(const TLayoutCase& c, std::ostream* os) { *os << c.Name; }


// Font height -12: narrow characters 6 pixels, wide ones 12, lines 14 high.
class DrawTextTest : public ::testing::TestWithParam<TLayoutCase> {
 protected:
  // The pixel origins in the table hold for this height only; another one moves both the break
  // positions and the centred and right-aligned origins.
  void SetUp() override { Canvas.Font()->SetHeight(-12); }
  TRecordingCanvas Canvas;
};

TEST_P(DrawTextTest, PlacesLinesAsTheFlagsSay) {
  const TLayoutCase& c = GetParam();
  // DrawText takes the rectangle by reference because DT_CALCRECT writes to it, so the case's
  // constant one is copied first.
  TRect r = c.R;
  const int height = Canvas.DrawText(c.Text, r, c.Format);
  EXPECT_EQ(r, c.R) << "DrawText without DT_CALCRECT leaves the rectangle";
  EXPECT_EQ(Canvas.Texts(), c.Lines);
  std::vector<TPoint> origins;
  for (const TDrawCall* t : Canvas.OfKind(dkText)) {
    origins.push_back(t->Pos);
    EXPECT_EQ(t->Call, "DrawText");
    // Text is clipped to the rectangle it was laid out in unless DT_NOCLIP is given. An overlong
    // word is therefore still recorded whole, with the clip noted beside it.
    EXPECT_EQ(t->Clipped, (c.Format & DT_NOCLIP) == 0);
    if (t->Clipped) {
      EXPECT_EQ(t->Rect, c.R);
    }
  }
  EXPECT_EQ(origins, c.Origins);
  // Without vertical centring the result is the height of the lines, 0 for empty text. With
  // DT_VCENTER, Windows measures from the rectangle's top to the bottom of the text, so that row
  // is left out.
  if ((c.Format & DT_VCENTER) == 0) {
    EXPECT_EQ(height, 14 * static_cast<int>(c.Lines.size()));
  }
}

// Some rows traced: "aa bb" is 30 pixels and fits the 36 available, while " cc" would make 48, so
// "cc" starts a line at 20 + 14 = 34 and the blank at the break is dropped. Centred in 30 pixels,
// "aa" (12) starts at 9 and "bbbb" (24) at 3. "abc" at the right of 100 starts at 100 - 18 = 82.
// Centred both ways in 98 by 30 it lands at 2 + 40 and 10 + 8. "ab..." is exactly 30 pixels, so a
// text as wide as the rectangle still fits.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DrawTextTest,
    ::testing::Values(
        TLayoutCase{"WrapsAtBlanks", "aa bb cc", Rect(10, 20, 46, 100), DT_WORDBREAK, {"aa bb", "cc"},
                    {{10, 20}, {10, 34}}},
        TLayoutCase{"WrapsBetweenCjkCharacters", "费用结算日", Rect(0, 0, 30, 100), DT_WORDBREAK,
                    {"费用", "结算", "日"}, {{0, 0}, {0, 14}, {0, 28}}},
        TLayoutCase{"CjkAfterWordBreaksWithoutBlank", "ab费用", Rect(0, 0, 30, 100), DT_WORDBREAK,
                    {"ab费", "用"}, {{0, 0}, {0, 14}}},
        TLayoutCase{"LongWordRunsPastTheEdge", "abcdefgh xy", Rect(0, 0, 24, 100), DT_WORDBREAK,
                    {"abcdefgh", "xy"}, {{0, 0}, {0, 14}}},
        TLayoutCase{"WrappedLinesCentred", "aa bbbb", Rect(0, 0, 30, 100), DT_WORDBREAK | DT_CENTER,
                    {"aa", "bbbb"}, {{9, 0}, {3, 14}}},
        TLayoutCase{"LineBreaksWithoutWordBreak", "a\r\nbb\nc", Rect(0, 0, 200, 100), DT_LEFT, {"a", "bb", "c"},
                    {{0, 0}, {0, 14}, {0, 28}}},
        TLayoutCase{"SingleLineKeepsBlanksAndBreaks", "a b", Rect(0, 0, 6, 100), DT_SINGLELINE | DT_WORDBREAK,
                    {"a b"}, {{0, 0}}},
        TLayoutCase{"RightAligned", "abc", Rect(0, 0, 100, 20), DT_RIGHT | DT_SINGLELINE, {"abc"}, {{82, 0}}},
        TLayoutCase{"VerticallyCentred", "abc", Rect(2, 10, 100, 40), DT_SINGLELINE | DT_VCENTER | DT_CENTER,
                    {"abc"}, {{42, 18}}},
        TLayoutCase{"PrefixMarksRemoved", "&File && Edit", Rect(0, 0, 200, 20), DT_SINGLELINE,
                    {"File & Edit"}, {{0, 0}}},
        TLayoutCase{"NoPrefixKeepsAmpersands", "&File", Rect(0, 0, 200, 20), DT_SINGLELINE | DT_NOPREFIX,
                    {"&File"}, {{0, 0}}},
        TLayoutCase{"EndEllipsis", "abcdefgh", Rect(0, 0, 30, 20), DT_SINGLELINE | DT_END_ELLIPSIS, {"ab..."},
                    {{0, 0}}},
        TLayoutCase{"Unclipped", "abcdef", Rect(0, 0, 12, 20), DT_SINGLELINE | DT_NOCLIP, {"abcdef"}, {{0, 0}}},
        TLayoutCase{"EmptyTextDrawsNothing", "", Rect(0, 0, 50, 20), DT_WORDBREAK, {}, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CanvasTest, CalcRectMeasuresWithoutDrawing) {
  TRecordingCanvas c;
  c.Font()->SetHeight(-12);
  TRect r = Rect(5, 5, 35, 5);
  // Two wide characters take 24 of the 30 pixels and a third would need 36, so five characters
  // make three lines of 14. The bottom of the rectangle, here equal to its top, does not limit the
  // measuring.
  EXPECT_EQ(c.DrawText("费用结算日", r, DT_WORDBREAK | DT_CALCRECT), 42);
  EXPECT_EQ(r, Rect(5, 5, 29, 47));  // widest line 24, three lines
  r = Rect(0, 0, 0, 0);
  // A single line is never broken, so even an empty rectangle grows to the full 18 pixels of the
  // text.
  c.DrawText("abc", r, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(r, Rect(0, 0, 18, 14));
  EXPECT_EQ(c.Count(), 0);
  EXPECT_EQ(c.TextExtent("甲a"), (TSize{18, 14}));
}

TEST(CanvasTest, OriginShiftsEveryCallButNotMeasuring) {
  TRecordingCanvas c;
  c.Font()->SetHeight(-12);
  // Recorded calls hold surface coordinates, the caller's plus this origin. What the canvas hands
  // back to the caller, such as the pen position or a measured rectangle, stays in the caller's
  // own.
  c.SetOrigin(Point(100, 40));
  c.FillRect(Rect(0, 0, 10, 10));
  TRect cell = Rect(0, 0, 60, 20);
  c.DrawText("ab", cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  c.DrawFrameControl(Rect(2, 2, 15, 15), DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  c.MoveTo(0, 0);
  c.LineTo(5, 0);
  EXPECT_EQ(c.PenPos(), Point(5, 0));  // the caller's coordinates
  TRect calc = Rect(0, 0, 0, 0);
  c.DrawText("ab", calc, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(calc, Rect(0, 0, 12, 14));

  // The fill, the text, the check box and the line. MoveTo and the measuring DrawText leave no
  // record.
  ASSERT_EQ(c.Count(), 4);
  EXPECT_EQ(c.Last(dkFillRect)->Rect, Rect(100, 40, 110, 50));
  const TDrawCall* text = c.Last(dkText);
  EXPECT_EQ(text->Call, "DrawText");
  EXPECT_EQ(text->Rect, Rect(100, 40, 160, 60));  // the clip
  // 100 + (60 - 12) / 2 across and 40 + (20 - 14) / 2 down.
  EXPECT_EQ(text->Pos, Point(124, 43));           // centred in the shifted cell
  EXPECT_EQ(text->Format, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  EXPECT_EQ(c.Last(dkFrameControl)->Rect, Rect(102, 42, 115, 55));
  EXPECT_EQ(c.Last(dkLine)->Pos, Point(100, 40));
}

// Clips nest: each IntersectClipRect can only narrow the current clip, and each RestoreClip brings
// back the one in force at the matching SaveClip. Rectangles go in relative to the origin, while
// ClipRect answers in surface coordinates.
TEST(CanvasTest, ClipCutsFillsAndIsRestoredInOrder) {
  TRecordingCanvas c;
  c.Brush()->SetColor(clRed);
  c.SetOrigin(Point(10, 10));
  c.SaveClip();
  c.IntersectClipRect(Rect(0, 0, 20, 20));  // surface 10..30
  c.SaveClip();
  c.IntersectClipRect(Rect(15, 15, 50, 50));  // narrowed to surface 25..30
  EXPECT_EQ(c.ClipRect(), Rect(25, 25, 30, 30));
  c.FillRect(Rect(0, 0, 100, 100));
  c.RestoreClip();
  EXPECT_EQ(c.ClipRect(), Rect(10, 10, 30, 30));
  c.Brush()->SetColor(clBlue);
  c.FillRect(Rect(30, 0, 60, 10));  // wholly outside the clip
  // Undoes the first SaveClip, made when there was no clip at all, so HasClip is false from here
  // on.
  c.RestoreClip();
  c.RestoreClip();  // nothing saved: no change
  EXPECT_FALSE(c.HasClip());

  // A fill is recorded even when the clip leaves nothing of it. Count therefore tells what was
  // called, and Visible what would reach the surface.
  ASSERT_EQ(c.Count(), 2);
  EXPECT_EQ(c.Calls()[0].Visible(), Rect(25, 25, 30, 30));
  EXPECT_TRUE(IsRectEmpty(c.Calls()[1].Visible()));
  EXPECT_EQ(c.FillColorAt(Point(26, 26)), clRed);
  EXPECT_EQ(c.FillColorAt(Point(12, 12)), clNone);  // inside the fill, outside its clip
  EXPECT_EQ(c.FillColorAt(Point(45, 12)), clNone);   // the blue fill was cut away whole
}

// State holds the bits added to DFCS_BUTTONCHECK; the three flags are what the recorded call must
// read back from them.
struct TCheckCase {
  const char* Name;
  std::uint32_t State;
  bool Checked, Inactive, Flat;
};
// Names the row in test listings instead of dumping its bytes.
void PrintTo(const TCheckCase& c, std::ostream* os) { *os << c.Name; }


class CheckBoxFrameTest : public ::testing::TestWithParam<TCheckCase> {};

TEST_P(CheckBoxFrameTest, RecordsTheBoxOverTheCellFill) {
  const TCheckCase& c = GetParam();
  TRecordingCanvas canvas;
  const TRect cell = Rect(100, 40, 130, 58);
  canvas.Brush()->SetColor(static_cast<TColor>(0x00E0F0FF));
  canvas.FillRect(cell);
  // Centres the 13-pixel box in the 30 by 18 cell: 100 + 15 - 6 = 109 and 40 + 9 - 6 = 43, which
  // gives the edges 122 and 56 expected below.
  const TRect box = Bounds(cell.Left + cell.Width() / 2 - 6, cell.Top + cell.Height() / 2 - 6, 13, 13);
  EXPECT_TRUE(canvas.DrawFrameControl(box, DFC_BUTTON, DFCS_BUTTONCHECK | c.State));

  const TDrawCall* frame = canvas.Last(dkFrameControl);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->IsCheckBox());
  EXPECT_EQ(frame->Rect, Rect(109, 43, 122, 56));
  EXPECT_EQ(frame->Checked(), c.Checked);
  EXPECT_EQ(frame->Inactive(), c.Inactive);
  EXPECT_EQ(frame->Flat(), c.Flat);
  // The point lies in the cell but outside the box, so it answers with the colour of the fill
  // beneath.
  EXPECT_EQ(canvas.FillColorAt(Point(101, 41)), static_cast<TColor>(0x00E0F0FF));
  EXPECT_EQ(canvas.FillColorAt(Point(130, 41)), clNone);  // right edge is outside
}

INSTANTIATE_TEST_SUITE_P(States, CheckBoxFrameTest,
                         ::testing::Values(TCheckCase{"Unchecked", 0, false, false, false},
                                           TCheckCase{"Checked", DFCS_CHECKED, true, false, false},
                                           TCheckCase{"CheckedFlat", DFCS_CHECKED | DFCS_FLAT, true, false, true},
                                           TCheckCase{"InactiveUnchecked", DFCS_INACTIVE, false, true, false},
                                           TCheckCase{"InactiveFlat", DFCS_INACTIVE | DFCS_FLAT, false, true, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(CanvasTest, RecordsColoursFontAndPenOfEachCall) {
  TRecordingCanvas c;
  c.Font()->SetName("宋体");
  c.Font()->SetHeight(-12);
  c.Font()->SetStyle({fsBold});
  c.Font()->SetColor(clRed);
  c.Brush()->SetColor(clHighlight);
  c.TextRect(Rect(0, 0, 40, 16), 2, 1, "序号");

  // TextRect leaves two records, first the background in the brush colour and then the text. Both
  // carry the name of the call that caused them.
  ASSERT_EQ(c.Count(), 2);
  const TDrawCall& fill = c.Calls()[0];
  EXPECT_EQ(fill.Kind, dkFillRect);
  EXPECT_EQ(fill.Call, "TextRect");
  // The colour is kept as the identifier that was set, not resolved to RGB, so tests can compare
  // with the system colour itself.
  EXPECT_EQ(fill.BrushColor, clHighlight);
  const TDrawCall* text = c.FindText("序号");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Pos, Point(2, 1));
  EXPECT_EQ(text->TextWidth, 24);
  EXPECT_TRUE(text->Clipped);
  EXPECT_EQ(text->Font.Name, "宋体");
  EXPECT_EQ(text->Font.Height, -12);
  EXPECT_EQ(text->Font.Style, TFontStyles({fsBold}));
  EXPECT_EQ(text->Font.Color, clRed);

  // A clear brush fills nothing, also under TextRect; a clear pen draws no line but moves.
  c.Clear();
  c.Brush()->SetStyle(bsClear);
  c.FillRect(Rect(0, 0, 5, 5));
  c.TextRect(Rect(0, 0, 5, 5), 0, 0, "x");
  c.Pen()->SetStyle(psClear);
  c.MoveTo(1, 1);
  c.LineTo(9, 1);
  c.Pen()->SetStyle(psSolid);
  c.Pen()->SetColor(clBtnShadow);
  c.LineTo(9, 9);
  // Only the text of the second TextRect and the last line remain; the two fills under the clear
  // brush and the line under the clear pen left nothing.
  ASSERT_EQ(c.Count(), 2);
  EXPECT_EQ(c.Calls()[0].Kind, dkText);
  const TDrawCall& line = c.Calls()[1];
  EXPECT_EQ(line.Kind, dkLine);
  // The rectangle of a line holds its two end points rather than an area, so a vertical line has
  // zero width. It starts at (9, 1) because the invisible LineTo had moved the pen there.
  EXPECT_EQ(line.Rect, Rect(9, 1, 9, 9));
  EXPECT_EQ(line.PenColor, clBtnShadow);
  EXPECT_EQ(c.PenPos(), Point(9, 9));
}

// Every character one pixel, lines 3 high, supplied by a backend's services:
// shows that layout asks the installed backend's metrics, and that breaking
// between wide characters is the layout's own rule, whatever the metrics.
class TTinyMetrics : public TFontMetrics {
 public:
  int TextWidth(const TFont&, std::string_view Text) const override {
    int n = 0;
    // Steps by whole characters: DecodeUtf8 puts the byte length of the character at i into l, and
    // the loop advances by it. The length must be at least 1 for the loop to end.
    for (std::size_t i = 0, len = 0; i < Text.size(); i += len, ++n) {
      int l = 0;
      DecodeUtf8(Text, i, l);
      len = static_cast<std::size_t>(l);
    }
    return n;
  }
  int LineHeight(const TFont&) const override { return 3; }
};

// Everything but the metrics is inherited from the headless backend. The metrics object lives
// inside the backend, so references to it last only while the backend is installed.
class TTinyBackend : public THeadlessBackend {
 public:
  TBackendServices& Services() override { return FServices; }

 private:
  struct TServices : THeadlessServices {
    const TFontMetrics& Metrics() const override { return Tiny; }
    TTinyMetrics Tiny;
  } FServices;
};

TEST(CanvasTest, TheBackendsMetricsReplaceTheHeadlessOnes) {
  // The installed backend is global to the process and owned by the platform from here on. The
  // test has to take it out again, or later tests would measure with these metrics.
  SetBackend(std::make_unique<TTinyBackend>());
  TRecordingCanvas c;
  TRect r = Rect(0, 0, 4, 0);
  // "ab cd" would need 5 of the 4 pixels, so each word gets its own line: widest 2, height 3 × 3 =
  // 9.
  c.DrawText("ab cd ef", r, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(r, Rect(0, 0, 2, 9));
  r = Rect(0, 0, 3, 0);
  c.DrawText("管理费用", r, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(r, Rect(0, 0, 3, 6)) << "wide characters break between any two";
  EXPECT_EQ(c.TextWidth("abc"), 3);
  SetBackend(nullptr);
  // The canvas asks for the metrics at each measurement, so the same canvas changes its answer.
  // Its untouched font is 11 high: 6 a letter, 11 for a wide character.
  EXPECT_EQ(c.TextWidth("abc"), 18) << "the headless metrics once no backend is installed";
  EXPECT_EQ(c.TextWidth("管"), 11);
}

// A bitmap file of width w and height h (bottom-up unless topDown) with the given bits per pixel.
std::vector<unsigned char> BmpFile(int w, int h, int bits, bool topDown, const std::vector<std::int32_t>& rgbTopFirst,
                                   const std::vector<std::int32_t>& palette = {}) {
  // Rows are padded to whole 32-bit words: three 24-bit pixels are 9 bytes and take 12, two 8-bit
  // pixels take 4.
  const int stride = ((w * bits + 31) / 32) * 4;
  const int paletteBytes = static_cast<int>(palette.size()) * 4;
  // The pixels follow the 14-byte file header, the 40-byte info header and four bytes for each
  // palette colour.
  const int offset = 54 + paletteBytes;
  std::vector<unsigned char> f(offset + stride * h, 0);
  // Copies bytes because fields such as the one at offset 2 are not aligned for a 32-bit write.
  // The format is little-endian, and the value goes in with the host's byte order.
  auto put32 = [&](int at, std::uint32_t v) { std::memcpy(&f[at], &v, 4); };
  f[0] = 'B';
  f[1] = 'M';
  put32(2, static_cast<std::uint32_t>(f.size()));
  put32(10, offset);
  put32(14, 40);
  put32(18, w);
  // A negative height is how the format marks rows stored from the top down.
  put32(22, static_cast<std::uint32_t>(topDown ? -h : h));
  f[26] = 1;
  f[28] = static_cast<unsigned char>(bits);
  put32(46, static_cast<std::uint32_t>(palette.size()));
  for (std::size_t i = 0; i < palette.size(); ++i) {
    f[54 + i * 4 + 0] = static_cast<unsigned char>(GetBValue(palette[i]));
    f[54 + i * 4 + 1] = static_cast<unsigned char>(GetGValue(palette[i]));
    f[54 + i * 4 + 2] = static_cast<unsigned char>(GetRValue(palette[i]));
  }
  for (int y = 0; y < h; ++y) {
    // The input is always top row first; for a bottom-up file of two rows, y = 0 goes to stored
    // row 1.
    const int row = topDown ? y : h - 1 - y;
    for (int x = 0; x < w; ++x) {
      unsigned char* px = &f[offset + row * stride + x * (bits / 8)];
      const std::int32_t c = rgbTopFirst[y * w + x];
      if (bits == 8) {
        px[0] = static_cast<unsigned char>(c);  // a palette index
      } else {
        // The file stores blue first, while a colour value has red in its lowest byte. At 32 bits
        // the fourth byte stays 0.
        px[0] = static_cast<unsigned char>(GetBValue(c));
        px[1] = static_cast<unsigned char>(GetGValue(c));
        px[2] = static_cast<unsigned char>(GetRValue(c));
      }
    }
  }
  return f;
}

TEST(BitmapTest, ReadsBitmapFilesAndDraws) {
  const std::vector<std::int32_t> pixels = {clRed, clLime, clBlue, clWhite, clBlack, clGray};  // 3 × 2, top row first
  struct TCase {
    const char* Name;
    int Bits;
    bool TopDown;
  };
  for (const TCase& c : {TCase{"24BitBottomUp", 24, false}, TCase{"32BitTopDown", 32, true}}) {
    SCOPED_TRACE(c.Name);
    const auto file = BmpFile(3, 2, c.Bits, c.TopDown, pixels);
    TBitmap b;
    ASSERT_TRUE(b.LoadFromBmpData(file.data(), file.size()));
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Height(), 2);
    EXPECT_EQ(b.Pixel(0, 0), clRed);
    EXPECT_EQ(b.Pixel(2, 0), clBlue);
    EXPECT_EQ(b.Pixel(1, 1), clBlack);
    EXPECT_EQ(b.TransparentColor(), clWhite);  // bottom-left
  }

  // Index 1 comes first, so the left pixel must be the second palette colour.
  const auto paletted = BmpFile(2, 1, 8, false, {1, 0}, {clYellow, clNavy});
  TBitmap p;
  ASSERT_TRUE(p.LoadFromBmpData(paletted.data(), paletted.size()));
  EXPECT_EQ(p.Pixel(0, 0), clNavy);
  EXPECT_EQ(p.Pixel(1, 0), clYellow);

  auto broken = BmpFile(3, 2, 24, false, pixels);
  // The 78-byte file (54 of headers and two rows of 12) loses its last 4 bytes, so the size no
  // longer matches the header's promise.
  broken.resize(broken.size() - 4);  // pixel rows cut short
  // Loads into the bitmap that already holds a picture, to show that a refused file leaves the old
  // contents in place.
  EXPECT_FALSE(p.LoadFromBmpData(broken.data(), broken.size()));
  EXPECT_FALSE(p.LoadFromBmpData("BMnonsense", 10));
  EXPECT_EQ(p.Width(), 2);  // unchanged

  TRecordingCanvas canvas;
  canvas.Draw(4, 5, &p);
  canvas.StretchDraw(Rect(0, 0, 20, 10), &p);
  TBitmap empty;
  canvas.Draw(0, 0, &empty);
  // The empty bitmap leaves no record.
  ASSERT_EQ(canvas.Count(), 2);
  // Draw uses the bitmap's own 2 by 1 size, whereas StretchDraw takes the target rectangle and
  // records the source width separately.
  EXPECT_EQ(canvas.Calls()[0].Rect, Rect(4, 5, 6, 6));
  EXPECT_EQ(canvas.Calls()[1].Rect, Rect(0, 0, 20, 10));
  EXPECT_EQ(canvas.Calls()[1].BitmapWidth, 2);
}

}  // namespace
