// Points, sizes and rectangles in pixels, with the platform's small helpers.
// A rectangle includes its left and top edges and excludes its right and
// bottom edges, so Width = Right - Left and a point on Right is outside.
#pragma once

struct TPoint {
  int X = 0;
  int Y = 0;
  constexpr bool operator==(const TPoint&) const = default;
};

struct TSize {
  int cx = 0;
  int cy = 0;
  constexpr bool operator==(const TSize&) const = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr TPoint TopLeft() const { return {Left, Top}; }
  constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  constexpr bool operator==(const TRect&) const = default;
};

// The point (X, Y).
constexpr TPoint Point(int X, int Y) { return {X, Y}; }
// The rectangle with these edges; edges are taken as given, even when Right < Left.
constexpr TRect Rect(int Left, int Top, int Right, int Bottom) { return {Left, Top, Right, Bottom}; }
// The rectangle at (Left, Top) of the given width and height.
constexpr TRect Bounds(int Left, int Top, int Width, int Height) {
  return {Left, Top, Left + Width, Top + Height};
}
// Whether P lies inside R (left/top edges in, right/bottom edges out); an empty R contains nothing.
constexpr bool PtInRect(const TRect& R, TPoint P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}
// Whether R has no area (Right <= Left or Bottom <= Top).
constexpr bool IsRectEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }
// Grows R by dx on the left and right and by dy on top and bottom (negative values shrink it).
constexpr void InflateRect(TRect& R, int dx, int dy) {
  R.Left -= dx;
  R.Top -= dy;
  R.Right += dx;
  R.Bottom += dy;
}
// Moves R by (dx, dy).
constexpr void OffsetRect(TRect& R, int dx, int dy) {
  R.Left += dx;
  R.Top += dy;
  R.Right += dx;
  R.Bottom += dy;
}
// The overlap of A and B in Dest; answers false (and an all-zero Dest) when they do not overlap.
constexpr bool IntersectRect(TRect& Dest, const TRect& A, const TRect& B) {
  TRect r{A.Left > B.Left ? A.Left : B.Left, A.Top > B.Top ? A.Top : B.Top,
          A.Right < B.Right ? A.Right : B.Right, A.Bottom < B.Bottom ? A.Bottom : B.Bottom};
  if (IsRectEmpty(r)) {
    Dest = TRect{};
    return false;
  }
  Dest = r;
  return true;
}
