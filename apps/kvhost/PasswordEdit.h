// TKvPasswordEdit: an edit box for a password. It edits like an edit box
// but shows one "●" per character, and never lets its text reach the
// clipboard (copy and cut by menu, keys or message do nothing).
#pragma once
#include "platform/controls/Edit.h"

class TKvPasswordEdit : public TEdit {
  KV_CLASS(TKvPasswordEdit, TEdit)

 public:
  explicit TKvPasswordEdit(TComponent* AOwner) : TEdit(AOwner) {}

  // The text as shown: one mask character per character of the text.
  std::string MaskedText() const;
  // Drops copy and cut (WM_COPY, WM_CUT, Ctrl+C, Ctrl+X, Ctrl+Insert, Shift+Delete); the rest as an edit.
  void WndProc(TMessage& Message) override;

 protected:
  void PaintWindow(TCanvas* Surface) override;
};
