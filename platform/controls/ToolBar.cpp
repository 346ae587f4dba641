// Tool bars and tool buttons: layout, check buttons, action links, painting.
#include "platform/controls/ToolBar.h"

#include <algorithm>

#include "platform/actions/ImageList.h"
#include "platform/actions/Menus.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/controls/Looks.h"
#include "platform/forms/PublishGroups.h"
#include "platform/graphics/Canvas.h"

namespace {
// Buttons register with their bar when they get it as parent, and the bar lays out the visible
// ones from left to right in list order. Changes to a button's bounds, visibility or style lead
// back to ArrangeButtons, where FArranging stops the bar's own moves from starting another round.
// Layout waits while the bar is loading; Loaded then orders the buttons by their stored positions.
// Check buttons keep their state in FDown, which SetDown also clears in the neighbours of a group,
// and action links pass on an action's state while button and action agree.
bool isSpacer(TToolButtonStyle s) { return s == tbsSeparator || s == tbsDivider; }
}  // namespace

const TTypeInfo* TypeInfoOf(TToolButtonStyle*) {
  static const auto t =
      MakeEnumTypeInfo("TToolButtonStyle", {"tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator", "tbsDivider"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TEdgeBorder*) {
  static const auto t = MakeEnumTypeInfo("TEdgeBorder", {"ebLeft", "ebTop", "ebRight", "ebBottom"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TEdgeBorders*) {
  static const auto t = MakeSetTypeInfo("TEdgeBorders", TypeInfoOf(static_cast<TEdgeBorder*>(nullptr)));
  return t.get();
}

// --- TToolButtonActionLink -----------------------------------------------------

KV_IMPLEMENT_CLASS(TToolButtonActionLink) {}

TToolButtonActionLink::TToolButtonActionLink(TToolButton* AClient)
    : TControlActionLink(AClient), FButton(AClient) {}

// The link holds only while both sides agree: a button whose Down was set apart from the action's
// Checked keeps its own state, and SetChecked leaves it alone.
bool TToolButtonActionLink::IsCheckedLinked() const {
  return TControlActionLink::IsCheckedLinked() && FButton->Down() == CustomAction()->Checked();
}

bool TToolButtonActionLink::IsImageIndexLinked() const {
  return TControlActionLink::IsImageIndexLinked() && FButton->ImageIndex() == CustomAction()->ImageIndex();
}

void TToolButtonActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) FButton->SetDown(Value);
}

void TToolButtonActionLink::SetImageIndex(int Value) {
  if (IsImageIndexLinked()) FButton->SetImageIndex(Value);
}

// --- TToolButton -------------------------------------------------------------

KV_IMPLEMENT_CLASS(TToolButton) {
  kv_forms::PublishPlacement(b);
  kv_forms::PublishMouseEvents(b);
  b.Prop("Action", &TToolButton::Action, &TToolButton::SetAction);
  b.Prop("Caption", &TToolButton::Caption, &TToolButton::SetCaption);
  b.Prop("AllowAllUp", &TToolButton::AllowAllUp, &TToolButton::SetAllowAllUp);
  b.Prop("Down", &TToolButton::Down, &TToolButton::SetDown);
  b.Prop("Grouped", &TToolButton::Grouped, &TToolButton::SetGrouped);
  b.Prop("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex);
  b.Prop("Style", &TToolButton::Style, &TToolButton::SetStyle);
}

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, TLooks::ToolButtonWidth(), TLooks::ToolButtonHeight());
}

TToolButton::~TToolButton() {
  Destroying();
  // The base destructor leaves the parent without reaching SetParent here.
  if (FToolBar != nullptr) FToolBar->RemoveButton(this);
}

TToolBar* TToolButton::ToolBar() const { return FToolBar; }

void TToolButton::SetStyle(TToolButtonStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  // Only a width still at the button default is replaced, so a spacer that was given its own width
  // keeps it.
  if (isSpacer(Value) && Width() == TLooks::ToolButtonWidth()) SetWidth(TLooks::ToolSeparatorWidth());
  Invalidate();
  if (FToolBar != nullptr) FToolBar->ArrangeButtons();
}

void TToolButton::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Invalidate();
}

