// TCustomNumEdit and TCurrencyEdit: an edit for numbers.
//
// Value is the number; the text shows it. Out of the focus (or always, with
// FormatOnEditing) the text is Value written with DisplayFormat (FormatFloat
// patterns such as ",0.00;-,0.00": thousands separators, fixed or optional
// decimals, a negative section), empty for 0 when ZeroEmpty. While the user
// edits without FormatOnEditing the text is the plain number ("1234.5");
// with it, the typed digits are grouped in thousands as they come.
//
// Typing accepts digits, one decimal point when DecimalPlaces allows
// decimals (no more decimals than that), and a minus sign in front when the
// range allows negative numbers; everything else is refused, pasted text
// included. MaxLength counts what the user types — digits, sign and point —
// not the separators the edit adds. Value follows the text at every change
// (0 for an empty text); the range MinValue … MaxValue (unused while both
// are equal) bounds values the program sets, while a typed value is taken
// as typed, so a caller can check it against its own limit.
#pragma once
#include <string>

#include "platform/controls/Edit.h"

class TCustomNumEdit : public TCustomEdit {
  KV_CLASS(TCustomNumEdit, TCustomEdit)

 public:
  explicit TCustomNumEdit(TComponent* AOwner);

  double Value() const { return FValue; }
  // Stores the value (clamped to the range when there is one) and shows it. Raises OnChange when the text changes.
  void SetValue(double Value);
  // Value truncated towards zero.
  int AsInteger() const;
  void SetAsInteger(int Value) { SetValue(Value); }
  // Decimals the user may type (0 … 15; default 2); also the plain editing text's decimals.
  int DecimalPlaces() const { return FDecimalPlaces; }
  void SetDecimalPlaces(int Value);
  // FormatFloat pattern of the shown text; "" writes the value with DecimalPlaces decimals.
  const std::string& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const std::string& Value);
  // True: the text keeps its thousands separators while the user edits.
  bool FormatOnEditing() const { return FFormatOnEditing; }
  void SetFormatOnEditing(bool Value);
  // True (default): 0 shows as an empty text.
  bool ZeroEmpty() const { return FZeroEmpty; }
  void SetZeroEmpty(bool Value);
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double Value);
  double MinValue() const { return FMinValue; }
  void SetMinValue(double Value);
  // The value brought into the range when there is one (MinValue ≠ MaxValue).
  double CheckValue(double Value) const;
  TAlignment Alignment() const { return TextAlignment(); }
  void SetAlignment(TAlignment Value) { SetTextAlignment(Value); }

  // The text Value is shown with out of the focus.
  std::string DisplayText() const;

  void WndProc(TMessage& Message) override;

 protected:
  // Value follows the text (unless the edit writes it itself), then OnChange.
  void Change() override;
  // Refuses characters that would not leave a number.
  void KeyPress(char& Key) override;
  // The plain text for editing (unless FormatOnEditing), then OnEnter.
  void DoEnter() override;
  // The shown text again, then OnExit.
  void DoExit() override;
  int WindowMaxLength() const override { return 0; }

 private:
  // Whether Candidate (separators left out) is a number the user may have typed, or a beginning of one.
  bool AcceptableText(const std::string& Candidate) const;
  // Candidate text when Insert replaces the selection.
  std::string TextWithInsert(const std::string& Insert) const;
  // Writes Text into the window without Value following it.
  void WriteText(const std::string& Text);
  // The text the value is shown with now (focused editing or displayed).
  void ShowValue();
  // Shows the same value for editing (entering) or as displayed (leaving), without OnChange.
  void Reshow(bool ForEditing);
  // Groups the integer digits of the text while editing, keeping the caret among the same digits.
  void RegroupWhileEditing();
  bool Editing() const;

  double FValue = 0;
  int FDecimalPlaces = 2;
  std::string FDisplayFormat;
  bool FFormatOnEditing = false;
  bool FZeroEmpty = true;
  double FMaxValue = 0;
  double FMinValue = 0;
  bool FWriting = false;
  bool FProgramText = false;
  bool FInChange = false;
  bool FReshowing = false;
};

class TCurrencyEdit : public TCustomNumEdit {
  KV_CLASS(TCurrencyEdit, TCustomNumEdit)

 public:
  // DisplayFormat ",0.00;-,0.00", two decimals, right-aligned.
  explicit TCurrencyEdit(TComponent* AOwner);
};
