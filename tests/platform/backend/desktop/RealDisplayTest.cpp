// One run on a real display: the test starts Xvfb on a free display number,
// installs the desktop backend on it through X11 and drives a small form
// with xdotool as a person would — click an edit, type, Tab, type, Enter
// (the default button), click a button — then checks what the form holds
// and reads the screen back: the window shows exactly what the backend
// painted. The screenshot is kept in the test-output folder. Skipped, saying
// why, when Xvfb or xdotool cannot run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "XScreen.h"
#include "XServer.h"
#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/backend/desktop/PangoFontMetrics.h"
#include "platform/backend/desktop/RasterCanvas.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Label.h"
#include "platform/forms/Form.h"
#include "platform/graphics/Colors.h"

namespace {

using namespace std::chrono_literals;

TEST(RealDisplayTest, APersonClicksTypesTabsAndPressesEnterOnAFormOnAnXDisplay) {
  TXvfb server;
  if (server.Display().empty()) GTEST_SKIP() << server.Why();
  setenv("DISPLAY", server.Display().c_str(), 1);
  if (!RunProgram({"xdotool", "getmouselocation"})) GTEST_SKIP() << "xdotool cannot be run (is it installed?)";
  Headless::Reset();
  TDesktopOptions options;
  options.VideoDriver = "x11";
  options.Scale = 1;
  options.Fonts = &PinnedFontMetrics();
  std::string why;
  ASSERT_TRUE(InstallDesktopBackend(options, &why)) << why;
  TDesktopBackend* desktop = DesktopBackend();
  ResetSysColors();

  std::unique_ptr<TForm> form(New<TForm>(nullptr));
  form->SetCaption("费用结算日");
  form->Font()->SetName("宋体");
  form->Font()->SetHeight(-12);
  form->SetBounds(60, 50, 330, 170);
  auto add = [&](auto* c, int X, int Y, int W, int H) {
    c->SetParent(form.get());
    c->SetBounds(X, Y, W, H);
    return c;
  };
  auto* name = add(new TEdit(form.get()), 12, 12, 200, 21);
  auto* days = add(new TEdit(form.get()), 12, 42, 200, 21);
  auto* ok = add(new TButton(form.get()), 12, 80, 75, 25);
  ok->SetCaption("确定");
  ok->SetDefault(true);
  auto* clear = add(new TButton(form.get()), 96, 80, 75, 25);
  clear->SetCaption("清空");
  auto* said = add(new TLabel(form.get()), 12, 116, 300, 13);
  said->SetCaption("请输入");
  std::vector<std::string> log;
  std::function<void(TObject*)> onOk = [&](TObject*) { log.push_back("ok " + name->Text() + " " + days->Text()); };
  std::function<void(TObject*)> onClear = [&](TObject*) {
    log.push_back("clear");
    said->SetCaption("已保存：" + name->Text() + "，" + days->Text());
  };
  ok->SetOnClick(TNotifyEvent::Of(onOk));
  clear->SetOnClick(TNotifyEvent::Of(onClear));
  form->Show();
  ASSERT_TRUE(desktop->RunUntil([&] { return desktop->WindowCanvas(form->Handle()) != nullptr; }, 10s));

  auto xdotool = [&](std::vector<std::string> Args) {
    Args.insert(Args.begin(), "xdotool");
    return RunProgram(Args);
  };
  auto clickAt = [&](TControl* C) {
    const TPoint p = C->ClientToScreen(Point(C->Width() / 2, C->Height() / 2));
    return xdotool({"mousemove", "--sync", std::to_string(p.X), std::to_string(p.Y), "click", "1"});
  };
  ASSERT_TRUE(clickAt(name));
  ASSERT_TRUE(desktop->RunUntil([&] { return name->Focused(); }, 10s)) << "the click focused the edit";
  ASSERT_TRUE(xdotool({"type", "--delay", "15", "Fund A1"}));
  ASSERT_TRUE(desktop->RunUntil([&] { return name->Text() == "Fund A1"; }, 10s)) << name->Text();
  ASSERT_TRUE(xdotool({"key", "Tab"}));
  ASSERT_TRUE(desktop->RunUntil([&] { return days->Focused(); }, 10s)) << "Tab moved on";
  ASSERT_TRUE(xdotool({"type", "--delay", "15", "15"}));
  ASSERT_TRUE(xdotool({"key", "Return"}));
  ASSERT_TRUE(desktop->RunUntil([&] { return !log.empty(); }, 10s)) << "Enter pressed the default button";
  ASSERT_TRUE(clickAt(clear));
  ASSERT_TRUE(desktop->RunUntil([&] { return log.size() == 2; }, 10s));
  EXPECT_EQ(log, (std::vector<std::string>{"ok Fund A1 15", "clear"}));
  EXPECT_EQ(said->Caption(), "已保存：Fund A1，15");

  // What the screen shows is what the backend painted, the label's new text included.
  desktop->PaintInvalid();
  const TRasterCanvas* shown = desktop->WindowCanvas(form->Handle());
  ASSERT_NE(shown, nullptr);
  const TPoint origin = form->ClientToScreen(Point(0, 0));
  std::vector<std::uint32_t> screen;
  ASSERT_TRUE(ReadScreen(server.Display(), origin.X, origin.Y, shown->Width(), shown->Height(), screen));
  std::filesystem::create_directories(KV_TEST_OUTPUT_DIR);
  WriteScreenPng(std::string(KV_TEST_OUTPUT_DIR) + "/RealDisplay.png", shown->Width(), shown->Height(), screen);
  int different = 0;
  for (int y = 0; y < shown->Height(); ++y)
    for (int x = 0; x < shown->Width(); ++x) {
      const std::uint32_t p = screen[static_cast<std::size_t>(y * shown->Width() + x)];
      different += RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) != shown->PixelAt(x, y) ? 1 : 0;
    }
  EXPECT_EQ(different, 0) << "pixels the screen shows otherwise than the backend painted (see RealDisplay.png)";

  form.reset();
  SetBackend(nullptr);
  Headless::Reset();
}

}  // namespace
