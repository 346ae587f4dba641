// TPanel and TGroupBox: containers that hold other controls.
//
// A panel paints its colour, an outer and an inner bevel (BevelOuter,
// BevelInner, each BevelWidth pixels, BorderWidth between them) and its
// caption; its children are aligned within what the bevels leave. With
// ParentBackground it leaves its background to its parent. A group box
// draws a frame with its caption on the top edge; its children go inside.
#pragma once
#include "platform/controls/StdTypes.h"
#include "platform/forms/CustomControl.h"

class TCustomPanel : public TCustomControl {
  KV_CLASS(TCustomPanel, TCustomControl)

 public:
  explicit TCustomPanel(TComponent* AOwner);

  // Horizontal place of the caption (centred by default).
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // Outer bevel (bvRaised by default) and inner bevel (bvNone by default).
  TPanelBevel BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TPanelBevel Value);
  TPanelBevel BevelInner() const { return FBevelInner; }
  void SetBevelInner(TPanelBevel Value);
  // Pixels of each bevel (at least 1).
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value);
  // Pixels between the outer and the inner bevel.
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value);
  // bsSingle adds a one-pixel frame outside the bevels.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  // True: the panel paints no background of its own (its parent's shows).
  bool ParentBackground() const { return FParentBackground; }
  void SetParentBackground(bool Value);

 protected:
  void Paint() override;
  // Leaves out the frame, the bevels and the border.
  void AdjustClientRect(TRect& Rect) override;

 private:
  int EdgeWidth() const;
  void EdgesChanged();

  TAlignment FAlignment = taCenter;
  TPanelBevel FBevelOuter = bvRaised;
  TPanelBevel FBevelInner = bvNone;
  int FBevelWidth = 1;
  int FBorderWidth = 0;
  TBorderStyle FBorderStyle = bsNone;
  bool FParentBackground = false;
};

class TPanel : public TCustomPanel {
  KV_CLASS(TPanel, TCustomPanel)

 public:
  explicit TPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}
};

class TCustomGroupBox : public TCustomControl {
  KV_CLASS(TCustomGroupBox, TCustomControl)

 public:
  explicit TCustomGroupBox(TComponent* AOwner);

 protected:
  void Paint() override;
  // Leaves out the frame and the caption line.
  void AdjustClientRect(TRect& Rect) override;
};

class TGroupBox : public TCustomGroupBox {
  KV_CLASS(TGroupBox, TCustomGroupBox)

 public:
  explicit TGroupBox(TComponent* AOwner) : TCustomGroupBox(AOwner) {}
};
