// The text layout figure of the desktop: the platform's DrawText layout of
// grid cells (one line, end ellipsis) and of wrapped labels, measured with
// the pango metrics, against a bare pango layout of the same strings in the
// same rectangles (pango's own wrapping and ellipsis). Layout asks the
// metrics many times per text, so the metrics must answer from their cache;
// the floor allows 3x. Best of five runs, after one run that warms both.
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/backend/desktop/PangoFontMetrics.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/TextLayout.h"

namespace {

struct TJob {
  std::string Text;
  int Width;
  bool Wrap;
};

std::vector<TJob> Jobs() {
  const char* cells[] = {"管理费", "托管费", "投资顾问费", "其他费用", "按季度结算", "每月末结算", "2024-03-20",
                         "1,234,567.89", "A001 基金账套", "自定义日期很长的名称会被截断", "Custody fee, quarterly",
                         "遇节假日顺延至下一交易日", "0.25%", "张三", "已审核"};
  const char* labels[] = {
      "按月结算的管理费 and the custody fee are settled on the last trading day of each quarter.",
      "结算日遇节假日时顺延至下一个交易日，提醒天数从结算日前开始计算。",
      "Reminder days count back from the settlement day; a day off the calendar moves to the next trading day.",
      "账套：A001 基金账套（开放式）  期间：2024 年第一季度  费用类别：托管费"};
  std::vector<TJob> jobs;
  for (int round = 0; round < 20; ++round) {
    for (const char* c : cells) jobs.push_back({std::string(c) + (round % 2 ? "" : " "), 60 + round * 3, false});
    for (const char* l : labels) jobs.push_back({l, 160 + round * 7, true});
  }
  return jobs;
}

template <class F>
double BestSeconds(F run) {
  run();
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

}  // namespace

int main() {
  const std::vector<TJob> jobs = Jobs();
  TFont font;
  font.SetName("宋体");
  font.SetHeight(-12);
  const TPangoFontMetrics& metrics = PinnedFontMetrics();

  long lines = 0;
  const double ours = BestSeconds([&] {
    for (const TJob& j : jobs) {
      const unsigned format = j.Wrap ? DT_WORDBREAK : DT_SINGLELINE | DT_END_ELLIPSIS | DT_VCENTER;
      lines += static_cast<long>(LayoutText(metrics, font, j.Text, Rect(0, 0, j.Width, 200), format).Lines.size());
    }
  });

  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* context = pango_font_map_create_context(map);
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* desc = pango_font_description_from_string(metrics.FamilyList(font).c_str());
  pango_font_description_set_absolute_size(desc, 12 * PANGO_SCALE);
  pango_layout_set_font_description(layout, desc);
  const double bare = BestSeconds([&] {
    for (const TJob& j : jobs) {
      pango_layout_set_width(layout, j.Width * PANGO_SCALE);
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
      pango_layout_set_ellipsize(layout, j.Wrap ? PANGO_ELLIPSIZE_NONE : PANGO_ELLIPSIZE_END);
      pango_layout_set_text(layout, j.Text.data(), static_cast<int>(j.Text.size()));
      lines += pango_layout_get_line_count(layout);
    }
  });
  pango_font_description_free(desc);
  g_object_unref(layout);
  g_object_unref(context);
  g_object_unref(map);

  const double ratio = ours / bare;
  const bool ok = ratio <= 3.0;
  std::printf("  %zu texts (%ld lines laid out): pango metrics layout %.1f us, bare pango layout %.1f us, "
              "ratio %.2f   floor: at most 3  %s\n",
              jobs.size(), lines, ours * 1e6, bare * 1e6, ratio, ok ? "ok" : "TOO SLOW");
  return ok ? 0 : 1;
}
