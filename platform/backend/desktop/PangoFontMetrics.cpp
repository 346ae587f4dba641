// Pango-backed font metrics and the two process-wide setups (see PangoFontMetrics.h).
#include "platform/backend/desktop/PangoFontMetrics.h"

#include "platform/backend/desktop/PangoTextEngine.h"

// Answers text measurements by having the engine turn a font into a face and then measure with
// that face. The caches live in the engine, so each metrics object has its own. The two
// process-wide objects are made on first use and differ only in the font files they pass on.
TPangoFontMetrics::TPangoFontMetrics(const std::vector<std::string>& FontFiles)
    : FEngine(std::make_unique<TPangoTextEngine>(FontFiles)) {}

// Defined here, where TPangoTextEngine is complete, as the unique_ptr needs that to delete it.
TPangoFontMetrics::~TPangoFontMetrics() = default;

int TPangoFontMetrics::TextWidth(const TFont& Font, std::string_view Text) const {
  if (Text.empty()) return 0;
  return FEngine->TextWidth(FEngine->Face(Font), Text);
}

int TPangoFontMetrics::LineWidth(const TFont& Font, std::string_view Text) const {
  // The engine's LineWidth passes its text to pango unchanged, so control characters and malformed
  // bytes are taken out first.
  return FEngine->LineWidth(FEngine->Face(Font), TPangoTextEngine::CleanText(Text));
}

int TPangoFontMetrics::LineHeight(const TFont& Font) const {
  const TPangoFace& f = FEngine->Face(Font);
  return f.Ascent + f.Descent;
}

int TPangoFontMetrics::Ascent(const TFont& Font) const { return FEngine->Face(Font).Ascent; }

std::string TPangoFontMetrics::FamilyList(const TFont& Font) const { return FEngine->Face(Font).Family; }

// Both are never destroyed: late destructors may still measure.
const TPangoFontMetrics& DesktopFontMetrics() {
  static const auto* m = new TPangoFontMetrics();
  return *m;
}

const char* PinnedFontFile() { return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"; }

const TPangoFontMetrics& PinnedFontMetrics() {
  // Naming a file gives the engine a font configuration of its own, without the machine's
  // installed fonts.
  static const auto* m = new TPangoFontMetrics({PinnedFontFile()});
  return *m;
}
