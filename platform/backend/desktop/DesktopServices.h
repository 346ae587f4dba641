// Installing the desktop's services into the platform. Kept in one place so
// that the desktop backend and the snapshot routine install them alike, and
// so that a change in how services reach the platform touches only this file.
#pragma once

class TFontMetrics;
class TPangoFontMetrics;

// Makes layout measure with Metrics (null: DesktopFontMetrics()) and answers
// the metrics installed before (null when they were the headless ones).
const TFontMetrics* InstallFontMetrics(const TPangoFontMetrics* Metrics = nullptr);

// Installs metrics for the life of the scope and puts the previous ones back.
class TFontMetricsScope {
 public:
  explicit TFontMetricsScope(const TPangoFontMetrics* Metrics = nullptr);
  ~TFontMetricsScope();
  TFontMetricsScope(const TFontMetricsScope&) = delete;
  TFontMetricsScope& operator=(const TFontMetricsScope&) = delete;

 private:
  const TFontMetrics* FPrevious;
};
