// SDL host's event pump: window, keyboard, text, mouse and pad events queued with the time they happened.
#include "platform/events_sdl.h"

#include <SDL.h>

#include "platform/host_sdl.h"
#include "platform/input.h"
#include "platform/viewport.h"

// Looks the SDL scancode up in a plain switch, so any key without a case gives 0; PumpEvents still
// records that 0 as the last pressed scan for typed text, but queues no key event for it.
int ScanCodeFromSdl(int sc) {
  switch (sc) {
    case SDL_SCANCODE_ESCAPE: return 1;
    case SDL_SCANCODE_1: return 2;
    case SDL_SCANCODE_2: return 3;
    case SDL_SCANCODE_3: return 4;
    case SDL_SCANCODE_4: return 5;
    case SDL_SCANCODE_5: return 6;
    case SDL_SCANCODE_6: return 7;
    case SDL_SCANCODE_7: return 8;
    case SDL_SCANCODE_8: return 9;
    case SDL_SCANCODE_9: return 10;
    case SDL_SCANCODE_0: return 11;
    case SDL_SCANCODE_MINUS: return 12;
    case SDL_SCANCODE_EQUALS: return 13;
    case SDL_SCANCODE_BACKSPACE: return 14;
    case SDL_SCANCODE_TAB: return 15;
    case SDL_SCANCODE_Q: return 16;
    case SDL_SCANCODE_W: return 17;
    case SDL_SCANCODE_E: return 18;
    case SDL_SCANCODE_R: return 19;
    case SDL_SCANCODE_T: return 20;
    case SDL_SCANCODE_Y: return 21;
    case SDL_SCANCODE_U: return 22;
    case SDL_SCANCODE_I: return 23;
    case SDL_SCANCODE_O: return 24;
    case SDL_SCANCODE_P: return 25;
    case SDL_SCANCODE_LEFTBRACKET: return 26;
    case SDL_SCANCODE_RIGHTBRACKET: return 27;
    case SDL_SCANCODE_RETURN: return 28;
    case SDL_SCANCODE_LCTRL: return 29;
    case SDL_SCANCODE_A: return 30;
    case SDL_SCANCODE_S: return 31;
    case SDL_SCANCODE_D: return 32;
    case SDL_SCANCODE_F: return 33;
    case SDL_SCANCODE_G: return 34;
    case SDL_SCANCODE_H: return 35;
    case SDL_SCANCODE_J: return 36;
    case SDL_SCANCODE_K: return 37;
    case SDL_SCANCODE_L: return 38;
    case SDL_SCANCODE_SEMICOLON: return 39;
    case SDL_SCANCODE_APOSTROPHE: return 40;
    case SDL_SCANCODE_GRAVE: return 41;
    case SDL_SCANCODE_LSHIFT: return 42;
    case SDL_SCANCODE_BACKSLASH: return 43;
    case SDL_SCANCODE_NONUSHASH: return 43;  // the ISO key left of Enter sits at the same place
    case SDL_SCANCODE_Z: return 44;
    case SDL_SCANCODE_X: return 45;
    case SDL_SCANCODE_C: return 46;
    case SDL_SCANCODE_V: return 47;
    case SDL_SCANCODE_B: return 48;
    case SDL_SCANCODE_N: return 49;
    case SDL_SCANCODE_M: return 50;
    case SDL_SCANCODE_COMMA: return 51;
    case SDL_SCANCODE_PERIOD: return 52;
    case SDL_SCANCODE_SLASH: return 53;
    case SDL_SCANCODE_RSHIFT: return 54;
    case SDL_SCANCODE_KP_MULTIPLY: return 55;
    case SDL_SCANCODE_LALT: return 56;
    case SDL_SCANCODE_SPACE: return 57;
    case SDL_SCANCODE_CAPSLOCK: return 58;
    case SDL_SCANCODE_F1: return 59;
    case SDL_SCANCODE_F2: return 60;
    case SDL_SCANCODE_F3: return 61;
    case SDL_SCANCODE_F4: return 62;
    case SDL_SCANCODE_F5: return 63;
    case SDL_SCANCODE_F6: return 64;
    case SDL_SCANCODE_F7: return 65;
    case SDL_SCANCODE_F8: return 66;
    case SDL_SCANCODE_F9: return 67;
    case SDL_SCANCODE_F10: return 68;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 69;
    case SDL_SCANCODE_SCROLLLOCK: return 70;
    case SDL_SCANCODE_KP_7: return 71;
    case SDL_SCANCODE_KP_8: return 72;
    case SDL_SCANCODE_KP_9: return 73;
    case SDL_SCANCODE_KP_MINUS: return 74;
    case SDL_SCANCODE_KP_4: return 75;
    case SDL_SCANCODE_KP_5: return 76;
    case SDL_SCANCODE_KP_6: return 77;
    case SDL_SCANCODE_KP_PLUS: return 78;
    case SDL_SCANCODE_KP_1: return 79;
    case SDL_SCANCODE_KP_2: return 80;
    case SDL_SCANCODE_KP_3: return 81;
    case SDL_SCANCODE_KP_0: return 82;
    case SDL_SCANCODE_KP_PERIOD: return 83;
    case SDL_SCANCODE_NONUSBACKSLASH: return 86;
    case SDL_SCANCODE_F11: return 87;
    case SDL_SCANCODE_F12: return 88;
    case SDL_SCANCODE_F13: return 100;
    case SDL_SCANCODE_F14: return 101;
    case SDL_SCANCODE_F15: return 102;
    case SDL_SCANCODE_INTERNATIONAL2: return 112;  // Kana
    case SDL_SCANCODE_INTERNATIONAL1: return 115;  // ABNT C1
    case SDL_SCANCODE_INTERNATIONAL4: return 121;  // Convert
    case SDL_SCANCODE_INTERNATIONAL5: return 123;  // NoConvert
    case SDL_SCANCODE_INTERNATIONAL3: return 125;  // Yen
    case SDL_SCANCODE_KP_EQUALS: return 141;
    case SDL_SCANCODE_AUDIOPREV: return 144;
    case SDL_SCANCODE_AUDIONEXT: return 153;
    case SDL_SCANCODE_KP_ENTER: return 156;
    case SDL_SCANCODE_RCTRL: return 157;
    case SDL_SCANCODE_MUTE: return 160;
    case SDL_SCANCODE_CALCULATOR: return 161;
    case SDL_SCANCODE_AUDIOPLAY: return 162;
    case SDL_SCANCODE_AUDIOSTOP: return 164;
    case SDL_SCANCODE_VOLUMEDOWN: return 174;
    case SDL_SCANCODE_VOLUMEUP: return 176;
    case SDL_SCANCODE_AC_HOME: return 178;
    case SDL_SCANCODE_KP_COMMA: return 179;
    case SDL_SCANCODE_KP_DIVIDE: return 181;
    case SDL_SCANCODE_PRINTSCREEN: return 183;
    case SDL_SCANCODE_RALT: return 184;
    case SDL_SCANCODE_PAUSE: return 197;
    case SDL_SCANCODE_HOME: return 199;
    case SDL_SCANCODE_UP: return 200;
    case SDL_SCANCODE_PAGEUP: return 201;
    case SDL_SCANCODE_LEFT: return 203;
    case SDL_SCANCODE_RIGHT: return 205;
    case SDL_SCANCODE_END: return 207;
    case SDL_SCANCODE_DOWN: return 208;
    case SDL_SCANCODE_PAGEDOWN: return 209;
    case SDL_SCANCODE_INSERT: return 210;
    case SDL_SCANCODE_DELETE: return 211;
    case SDL_SCANCODE_LGUI: return 219;
    case SDL_SCANCODE_RGUI: return 220;
    case SDL_SCANCODE_APPLICATION: return 221;
    case SDL_SCANCODE_POWER: return 222;
    case SDL_SCANCODE_SLEEP: return 223;
    case SDL_SCANCODE_AC_SEARCH: return 229;
    case SDL_SCANCODE_AC_BOOKMARKS: return 230;
    case SDL_SCANCODE_AC_REFRESH: return 231;
    case SDL_SCANCODE_AC_STOP: return 232;
    case SDL_SCANCODE_AC_FORWARD: return 233;
    case SDL_SCANCODE_AC_BACK: return 234;
    case SDL_SCANCODE_COMPUTER: return 235;
    case SDL_SCANCODE_MAIL: return 236;
    case SDL_SCANCODE_MEDIASELECT: return 237;
    // Zero is the only value meaning "no key"; every listed key gets a non-zero code, and two SDL
    // keys share 43.
    default: return 0;
  }
}