void TToolButton::SetDown(bool Value) {
  if (Value == FDown) return;
  FDown = Value;
  if (Value && FGrouped && FToolBar != nullptr) {
    // The group is the run of adjacent grouped check buttons around this one.
    const auto& list = FToolBar->FButtons;
    auto self = std::find(list.begin(), list.end(), this);
    auto inGroup = [](TToolButton* b) { return b->FGrouped && b->FStyle == tbsCheck; };
    // Neighbours are cleared through the field, since SetDown would start a group walk for each of
    // them. Both walks stop at the first button that is not a grouped check button: with A, B, a
    // separator and C, pressing B raises A but leaves C as it is.
    for (auto it = self; it != list.begin() && inGroup(*(it - 1)); --it) (*(it - 1))->FDown = false, (*(it - 1))->Invalidate();
    for (auto it = self + 1; it != list.end() && inGroup(*it); ++it) (*it)->FDown = false, (*it)->Invalidate();
  }
  Invalidate();
}

int TToolButton::Index() const {
  if (FToolBar == nullptr) return -1;
  const auto& list = FToolBar->FButtons;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TToolButton::Click() {
  if (isSpacer(FStyle)) return;
  // A pressed button of a group stays down when clicked again unless AllowAllUp is set; other
  // check buttons toggle. The state changes before the inherited Click, which therefore runs with
  // the new value.
  if (FStyle == tbsCheck && !(FDown && FGrouped && !FAllowAllUp)) SetDown(!FDown);
  TGraphicControl::Click();
}

void TToolButton::SetParent(TWinControl* AParent) {
  if (AParent == Parent()) return;
  // The old bar lets go before the parent changes, and the new one is joined only afterwards. A
  // parent that is not a tool bar leaves FToolBar null.
  if (FToolBar != nullptr) FToolBar->RemoveButton(this);
  TGraphicControl::SetParent(AParent);
  if (auto* bar = dynamic_cast<TToolBar*>(Parent())) bar->InsertButton(this);
}

void TToolButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A move from outside makes the bar lay out its row again, so the button returns to its slot.
  // Moves made by ArrangeButtons itself are told apart by FArranging.
  if (FToolBar != nullptr && !FToolBar->FArranging) FToolBar->ArrangeButtons();
}

void TToolButton::WndProc(TMessage& Message) {
  TGraphicControl::WndProc(Message);
  // Hidden buttons take no room, so the row closes up or opens again once the inherited handler
  // has dealt with the change.
  if (Message.Msg == CM_VISIBLECHANGED && FToolBar != nullptr) FToolBar->ArrangeButtons();
}

void TToolButton::ActionChange(TBasicAction* Sender, bool CheckDefaults) {
  TGraphicControl::ActionChange(Sender, CheckDefaults);
  if (auto* a = dynamic_cast<TCustomAction*>(Sender)) {
    // With CheckDefaults, the action fills in only what is still at its default, an image index of
    // -1 and a button that is up; otherwise its values replace the button's.
    if (!CheckDefaults || FImageIndex == -1) SetImageIndex(a->ImageIndex());
    if (!CheckDefaults || !FDown) SetDown(a->Checked());
  }
}

std::unique_ptr<TControlActionLink> TToolButton::CreateActionLink() {
  return std::make_unique<TToolButtonActionLink>(this);
}

