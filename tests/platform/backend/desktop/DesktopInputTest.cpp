// Native input through the desktop backend: SDL events pushed into SDL's
// queue (on the offscreen video driver) arrive as the same platform messages,
// in the same order and with the same parameters, as the headless injection
// gives for the same input, and leave the controls in the same state. One
// row per kind of input; each is played once as SDL events and once through
// Headless::, on a fresh form each time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "DesktopFixture.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/forms/Screen.h"
#include "platform/rtl/StringList.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Input.h"

namespace {

// One thing a user does, as both players understand it.
struct TAction {
  // akPress is a whole stroke, down and up, with its text in between. akKeyDown and akKeyUp are
  // separate so that a modifier can stay held across other actions.
  enum TKind { akClick, akRightClick, akDblClick, akMove, akWheel, akKeyDown, akKeyUp, akPress, akText, akClipboard };
  TKind Kind;
  const char* Target = nullptr;  // the control under the mouse
  int X = 0, Y = 0;
  // Both players read this for the wheel; for keys only the headless one does.
  int Value = 0;                 // wheel notches, or the virtual key
  // Read by the native player only, which sends SDL key codes where the headless one sends virtual
  // keys.
  SDL_Keycode Sym = SDLK_UNKNOWN;
  const char* Text = nullptr;    // what SDL's text input delivers for the key, or the text typed or copied
};

TAction Click(const char* Target, int X, int Y) { return {TAction::akClick, Target, X, Y}; }
TAction RightClick(const char* Target, int X, int Y) { return {TAction::akRightClick, Target, X, Y}; }
TAction DblClick(const char* Target, int X, int Y) { return {TAction::akDblClick, Target, X, Y}; }
TAction Move(const char* Target, int X, int Y) { return {TAction::akMove, Target, X, Y}; }
TAction Wheel(const char* Target, int X, int Y, int Notches) { return {TAction::akWheel, Target, X, Y, Notches}; }
TAction Hold(WORD Key, SDL_Keycode Sym) { return {TAction::akKeyDown, nullptr, 0, 0, Key, Sym}; }
TAction Release(WORD Key, SDL_Keycode Sym) { return {TAction::akKeyUp, nullptr, 0, 0, Key, Sym}; }
// Typed stays null for strokes that yield no character, such as arrows or Ctrl+C; then no text
// event is sent. The headless player passes on the virtual key alone and ignores Typed.
TAction Press(WORD Key, SDL_Keycode Sym, const char* Typed = nullptr) {
  return {TAction::akPress, nullptr, 0, 0, Key, Sym, Typed};
}
TAction Type(const char* Text) { return {TAction::akText, nullptr, 0, 0, 0, SDLK_UNKNOWN, Text}; }
TAction Copy(const char* Text) { return {TAction::akClipboard, nullptr, 0, 0, 0, SDLK_UNKNOWN, Text}; }

struct TInputRow {
  const char* Name;
  std::vector<TAction> Actions;
};
void PrintTo(const TInputRow& Row, std::ostream* Out) { *Out << Row.Name; }

// A message as the loop took it, its window named after its control.
struct TSeen {
  std::string Window;
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  // Memberwise equality lets the test compare whole vectors, so a wrong window, parameter, order
  // or count of messages fails.
  bool operator==(const TSeen&) const = default;
};
void PrintTo(const TSeen& S, std::ostream* Out) {
  *Out << S.Window << " 0x" << std::hex << S.Msg << " " << S.WParam << " " << S.LParam << std::dec;
}

// Handles may differ between the two runs, so messages are compared by window name instead. A
// window that belongs to no control is named by its parent's name, a slash and its class name,
// worked out recursively up to a control or a window without parent.
std::string NameOf(HWND Wnd) {
  if (TWinControl* c = FindControl(Wnd)) return c->Name().empty() ? std::string(c->ClassName()) : c->Name();
  const HWND parent = GetParent(Wnd);
  return (parent != 0 ? NameOf(parent) + "/" : std::string()) + GetClassName(Wnd);
}

// One form with its controls, and what was recorded about it. The handlers hold a raw pointer to
// this object, so it must stay at one address and the application's message hook must be cleared
// before it is destroyed.
struct TStage {
  std::unique_ptr<TForm> Form;
  TEdit* Edit1 = nullptr;
  TEdit* Edit2 = nullptr;
  TComboBox* Combo = nullptr;
  TButton* Button1 = nullptr;
  int Clicks = 0;
  std::vector<TSeen> Seen;
  std::function<void(TObject*)> Clicked;
  std::function<void(TMsg&, bool&)> Record;

