// SDL host: the real window (or letterboxed full screen), keyboard and mouse, audio output, message boxes.
#pragma once
#include <string>
#include "platform/host.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

class SdlHost : public Host {
 public:
  int OpenDisplay(bool fullscreen, std::string& errorText) override;
  void CloseDisplay() override;
  void Present(const Canvas& canvas) override;
  bool OpenInput() override;
  void CloseInput() override;
  bool PumpEvents() override;
  bool OpenAudio() override;
  void CloseAudio() override;
  void ShowError(const std::string& caption, const std::string& text) override;
  double Now() override;
  // The renderer waits for the display's refresh; without it the loop sleeps a little.
  bool HasVSync() const { return vsync_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  unsigned audioDevice_ = 0;
  bool fullscreen_ = false;
  bool vsync_ = false;
  int scale_ = 1;
};

// Maps an SDL scancode to the game's scan code numbering (0 when the key has none).
int ScanCodeFromSdl(int sdlScancode);