namespace {
// The pad controls by SDL's numbering; anything else a pad reports is not used.
int PadButtonFromSdl(int b) {
  // Any SDL button number without a case gives -1, and PumpEvents then drops the event instead of
  // casting it to PadButton.
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return static_cast<int>(PadButton::A);
    case SDL_CONTROLLER_BUTTON_B: return static_cast<int>(PadButton::B);
    case SDL_CONTROLLER_BUTTON_X: return static_cast<int>(PadButton::X);
    case SDL_CONTROLLER_BUTTON_Y: return static_cast<int>(PadButton::Y);
    case SDL_CONTROLLER_BUTTON_BACK: return static_cast<int>(PadButton::Back);
    case SDL_CONTROLLER_BUTTON_GUIDE: return static_cast<int>(PadButton::Guide);
    case SDL_CONTROLLER_BUTTON_START: return static_cast<int>(PadButton::Start);
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return static_cast<int>(PadButton::LeftStick);
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return static_cast<int>(PadButton::RightStick);
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return static_cast<int>(PadButton::LeftShoulder);
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return static_cast<int>(PadButton::RightShoulder);
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return static_cast<int>(PadButton::DpadUp);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return static_cast<int>(PadButton::DpadDown);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return static_cast<int>(PadButton::DpadLeft);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return static_cast<int>(PadButton::DpadRight);
    default: return -1;
  }
}

