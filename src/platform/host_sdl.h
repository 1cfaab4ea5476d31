// SDL host: the real window (resizable, or letterboxed full screen), keyboard, mouse and gamepads, audio output, message boxes.
#pragma once
#include <map>
#include <string>
#include <vector>
#include "platform/gamepad.h"
#include "platform/host.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct _SDL_GameController;

class SdlHost : public Host {
 public:
  int OpenDisplay(bool fullscreen, std::string& errorText) override;
  void CloseDisplay() override;
  void Present(const Canvas& canvas) override;
  bool OpenInput() override;
  void CloseInput() override;
  // Queues the events read so far, each with the time it was read from the system
  // (src/platform/events_sdl.cpp).
  bool PumpEvents() override;
  bool OpenAudio() override;
  void CloseAudio() override;
  void ShowError(const std::string& caption, const std::string& text) override;
  double Now() override;
  // Between two passes of the main loop: a renderer that waits for the display's refresh has
  // paced the loop already; otherwise this waits until the next frame at the display's rate,
  // reading the system's events as they come so that each is stamped with its own time.
  void WaitForNextFrame();

 private:
  void SetFullscreen(bool on);
  void ApplyMouseMode();
  bool UseWindowSurface();
  void WriteFrameLog();

  SDL_Window* window_ = nullptr;
  // A GPU presents through the renderer; without one (a software rasteriser) the picture is
  // scaled into the window's own surface, which costs a fraction of the CPU.
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool surface_ = false;
  bool swapRedBlue_ = false;
  unsigned audioDevice_ = 0;
  bool fullscreen_ = false;
  bool vsync_ = false;
  double framePeriod_ = 1.0 / 60.0;
  double nextFrame_ = 0.0;
  struct Pad {
    _SDL_GameController* controller;
    Gamepad state;
  };
  std::map<int, Pad> pads_;  // by joystick instance id
  // The key whose press typed the next text event, and whether that press was the system's
  // repeat (whose text the game leaves alone: it repeats held keys itself).
  int lastPressScan_ = 0;
  bool lastPressRepeat_ = false;
  // KESTOR_FRAME_LOG: when each frame was presented (wall clock) and the CPU time used by then.
  std::string frameLogPath_;
  std::vector<std::pair<double, double>> frameLog_;
};