  // The cast is unchecked: the name must be that of a control on the form. An unknown name gives
  // null.
  TControl* Named(const char* Name) const { return static_cast<TControl*>(Form->FindComponent(Name)); }
  // What the user ends up with.
  std::string State() const {
    // Can be null when nothing has the focus; the last field is then empty.
    TWinControl* active = Screen()->ActiveControl();
    return Edit1->Text() + "|" + Edit2->Text() + "|" + std::to_string(Combo->ItemIndex()) + "|" +
           std::to_string(Clicks) + "|" + (active != nullptr ? active->Name() : "");
  }
};

// Builds the same starting point for both players: form shown, Edit1 focused, queue drained.
// Recording is switched on last, so the messages of the set-up are not part of the comparison.
std::unique_ptr<TStage> Stage() {
  auto s = std::make_unique<TStage>();
  s->Form.reset(New<TForm>(nullptr));
  s->Form->SetName("F");
  s->Form->SetBounds(120, 90, 360, 220);
  auto place = [&](auto* c, const char* name, int top) {
    c->SetName(name);
    c->SetParent(s->Form.get());
    c->SetBounds(10, top, 150, 21);
    return c;
  };
  s->Edit1 = place(new TEdit(s->Form.get()), "Edit1", 10);
  s->Edit2 = place(new TEdit(s->Form.get()), "Edit2", 40);
  s->Combo = place(new TComboBox(s->Form.get()), "Combo", 70);
  s->Combo->SetStyle(csDropDownList);
  s->Combo->Items()->SetCommaText("管理费,托管费,其他费用");
  s->Button1 = place(new TButton(s->Form.get()), "Button1", 110);
  s->Button1->SetCaption("确定");
  // A raw pointer for the lambdas; it stays valid when the unique_ptr is returned, because the
  // stage itself does not move.
  TStage* stage = s.get();
  s->Clicked = [stage](TObject*) { ++stage->Clicks; };
  s->Button1->SetOnClick(TNotifyEvent::Of(s->Clicked));
  s->Form->Show();
  s->Edit1->SetFocus();
  Headless::Pump();
  // Only notes the message and leaves the bool untouched, so recording does not claim the message
  // as handled.
  s->Record = [stage](TMsg& Msg, bool&) { stage->Seen.push_back({NameOf(Msg.hwnd), Msg.message, Msg.wParam, Msg.lParam}); };
  Application()->SetOnMessage(TMessageEvent::Of(s->Record));
  return s;
}

// The headless mouse calls take the shift state as an argument, so it is read back from the keys
// that earlier Hold actions pressed. GetKeyState is negative while a key is down.
TShiftState Held() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

// Ordinary keys give 0, so adding or removing their bit changes nothing and the caller need not
// tell modifiers apart.
Uint16 ModOf(SDL_Keycode Sym) {
  switch (Sym) {
    case SDLK_LSHIFT: return KMOD_LSHIFT;
    case SDLK_RSHIFT: return KMOD_RSHIFT;
    case SDLK_LCTRL: return KMOD_LCTRL;
    case SDLK_RCTRL: return KMOD_RCTRL;
    case SDLK_LALT: return KMOD_LALT;
    default: return 0;
  }
}

class DesktopInputTest : public DesktopTest, public ::testing::WithParamInterface<TInputRow> {
 protected:
  // Plays the actions as SDL events. Every key event has to state the modifiers held at that
  // moment, so they are tracked in mods from one action to the next.
  void PlayNative(TStage& S, const std::vector<TAction>& Actions) {
    Uint16 mods = KMOD_NONE;
    for (const TAction& a : Actions) {
      // Keyboard, text and clipboard actions name no target and do not use c.
      const TControl* c = a.Target != nullptr ? S.Named(a.Target) : nullptr;
      switch (a.Kind) {
        case TAction::akClick:
        case TAction::akRightClick: {
          const Uint8 which = a.Kind == TAction::akClick ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
          Send(Button(c, a.X, a.Y, true, 1, which));
          Send(Button(c, a.X, a.Y, false, 1, which));
          break;
        }
        // SDL numbers the clicks of a series, so the second press and release carry 2 where the
        // first pair carries 1.
        case TAction::akDblClick:
          Send(Button(c, a.X, a.Y, true, 1));
          Send(Button(c, a.X, a.Y, false, 1));
          Send(Button(c, a.X, a.Y, true, 2));
          Send(Button(c, a.X, a.Y, false, 2));
          break;
        case TAction::akMove: Send(Motion(c, a.X, a.Y)); break;
        case TAction::akWheel: Send(Wheel(c, a.X, a.Y, a.Value)); break;
        case TAction::akKeyDown:
          // Changed before sending, since a modifier counts itself while down: holding left Ctrl
          // sends KMOD_LCTRL with its own key-down, and its key-up no longer has it.
          mods = static_cast<Uint16>(mods | ModOf(a.Sym));
          Send(Key(a.Sym, true, mods));
          break;
        case TAction::akKeyUp:
          mods = static_cast<Uint16>(mods & ~ModOf(a.Sym));
          Send(Key(a.Sym, false, mods));
          break;
        case TAction::akPress:
          Send(Key(a.Sym, true, mods));
          // The character comes after the key-down and before the key-up, as SDL delivers it while
          // typing.
          if (a.Text != nullptr) Send(Text(a.Text));
          Send(Key(a.Sym, false, mods));
          break;
        case TAction::akText: Send(Text(a.Text)); break;
        case TAction::akClipboard: SetClipboardText(a.Text); break;
      }
    }
  }

