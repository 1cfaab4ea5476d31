// kestor: the game in a window (or full screen with -fullscreen).
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/host_sdl.h"
#include "platform/safewrite.h"
#include "platform/trace.h"
#include "app/startup.h"
#include "screens/replay.h"
#include "shell/frameloop.h"
#include "shell/shell.h"

namespace {
const char* kHelp =
    "usage: kestor [-fullscreen | -windowed] [-framecounter] [-replay FILE]\n"
    "       kestor --help | --version\n"
    "\n"
    "Kestor Tomavind: steer a small landing craft down onto the landing places of the planets\n"
    "and moons of the solar system.\n"
    "\n"
    "  -fullscreen    start in full screen (letterboxed)\n"
    "  -windowed      start in a window (the default; the later of the two wins)\n"
    "  -framecounter  show the frames per second in flight\n"
    "  -replay FILE   play a recorded flight (a .krp file) and end; Escape ends it early\n"
    "\n"
    "Alt+Enter or F11 switches between window and full screen at any time.\n"
    "An installed game keeps options, scores, maps and saves in\n"
    "$XDG_DATA_HOME/kestor-tomavind (~/.local/share/kestor-tomavind); a copy whose data files\n"
    "sit beside the executable keeps them in that folder. Every flight is recorded there as\n"
    "replays/last.krp, and each highscore keeps its flight as replays/scoreN.krp.\n";

// KESTOR_TRACE=FILE keeps the game's trace lines (screen changes, list steps, sounds) and writes
// them when the game ends: what a check played in a window reads back.
std::string g_traceLines;
void KeepTraceLine(std::string_view line) {
  g_traceLines.append(line);
  g_traceLines.push_back('\n');
}

void WriteTrace() {
  const char* file = SDL_getenv("KESTOR_TRACE");
  if (!file) return;
  try {
    WriteFileSafely(file, g_traceLines.data(), g_traceLines.size());
  } catch (const IOError& e) {
    std::fprintf(stderr, "kestor: %s\n", e.what());
  }
}

// -windowed undoes an earlier -fullscreen, so a launcher's default can be overridden.
std::vector<std::string> WithoutOverriddenFullscreen(const std::vector<std::string>& args) {
  std::vector<std::string> out;
  for (const std::string& a : args) {
    if (HasSwitch({a}, "windowed")) {
      std::erase_if(out, [](const std::string& s) { return HasSwitch({s}, "fullscreen"); });
      continue;
    }
    out.push_back(a);
  }
  return out;
}
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> given(argv + 1, argv + argc);
  for (const std::string& a : given) {
    if (a == "--help") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (a == "--version") {
      std::printf("kestor (Kestor Tomavind) %s\n", KT_VERSION);
      return 0;
    }
  }
  // -replay takes the next argument as its file.
  std::string replayFile;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (HasSwitch({given[i]}, "replay")) {
      if (i + 1 >= given.size()) {
        std::fprintf(stderr, "kestor: -replay needs a file\n");
        return 2;
      }
      replayFile = given[++i];
      continue;
    }
    rest.push_back(given[i]);
  }
  const std::vector<std::string> args = WithoutOverriddenFullscreen(rest);
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "kestor: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  SdlHost host;
  if (SDL_getenv("KESTOR_TRACE")) {
    g_traceLines.reserve(1 << 20);
    SetTraceHook(KeepTraceLine);
  }
  // Data beside the executable (portable), or installed under ../share with the player's files
  // in the home folder.
  std::filesystem::path exeFolder = ".";
  if (char* base = SDL_GetBasePath()) {
    exeFolder = base;
    SDL_free(base);
  }
  const std::string folderError = SetUpFolders(exeFolder);
  if (!folderError.empty()) {
    host.ShowError("Error", folderError);
    SDL_Quit();
    return 1;
  }
  // Exit status 0 only when the player ended the game; a start-up or a run stopped by an error
  // ends with 1 (the error has been shown by then).
  if (!FormCreate(host, args)) {
    FormDestroy();
    SDL_Quit();
    return 1;
  }
  if (!replayFile.empty()) {
    std::string why;
    if (!PlayReplayFile(replayFile, why)) {
      host.ShowError("Error", why);
      FormDestroy();
      SDL_Quit();
      return 1;
    }
  }
  StartFrameTimer(host.Now());
  while (!ApplicationTerminated()) {
    if (!host.PumpEvents()) break;
    ProgramPass(host.Now());
    host.WaitForNextFrame();
  }
  const bool failed = ApplicationFailed();
  FormDestroy();
  WriteTrace();
  SDL_Quit();
  return failed ? 1 : 0;
}
