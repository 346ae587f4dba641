// Image lists: pictures cut from bitmaps and BMP strips, description data
// read once loading is over, drawing by index.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/actions/ImageList.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/Canvas.h"
#include "tests/platform/actions/TestBitmaps.h"

namespace {

using kv_test::FourPictureStrip;
using kv_test::ToHex;

// Keeps the bitmaps a canvas was asked to draw.
class TBitmapCanvas : public TCanvas {
 public:
  // Holds a copy of the top left pixel and not the bitmap, which DoDraw gets by reference and
  // which need not outlive the call.
  struct TDrawn {
    TRect R;
    std::int32_t TopLeft;
    bool Transparent;
  };
  std::vector<TDrawn> Drawn;

 protected:
  // The other drawing hooks record nothing, so the size of Drawn counts bitmap draws alone.
  void DoFillRect(const TRect&) override {}
  void DoFrameRect(const TRect&) override {}
  void DoRectangle(const TRect&) override {}
  void DoLine(TPoint, TPoint) override {}
  void DoText(int, int, const std::string&, const TRect*, std::uint32_t) override {}
  void DoFrameControl(const TRect&, std::uint32_t, std::uint32_t) override {}
  void DoDraw(const TRect& R, const TBitmap& B) override { Drawn.push_back({R, B.Pixel(0, 0), B.Transparent()}); }
};

class ImageListFixture : public ::testing::Test {
 protected:
  std::unique_ptr<TImageList> list = std::make_unique<TImageList>(nullptr);
  // The size has to be set before pictures are added, because strips are cut by it and changing it
  // later empties the list.
  void SetUp() override {
    list->SetWidth(3);
    list->SetHeight(2);
  }
};

TEST_F(ImageListFixture, StripIsCutIntoPicturesInOrder) {
  // Answers how many pictures the strip gave, unlike Add, which answers the index of its first
  // picture.
  EXPECT_EQ(list->AddBmpStrip(FourPictureStrip()), 4);
  ASSERT_EQ(list->Count(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list->GetImage(i).Width(), 3);
    // Picture i is filled with 0x10 * (i + 1), so the four read 0x10, 0x20, 0x30 and 0x40.
    // Checking the last column and row would show a cut that is off by a pixel.
    EXPECT_EQ(list->GetImage(i).Pixel(2, 1), 0x10 * (i + 1));
  }
  EXPECT_THROW(list->GetImage(4), EInvalidOperation);
  EXPECT_THROW(list->AddBmpStrip("not a bitmap"), EConvertError);
  list->SetWidth(6);  // a new size drops the pictures
  EXPECT_EQ(list->Count(), 0);
}

TEST_F(ImageListFixture, AddCutsWideBitmapsAndPadsTheRest) {
  TBitmap wide;
  wide.SetSize(7, 2);
  // Each pixel holds its own column number, so a value read back tells which source column it came
  // from.
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 2; ++y) wide.SetPixel(x, y, x);
  EXPECT_EQ(list->Add(&wide), 0);
  ASSERT_EQ(list->Count(), 3);
  // Width 7 cut by 3 gives columns 0 to 2, 3 to 5, and 6 alone. The third picture starts at 2 * 3
  // = 6, and its other two columns are padding.
  EXPECT_EQ(list->GetImage(2).Pixel(0, 0), 6);
  EXPECT_EQ(list->GetImage(2).Pixel(2, 0), 0);  // padded with the transparent colour
  EXPECT_EQ(list->Add(nullptr), -1);
  TBitmap empty;
  EXPECT_EQ(list->Add(&empty), -1);
}

TEST_F(ImageListFixture, DescriptionDataIsReadAfterLoading) {
  // The loader may set Bitmap before Width and Height, and may pass hex text.
  const std::string hex = ToHex(FourPictureStrip());
  // Derived only to reach SetComponentStateItem, so the test can put the list into the loading
  // state without a form loader.
  struct TLoading : TImageList {
    using TImageList::TImageList;
    void Begin() { SetComponentStateItem(csLoading, true); }
  };
  TLoading loading(nullptr);
  loading.Begin();
  SetPropValue(&loading, "Bitmap", Variant(hex));
  SetPropValue(&loading, "Width", Variant(3));
  SetPropValue(&loading, "Height", Variant(2));
  // Still empty although the size is already right: while loading, the data is held back until
  // Loaded, which cuts it with the final size, whatever order the properties came in.
  EXPECT_EQ(loading.Count(), 0);
  loading.Loaded();
  EXPECT_EQ(loading.Count(), 4);
  EXPECT_EQ(loading.GetImage(3).Pixel(0, 0), 0x40);
}

TEST_F(ImageListFixture, DrawsThePictureAtIndexAndGreysDisabledOnes) {
  list->AddBmpStrip(FourPictureStrip());
  TBitmapCanvas canvas;
  list->Draw(&canvas, 10, 20, 1);
  list->Draw(&canvas, 0, 0, 1, false);
  list->Draw(&canvas, 0, 0, 9);  // no such picture: nothing
  list->Draw(nullptr, 0, 0, 1);
  ASSERT_EQ(canvas.Drawn.size(), 2u);
  EXPECT_EQ(canvas.Drawn[0].R, Bounds(10, 20, 3, 2));
  // Index 1 is the second picture, whose colour is 0x10 * 2 = 0x20.
  EXPECT_EQ(canvas.Drawn[0].TopLeft, 0x20);
  EXPECT_TRUE(canvas.Drawn[0].Transparent);
  const std::int32_t grey = canvas.Drawn[1].TopLeft;
  // Grey means equal colour bytes. The original 0x20 has 0x20 in the low byte and 0 in the next,
  // so an unchanged picture would fail here.
  EXPECT_EQ(grey & 0xFF, (grey >> 8) & 0xFF);
  EXPECT_NE(grey, 0x20);
}

}  // namespace