void TToolButton::Paint() {
  TCanvas* canvas = Canvas();
  const TRect r = Rect(0, 0, Width(), Height());
  if (FStyle == tbsSeparator) return;
  if (FStyle == tbsDivider) {
    TLooks::DrawToolDivider(canvas, r);
    return;
  }
  const bool flat = FToolBar != nullptr && FToolBar->Flat();
  // On a flat bar only a pressed button gets a frame; a button without a bar counts as not flat.
  if (FDown || !flat) TLooks::DrawToolButtonFrame(canvas, r, FDown);
  const bool captions = FToolBar != nullptr && FToolBar->ShowCaptions();
  TCustomImageList* images = FToolBar != nullptr ? FToolBar->Images() : nullptr;
  const int shift = FDown ? TLooks::PressedOffset() : 0;
  int textTop = 0;
  // An index outside the list draws no image and leaves textTop at 0, which later centres the
  // caption vertically.
  if (images != nullptr && FImageIndex >= 0 && FImageIndex < images->Count()) {
    // Without captions the image is centred: a height of 22 and an image of 16 give y = 3. With
    // captions it sits near the top to leave room for the text.
    const int y = captions ? TLooks::ToolImageTop() : (Height() - images->Height()) / 2;
    images->Draw(canvas, (Width() - images->Width()) / 2 + shift, y + shift, FImageIndex, Enabled());
    textTop = y + images->Height() + TLooks::ToolCaptionGap();
  }
  if (captions && !Caption().empty()) {
    canvas->SetFont(Font());
    canvas->Font()->SetColor(Enabled() ? Font()->Color() : clGrayText);
    canvas->Brush()->SetStyle(bsClear);
    // Both edges move by the same shift, so the caption of a pressed button moves along with its
    // image and keeps its width.
    TRect text = Rect(shift, textTop + shift, Width() + shift, Height() + shift);
    canvas->DrawText(Caption(), text, DT_CENTER | DT_SINGLELINE | (textTop > 0 ? DT_TOP : DT_VCENTER));
  }
}

// --- TToolBar ----------------------------------------------------------------

