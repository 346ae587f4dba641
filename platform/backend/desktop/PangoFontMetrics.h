// TPangoFontMetrics: text measurement from pango, for the fonts the raster
// canvas draws with, so that layout (word wrap, auto widths, the grid's
// text) measures what is drawn. A face the machine lacks is resolved through
// fontconfig (宋体 lands on a CJK face); see PangoTextEngine.h for how.
//
// Two setups: DesktopFontMetrics() over the machine's fonts, for the program;
// PinnedFontMetrics() over one font file of a Debian package that
// scripts/deps installs (WenQuanYi Micro Hei), so that pictures compared with
// checked-in ones render alike on every machine.
//
// Installing metrics (so layout uses them) is InstallFontMetrics in
// DesktopServices.h; headless metrics stay the default of tests.
// Not thread-safe: measure and paint on the UI thread.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/FontMetrics.h"

class TPangoTextEngine;

class TPangoFontMetrics : public TFontMetrics {
 public:
  // FontFiles empty: the machine's fontconfig setup; else only those files
  // (Exception "Cannot load the font file …" when one cannot be read).
  explicit TPangoFontMetrics(const std::vector<std::string>& FontFiles = {});
  ~TPangoFontMetrics() override;

  // Width in pixels of the UTF-8 text on one line; control characters count 0.
  int TextWidth(const TFont& Font, std::string_view Text) const override;
  // The width of the whole line as pango lays it out for drawing; TextWidth
  // answers the same from cached character widths, much faster.
  int LineWidth(const TFont& Font, std::string_view Text) const;
  // Ascent plus descent of the font's face, in pixels.
  int LineHeight(const TFont& Font) const override;
  // Pixels from the top of a line to its baseline.
  int Ascent(const TFont& Font) const;
  // The pango family list the font is drawn with, resolved face first
  // (e.g. "WenQuanYi Micro Hei,…" for 宋体 on a machine without it).
  std::string FamilyList(const TFont& Font) const;

  // The engine behind it, for the raster canvas.
  TPangoTextEngine& Engine() const { return *FEngine; }

 private:
  std::unique_ptr<TPangoTextEngine> FEngine;
};

// The metrics over the machine's fonts (made on first use, kept for the process).
const TPangoFontMetrics& DesktopFontMetrics();
// The metrics over the pinned font file only (made on first use, kept for the process).
const TPangoFontMetrics& PinnedFontMetrics();
// The pinned font file.
const char* PinnedFontFile();