// As with buttons, an axis without a case gives -1 and its motion is dropped by the caller.
int PadAxisFromSdl(int a) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return static_cast<int>(PadAxis::LeftX);
    case SDL_CONTROLLER_AXIS_LEFTY: return static_cast<int>(PadAxis::LeftY);
    case SDL_CONTROLLER_AXIS_RIGHTX: return static_cast<int>(PadAxis::RightX);
    case SDL_CONTROLLER_AXIS_RIGHTY: return static_cast<int>(PadAxis::RightY);
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return static_cast<int>(PadAxis::LeftTrigger);
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return static_cast<int>(PadAxis::RightTrigger);
    default: return -1;
  }
}

}  // namespace

// Drains every event SDL holds, stamps each with a time on the game's clock and routes it to the
// queues or to the pad states; it returns false if any of them was SDL_QUIT, yet keeps reading the
// rest, so events after the quit are still delivered.
bool SdlHost::PumpEvents() {
  SDL_Event e;
  bool open = true;
  // SDL stamps each event in milliseconds when it reads it from the system; the game's clock
  // is Now().
  const double now = Now();
  // Both clocks are read once, before the loop, so that every event of this pump is aged against
  // the same pair of readings.
  const Uint32 ticksNow = SDL_GetTicks();
  while (SDL_PollEvent(&e)) {
    // Polling reads on from the system, so an event may be stamped after ticksNow.
    const double age = static_cast<int32_t>(ticksNow - e.common.timestamp) / 1000.0;
    // The difference goes through int32 so a stamp later than ticksNow comes out negative rather
    // than huge, e.g. ticksNow 5000 and stamp 4980 give age 0.02 and time now - 0.02, while stamp
    // 5003 wraps to 4294967293, casts to -3, and the event gets time now.
    const double time = age > 0.0 ? now - age : now;
    switch (e.type) {
      case SDL_QUIT: open = false; break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const SDL_Scancode sc = e.key.keysym.scancode;
        // Alt+Enter and F11 belong to the window: the game never sees them (a menu does not take
        // the Enter of Alt+Enter).
        const bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
        // The down, up and repeated events of these keys are all swallowed, so the game never gets
        // a release without a press; only the first down toggles the window.
        if (sc == SDL_SCANCODE_F11 || (enter && (e.key.keysym.mod & KMOD_ALT))) {
          if (e.type == SDL_KEYDOWN && !e.key.repeat) SetFullscreen(!fullscreen_);
          break;
        }
        // The repeat state and last scan are updated even for keys that map to 0, so text typed
        // with such a key carries scan 0.
        const int code = ScanCodeFromSdl(sc);
        if (e.type == SDL_KEYDOWN) {
          // The system's key repeat is not the game's: each screen repeats a held key itself.
          lastPressRepeat_ = e.key.repeat != 0;
          if (!lastPressRepeat_) lastPressScan_ = code;
        }
        // Releases carry no repeat flag, so every release of a mapped key is queued, while
        // repeated downs never are.
        if (code && !e.key.repeat) QueueKeyEvent(time, code, e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_TEXTINPUT: {
        // The characters of the player's keyboard layout; only plain ASCII can be typed.
        if (lastPressRepeat_) break;
        for (const char* c = e.text.text; *c; ++c)
          if (static_cast<unsigned char>(*c) < 0x80) QueueText(time, lastPressScan_, *c);
        break;
      }
      case SDL_MOUSEMOTION: {
        // Fullscreen gives the game relative motion; a window gives an absolute canvas position
        // instead, never both.
        if (fullscreen_) {
          QueueMouseMove(time, e.motion.xrel, e.motion.yrel);
        } else if (window_) {
          // In a window the game's cursor sits where the system pointer is, at any window size.
          int w = 512, h = 384;
          SDL_GetWindowSize(window_, &w, &h);
          int x = 0, y = 0;
          // Adding 0.5 takes the centre of the window pixel before FitPicture's placement of the
          // picture maps it onto the canvas.
          WindowToCanvas(FitPicture(w, h), e.motion.x + 0.5, e.motion.y + 0.5, x, y);
          QueuePointerAt(time, x, y);
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // Only left, right, middle and X1 get numbers 0 to 3; any other button leaves -1 and is
        // ignored.
        int b = -1;
        switch (e.button.button) {
          case SDL_BUTTON_LEFT: b = 0; break;
          case SDL_BUTTON_RIGHT: b = 1; break;
          case SDL_BUTTON_MIDDLE: b = 2; break;
          case SDL_BUTTON_X1: b = 3; break;
        }
        if (b >= 0) QueueMouseButton(time, b, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // Pads are keyed by joystick instance id, the value later pad events carry in which; if
        // that id is already open, emplace fails and the new handle is closed, so one handle per
        // pad is kept.
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
          const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
          if (!pads_.emplace(id, Pad{c, Gamepad{}}).second) SDL_GameControllerClose(c);
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
          // Held controls are released at the removal time before the handle is closed, so no
          // button or axis stays pressed for a pad that is gone.
          it->second.state.ReleaseAll(time);
          SDL_GameControllerClose(it->second.controller);
          pads_.erase(it);
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        // Events from pads that never opened, or were already removed, find no entry and are
        // dropped.
        if (auto it = pads_.find(e.cbutton.which); it != pads_.end()) {
          if (const int b = PadButtonFromSdl(e.cbutton.button); b >= 0)
            it->second.state.Button(static_cast<PadButton>(b), e.type == SDL_CONTROLLERBUTTONDOWN,
                                    time);
        }
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (auto it = pads_.find(e.caxis.which); it != pads_.end()) {
          if (const int a = PadAxisFromSdl(e.caxis.axis); a >= 0)
            it->second.state.Axis(static_cast<PadAxis>(a), e.caxis.value, time);
        }
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // Every pad's held controls are released at the moment focus went, before the focus
          // event is queued.
          for (auto& [id, pad] : pads_) pad.state.ReleaseAll(time);
          QueueFocus(time, false);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          QueueFocus(time, true);
        }
        break;
    }
  }
  // False only when a quit event came in this pump; the window and pads stay open either way.
  return open;
}