KV_IMPLEMENT_CLASS(TToolBar) {
  kv_forms::PublishWinControl(b);
  b.Prop("Caption", &TToolBar::Caption, &TToolBar::SetCaption);
  b.Prop("AutoSize", &TToolBar::AutoSize, &TToolBar::SetAutoSize);
  b.Prop("ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight);
  b.Prop("ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth);
  b.Prop("EdgeBorders", &TToolBar::EdgeBorders, &TToolBar::SetEdgeBorders);
  b.Prop("Flat", &TToolBar::Flat, &TToolBar::SetFlat);
  b.Prop("Images", &TToolBar::Images, &TToolBar::SetImages);
  b.Prop("Indent", &TToolBar::Indent, &TToolBar::SetIndent);
  b.Prop("ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions);
  b.Prop("Wrapable", &TToolBar::Wrapable, &TToolBar::SetWrapable);
}

TToolBar::TToolBar(TComponent* AOwner)
    : TWinControl(AOwner), FButtonWidth(TLooks::ToolButtonWidth()), FButtonHeight(TLooks::ToolButtonHeight()) {
  SetControlStyle(ControlStyle() + csAcceptsControls);
  SetBounds(0, 0, 150, 29);
  SetAlign(alTop);
  SetColor(clBtnFace);
}

TToolBar::~TToolBar() {
  Destroying();
  // The buttons outlive this part of the bar (the windowed base frees its children).
  for (TToolButton* b : FButtons) b->FToolBar = nullptr;
  FButtons.clear();
}

TToolButton* TToolBar::Buttons(int Index) const {
  if (Index < 0 || Index >= ButtonCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FButtons[static_cast<std::size_t>(Index)];
}

void TToolBar::SetButtonWidth(int Value) {
  Value = std::max(Value, 1);
  if (Value == FButtonWidth) return;
  FButtonWidth = Value;
  ButtonsChanged();
}

void TToolBar::SetButtonHeight(int Value) {
  Value = std::max(Value, 1);
  if (Value == FButtonHeight) return;
  FButtonHeight = Value;
  ButtonsChanged();
}

void TToolBar::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  FImages = Value;
  // Asks to be told when the list is destroyed, so that Notification can clear FImages before
  // painting uses it again.
  if (Value != nullptr) Value->FreeNotification(this);
  Invalidate();
}

void TToolBar::SetShowCaptions(bool Value) {
  if (Value == FShowCaptions) return;
  FShowCaptions = Value;
  Invalidate();
}

void TToolBar::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  Invalidate();
}

void TToolBar::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  ButtonsChanged();
}

void TToolBar::SetEdgeBorders(TEdgeBorders Value) {
  if (Value == FEdgeBorders) return;
  FEdgeBorders = Value;
  ButtonsChanged();
}

void TToolBar::SetIndent(int Value) {
  Value = std::max(Value, 0);
  if (Value == FIndent) return;
  FIndent = Value;
  ButtonsChanged();
}

void TToolBar::InsertButton(TToolButton* Button) {
  // A button already listed keeps its place; a new one goes to the end.
  if (std::find(FButtons.begin(), FButtons.end(), Button) == FButtons.end()) FButtons.push_back(Button);
  Button->FToolBar = this;
  ButtonsChanged();
}

void TToolBar::RemoveButton(TToolButton* Button) {
  auto it = std::find(FButtons.begin(), FButtons.end(), Button);
  if (it != FButtons.end()) FButtons.erase(it);
  Button->FToolBar = nullptr;
  ButtonsChanged();
}

void TToolBar::ButtonsChanged() {
  ArrangeButtons();
  Invalidate();
}

void TToolBar::ArrangeButtons() {
  const TComponentState state = ComponentState();
  // Arranging during loading would overwrite the Left values that Loaded sorts by.
  if (FArranging || state.Contains(csLoading) || state.Contains(csDestroying)) return;
  // Each SetBounds below can call back into this method; the flag makes those calls return at once
  // and is restored on leaving.
  TValueRestorer<bool> arranging(FArranging, true);
  const int edge = TLooks::ToolBarEdgeHeight();
  int x = FIndent + (FEdgeBorders.Contains(ebLeft) ? edge : 0);
  const int y = FEdgeBorders.Contains(ebTop) ? edge : 0;
  for (TToolButton* b : FButtons) {
    if (!b->Visible()) continue;
    // Spacers keep their own width, the others get the bar's. With an indent of 4, no left border,
    // a button width of 23 and an 8 wide separator after the first button, the buttons start at 4
    // and 35.
    const int w = isSpacer(b->Style()) ? b->Width() : FButtonWidth;
    b->SetBounds(x, y, w, FButtonHeight);
    x += w;
  }
  if (FAutoSize) {
    // The height comes from the button height and the borders alone, so it is the same for a bar
    // without buttons. A button height of 22 with two edges of 2 would give 26.
    int h = FButtonHeight;
    if (FEdgeBorders.Contains(ebTop)) h += edge;
    if (FEdgeBorders.Contains(ebBottom)) h += edge;
    SetHeight(h);
  }
}

void TToolBar::Loaded() {
  TWinControl::Loaded();
  // The order in the form description may differ from the order on screen, so the stored Left
  // decides; equal positions keep their insertion order. This has to come before ButtonsChanged,
  // which assigns new positions.
  std::stable_sort(FButtons.begin(), FButtons.end(),
                   [](const TToolButton* a, const TToolButton* b) { return a->Left() < b->Left(); });
  ButtonsChanged();
}

void TToolBar::PaintWindow(TCanvas* Canvas) {
  if (Canvas == nullptr) return;
  Canvas->Brush()->SetColor(Color());
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->FillRect(Rect(0, 0, Width(), Height()));
  if (FEdgeBorders.Contains(ebTop)) TLooks::DrawToolBarEdge(Canvas, 0, Width());
  // The lower edge is drawn inside the bar, its top one edge height above the bottom, in the room
  // AutoSize adds for it.
  if (FEdgeBorders.Contains(ebBottom))
    TLooks::DrawToolBarEdge(Canvas, Height() - TLooks::ToolBarEdgeHeight(), Width());
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}
