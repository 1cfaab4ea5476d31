// kestor: the game in a window (or full screen with -fullscreen).
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/host_sdl.h"
#include "shell/app.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Data and files live beside the executable.
  if (char* base = SDL_GetBasePath()) {
    SetProgramFolder(std::filesystem::path(base));
    SDL_free(base);
  }
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "kestor: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  SdlHost host;
  if (!FormCreate(host, args)) {
    const bool noDisplay = DisplayFailed();
    FormDestroy();
    SDL_Quit();
    return noDisplay ? 1 : 0;
  }
  StartFrameTimer(host.Now());
  while (!ApplicationTerminated()) {
    if (!host.PumpEvents()) break;
    ProgramPass(host.Now());
    if (!host.HasVSync()) SDL_Delay(1);
  }
  FormDestroy();
  SDL_Quit();
  return 0;
}
