// The host's settings file and the shared settings block it fills from it:
// how values read (a table of notations, with defaults for what cannot be
// read), what the first run writes, and — with the real plug-in loaded — the
// block made before the plug-in, mapped by it too, with the colours it
// paints its grid rows in.
#include <cstring>
#include <fstream>
#include <iterator>

#include "apps/kvhost/HostSettings.h"
#include "apps/kvhost/HostSharedBlock.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "host/kvlib/kvIniFile.h"
#include "platform/actions/Action.h"
#include "platform/backend/desktop/PangoFontMetrics.h"
#include "platform/backend/desktop/RasterCanvas.h"
#include "platform/backend/desktop/Snapshot.h"
#include "platform/controls/ToolBar.h"
#include "platform/forms/Application.h"
#include "platform/grid/Columns.h"
#include "platform/grid/DBGridEh.h"
#include "platform/win/SharedMemory.h"
#include "tests/apps/kvhost/ProgramFixture.h"
#include "tests/module/shell/PluginHost.h"

namespace {

struct TReadCase {
  const char* Name;
  const char* Text;  // the settings file
  TColor RowColor;
  TColor SelectColor;
  int Width;
};

class SettingsReadTest : public ::testing::TestWithParam<TReadCase> {};

TEST_P(SettingsReadTest, ReadsWhatItCanAndKeepsTheDefaultsOtherwise) {
  const TReadCase& c = GetParam();
  THostWorld world;
  world.WriteSettings(c.Text);
  const THostSettings s = LoadSettings(world.SettingsFile());
  EXPECT_EQ(s.RowColor, c.RowColor);
  EXPECT_EQ(s.SelectColor, c.SelectColor);
  EXPECT_EQ(s.WindowWidth, c.Width);
}

const THostSettings kDefaults;

INSTANTIATE_TEST_SUITE_P(
    Kvhost, SettingsReadTest,
    ::testing::Values(
        TReadCase{"Missing", "", kDefaults.RowColor, kDefaults.SelectColor, kDefaults.WindowWidth},
        TReadCase{"PlatformHex", "[GridColors]\nRowColor=$00112233\nSelectColor=0x00445566\n",
                  static_cast<TColor>(0x112233), static_cast<TColor>(0x445566), kDefaults.WindowWidth},
        TReadCase{"DecimalAndName", "[GridColors]\nRowColor=255\nSelectColor = clHighlight\n", clRed, clHighlight,
                  kDefaults.WindowWidth},
        TReadCase{"Unreadable", "[GridColors]\nRowColor=rosa\nSelectColor=\n[Window]\nWidth=breit\n",
                  kDefaults.RowColor, kDefaults.SelectColor, kDefaults.WindowWidth},
        TReadCase{"WindowTooSmallOrLarge", "[Window]\nWidth=120\nHeight=100000\n", kDefaults.RowColor,
                  kDefaults.SelectColor, kDefaults.WindowWidth},
        TReadCase{"WindowSize", "[Window]\nWidth=1280\n", kDefaults.RowColor, kDefaults.SelectColor, 1280}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(HostSettingsFile, FirstRunWritesEveryKeyAndLaterRunsLeaveTheFileAlone) {
  THostWorld world;
  std::string why;
  ASSERT_TRUE(EnsureSettingsFile(world.SettingsFile(), why)) << why;
  const TkvIniFile ini(world.SettingsFile());
  EXPECT_EQ(ini.ReadString("SysInfo", "AccountDateStep", ""), "0");
  const THostSettings read = LoadSettings(world.SettingsFile());
  EXPECT_EQ(read.RowColor, kDefaults.RowColor);
  EXPECT_EQ(read.AltRowColor, kDefaults.AltRowColor);
  EXPECT_EQ(read.SelectColor, kDefaults.SelectColor);
  EXPECT_EQ(read.UnverifiedFontColor, kDefaults.UnverifiedFontColor);
  for (const char* key : {"RowColor", "AltRowColor", "SelectColor", "UnverifiedFontColor"})
    EXPECT_TRUE(ini.ValueExists("GridColors", key)) << key;

  world.WriteSettings("[SysInfo]\nAccountDateStep=2\n");
  ASSERT_TRUE(EnsureSettingsFile(world.SettingsFile(), why));
  EXPECT_EQ(TkvIniFile(world.SettingsFile()).ReadInteger("SysInfo", "AccountDateStep", 0), 2);
}

// The record rows of the grid, painted: the background at the right end of the account-set cell.
TColor RowBackground(TDBGridEh* Grid, int Row) {
  TSnapshotOptions options;
  options.Fonts = &PinnedFontMetrics();
  const std::unique_ptr<TRasterCanvas> canvas = RenderControl(Grid, options);
  int col = 0;
  for (int i = 0; i < Grid->Columns()->Count(); ++i)
    if (Grid->Columns()->Items(i)->FieldName() == "L_ZTBH") col = i + 1;  // after the indicator
  const TRect cell = Grid->CellRect(col, Row);
  return canvas->PixelAt(cell.Right - 4, (cell.Top + cell.Bottom) / 2);
}

TEST_F(HostProgramTest, TheBlockIsMadeBeforeThePluginWhichPaintsItsRowsInItsColours) {
  World.MakeDatabase();
  World.WriteSettings("[GridColors]\nRowColor=$00C0FFFF\nAltRowColor=$00FFE0C0\nSelectColor=clHighlight\n"
                      "UnverifiedFontColor=255\n");
  Start();
  // Host and plug-in hold the same block: the host's view and the one the plug-in mapped when it loaded.
  EXPECT_GE(BlockMappings().size(), 2u);
  const TSharedMemoryHandle block = OpenSharedMemory(THostSharedBlock::NameFor(Application()->Handle()));
  ASSERT_NE(block, 0);
  EXPECT_EQ(SharedMemorySize(block), THostSharedBlock::Size);
  const auto* view = static_cast<const unsigned char*>(MapSharedMemory(block));
  auto at = [view](std::size_t offset) {
    std::uint32_t v = 0;
    std::memcpy(&v, view + offset, sizeof v);
    return v;
  };
  EXPECT_EQ(at(256), 0x00C0FFFFu);
  EXPECT_EQ(at(260), 0x00FFE0C0u);
  EXPECT_EQ(at(268), static_cast<std::uint32_t>(ColorToRGB(clHighlight)));
  EXPECT_EQ(at(308), 0x000000FFu);
  UnmapSharedMemory(const_cast<unsigned char*>(view));
  CloseSharedMemory(block);

  // Four records of the year: odd records in the row colour, even ones in the alternate.
  Part<TkvfDateTimePicker>("dtBeginDate")->SetDateTime(EncodeDate(2026, 1, 1));
  Part<TkvfDateTimePicker>("dtEndDate")->SetDateTime(EncodeDate(2026, 12, 31));
  Part<TToolButton>("btnRefresh")->Action()->Execute();
  Headless::Pump();
  TDBGridEh* grid = Part<TDBGridEh>("DBGridEh1");
  EXPECT_EQ(RowBackground(grid, 3), static_cast<TColor>(0x00C0FFFF));
  EXPECT_EQ(RowBackground(grid, 4), static_cast<TColor>(0x00FFE0C0));
}

}  // namespace
