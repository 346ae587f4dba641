// Installation of the desktop's services (see DesktopServices.h).
#include "platform/backend/desktop/DesktopServices.h"

#include "platform/backend/desktop/PangoFontMetrics.h"

const TFontMetrics* InstallFontMetrics(const TPangoFontMetrics* Metrics) {
  return SetFontMetrics(Metrics != nullptr ? Metrics : &DesktopFontMetrics());
}

TFontMetricsScope::TFontMetricsScope(const TPangoFontMetrics* Metrics) : FPrevious(InstallFontMetrics(Metrics)) {}

TFontMetricsScope::~TFontMetricsScope() { SetFontMetrics(FPrevious); }
