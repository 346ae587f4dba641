// The check-box painter of the grid library: draws a check box (checked,
// unchecked or greyed; enabled or disabled; flat or 3-D) into a rectangle,
// for the grid's check-box cells and for owners that paint such cells
// themselves. While the process-wide bitmap cache for painted buttons is on
// (the default), each look is rendered once into a bitmap of the rectangle's
// size and drawn from there; with the cache off the box is drawn afresh as a
// frame control every time, which keeps the state visible to the canvas.
#pragma once
#include "platform/controls/StdTypes.h"
#include "platform/base/Geometry.h"

class TCanvas;

// Whether painted check boxes come from the bitmap cache (default True).
bool UseButtonsBitmapCache();
// Switches the cache on or off; switching it off also drops the cached bitmaps.
void SetUseButtonsBitmapCache(bool Value);

// Paints a check box filling R on Canvas. Nothing for a null canvas or an empty R.
void DrawCheckBoxEh(TCanvas* Canvas, const TRect& R, TCheckBoxState State, bool Enabled, bool Flat);

// The 13 × 13 box centred in a cell; a cell narrower (or lower) than 13
// pixels gives the box its own left and right (top and bottom) edges.
TRect CheckBoxCellRect(const TRect& Cell);
