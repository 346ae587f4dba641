// The grid library's check-box painter and its bitmap cache. The cache is
// process-wide (one per library, kept here rather than in a header) and
// small: one bitmap per size and look, dropped whole when it grows past a
// few dozen entries or is switched off.
#include "platform/grid/CheckBoxPainter.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "platform/controls/Looks.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

namespace {

// The resolved colours take part in the key, so a changed colour scheme renders anew.
struct TBoxKey {
  int Width = 0;
  int Height = 0;
  TCheckBoxState State = cbUnchecked;
  bool Enabled = true;
  bool Flat = false;
  std::array<std::int32_t, 6> Colors{};
  bool operator==(const TBoxKey&) const = default;
};

struct TBoxCache {
  bool On = true;
  std::vector<std::pair<TBoxKey, std::unique_ptr<TBitmap>>> Items;
};

TBoxCache& Cache() {
  static TBoxCache cache;
  return cache;
}

constexpr std::size_t kMaxCached = 48;

enum { cFace, cShadow, cHighlight, cDark, cButtonFace, cMark };

void FillBitmap(TBitmap& b, int left, int top, int right, int bottom, std::int32_t color) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) b.SetPixel(x, y, color);
}

// The box as pixels: frame, face and the check mark (a 7 × 7 tick centred in the box).
std::unique_ptr<TBitmap> Render(const TBoxKey& k) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(k.Width, k.Height);
  const int w = k.Width, h = k.Height;
  const auto& c = k.Colors;
  FillBitmap(*b, 0, 0, w, h, k.Enabled && k.State != cbGrayed ? c[cFace] : c[cButtonFace]);
  if (k.Flat) {
    FillBitmap(*b, 0, 0, w, 1, c[cShadow]);
    FillBitmap(*b, 0, h - 1, w, h, c[cShadow]);
    FillBitmap(*b, 0, 0, 1, h, c[cShadow]);
    FillBitmap(*b, w - 1, 0, w, h, c[cShadow]);
  } else {
    FillBitmap(*b, 0, 0, w, 1, c[cShadow]);
    FillBitmap(*b, 0, 0, 1, h, c[cShadow]);
    FillBitmap(*b, 0, h - 1, w, h, c[cHighlight]);
    FillBitmap(*b, w - 1, 0, w, h, c[cHighlight]);
    FillBitmap(*b, 1, 1, w - 1, 2, c[cDark]);
    FillBitmap(*b, 1, 1, 2, h - 1, c[cDark]);
    FillBitmap(*b, 1, h - 2, w - 1, h - 1, c[cButtonFace]);
    FillBitmap(*b, w - 2, 1, w - 1, h - 1, c[cButtonFace]);
  }
  if (k.State != cbUnchecked) {
    static constexpr int kTick[7] = {2, 3, 4, 3, 2, 1, 0};
    const int x0 = (w - 7) / 2, y0 = (h - 7) / 2;
    const std::int32_t mark = k.Enabled && k.State == cbChecked ? c[cMark] : c[cShadow];
    for (int i = 0; i < 7; ++i)
      for (int j = 0; j < 3; ++j) b->SetPixel(x0 + i, y0 + kTick[i] + j, mark);
  }
  return b;
}

}  // namespace

bool UseButtonsBitmapCache() { return Cache().On; }

void SetUseButtonsBitmapCache(bool Value) {
  TBoxCache& cache = Cache();
  cache.On = Value;
  if (!Value) cache.Items.clear();
}

void DrawCheckBoxEh(TCanvas* Canvas, const TRect& R, TCheckBoxState State, bool Enabled, bool Flat) {
  if (Canvas == nullptr || IsRectEmpty(R)) return;
  TBoxCache& cache = Cache();
  if (!cache.On) {
    std::uint32_t s = DFCS_BUTTONCHECK;
    if (State == cbChecked) s |= DFCS_CHECKED;
    if (State == cbGrayed) s |= DFCS_BUTTON3STATE | DFCS_CHECKED;
    if (!Enabled) s |= DFCS_INACTIVE;
    if (Flat) s |= DFCS_FLAT;
    Canvas->DrawFrameControl(R, DFC_BUTTON, s);
    return;
  }
  TBoxKey key{R.Width(), R.Height(), State, Enabled, Flat,
              {ColorToRGB(clWindow), ColorToRGB(clBtnShadow), ColorToRGB(clBtnHighlight), ColorToRGB(cl3DDkShadow),
               ColorToRGB(clBtnFace), ColorToRGB(clWindowText)}};
  auto it = std::find_if(cache.Items.begin(), cache.Items.end(), [&](const auto& e) { return e.first == key; });
  if (it == cache.Items.end()) {
    if (cache.Items.size() >= kMaxCached) cache.Items.clear();
    cache.Items.emplace_back(key, Render(key));
    it = cache.Items.end() - 1;
  }
  Canvas->Draw(R.Left, R.Top, it->second.get());
}

TRect CheckBoxCellRect(const TRect& Cell) {
  const int size = TLooks::CheckBoxSize();
  TRect r = Cell;
  if (Cell.Width() >= size) {
    r.Left = Cell.Left + (Cell.Width() / 2 - size / 2);
    r.Right = r.Left + size;
  }
  if (Cell.Height() >= size) {
    r.Top = Cell.Top + (Cell.Height() / 2 - size / 2);
    r.Bottom = r.Top + size;
  }
  return r;
}
