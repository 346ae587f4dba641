// SDL's keys as the platform's virtual keys, and SDL's modifier bits as the
// platform's shift state. Internal to the desktop backend.
#pragma once
#include <SDL2/SDL.h>

#include "platform/win/Messages.h"
#include "platform/win/ShiftState.h"

// The virtual-key code of the key (0 for a key the platform has no code
// for). Letters and digits keep their codes under any layout (a layout
// without Latin letters falls back on the key's position); keypad keys are
// digits with Num Lock and the navigation keys without, as on the platform.
WORD VirtualKeyOf(const SDL_Keysym& Key);
// Shift, Ctrl and Alt as SDL's modifier bits say (either side).
TShiftState ShiftOfMods(Uint16 Mods);
