// SDL host: window or full screen, presenting, keyboard, mouse and pads, audio, message boxes.
#include "platform/host_sdl.h"

#include <SDL.h>

#include <cstdio>
#include <ctime>

#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/pngio.h"
#include "platform/safewrite.h"
#include "platform/sound.h"
#include "platform/viewport.h"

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
    default: return 0;
  }
}

namespace {
// The pad controls by SDL's numbering; anything else a pad reports is not used.
int PadButtonFromSdl(int b) {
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

// An OpenGL renderer drawn by the CPU (no GPU, as under Xvfb or in many virtual machines).
bool SoftwareRasterizer(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if (SDL_strcmp(info.name, "software") == 0) return true;
  if (SDL_strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned kGlRenderer = 0x1F01;
  const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
  if (!name) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
    if (SDL_strstr(name, soft)) return true;
  return false;
}

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double WallSeconds() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// About half an hour at 60 frames a second; a diagnostic, not a recorder.
constexpr std::size_t kMaxLoggedFrames = 100000;

// The desktop entry's id without ".desktop": the window's class and app id.
constexpr const char* kDesktopId = "org.kestortomavind.KestorTomavind";

// What the player's session offered, for the message when no display answers.
std::string DisplaysTried() {
  std::string tried;
  int count = 0;
  auto add = [&](const char* variable, const char* what) {
    const char* value = SDL_getenv(variable);
    if (!value) return;
    if (count++ > 0) tried += " and ";
    tried += std::string(what) + " \"" + value + "\" (" + variable + ")";
  };
  add("SDL_VIDEODRIVER", "the video driver");
  add("DISPLAY", "the X11 display");
  add("WAYLAND_DISPLAY", "the Wayland display");
  return "tried " + tried + (count > 1 ? "; none of them answered" : ", which did not answer");
}

// The game's own icon art for the title bar and the task switcher; without the file the window
// keeps the desktop's default icon.
void SetWindowIcon(SDL_Window* window) {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  std::string error;
  if (!ReadPng(InDataFolder("icon.png").string(), 512, w, h, pixels, error)) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4,
                                                         SDL_PIXELFORMAT_ABGR8888);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}
}  // namespace

int SdlHost::OpenDisplay(bool fullscreen, std::string& errorText) {
  if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER")) {
    errorText =
        "Cannot open the display: no X11 or Wayland session (DISPLAY and WAYLAND_DISPLAY are not set)";
    return 1;
  }
  // Docks match the window to its desktop entry by the X11 class or the Wayland app id; a value
  // the player set in the environment stays.
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", kDesktopId, 0);
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", kDesktopId, 0);
  SDL_SetHint(SDL_HINT_APP_NAME, "Kestor Tomavind");
  // An X11 session without WAYLAND_DISPLAY has no Wayland compositor to try (probing for one
  // only prints libwayland's own complaints).
  if (SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    errorText = "Cannot open the display: " + DisplaysTried() + " (" + SDL_GetError() + ")";
    return 1;
  }
  // Without a display SDL falls back to an invisible off-screen driver; a player would see
  // nothing, so that counts as no display unless it was asked for explicitly.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
      !(wanted && SDL_strcmp(wanted, driver) == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    errorText = "Cannot open the display: " + DisplaysTried();
    return 1;
  }
  if (const char* log = SDL_getenv("KESTOR_FRAME_LOG")) frameLogPath_ = log;
  fullscreen_ = fullscreen;
  // The largest integer multiple of 512 x 384 that leaves room for the desktop's panels.
  int scale = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    while (512 * (scale + 1) <= usable.w - 32 && 384 * (scale + 1) <= usable.h - 64) ++scale;
  }
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.refresh_rate >= 30)
    framePeriod_ = 1.0 / mode.refresh_rate;
  const Uint32 flags = SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window_ = SDL_CreateWindow("Kestor Tomavind", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             512 * scale, 384 * scale, flags);
  if (!window_) {
    errorText = std::string("Cannot create the game window: ") + SDL_GetError();
    return 2;
  }
  SDL_SetWindowMinimumSize(window_, 128, 96);
  SetWindowIcon(window_);
  // KESTOR_PRESENT=surface or renderer overrides the choice (for measuring one against the other).
  const char* present = SDL_getenv("KESTOR_PRESENT");
  const bool forceSurface = present && SDL_strcmp(present, "surface") == 0;
  const bool forceRenderer = present && SDL_strcmp(present, "renderer") == 0;
  if (!forceSurface) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_ || (!forceRenderer && SoftwareRasterizer(renderer_))) {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (UseWindowSurface()) return 0;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    errorText = std::string("Cannot create a renderer: ") + SDL_GetError();
    return 3;
  }
  SDL_RendererInfo info;
  vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
                               512, 384);
  if (!texture_) {
    errorText = std::string("Cannot create the screen texture: ") + SDL_GetError();
    return 4;
  }
  return 0;
}

