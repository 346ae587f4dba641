// Comparing a raster canvas with a checked-in picture (a golden PNG), for
// tests of what a screen looks like. A comparison that fails leaves the
// actual picture and a difference picture (differing pixels red on a faded
// copy of the golden) in an output folder, so a person can look at both.
// With KV_UPDATE_GOLDENS set in the environment the canvas is written as the
// new golden instead (look at it before committing it).
#pragma once
#include <string>

class TRasterCanvas;

struct TGoldenResult {
  bool Matches = false;
  std::string Message;      // why it does not match, and where the pictures went
  int DifferentPixels = 0;  // device pixels beyond the tolerance
  int MaxDelta = 0;         // the largest channel difference found
};

// Matches when the golden has the canvas's device size and no colour
// channel of any pixel differs by more than Tolerance (0…255). Otherwise
// writes OutputDir/NAME.actual.png and NAME.diff.png (NAME: the golden's
// file name without .png; the folder is made when missing). A missing
// golden does not match.
TGoldenResult CompareWithGolden(const TRasterCanvas& Canvas, const std::string& GoldenPath,
                                const std::string& OutputDir, int Tolerance = 24);
