// The host's status bar (see StatusBar.h).
#include "apps/kvhost/StatusBar.h"

#include "apps/kvhost/HostLooks.h"
#include "platform/controls/Looks.h"
#include "platform/forms/ControlTypes.h"
#include "platform/graphics/FontMetrics.h"
#include "platform/graphics/GraphicsObjects.h"

// Keeps a list of panels and draws them from left to right, each at the place PanelRect works out
// from the widths before it. Positions are not stored, so resizing the bar needs no bookkeeping.
// Changes to the panels only call Invalidate; the drawing happens in Paint.
KV_IMPLEMENT_CLASS(TKvStatusBar) {}

TKvStatusBar::TKvStatusBar(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetAlign(alBottom);
  FitHeight();
}

void TKvStatusBar::FitHeight() {
  SetHeight(FontMetrics().LineHeight(*Font()) + 2 * THostLooks::StatusBarMargin() + 2);
}

void TKvStatusBar::WndProc(TMessage& Message) {
  TGraphicControl::WndProc(Message);
  if (Message.Msg == CM_FONTCHANGED) FitHeight();
}

int TKvStatusBar::AddPanel(int Width) {
  // The panel that was last until now stops filling the rest of the bar and falls back to its own
  // width.
  FPanels.push_back({Width, std::string()});
  Invalidate();
  return PanelCount() - 1;
}

std::string TKvStatusBar::PanelText(int Index) const {
  return Index >= 0 && Index < PanelCount() ? FPanels[static_cast<std::size_t>(Index)].Text : std::string();
}

void TKvStatusBar::SetPanelText(int Index, const std::string& Text) {
  // Equal text returns early, so callers may set it often without causing repaints.
  if (Index < 0 || Index >= PanelCount() || FPanels[static_cast<std::size_t>(Index)].Text == Text) return;
  FPanels[static_cast<std::size_t>(Index)].Text = Text;
  Invalidate();
}

TRect TKvStatusBar::PanelRect(int Index) const {
  if (Index < 0 || Index >= PanelCount()) return {};
  int x = 0;
  for (int i = 0; i < Index; ++i) x += FPanels[static_cast<std::size_t>(i)].Width + THostLooks::StatusPanelGap();
  // With widths 100 and 80, a gap of 2 and a bar of 300, the panels span 0 to 100 and 102 to 300;
  // the last one's 80 is not used.
  const int right = Index == PanelCount() - 1 ? Width() : std::min(Width(), x + FPanels[static_cast<std::size_t>(Index)].Width);
  // When the bar ends before x, the maximum gives a width of zero instead of a negative one, and
  // Paint skips the panel. The top is 1 to spare the highlight line.
  return Rect(x, 1, std::max(x, right), Height());
}

void TKvStatusBar::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(clBtnFace);
  // Set on each paint, because the loop below leaves the brush clear.
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(ClientRect());
  TLooks::DrawLine(c, 0, 0, Width(), 0, clBtnHighlight);
  for (int i = 0; i < PanelCount(); ++i) {
    TRect r = PanelRect(i);
    if (r.Width() <= 0) continue;
    TLooks::DrawEdge3D(c, r, clBtnShadow, clBtnHighlight);
    r.Left += THostLooks::StatusTextMargin();
    r.Right -= THostLooks::StatusTextMargin();
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(clWindowText);
    c->DrawText(FPanels[static_cast<std::size_t>(i)].Text, r,
                DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
}
