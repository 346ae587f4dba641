// TLooks: the one place that knows how the standard controls look — frame
// widths, the size of a check box and of a combo box's arrow button, where
// those sit inside a control (hit tests use the same rectangles), and how
// frames, button faces, arrows, check boxes and bevel lines are drawn. The
// controls ask it instead of holding pixel numbers of their own, so a
// desktop backend with another look changes only this file.
//
// Everything is drawn with the canvas calls of platform/graphics, so the
// headless recording canvas shows what was painted where.
#pragma once
#include <string>

#include "platform/controls/StdTypes.h"
#include "platform/graphics/Colors.h"
#include "platform/base/Geometry.h"

class TCanvas;

class TLooks {
 public:
  // Width of the sunken frame of edits, combo boxes and pickers (each side).
  static int EditFrameWidth() { return 2; }
  // Width of the arrow button at the right of a combo box or date picker.
  static int DropButtonWidth() { return 17; }
  // Side of the square check box of check boxes and pickers.
  static int CheckBoxSize() { return 13; }
  // Pixels between a check box and its caption.
  static int CheckBoxSpacing() { return 4; }
  // Inner margin between an edit's frame and its text.
  static int EditTextMargin() { return 1; }
  // Height of one line of a list in the given font's line height.
  static int ListItemHeight(int LineHeight) { return LineHeight + 2; }

  // Default size of a tool button, and the width a separator or divider takes.
  static int ToolButtonWidth() { return 23; }
  static int ToolButtonHeight() { return 22; }
  static int ToolSeparatorWidth() { return 8; }
  // Height of one edge border of a tool bar (a shadow and a highlight line).
  static int ToolBarEdgeHeight() { return 2; }
  // Pixels above a tool button's image when a caption goes below it, and between the two.
  static int ToolImageTop() { return 2; }
  static int ToolCaptionGap() { return 1; }
  // How far a pressed face moves its content right and down.
  static int PressedOffset() { return 1; }

  // Pixels a tree view indents each level by default.
  static int TreeIndent() { return 19; }
  // Side of the square expand button of a tree node.
  static int TreeButtonSize() { return 9; }
  // Pixels between a node's image and its text, and around the text inside its highlight.
  static int TreeImageGap() { return 2; }
  static int TreeTextMargin() { return 2; }
  // Height of a tree row: the font's line or the images, whichever is higher, plus a margin.
  static int TreeItemHeight(int LineHeight, int ImageHeight);

  // Popup menus: a row of an item in the given font's line height, a
  // separator's row, the gutter at the left that holds check marks, the
  // margin right of the texts, the gap between a caption and its shortcut,
  // and the frame around the rows (each side).
  static int MenuItemHeight(int LineHeight) { return LineHeight + 6; }
  static int MenuSeparatorHeight() { return 7; }
  static int MenuGutterWidth() { return 20; }
  static int MenuTextMargin() { return 12; }
  static int MenuShortCutGap() { return 24; }
  static int MenuFrameWidth() { return 2; }

  // The arrow button of a control whose client rectangle is Client.
  static TRect DropButtonRect(const TRect& Client);
  // The text area of an edit-like control inside its frame (and left of its button when HasButton).
  static TRect EditTextRect(const TRect& Client, bool HasButton);
  // The check box of a check-box control, centred vertically: at the left
  // edge for taRightJustify (caption right of the box, the default), at the
  // right edge for taLeftJustify (caption left of the box).
  static TRect CheckBoxRect(const TRect& Client, TAlignment Alignment);
  // The check box inside a date picker's frame, at the left of its text.
  static TRect PickerCheckRect(const TRect& Client);

