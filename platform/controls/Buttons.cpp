// TBitBtn and TSpeedButton: kinds, glyph strips, groups and painting.
#include "platform/controls/Buttons.h"

#include "platform/controls/Looks.h"
#include "platform/forms/Form.h"
#include "platform/forms/PublishGroups.h"
#include "platform/graphics/Canvas.h"

namespace {

// Implements a push button whose kind presets its caption, modal result and key roles, and a
// windowless button that can stay down as one of a group. TBitBtn changes only the content and the
// bkClose click, leaving the rest to TButton. TSpeedButton keeps two states apart: FPushed follows
// the left mouse button, while FDown lasts and is changed by Click through SetDown, which raises
// the other buttons of the group. Both classes draw glyph and caption through PaintGlyph.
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

}  // namespace

KV_IMPLEMENT_CLASS(TBitBtn) {
  TButtonGlyph::Publish(b);
  b.Prop("Kind", &TBitBtn::Kind, &TBitBtn::SetKind);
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
  b.Prop("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex);
  TButtonGlyph::Publish(b);
}

// --- TBitBtn --------------------------------------------------------------------------

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner) {}

TBitBtn::~TBitBtn() = default;

void TBitBtn::SetKind(TBitBtnKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  if (Value != bkCustom) {
    // The kind is used directly as the index, so a new kind needs its row at the same position in
    // KindPresets.
    const TKindPreset& preset = KindPresets[Value];
    // Both roles are set for every preset kind, so going from bkOK to bkCancel also takes the
    // Default role away.
    SetDefault(Value == bkOK || Value == bkYes);
    SetCancel(Value == bkCancel || Value == bkNo);
    // A caption read from a description wins over the kind's.
    if (!ComponentState().Contains(csLoading) || Caption().empty()) SetCaption(preset.Caption);
    SetModalResult(preset.Result);
    // Two pictures give the disabled state its own one; a strip already set to 3 or 4 keeps its
    // count.
    if (NumGlyphs() < 2) SetNumGlyphs(2);
  }
  Invalidate();
}

void TBitBtn::Click() {
  // On a form, a bkClose button only closes it: TButton::Click is skipped, so neither ModalResult
  // nor OnClick comes into play. Without a form it clicks like any other kind.
  if (FKind == bkClose) {
    if (TCustomForm* form = GetParentForm(this)) {
      form->Close();
      return;
    }
  }
  TButton::Click();
}

void TBitBtn::PaintContent(TCanvas* Surface, const TRect& R) {
  // The last argument is false because this button has no lasting down state, so the fourth
  // picture is never chosen.
  PaintGlyph(Surface, R, Caption(), Enabled(), Pressed(), false);
}

// --- TSpeedButton -----------------------------------------------------------------------

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 23, 22);
  SetControlStyle(ControlStyle() + csClickEvents);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Invalidate();
}

void TSpeedButton::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  // Set directly, since SetDown(false) would refuse to raise the button while AllowAllUp is false.
  if (Value == 0) FDown = false;
  Invalidate();
}

void TSpeedButton::ReleaseGroup() {
  TWinControl* parent = Parent();
  if (parent == nullptr) return;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* other = dynamic_cast<TSpeedButton*>(parent->Controls(i));
    // Only speed buttons on the same parent with the same GroupIndex are raised. FDown is written
    // directly because SetDown would refuse without AllowAllUp.
    if (other != nullptr && other != this && other->FGroupIndex == FGroupIndex && other->FDown) {
      other->FDown = false;
      other->Invalidate();
    }
  }
}

void TSpeedButton::SetDown(bool Value) {
  if (FGroupIndex == 0) Value = false;
  if (FDown == Value) return;
  // Keeps one button of the group down: with A down, A.SetDown(false) does nothing, but
  // B.SetDown(true) sets B and then raises A through ReleaseGroup.
  if (!Value && !FAllowAllUp) return;
  FDown = Value;
  if (Value) ReleaseGroup();
  Invalidate();
}

void TSpeedButton::Click() {
  // The state changes before the inherited Click, so a handler reads the new Down. Clicking a
  // button that must stay down still runs the inherited Click.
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
  // Tests FPushed and not Enabled, so a button disabled while held still loses its pushed look on
  // release.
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
  // A flat button gets a frame only while pushed or down; otherwise its whole client area is
  // filled with the plain face colour.
  if (!FFlat || pushed) {
    face = TLooks::DrawButtonFace(canvas, client, pushed, false);
  } else {
    canvas->Brush()->SetColor(clBtnFace);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(face);
  }
  // The face merges the two states, but the glyph gets them separately, since pushed and down can
  // have different pictures.
  PaintGlyph(canvas, face, Caption(), Enabled(), FPushed, FDown);
}
