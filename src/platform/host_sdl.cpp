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

namespace {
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
  for (double wait = nextFrame_ - now; wait > 0.0; wait = nextFrame_ - Now()) {
    SDL_PumpEvents();
    SDL_Delay(wait > 0.001 ? 1 : 0);
  }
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
  // Names are typed in the player's own keyboard layout.
  InputUseHostText(true);
  SDL_StartTextInput();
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