  // A two-pixel sunken frame just inside R; R shrinks to the inside.
  static void DrawSunkenFrame(TCanvas* Canvas, TRect& R);
  // A raised frame (one pixel, or two when Thick) just inside R; R shrinks to the inside.
  static void DrawRaisedFrame(TCanvas* Canvas, TRect& R, bool Thick);
  // Top-left and bottom-right lines of one pixel in two colours (a bevel edge); R shrinks by one.
  static void DrawEdge3D(TCanvas* Canvas, TRect& R, TColor TopLeft, TColor BottomRight);
  // One edge of a panel bevel of the given cut and width; R shrinks by Width.
  static void DrawBevelCut(TCanvas* Canvas, TRect& R, TPanelBevel Cut, int Width);
  // A push button's face: frame (pushed or raised, a dark outer line when it
  // is the default button) and the face colour inside. Answers the content rectangle.
  static TRect DrawButtonFace(TCanvas* Canvas, const TRect& R, bool Pushed, bool IsDefault, bool Flat = false);
  // The arrow button of a combo box: a face with a small downward triangle.
  static void DrawDropButton(TCanvas* Canvas, const TRect& R, bool Pushed, bool Enabled);
  // Up and down halves of a spin button.
  static void DrawSpinButton(TCanvas* Canvas, const TRect& R, bool Enabled);
  // A check box (checked, greyed for the third state, inactive when disabled).
  static void DrawCheckBox(TCanvas* Canvas, const TRect& R, TCheckBoxState State, bool Enabled);
  // One edge border of a tool bar across Width: a shadow line at Y, a highlight below.
  static void DrawToolBarEdge(TCanvas* Canvas, int Y, int Width);
  // The one-pixel frame of a tool button: shadow while down, highlight while up.
  static void DrawToolButtonFrame(TCanvas* Canvas, const TRect& R, bool Down);
  // A divider between tool buttons: a shadow line down the middle of R.
  static void DrawToolDivider(TCanvas* Canvas, const TRect& R);
  // The lines of a tree row of height H at Top whose button column is centred
  // on ColumnX and whose content starts at X: across to the node, and down
  // the column through the row when a sibling follows, else to its middle.
  static void DrawTreeLines(TCanvas* Canvas, int ColumnX, int X, int Top, int H, bool HasNextSibling);
  // A tree node's expand button centred on Centre: a box with a minus, or a plus when collapsed.
  static void DrawTreeButton(TCanvas* Canvas, TPoint Centre, bool Expanded);

  // A popup menu's raised frame and face; R shrinks to the inside.
  static void DrawMenuFrame(TCanvas* Canvas, TRect& R);
  // An etched line across the middle of a separator's row.
  static void DrawMenuSeparator(TCanvas* Canvas, const TRect& Row);
  // A check mark centred in R in the colour.
  static void DrawMenuCheck(TCanvas* Canvas, const TRect& R, TColor Color);
  // A small arrow pointing right, centred in R (an item with a submenu).
  static void DrawMenuArrow(TCanvas* Canvas, const TRect& R, TColor Color);
  // A dotted focus rectangle.
  static void DrawFocusRect(TCanvas* Canvas, const TRect& R);
  // A line from (X1, Y1) to (X2, Y2) in the colour.
  static void DrawLine(TCanvas* Canvas, int X1, int Y1, int X2, int Y2, TColor Color);
  // Text of a disabled control: the platform's embossed grey (highlight shifted, shadow on top).
  static void DrawDisabledText(TCanvas* Canvas, const std::string& Text, TRect R, unsigned Format);

  // Places a button's glyph (GlyphSize, may be empty) and caption (TextSize,
  // may be empty) inside Client: side by side or stacked as Layout says,
  // Spacing pixels apart, Margin pixels from the edge the glyph is at, or
  // centred together when Margin is -1.
  static void LayoutGlyph(const TRect& Client, TSize GlyphSize, TSize TextSize, TButtonLayout Layout, int Margin,
                          int Spacing, TPoint& GlyphPos, TRect& TextRect);

  // DrawText flags for a horizontal alignment.
  static unsigned AlignmentFlags(TAlignment Alignment);
};
