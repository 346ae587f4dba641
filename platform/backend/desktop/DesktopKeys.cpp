// SDL keys as virtual keys (see DesktopKeys.h).
#include "platform/backend/desktop/DesktopKeys.h"

namespace {

// A row of the table VirtualKeyOf looks through. Several SDL keys may share one virtual key, so
// left and right Shift both come out as VK_SHIFT and the side is lost.
struct TKeyPair {
  SDL_Keycode Sdl;
  WORD Vk;
};

// Letters, digits, F1 to F12 and the keypad's digits and point are settled before this table is
// searched. The keypad's operators stand here because Num Lock does not change them.
constexpr TKeyPair kKeys[] = {
    {SDLK_RETURN, VK_RETURN},      {SDLK_KP_ENTER, VK_RETURN},    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_BACKSPACE, VK_BACK},     {SDLK_TAB, VK_TAB},            {SDLK_SPACE, VK_SPACE},
    {SDLK_LSHIFT, VK_SHIFT},       {SDLK_RSHIFT, VK_SHIFT},       {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},      {SDLK_LALT, VK_MENU},          {SDLK_RALT, VK_MENU},
    {SDLK_LGUI, VK_LWIN},          {SDLK_RGUI, VK_RWIN},          {SDLK_APPLICATION, VK_APPS},
    {SDLK_CAPSLOCK, VK_CAPITAL},   {SDLK_NUMLOCKCLEAR, VK_NUMLOCK}, {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_PAUSE, VK_PAUSE},        {SDLK_PRINTSCREEN, VK_SNAPSHOT}, {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},      {SDLK_HOME, VK_HOME},          {SDLK_END, VK_END},
    {SDLK_PAGEUP, VK_PRIOR},       {SDLK_PAGEDOWN, VK_NEXT},      {SDLK_LEFT, VK_LEFT},
    {SDLK_RIGHT, VK_RIGHT},        {SDLK_UP, VK_UP},              {SDLK_DOWN, VK_DOWN},
    {SDLK_SEMICOLON, VK_OEM_1},    {SDLK_EQUALS, VK_OEM_PLUS},    {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},    {SDLK_PERIOD, VK_OEM_PERIOD},  {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},    {SDLK_LEFTBRACKET, VK_OEM_4},  {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6}, {SDLK_QUOTE, VK_OEM_7},        {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},        {SDLK_KP_MINUS, VK_SUBTRACT},  {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_HELP, VK_HELP},
};

// Keypad 0 … 9 and its point without Num Lock.
constexpr WORD kKeypadNavigation[11] = {VK_INSERT, VK_END,  VK_DOWN, VK_NEXT, VK_LEFT,  VK_CLEAR,
                                        VK_RIGHT,  VK_HOME, VK_UP,   VK_PRIOR, VK_DELETE};

// The result indexes kKeypadNavigation, so both must keep the same order. SDL puts keypad 0 after
// 9, hence its own test: SDLK_KP_7 gives 6 + 1 = 7.
int keypadIndex(SDL_Keycode K) {
  if (K == SDLK_KP_0) return 0;
  if (K >= SDLK_KP_1 && K <= SDLK_KP_9) return static_cast<int>(K - SDLK_KP_1) + 1;
  if (K == SDLK_KP_PERIOD) return 10;
  return -1;
}

}  // namespace

WORD VirtualKeyOf(const SDL_Keysym& Key) {
  const SDL_Keycode k = Key.sym;
  // SDL's letter keycodes are lower-case characters and virtual keys upper-case ones: SDLK_c gives
  // 'A' + 2 = 'C'.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<WORD>('A' + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<WORD>('0' + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<WORD>(VK_F1 + (k - SDLK_F1));
  if (const int pad = keypadIndex(k); pad >= 0) {
    // Keypad 7 is VK_HOME here; with Num Lock it goes on to VK_NUMPAD0 + 7.
    if ((Key.mod & KMOD_NUM) == 0) return kKeypadNavigation[pad];
    return pad == 10 ? VK_DECIMAL : static_cast<WORD>(VK_NUMPAD0 + pad);
  }
  for (const TKeyPair& p : kKeys)
    if (p.Sdl == k) return p.Vk;
  // A layout whose letters are not Latin still has the letter keys where they are.
  const SDL_Scancode s = Key.scancode;
  // Positions come last, so a Latin layout that moves its letters keeps the letter typed, while a
  // Cyrillic key in the place of A still gives 'A'.
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return static_cast<WORD>('A' + (s - SDL_SCANCODE_A));
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return static_cast<WORD>('1' + (s - SDL_SCANCODE_1));
  // SDL's scancode for 0 follows the one for 9, so the range above cannot cover it.
  if (s == SDL_SCANCODE_0) return '0';
  return 0;
}

// Caps Lock, Num Lock and the GUI keys are dropped.
TShiftState ShiftOfMods(Uint16 Mods) {
  TShiftState shift;
  if ((Mods & KMOD_SHIFT) != 0) shift.Include(ssShift);
  if ((Mods & KMOD_CTRL) != 0) shift.Include(ssCtrl);
  if ((Mods & KMOD_ALT) != 0) shift.Include(ssAlt);
  return shift;
}
