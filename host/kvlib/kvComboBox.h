// The host's combo boxes. Their entries carry a stored value besides the
// caption the user sees (Items: captions, Values: values in the same order),
// and the program reads and sets them by value.
//
//  - TkvCustomComboBox: the base. Its value text is the value of the chosen
//    entry; setting it chooses the entry with that value. ReadOnly drops the
//    user's mouse and keyboard input (copying with Ctrl+C still works).
//  - TkvComboBoxValue: the value combo of dialogs (field, operator, fee
//    category boxes): Value / SetValue.
//  - TkvCheckComboBox: a list of check boxes (days of the month); its value
//    text is the values of the checked entries joined by commas, and the box
//    shows their captions the same way.
//
// Program changes of the value raise OnChange when the choice changes, so a
// dialog's change handler runs when a record is loaded into it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/ComboBox.h"

class TkvCustomComboBox : public TCustomComboBox {
  KV_CLASS(TkvCustomComboBox, TCustomComboBox)

 public:
  explicit TkvCustomComboBox(TComponent* AOwner);
  ~TkvCustomComboBox() override;

  // The values (never null); assigning copies the lines of the given list.
  TStrings* Values() const { return FValues.get(); }
  void SetValues(TStrings* Value);
  // Adds an entry with its caption and value.
  void AddItemValue(const std::string& Caption, const std::string& Value);
  // The value of entry Index: Values[Index] when it is there and not empty,
  // else the caption (the caption serves as value); "" outside the entries.
  std::string GetItemValue(int Index) const;
  // The first entry whose value equals Value exactly, or −1.
  int IndexOfValue(const std::string& Value) const;

  // The chosen entry's value; "" when none is chosen. In the styles with an
  // edit part the chosen entry is the one whose caption the text holds
  // (exactly, else ignoring letter case).
  virtual std::string ValueText() const;
  // Chooses the first entry with that value (an entry already chosen with it
  // stays chosen); none when no entry has it. Raises OnChange when the choice changed.
  virtual void SetValueText(const std::string& Value);

  // Blocks the user's input (see the file comment); the program still sets values.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);

  // Empties the entries, their values and the text.
  void Clear() override;
  void WndProc(TMessage& Message) override;

 protected:
  // The index of the entry chosen now (see ValueText), −1 for none.
  int CurrentIndex() const;
  // A box that shows its own text (the check list) answers it here; "" for the platform's text.
  virtual bool OwnDisplayText(std::string& Text) const;
  void ComboWndProc(TMessage& Message, HWND ComboWnd, TWndProc ComboProc) override;
  void CreateWnd() override;
  void PaintWindow(TCanvas* Surface) override;

 private:
  std::unique_ptr<TStringList> FValues;
  bool FReadOnly = false;
};

class TkvComboBoxValue : public TkvCustomComboBox {
  KV_CLASS(TkvComboBoxValue, TkvCustomComboBox)

 public:
  explicit TkvComboBoxValue(TComponent* AOwner);
  // The chosen entry's value as text; "" when none.
  std::string Value() const { return ValueText(); }
  std::string GetValue() const { return ValueText(); }
  // Chooses the entry with that value (none when absent); OnChange when the choice changed.
  void SetValue(const std::string& Value) { SetValueText(Value); }
};

class TkvCheckComboBox : public TkvCustomComboBox {
  KV_CLASS(TkvCheckComboBox, TkvCustomComboBox)

 public:
  explicit TkvCheckComboBox(TComponent* AOwner);

  // Whether entry Index is checked; false outside the entries.
  bool Checked(int Index) const;
  // Checks or unchecks entry Index (ignored outside); OnChange when it changed.
  void SetChecked(int Index, bool Value);
  // How many entries are checked.
  int CheckedCount() const;
  // Unchecks every entry; OnChange when any was checked.
  void ClearChecks();
  // The values of the checked entries in entry order, joined by ","; "" for none.
  std::string ValueText() const override;
  // Checks exactly the entries whose value is one of the comma-separated
  // values (blanks around each are ignored, unknown ones skipped); OnChange when the checks changed.
  void SetValueText(const std::string& Value) override;
  // The captions of the checked entries joined by ",", as the box shows them.
  std::string CheckedCaptions() const;
  // Empties the entries, their values and the checks.
  void Clear() override;

 protected:
  // A pick from the list toggles that entry (exclusive in single-choice descendants).
  void Click() override;
  void Select() override {}
  bool OwnDisplayText(std::string& Text) const override;
  void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;
  // Applies a new set of checks; raises OnChange when it differs.
  void ApplyChecks(std::vector<bool> Checks);
  // Replaces the checks without a notification (a descendant refilling its entries).
  void SetChecksSilently(std::vector<bool> Checks) { FChecks = std::move(Checks); }
  // Whether a pick toggles one entry (true) or checks it alone (false).
  virtual bool MultiChoice() const { return true; }

 private:
  // One flag per entry position; entries added later start unchecked.
  std::vector<bool> FChecks;
};
