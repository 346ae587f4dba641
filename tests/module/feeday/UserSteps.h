// What a user does in the module's dialogs, as injected input: picking an
// entry of a combo box, checking days, typing into a control, taking a date.
// Shared by the editor's tests and the tests that drive the real plug-in, so
// it knows only the platform's and the host's controls.
#pragma once
#include <string>
#include <vector>

#include "platform/base/DateTime.h"

class TCustomComboBox;
class TkvCheckComboBox;
class TkvfDateTimePicker;
class TWinControl;

// Opens the box's list (a click on the box) and clicks the entry of that caption.
void Pick(TCustomComboBox* Box, const std::string& Caption);
// Picks each day of the day list by its caption ("5", "月末"), toggling its check.
void CheckDays(TkvCheckComboBox* Days, const std::vector<std::string>& Captions);
// Focuses the control (its text selected) and types the text over it.
void TypeInto(TWinControl* Control, const std::string& Text);
// Takes a date from the picker's calendar.
void PickDate(TkvfDateTimePicker* Picker, TDateTime Date);
