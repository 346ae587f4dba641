// TComboListWindow: the list part of a drop-down combo box (every style but
// csSimple, whose list stays inside the box). A popup window owned by the
// box: it opens below the box (above it near the screen's bottom), may
// extend past the form, and holds the capture while open. The combo box
// subclasses its window as it does every part, so the list part's messages
// still pass through ComboWndProc; the window paints the box's rows, and
// offers the keys it gets first while it holds the capture to the box, so
// they take the box's own path (Esc and Enter close, arrows move).
#pragma once

#include "platform/controls/PopupWindow.h"

class TCustomComboBox;

class TComboListWindow : public TPopupWindow {
  KV_CLASS(TComboListWindow, TPopupWindow)

 public:
  // A list for Combo (not owned by it as a component: the box frees it with its window).
  explicit TComboListWindow(TCustomComboBox* Combo);

 protected:
  // A "COMBOLBOX" window, with the list box's default behaviour.
  void CreateParams(TCreateParams& Params) override;
  // The box's rows, with the hot one highlighted.
  void Paint() override;
  // The box learns that its list closed (a press outside, the capture lost).
  void CloseUp() override;
  // Key preprocessing (CN_KEYDOWN …) goes to the box; the rest as for any popup.
  void WndProc(TMessage& Message) override;

 private:
  TCustomComboBox* FCombo;
};