  // Plays the same actions through the headless injection. Each case must stay the counterpart of
  // the one in PlayNative, or the two recordings differ for reasons that have nothing to do with
  // the backend.
  static void PlayHeadless(TStage& S, const std::vector<TAction>& Actions) {
    for (const TAction& a : Actions) {
      TControl* c = a.Target != nullptr ? S.Named(a.Target) : nullptr;
      switch (a.Kind) {
        case TAction::akClick: Headless::Click(c, a.X, a.Y, Held()); break;
        case TAction::akRightClick: Headless::Click(c, a.X, a.Y, Held(), mbRight); break;
        case TAction::akDblClick: Headless::DblClick(c, a.X, a.Y, Held()); break;
        case TAction::akMove: Headless::MouseMove(c, Held(), a.X, a.Y); break;
        // One notch is 120 in a Windows wheel message, so -1 becomes -120; the SDL event carries
        // the bare notch count.
        case TAction::akWheel: Headless::MouseWheel(c, a.Value * 120, Held(), a.X, a.Y); break;
        case TAction::akKeyDown: Headless::KeyDown(static_cast<WORD>(a.Value)); break;
        case TAction::akKeyUp: Headless::KeyUp(static_cast<WORD>(a.Value)); break;
        case TAction::akPress: Headless::PressKey(static_cast<WORD>(a.Value)); break;
        case TAction::akText: Headless::TypeText(a.Text); break;
        case TAction::akClipboard: SetClipboardText(a.Text); break;
      }
    }
  }
};

// The native run comes first because the fixture has already installed the desktop backend. Its
// messages and state are copied out, its stage is freed, and only then is the backend taken away
// for the headless run.
TEST_P(DesktopInputTest, NativeEventsArriveAsTheHeadlessInjectionGivesThem) {
  const TInputRow& row = GetParam();
  auto native = Stage();
  native->Seen.clear();
  PlayNative(*native, row.Actions);
  // Unhooked before the stage goes, because the handler writes into the stage. It also keeps
  // messages of the tear-down out of the record.
  Application()->SetOnMessage(TMessageEvent());
  const std::string nativeState = native->State();
  const std::vector<TSeen> nativeSeen = native->Seen;
  native.reset();

  // From here on the desktop backend is gone and the headless state is fresh, so no key or focus
  // of the first run reaches the second.
  SetBackend(nullptr);
  Headless::Reset();
  auto headless = Stage();
  headless->Seen.clear();
  PlayHeadless(*headless, row.Actions);
  Application()->SetOnMessage(TMessageEvent());

  // Two empty recordings would compare equal, so a row that produces no message at all must fail
  // here.
  ASSERT_FALSE(headless->Seen.empty());
  EXPECT_EQ(nativeSeen, headless->Seen);
  EXPECT_EQ(nativeState, headless->State());
  headless.reset();
}

// Each Hold is matched by a Release in the same row, so no modifier is left down at the end.
// Right-hand keys are used in some rows with the plain VK_SHIFT or VK_CONTROL, which checks that
// the side makes no difference. In AltDownOpensTheList the focus starts on Edit1, and the two Tabs
// bring it past Edit2 to the combo box.
INSTANTIATE_TEST_SUITE_P(
    Input, DesktopInputTest,
    ::testing::Values(
        TInputRow{"Click", {Click("Button1", 30, 12)}},
        TInputRow{"RightClick", {RightClick("Edit2", 6, 6)}},
        TInputRow{"DoubleClick", {DblClick("Edit2", 20, 8)}},
        TInputRow{"CtrlClick", {Hold(VK_CONTROL, SDLK_LCTRL), Click("Edit2", 8, 8), Release(VK_CONTROL, SDLK_LCTRL)}},
        TInputRow{"ShiftClick", {Hold(VK_SHIFT, SDLK_RSHIFT), Click("Button1", 5, 5), Release(VK_SHIFT, SDLK_RSHIFT)}},
        TInputRow{"MovesAndWheel", {Move("Edit2", 4, 4), Wheel("Edit2", 4, 4, -1), Move("Button1", 3, 3), Wheel("Button1", 3, 3, 2)}},
        TInputRow{"KeysWithModifiers",
                  {Press('A', SDLK_a, "a"), Hold(VK_SHIFT, SDLK_LSHIFT), Press('B', SDLK_b, "B"), Press('1', SDLK_1, "!"),
                   Release(VK_SHIFT, SDLK_LSHIFT), Press(VK_LEFT, SDLK_LEFT), Press(VK_BACK, SDLK_BACKSPACE),
                   Hold(VK_CONTROL, SDLK_LCTRL), Press(VK_HOME, SDLK_HOME), Press('C', SDLK_c), Release(VK_CONTROL, SDLK_LCTRL),
                   Hold(VK_MENU, SDLK_LALT), Press('X', SDLK_x, "x"), Release(VK_MENU, SDLK_LALT),
                   Hold(VK_SHIFT, SDLK_LSHIFT), Press(VK_TAB, SDLK_TAB), Release(VK_SHIFT, SDLK_LSHIFT), Press(VK_TAB, SDLK_TAB)}},
        TInputRow{"AltDownOpensTheList",
                  {Press(VK_TAB, SDLK_TAB), Press(VK_TAB, SDLK_TAB), Hold(VK_MENU, SDLK_LALT), Press(VK_DOWN, SDLK_DOWN),
                   Release(VK_MENU, SDLK_LALT), Press(VK_DOWN, SDLK_DOWN), Press(VK_RETURN, SDLK_RETURN)}},
        TInputRow{"ChineseText", {Type("甲乙"), Press(VK_SPACE, SDLK_SPACE, " "), Type("丙")}},
        TInputRow{"Paste",
                  {Copy("粘贴的文字"), Hold(VK_CONTROL, SDLK_RCTRL), Press('V', SDLK_v), Release(VK_CONTROL, SDLK_RCTRL)}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
