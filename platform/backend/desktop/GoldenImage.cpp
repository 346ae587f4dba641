// Golden-picture comparison (see GoldenImage.h).
#include "platform/backend/desktop/GoldenImage.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "platform/backend/desktop/RasterCanvas.h"

namespace {

// Judges a canvas by comparing its device pixels with a PNG read through cairo, or, in update
// mode, replaces that PNG with the canvas and reports a match. The comparison checks the size
// first and only then walks the pixels, building the difference picture as it goes. Pictures reach
// the output folder only when the verdict is a mismatch. Canvas colours pass through ArgbOf into
// 0xAARRGGBB words, so both sides can be compared with the same shifts.
std::uint32_t ArgbOf(TColor c) {
  return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
         (static_cast<std::uint32_t>(GetGValue(c)) << 8) | static_cast<std::uint32_t>(GetBValue(c));
}

}  // namespace

TGoldenResult CompareWithGolden(const TRasterCanvas& Canvas, const std::string& GoldenPath,
                                const std::string& OutputDir, int Tolerance) {
  namespace fs = std::filesystem;
  TGoldenResult result;
  // Only the presence of the variable counts: an empty value or "0" also switches to writing.
  if (std::getenv("KV_UPDATE_GOLDENS") != nullptr) {
    fs::create_directories(fs::path(GoldenPath).parent_path());
    Canvas.SavePng(GoldenPath);
    result.Matches = true;
    result.Message = "golden written: " + GoldenPath;
    return result;
  }
  // Goldens are stored in device pixels: a canvas of 100 × 50 at scale 2 needs a golden of 200 ×
  // 100.
  const int w = Canvas.Width() * Canvas.Scale(), h = Canvas.Height() * Canvas.Scale();
  // On failure cairo hands back an error surface, not null, so asking its status and destroying it
  // are valid either way.
  cairo_surface_t* golden = cairo_image_surface_create_from_png(GoldenPath.c_str());
  const bool loaded = cairo_surface_status(golden) == CAIRO_STATUS_SUCCESS;
  const int gw = loaded ? cairo_image_surface_get_width(golden) : 0;
  const int gh = loaded ? cairo_image_surface_get_height(golden) : 0;
  const std::string name = fs::path(GoldenPath).stem().string();
  fs::create_directories(OutputDir);
  const std::string actualPath = (fs::path(OutputDir) / (name + ".actual.png")).string();
  const std::string diffPath = (fs::path(OutputDir) / (name + ".diff.png")).string();

  // The loop below indexes the golden with the canvas's width and height, so unequal sizes must
  // leave here. No difference picture is made in this case.
  if (!loaded || gw != w || gh != h) {
    Canvas.SavePng(actualPath);
    result.Message = !loaded ? "cannot read the golden " + GoldenPath + " (KV_UPDATE_GOLDENS=1 writes it)"
                             : "golden is " + std::to_string(gw) + "x" + std::to_string(gh) + ", canvas " +
                                   std::to_string(w) + "x" + std::to_string(h);
    result.Message += "; actual picture: " + actualPath;
    cairo_surface_destroy(golden);
    return result;
  }
  cairo_surface_t* diff = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  // Cairo requires a flush before its pixel memory is touched directly, and mark_dirty after it
  // was written.
  cairo_surface_flush(golden);
  cairo_surface_flush(diff);
  const unsigned char* gdata = cairo_image_surface_get_data(golden);
  const int gstride = cairo_image_surface_get_stride(golden);
  unsigned char* ddata = cairo_image_surface_get_data(diff);
  const int dstride = cairo_image_surface_get_stride(diff);
  for (int y = 0; y < h; ++y) {
    // The stride counts bytes and may include padding, so the row is found on the byte pointer
    // before the cast.
    const auto* grow = reinterpret_cast<const std::uint32_t*>(gdata + static_cast<std::ptrdiff_t>(y) * gstride);
    auto* drow = reinterpret_cast<std::uint32_t*>(ddata + static_cast<std::ptrdiff_t>(y) * dstride);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t g = grow[x];
      const std::uint32_t a = ArgbOf(Canvas.DevicePixel(x, y));
      int delta = 0;
      // Shifts 0, 8 and 16 visit blue, green and red; alpha is not compared.
      for (int shift = 0; shift <= 16; shift += 8)
        delta = std::max(delta, std::abs(static_cast<int>((g >> shift) & 0xFF) - static_cast<int>((a >> shift) & 0xFF)));
      result.MaxDelta = std::max(result.MaxDelta, delta);
      // The limit is inclusive: with a tolerance of 24, a delta of 24 passes and 25 counts.
      if (delta > Tolerance) {
        ++result.DifferentPixels;
        drow[x] = 0xFFFF0000u;
      } else {
        // A faded grey of the golden, so the red stands out where it belongs.
        const unsigned lum = (((g >> 16) & 0xFF) + ((g >> 8) & 0xFF) + (g & 0xFF)) / 3;
        // Maps brightness 0…255 to 192…255: black becomes 192, and white 192 + 63 = 255.
        const unsigned v = 192 + lum / 4;
        drow[x] = 0xFF000000u | (v << 16) | (v << 8) | v;
      }
    }
  }
  cairo_surface_mark_dirty(diff);
  cairo_surface_destroy(golden);
  result.Matches = result.DifferentPixels == 0;
  if (!result.Matches) {
    Canvas.SavePng(actualPath);
    cairo_surface_write_to_png(diff, diffPath.c_str());
    result.Message = std::to_string(result.DifferentPixels) + " pixels differ from " + GoldenPath +
                     " by more than " + std::to_string(Tolerance) + " (at most " + std::to_string(result.MaxDelta) +
                     "); actual: " + actualPath + ", difference: " + diffPath;
  }
  cairo_surface_destroy(diff);
  return result;
}
