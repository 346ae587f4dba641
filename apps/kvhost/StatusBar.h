// TKvStatusBar: the status bar along the bottom of the host's main window:
// panels side by side, each with its text in a sunken frame; a panel's text
// too long for it ends in "…". The last panel takes what is left.
#pragma once
#include <string>
#include <vector>

#include "platform/forms/CustomControl.h"

class TKvStatusBar : public TGraphicControl {
  KV_CLASS(TKvStatusBar, TGraphicControl)

 public:
  explicit TKvStatusBar(TComponent* AOwner);

  // Adds a panel Width pixels wide and answers its index.
  int AddPanel(int Width);
  int PanelCount() const { return static_cast<int>(FPanels.size()); }
  // The panel's text; "" for a bad index.
  std::string PanelText(int Index) const;
  // Sets the panel's text (a bad index is ignored); repaints when it changed.
  void SetPanelText(int Index, const std::string& Text);
  // The panel's rectangle in client coordinates; empty for a bad index.
  TRect PanelRect(int Index) const;
  // The height follows the font (CM_FONTCHANGED).
  void WndProc(TMessage& Message) override;

 protected:
  void Paint() override;

 private:
  struct TPanelInfo {
    int Width;
    std::string Text;
  };
  void FitHeight();

  std::vector<TPanelInfo> FPanels;
};
