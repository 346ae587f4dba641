// TLabel: a line (or a wrapped block) of text painted on its parent, with no
// window of its own. With AutoSize it takes the size of its text whenever
// the caption or the font changes (keeping its width when it wraps); with
// Transparent it leaves the parent's background; FocusControl names the
// control its accelerator stands for. Dialogs read labels as the captions of
// the controls beside them, so the caption is stored exactly as given.
#pragma once
#include "platform/controls/StdTypes.h"
#include "platform/forms/CustomControl.h"

class TCustomLabel : public TGraphicControl {
  KV_CLASS(TCustomLabel, TGraphicControl)

 public:
  explicit TCustomLabel(TComponent* AOwner);

  // True (default): the size follows the text (see AdjustBounds).
  bool AutoSize() const { return FAutoSize; }
  // Stores the flag; switching it on sizes the label at once.
  void SetAutoSize(bool Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // Vertical placement of the text within the label (tlTop by default).
  TTextVerticalLayout Layout() const { return FLayout; }
  void SetLayout(TTextVerticalLayout Value);
  // True: only the text is painted, the parent shows through.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // Breaks the text into lines at the label's width; AutoSize then changes only the height.
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // True (default): "&x" shows x underlined as an accelerator and "&&" shows "&".
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  // The control that gets the focus for the label's accelerator (cleared when it is freed).
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);

  // With AutoSize (and not while loading): width and height of the caption
  // in the font (an empty caption measures as one blank), keeping the right
  // edge of a right-aligned label and the width of a wrapping one.
  void AdjustBounds();

  void Loaded() override;

 protected:
  void Paint() override;
  void TextChanged() override;
  void WndProc(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // DrawText flags for the current alignment, wrapping and accelerator settings.
  unsigned DrawTextFlags() const;

 private:
  bool FAutoSize = true;
  TAlignment FAlignment = taLeftJustify;
  TTextVerticalLayout FLayout = tlTop;
  bool FTransparent = false;
  bool FWordWrap = false;
  bool FShowAccelChar = true;
  TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
  KV_CLASS(TLabel, TCustomLabel)

 public:
  explicit TLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}
};
