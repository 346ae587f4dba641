// TMessageBoxForm: the platform's message box as a form of its own — the
// icon of the flags (error, question, warning, information), the text
// wrapped to at most MaxTextWidth pixels, and the buttons of the flags in the
// platform's order with their Chinese captions ("确定", "取消", "是(&Y)",
// "否(&N)", "中止(&A)", "重试(&R)", "忽略(&I)"), centred below. The default
// button (the first, or the one MB_DEFBUTTON2/3 names) has the focus and
// answers Enter; Esc and the close box answer Cancel where there is one (OK
// in a box with OK alone) and do nothing otherwise; the letter of a button's
// hot key presses it. The desktop backend shows it for every message box.
#pragma once
#include <string>
#include <vector>

#include "platform/forms/Form.h"

class TButton;
class TMessageBoxIcon;

class TMessageBoxForm : public TForm {
  KV_CLASS(TMessageBoxForm, TForm)

 public:
  static constexpr int MaxTextWidth = 400;

  explicit TMessageBoxForm(TComponent* AOwner);

  // Lays the box out for the text, caption (empty: the application's title)
  // and flags, centred on the active form (on the screen when there is none).
  void Setup(const std::string& Text, const std::string& Caption, int Flags);
  // The buttons, left to right; each one's ModalResult is its answer (IDOK …).
  const std::vector<TButton*>& Buttons() const { return FButtons; }
  // The answer for a modal result: the button's, or IDCANCEL.
  static int AnswerOf(int ModalResult);
  // A box without a Cancel answer does not close without a button.
  bool CloseQuery() override;

 protected:
  // A letter of a button's hot key presses it.
  void KeyPress(char& Key) override;

 private:
  std::vector<TButton*> FButtons;
  TMessageBoxIcon* FIcon = nullptr;
  bool FCanCancel = false;
};

// Shows a message box form modally and answers the button pressed (IDOK …).
int ShowMessageBoxForm(const std::string& Text, const std::string& Caption, int Flags);
