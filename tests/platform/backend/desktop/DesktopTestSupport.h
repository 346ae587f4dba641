// Helpers of the desktop drawing tests: comparing a canvas with its golden
// picture (pictures that differ go to the build's test-output folder), and
// a fixture that lays text out with the pinned fonts the canvases draw with,
// and one with a form for pictures of whole screens.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/backend/desktop/DesktopServices.h"
#include "platform/backend/desktop/GoldenImage.h"
#include "platform/backend/desktop/PangoFontMetrics.h"
#include "platform/backend/desktop/RasterCanvas.h"
#include "platform/backend/headless/Headless.h"
#include "platform/forms/Form.h"
#include "platform/forms/Backend.h"
#include "platform/graphics/Colors.h"
#include "platform/grid/DBGridEh.h"

inline void ExpectGolden(const TRasterCanvas& Canvas, const std::string& Name) {
  const TGoldenResult r = CompareWithGolden(Canvas, std::string(KV_GOLDEN_DIR) + "/" + Name + ".png", KV_TEST_OUTPUT_DIR);
  EXPECT_TRUE(r.Matches) << r.Message;
}

// A column of the grid for the field, with its title and width.
inline TColumnEh* AddGridColumn(TDBGridEh* Grid, const char* Field, const char* Title, int Width) {
  TColumnEh* c = Grid->Columns()->Add();
  c->SetFieldName(Field);
  c->SetWidth(Width);
  c->Title()->SetCaption(Title);
  return c;
}

class PinnedFontsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSysColors(); }
  // The default backend first: installing it puts its own metrics in place.
  bool BackendReady = (Backend(), true);
  TFontMetricsScope Metrics{&PinnedFontMetrics()};
};

// A form in 宋体 with the module's caption, for pictures of whole screens.
class PinnedFormTest : public PinnedFontsTest {
 protected:
  void SetUp() override {
    PinnedFontsTest::SetUp();
    Headless::Reset();
    Form.reset(New<TForm>(nullptr));
    Form->SetCaption("费用结算日设置");
    Form->Font()->SetName("宋体");
    Form->Font()->SetHeight(-12);
  }
  void TearDown() override {
    Form.reset();
    Headless::Reset();
  }

  std::unique_ptr<TForm> Form;
};
