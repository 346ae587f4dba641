// TCustomFrame and TFrame: a windowed control with a form description of
// its own, placed in a form or in any windowed control. Created in two
// phases like a form (see Form.h): New<TMyFrame>(owner) builds the object,
// AfterConstruction applies the descriptions of the class chain (ancestors
// first) and runs the virtual Create() chain. A frame has no OnCreate.
//
// A frame's action lists count as its form's: when the frame comes onto a
// form they are appended to the form's list of action lists (searched for
// shortcuts in order), and taken out again when it leaves.
#pragma once
#include "platform/forms/WinControl.h"

class TCustomFrame : public TWinControl {
  KV_CLASS(TCustomFrame, TWinControl)

 public:
  explicit TCustomFrame(TComponent* AOwner);
  ~TCustomFrame() override;

  // Second creation step: descriptions, then Create().
  void AfterConstruction() override;
  // The platform's constructor body; descendants call the inherited one first.
  virtual void Create();

  // Takes its action lists from the old form's list to the new form's.
  void SetParent(TWinControl* AParent) override;

 private:
  void UpdateActionLists(bool Insert);
};

// The frame of form descriptions: publishes the properties and events.
class TFrame : public TCustomFrame {
  KV_CLASS(TFrame, TCustomFrame)

 public:
  explicit TFrame(TComponent* AOwner);
};
