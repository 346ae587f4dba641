// TBitBtn and TSpeedButton: kinds, glyph strips, groups and painting.
#include "platform/controls/Buttons.h"

#include <algorithm>

#include "platform/controls/ControlsInternal.h"
#include "platform/controls/Looks.h"
#include "platform/forms/Form.h"
#include "platform/forms/PublishGroups.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextLayout.h"

namespace {

struct TKindPreset {
  const char* Caption;
  TModalResult Result;
};

// Caption and modal result of each kind, in the order of TBitBtnKind.
const TKindPreset KindPresets[] = {
    {"", mrNone},          {"OK", mrOk},        {"Cancel", mrCancel}, {"&Help", mrNone},
    {"&Yes", mrYes},       {"&No", mrNo},       {"&Close", mrNone},   {"Abort", mrAbort},
    {"&Retry", mrRetry},   {"&Ignore", mrIgnore}, {"&All", mrAll},
};

// Caption and glyph of a button face inside R; shared by both kinds of buttons.
void PaintGlyphAndCaption(TCanvas* Surface, const TRect& R, const std::string& Caption, const TBitmap* Glyph,
                          int NumGlyphs, int GlyphIndex, TButtonLayout Layout, int Margin, int Spacing,
                          bool Enabled) {
  int gw = 0, gh = 0;
  kv_controls::GlyphSize(Glyph, NumGlyphs, gw, gh);
  TSize text{0, 0};
  if (!Caption.empty()) {
    TRect extent = Rect(0, 0, 0, 0);
    Surface->DrawText(Caption, extent, DT_SINGLELINE | DT_CALCRECT);
    text = TSize{extent.Width(), extent.Height()};
  }
  TPoint glyphPos;
  TRect textRect;
  TLooks::LayoutGlyph(R, TSize{gw, gh}, text, Layout, Margin, Spacing, glyphPos, textRect);
  kv_controls::DrawGlyph(Surface, Glyph, NumGlyphs, GlyphIndex, glyphPos.X, glyphPos.Y);
  if (Caption.empty()) return;
  const unsigned flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  Surface->Brush()->SetStyle(bsClear);
  if (Enabled)
    Surface->DrawText(Caption, textRect, flags);
  else
    TLooks::DrawDisabledText(Surface, Caption, textRect, flags);
  Surface->Brush()->SetStyle(bsSolid);
}

// Which picture of the strip a state shows.
int GlyphIndexFor(bool Enabled, bool Pushed, bool Down, int NumGlyphs) {
  if (!Enabled && NumGlyphs > 1) return 1;
  if (Down && NumGlyphs > 3) return 3;
  if (Pushed && NumGlyphs > 2) return 2;
  return 0;
}

}  // namespace

