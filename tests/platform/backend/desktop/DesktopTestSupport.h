// Helpers of the desktop drawing tests: comparing a canvas with its golden
// picture (pictures that differ go to the build's test-output folder), and
// a fixture that lays text out with the pinned fonts the canvases draw with.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/backend/desktop/DesktopServices.h"
#include "platform/backend/desktop/GoldenImage.h"
#include "platform/backend/desktop/PangoFontMetrics.h"
#include "platform/backend/desktop/RasterCanvas.h"
#include "platform/forms/Backend.h"
#include "platform/graphics/Colors.h"

inline void ExpectGolden(const TRasterCanvas& Canvas, const std::string& Name) {
  const TGoldenResult r = CompareWithGolden(Canvas, std::string(KV_GOLDEN_DIR) + "/" + Name + ".png", KV_TEST_OUTPUT_DIR);
  EXPECT_TRUE(r.Matches) << r.Message;
}

class PinnedFontsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSysColors(); }
  // The default backend first: installing it puts its own metrics in place.
  bool BackendReady = (Backend(), true);
  TFontMetricsScope Metrics{&PinnedFontMetrics()};
};
