// Private to platform/forms: process-wide state the units of this folder
// share (the control that holds the mouse without a window of its own). Not
// for use outside this folder.
#pragma once
#include "platform/rtl/Component.h"

class TControl;

namespace kv_forms {

// The control without a window that holds the mouse through its parent's window, or null.
TControl*& CaptureControl();

}  // namespace kv_forms