KV_IMPLEMENT_CLASS(TBitBtn) {
  b.Prop("Glyph", &TBitBtn::Glyph, &TBitBtn::SetGlyph);
  b.Prop("Kind", &TBitBtn::Kind, &TBitBtn::SetKind);
  b.Prop("Layout", &TBitBtn::Layout, &TBitBtn::SetLayout);
  b.Prop("Margin", &TBitBtn::Margin, &TBitBtn::SetMargin);
  b.Prop("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs);
  b.Prop("Spacing", &TBitBtn::Spacing, &TBitBtn::SetSpacing);
}

KV_IMPLEMENT_CLASS(TSpeedButton) {
  kv_forms::PublishPlacement(b);
  kv_forms::PublishFont(b);
  kv_forms::PublishMouseEvents(b);
  b.Prop("Action", &TControl::Action, &TControl::SetAction);
  b.Prop("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp);
  b.Prop("Caption", &TControl::Caption, &TControl::SetCaption);
  b.Prop("Down", &TSpeedButton::Down, &TSpeedButton::SetDown);
  b.Prop("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat);
  b.Prop("Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph);
  b.Prop("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex);
  b.Prop("Layout", &TSpeedButton::Layout, &TSpeedButton::SetLayout);
  b.Prop("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin);
  b.Prop("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs);
  b.Prop("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing);
}

// --- TBitBtn --------------------------------------------------------------------------

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  FGlyph->SetOnChange(TNotifyEvent::Bind<&TBitBtn::GlyphChanged>(this));
}

TBitBtn::~TBitBtn() = default;

void TBitBtn::GlyphChanged(TObject*) { Invalidate(); }

void TBitBtn::SetKind(TBitBtnKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  if (Value != bkCustom) {
    const TKindPreset& preset = KindPresets[Value];
    SetDefault(Value == bkOK || Value == bkYes);
    SetCancel(Value == bkCancel || Value == bkNo);
    // A caption read from a description wins over the kind's.
    if (!ComponentState().Contains(csLoading) || Caption().empty()) SetCaption(preset.Caption);
    SetModalResult(preset.Result);
    if (FNumGlyphs < 2) SetNumGlyphs(2);
  }
  Invalidate();
}

void TBitBtn::SetGlyph(TBitmap* Value) {
  if (Value != nullptr && Value != FGlyph.get()) FGlyph->Assign(Value);
}

void TBitBtn::SetNumGlyphs(int Value) {
  Value = std::clamp(Value, 1, 4);
  if (FNumGlyphs == Value) return;
  FNumGlyphs = Value;
  Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TBitBtn::SetMargin(int Value) {
  Value = std::max(Value, -1);
  if (FMargin == Value) return;
  FMargin = Value;
  Invalidate();
}

void TBitBtn::SetSpacing(int Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}

void TBitBtn::Click() {
  if (FKind == bkClose) {
    if (TCustomForm* form = GetParentForm(this)) {
      form->Close();
      return;
    }
  }
  TButton::Click();
}

void TBitBtn::PaintContent(TCanvas* Surface, const TRect& R) {
  PaintGlyphAndCaption(Surface, R, Caption(), FGlyph.get(), FNumGlyphs,
                       GlyphIndexFor(Enabled(), Pressed(), false, FNumGlyphs), FLayout, FMargin, FSpacing,
                       Enabled());
}

// --- TSpeedButton -----------------------------------------------------------------------

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  FGlyph->SetOnChange(TNotifyEvent::Bind<&TSpeedButton::GlyphChanged>(this));
  SetBounds(0, 0, 23, 22);
  SetControlStyle(ControlStyle() + csClickEvents);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::GlyphChanged(TObject*) { Invalidate(); }

void TSpeedButton::SetGlyph(TBitmap* Value) {
  if (Value != nullptr && Value != FGlyph.get()) FGlyph->Assign(Value);
}

void TSpeedButton::SetNumGlyphs(int Value) {
  Value = std::clamp(Value, 1, 4);
  if (FNumGlyphs == Value) return;
  FNumGlyphs = Value;
  Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TSpeedButton::SetMargin(int Value) {
  Value = std::max(Value, -1);
  if (FMargin == Value) return;
  FMargin = Value;
  Invalidate();
}

void TSpeedButton::SetSpacing(int Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}

void TSpeedButton::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Invalidate();
}

void TSpeedButton::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  if (Value == 0) FDown = false;
  Invalidate();
}

void TSpeedButton::ReleaseGroup() {
  TWinControl* parent = Parent();
  if (parent == nullptr) return;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* other = dynamic_cast<TSpeedButton*>(parent->Controls(i));
    if (other != nullptr && other != this && other->FGroupIndex == FGroupIndex && other->FDown) {
      other->FDown = false;
      other->Invalidate();
    }
  }
}

void TSpeedButton::SetDown(bool Value) {
  if (FGroupIndex == 0) Value = false;
  if (FDown == Value) return;
  if (!Value && !FAllowAllUp) return;
  FDown = Value;
  if (Value) ReleaseGroup();
  Invalidate();
}

void TSpeedButton::Click() {
  if (FGroupIndex != 0) {
    if (!FDown)
      SetDown(true);
    else if (FAllowAllUp)
      SetDown(false);
  }
  TGraphicControl::Click();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Enabled()) {
    FPushed = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && FPushed) {
    FPushed = false;
    Invalidate();
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TSpeedButton::Paint() {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  const bool pushed = FPushed || FDown;
  TRect face = client;
  if (!FFlat || pushed) {
    face = TLooks::DrawButtonFace(canvas, client, pushed, false);
  } else {
    canvas->Brush()->SetColor(clBtnFace);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(face);
  }
  PaintGlyphAndCaption(canvas, face, Caption(), FGlyph.get(), FNumGlyphs,
                       GlyphIndexFor(Enabled(), FPushed, FDown, FNumGlyphs), FLayout, FMargin, FSpacing, Enabled());
}
