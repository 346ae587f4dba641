// The user's steps (see UserSteps.h).
#include "tests/module/feeday/UserSteps.h"

#include <gtest/gtest.h>

#include "host/kvlib/kvComboBox.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/ComboBox.h"
#include "platform/rtl/StringList.h"
#include "platform/win/Window.h"

void Pick(TCustomComboBox* Box, const std::string& Caption) {
  // The box is clicked only while its list is closed, so a run of picks, as in CheckDays, also
  // works on a list that is still open from the pick before.
  if (!Box->DroppedDown()) {
    ASSERT_TRUE(Headless::Click(Box)) << Box->Name();
  }
  ASSERT_TRUE(Box->DroppedDown()) << Box->Name() << " did not open";
  const int index = Box->Items()->IndexOf(Caption);
  // IndexOf gives -1 for an unknown caption, and the row arithmetic below must not run on it. The
  // assertion leaves Pick alone; the caller carries on.
  ASSERT_GE(index, 0) << Caption << " in " << Box->Name();
  // Scrolled into view as the mouse wheel would.
  if (index < Box->TopIndex() || index >= Box->TopIndex() + Box->DropDownCount())
    SendMessage(Box->ListHandle(), LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
  const TRect list = Box->DroppedListRect();
  // The middle of the entry's row, counted from the first visible one: with TopIndex 3, index 5
  // and rows 16 high, y is Top + 1 + 32 + 8.
  const int y = list.Top + 1 + (index - Box->TopIndex()) * Box->ItemHeight() + Box->ItemHeight() / 2;
  ASSERT_TRUE(Headless::Click(Box, list.Left + 5, y));
}

void CheckDays(TkvCheckComboBox* Days, const std::vector<std::string>& Captions) {
  for (const std::string& caption : Captions) Pick(Days, caption);
}

void TypeInto(TWinControl* Control, const std::string& Text) {
  Control->SetFocus();
  Headless::TypeText(Text);
}

void PickDate(TkvfDateTimePicker* Picker, TDateTime Date) { Picker->SetDateTime(Date); }