bool SdlHost::UseWindowSurface() {
  // The X11 shared-memory image, not a texture drawn by a renderer again.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s) return false;
  switch (s->format->format) {
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_ARGB8888: swapRedBlue_ = true; break;
    case SDL_PIXELFORMAT_BGR888:
    case SDL_PIXELFORMAT_ABGR8888: swapRedBlue_ = false; break;
    default: return false;
  }
  surface_ = true;
  vsync_ = false;
  return true;
}

void SdlHost::CloseDisplay() {
  WriteFrameLog();
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  surface_ = false;
}

void SdlHost::Present(const Canvas& canvas) {
  if (surface_) {
    // The surface is made anew after a resize or a switch to full screen.
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (s && SDL_LockSurface(s) == 0) {
      ScalePicture(canvas.Pixels(), static_cast<uint32_t*>(s->pixels), s->w, s->h, s->pitch,
                   swapRedBlue_);
      SDL_UnlockSurface(s);
      SDL_UpdateWindowSurface(window_);
    }
  } else if (renderer_) {
    SDL_UpdateTexture(texture_, nullptr, canvas.Pixels(), Canvas::Width * 4);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // Letterboxed, crisp whole-factor scaling where it fits (the same rectangle the pointer is
    // mapped through).
    int w = 512, h = 384;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const Viewport v = FitPicture(w, h);
    const SDL_Rect dst{v.X, v.Y, v.Width, v.Height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
  } else {
    return;
  }
  if (!frameLogPath_.empty() && frameLog_.size() < kMaxLoggedFrames)
    frameLog_.emplace_back(WallSeconds(), CpuSeconds());
}

void SdlHost::WriteFrameLog() {
  if (frameLogPath_.empty()) return;
  std::string text = "# frame, wall clock (s), process CPU time (s), presented by " +
                     std::string(surface_ ? "window surface" : "renderer") + "\n";
  char line[96];
  for (std::size_t i = 0; i < frameLog_.size(); ++i) {
    std::snprintf(line, sizeof line, "%zu %.6f %.6f\n", i + 1, frameLog_[i].first,
                  frameLog_[i].second);
    text += line;
  }
  try {
    WriteFileSafely(frameLogPath_, text.data(), text.size());
  } catch (const IOError& e) {
    std::fprintf(stderr, "kestor: %s\n", e.what());
  }
  frameLogPath_.clear();
}

void SdlHost::WaitForNextFrame() {
  if (vsync_) return;
  const double now = Now();
  // Fallen behind by more than a frame (a slow pass, a suspended process): start afresh.
  if (now - nextFrame_ > framePeriod_) nextFrame_ = now;
  nextFrame_ += framePeriod_;
  const double wait = nextFrame_ - now;
  if (wait > 0.0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
}

void SdlHost::SetFullscreen(bool on) {
  if (!window_ || SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    return;
  fullscreen_ = on;
  ApplyMouseMode();
}

void SdlHost::ApplyMouseMode() {
  // Full screen holds the pointer and moves the game's cursor by its motion; a window lets the
  // system pointer roam and puts the game's cursor under it.
  SDL_SetRelativeMouseMode(fullscreen_ ? SDL_TRUE : SDL_FALSE);
  SDL_ShowCursor(SDL_DISABLE);  // the game draws its own cursor
}

bool SdlHost::OpenInput() {
  if (!window_) return false;
  ApplyMouseMode();
  // Pads are welcome, not needed: without the subsystem the game plays by keyboard and mouse.
  // Pads already plugged in arrive as "added" events like those plugged in later.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  InputReset();
  return true;
}

void SdlHost::CloseInput() {
  for (auto& [id, pad] : pads_) {
    pad.state.ReleaseAll();
    SDL_GameControllerClose(pad.controller);
  }
  pads_.clear();
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_SetRelativeMouseMode(SDL_FALSE);
  SDL_ShowCursor(SDL_ENABLE);
}

bool SdlHost::PumpEvents() {
  SDL_Event e;
  bool open = true;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: open = false; break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const SDL_Scancode sc = e.key.keysym.scancode;
        // Alt+Enter and F11 belong to the window: the game never sees them (a menu does not take
        // the Enter of Alt+Enter).
        const bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
        if (sc == SDL_SCANCODE_F11 || (enter && (e.key.keysym.mod & KMOD_ALT))) {
          if (e.type == SDL_KEYDOWN && !e.key.repeat) SetFullscreen(!fullscreen_);
          break;
        }
        if (int code = ScanCodeFromSdl(sc)) InputKeyEvent(code, e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_MOUSEMOTION: {
        if (fullscreen_) {
          InputMouseMove(e.motion.xrel, e.motion.yrel);
        } else if (window_) {
          // In a window the game's cursor sits where the system pointer is, at any window size.
          int w = 512, h = 384;
          SDL_GetWindowSize(window_, &w, &h);
          int x = 0, y = 0;
          WindowToCanvas(FitPicture(w, h), e.motion.x + 0.5, e.motion.y + 0.5, x, y);
          InputPointerAt(x, y);
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int b = -1;
        switch (e.button.button) {
          case SDL_BUTTON_LEFT: b = 0; break;
          case SDL_BUTTON_RIGHT: b = 1; break;
          case SDL_BUTTON_MIDDLE: b = 2; break;
          case SDL_BUTTON_X1: b = 3; break;
        }
        if (b >= 0) InputMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
          const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
          if (!pads_.emplace(id, Pad{c, Gamepad{}}).second) SDL_GameControllerClose(c);
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
          it->second.state.ReleaseAll();
          SDL_GameControllerClose(it->second.controller);
          pads_.erase(it);
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (auto it = pads_.find(e.cbutton.which); it != pads_.end()) {
          if (const int b = PadButtonFromSdl(e.cbutton.button); b >= 0)
            it->second.state.Button(static_cast<PadButton>(b), e.type == SDL_CONTROLLERBUTTONDOWN);
        }
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (auto it = pads_.find(e.caxis.which); it != pads_.end()) {
          if (const int a = PadAxisFromSdl(e.caxis.axis); a >= 0)
            it->second.state.Axis(static_cast<PadAxis>(a), e.caxis.value);
        }
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          for (auto& [id, pad] : pads_) pad.state.ReleaseAll();
          InputReleaseAll();
          InputSetFocus(false);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          InputSetFocus(true);
        }
        break;
    }
  }
  return open;
}

namespace {
void AudioCallback(void*, Uint8* stream, int len) {
  SoundMix(reinterpret_cast<int16_t*>(stream), len / 4);
}
}  // namespace

bool SdlHost::OpenAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = kMixRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = AudioCallback;
  audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (audioDevice_ == 0) return false;
  SDL_PauseAudioDevice(audioDevice_, 0);
  return true;
}

void SdlHost::CloseAudio() {
  if (audioDevice_) SDL_CloseAudioDevice(audioDevice_);
  audioDevice_ = 0;
}

void SdlHost::ShowError(const std::string& caption, const std::string& text) {
  // On the terminal one line named after the program; the box keeps the text's own lines.
  std::string line;
  for (const char c : text) {
    const bool lineBreak = c == '\r' || c == '\n';
    if (!lineBreak) line += c;
    else if (!line.empty() && line.back() != ' ') line += ' ';
  }
  std::fprintf(stderr, "kestor: %s\n", line.c_str());
  // The box works before (and without) the game's window, so a start-up that fails early is
  // still shown; without any display it fails quietly and the line above remains.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), window_);
}

double SdlHost::Now() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}
