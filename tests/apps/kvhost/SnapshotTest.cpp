// kvhost --snapshot DIR run as a program, without a display: it prints the
// paths of the six pictures it wrote, each has the size of its window
// (the main window as the settings file keeps it, the dialogs as they open),
// and the main window looks as the checked-in picture does (within the
// comparison's tolerance; the pictures are painted with the pinned font).
#include <cairo.h>

#include <cstdint>
#include <memory>

#include "platform/backend/desktop/GoldenImage.h"
#include "platform/backend/desktop/PangoFontMetrics.h"
#include "platform/backend/desktop/RasterCanvas.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Colors.h"
#include "tests/apps/kvhost/HostFixture.h"

namespace {

// The PNG file on a raster canvas of its size, so it can be compared with a golden.
std::unique_ptr<TRasterCanvas> LoadPicture(const std::string& Path) {
  cairo_surface_t* png = cairo_image_surface_create_from_png(Path.c_str());
  if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(png);
    return nullptr;
  }
  const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
  const int stride = cairo_image_surface_get_stride(png);
  const unsigned char* data = cairo_image_surface_get_data(png);
  TBitmap bitmap;
  bitmap.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t argb = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
      bitmap.SetPixel(x, y, RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
    }
  cairo_surface_destroy(png);
  auto canvas = std::make_unique<TRasterCanvas>(w, h, 1, &PinnedFontMetrics());
  canvas->Draw(0, 0, &bitmap);
  return canvas;
}

TEST(KvhostSnapshot, WritesTheSixWindowsAtTheirSizesAndTheMainWindowLooksAsItShould) {
  THostWorld world;
  world.MakeDatabase();
  world.WriteSettings("[Window]\nWidth=1000\nHeight=620\n");
  const std::string dir = world.Root() + "/shots";
  const THostRun run = RunKvhost(world, {"--snapshot", dir, "--pinned-fonts"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out, dir + "/kvhost-main.png\n" + dir + "/kvhost-editor-new.png\n" + dir + "/kvhost-find.png\n" + dir +
                         "/kvhost-editor-preview.png\n" + dir + "/kvhost-history.png\n" + dir + "/kvhost-reminder.png\n");

  // Dialogs: the description's client size and the headless frame of a
  // dialog (3 pixels around, a caption of 19); the find dialog sets its
  // outer height to 150 itself; the reminder window has a sizeable frame (4 around).
  const struct {
    const char* File;
    int Width, Height;
  } pictures[] = {{"kvhost-main.png", 1000, 620}, {"kvhost-editor-new.png", 632 + 6, 287 + 25},
                  {"kvhost-find.png", 397 + 6, 150},
                  {"kvhost-editor-preview.png", 600 + 6, 400 + 25},
                  {"kvhost-history.png", 680 + 6, 400 + 25},
                  {"kvhost-reminder.png", 640 + 8, 360 + 27}};
  for (const auto& p : pictures) EXPECT_EQ(PngSize(dir + "/" + p.File), std::make_pair(p.Width, p.Height)) << p.File;

  const std::unique_ptr<TRasterCanvas> main = LoadPicture(dir + "/kvhost-main.png");
  ASSERT_NE(main, nullptr);
  const TGoldenResult golden =
      CompareWithGolden(*main, std::string(KV_GOLDEN_DIR) + "/kvhost-main.png", KV_TEST_OUTPUT_DIR);
  EXPECT_TRUE(golden.Matches) << golden.Message;
}

}  // namespace
