// kestor: the game in a window (or full screen with -fullscreen).
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/host_sdl.h"
#include "app/startup.h"
#include "shell/frameloop.h"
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
  // Exit status 0 only when the player ended the game; a start-up or a run stopped by an error
  // ends with 1 (the error has been shown by then).
  if (!FormCreate(host, args)) {
    FormDestroy();
    SDL_Quit();
    return 1;
  }
  StartFrameTimer(host.Now());
  while (!ApplicationTerminated()) {
    if (!host.PumpEvents()) break;
    ProgramPass(host.Now());
    if (!host.HasVSync()) SDL_Delay(1);
  }
  const bool failed = ApplicationFailed();
  FormDestroy();
  SDL_Quit();
  return failed ? 1 : 0;
}
