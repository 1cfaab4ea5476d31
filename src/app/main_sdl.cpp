// kestor: the game in a window (or full screen with --fullscreen).
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/commandline.h"
#include "app/startup.h"
#include "platform/files.h"
#include "platform/host_sdl.h"
#include "platform/safewrite.h"
#include "platform/trace.h"
#include "screens/replay.h"
#include "shell/frameloop.h"
#include "shell/shell.h"

namespace {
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
}  // namespace

int main(int argc, char** argv) {
  const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case CommandAction::help: std::fputs(kCommandHelp, stdout); return 0;
    case CommandAction::version: std::fputs(CommandVersionText().c_str(), stdout); return 0;
    case CommandAction::usageError:
      std::fprintf(stderr, "kestor: %s\n%s", line.error.c_str(), kCommandUsage);
      return 2;
    case CommandAction::run: break;
  }
  // The design opens the window whatever else is given; a word without the switch's dash is
  // most likely a switch mistyped, so it is named.
  for (const std::string& operand : line.operands)
    std::fprintf(stderr, "kestor: ignoring '%s' (switches begin with '-')\n", operand.c_str());
  const std::string replayFile = line.replayFile;
  const std::vector<std::string> args = StartupSwitches(line);
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "kestor: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  SdlHost host;
  if (SDL_getenv("KESTOR_TRACE")) {
    g_traceLines.reserve(1 << 20);
    SetTraceHook(KeepTraceLine);
  }
  // Data beside the executable (portable), or installed where the build placed it with the
  // player's files in the home folder.
  std::filesystem::path exeFolder = ".";
  if (char* base = SDL_GetBasePath()) {
    exeFolder = base;
    SDL_free(base);
  }
  const std::string folderError = SetUpFolders(exeFolder, KT_INSTALLED_DATA);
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
