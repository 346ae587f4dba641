// TCustomFrame: two-phase creation with its own description, and its
// action lists joining the form it is placed on.
#include "platform/forms/Frame.h"

#include "platform/actions/Action.h"
#include "platform/actions/Menus.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/PublishGroups.h"

// Builds a frame in two steps and keeps the action lists it owns registered with the form it sits
// on. The constructor sets only style and default size; AfterConstruction then loads the
// descriptions, registers the lists and runs Create. Later moves go through SetParent, which must
// unregister before the parent changes, because UpdateActionLists finds the form through the
// current parent chain.
KV_IMPLEMENT_CLASS(TCustomFrame) {}

TCustomFrame::TCustomFrame(TComponent* AOwner) : TWinControl(AOwner) {
  SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
  SetBounds(0, 0, 320, 240);
}

TCustomFrame::~TCustomFrame() {
  Destroying();
  if (Parent() != nullptr) UpdateActionLists(false);
}

void TCustomFrame::AfterConstruction() {
  TWinControl::AfterConstruction();
  InitInheritedComponent(this, TCustomFrame::StaticClassInfo());
  // A parent set before this point found none of the lists that the descriptions create.
  if (Parent() != nullptr) UpdateActionLists(true);
  Create();
}

void TCustomFrame::Create() {}

void TCustomFrame::SetParent(TWinControl* AParent) {
  if (AParent == Parent()) return;
  if (Parent() != nullptr) UpdateActionLists(false);
  TWinControl::SetParent(AParent);
  if (Parent() != nullptr) UpdateActionLists(true);
}

void TCustomFrame::UpdateActionLists(bool Insert) {
  TCustomForm* form = GetParentForm(this);
  if (form == nullptr) return;
  // Only components the frame owns directly are visited.
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* list = dynamic_cast<TCustomActionList*>(Components(i))) {
      if (Insert)
        form->AddActionList(list);
      else
        form->RemoveActionList(list);
    }
}

// --- TFrame ------------------------------------------------------------------------------------

KV_IMPLEMENT_CLASS(TFrame) {
  kv_forms::PublishWinControl(b);
  b.Prop("OnResize", &TFrame::OnResize, &TFrame::SetOnResize);
}

TFrame::TFrame(TComponent* AOwner) : TCustomFrame(AOwner) {}
