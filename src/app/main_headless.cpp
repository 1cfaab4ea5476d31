// kestor-headless: runs the real program with a virtual clock, scripted input, screenshots, a trace and a state dump.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/gamepad.h"
#include "platform/host_headless.h"
#include "platform/input.h"
#include "platform/pngio.h"
#include "platform/sound.h"
#include "platform/trace.h"
#include "app/program.h"
#include "app/startup.h"
#include "flight/autopilot.h"
#include "flight/replay.h"
#include "flight/values.h"
#include "screens/replay.h"
#include "shell/screens.h"
#include "shell/frameloop.h"
#include "shell/json.h"
#include "shell/shell.h"

namespace fs = std::filesystem;

namespace {

// Printed after the error line by Fail, or alone on stdout for --help; it ends in a newline, so
// nothing has to follow it.
const char* kUsage =
    "usage: kestor-headless [--root DIR] [--seed N] [--ticks N] [--fps F] [--enter NAME]\n"
    "                       [--replay FILE] [--autopilot] [--no-audio] [--help]\n"
    "                       [--input FILE] [--shot T:FILE.png]... [--trace FILE] [--state FILE]\n"
    "                       [-- program switches]\n"
    "input lines: T key down|up CODE, T mouse move|at X Y, T mouse down|up BUTTON,\n"
    "             T pad down|up NAME, T pad axis NAME VALUE, T stall MS\n"
    "  T is the tick that takes the event; a T with a fraction (12.5) is a moment on the clock\n"
    "  in hundredths of a second, taken by the first tick at or after it however frames ran;\n"
    "  T stall MS: the frame after tick T (or after moment T) comes MS milliseconds late.\n";

// One scripted input action: a holds the key code, pointer x, mouse button, or a PadButton or
// PadAxis cast to int; b holds pointer y or the axis value; down is read only for keys, buttons
// and pad presses.
struct InputEvent {
  enum Kind { Key, Move, At, Button, PadPress, PadAxisMove } kind;
  bool down;
  int a, b;
};

// An event at a moment of the virtual clock (hundredths of a second since the frame timer
// started), queued as a window's event would be.
struct TimedEvent {
  // Hundredths of a second after clockStart, so 12.5 means 0.125 s after the frame timer started.
  double at;
  InputEvent event;
};

// All the state of one headless run: filled from the arguments and the input file before start-up,
// then read by the tick hooks and the main loop.
struct Run {
  fs::path root;
  bool rootGiven = false;
  bool haveSeed = false;
  unsigned long long seed = 0;
  // Replaced with LLONG_MAX when a replay runs without --ticks, so only the program ending stops
  // such a run.
  long long maxTicks = 1000;
  bool ticksGiven = false;
  std::string replayFile;
  bool autopilot = false;
  // The autopilot's wait on MISSION COMPLETE before it presses a key (ticks).
  int completeWait = 0;
  // Each pass of the main loop advances the virtual clock by 1/fps seconds: 0.01 s at the default
  // 100.
  double fps = 100.0;
  // "none" keeps the screen start-up chooses; any other name must pass HasEntry before start-up.
  std::string enter = "none";
  std::string inputFile, traceFile, stateFile;
  // A multimap, so several shots may share one tick.
  std::multimap<long long, std::string> shots;
  // Equal keys keep their insertion order, so events on one tick are applied in file order.
  std::multimap<long long, InputEvent> events;
  std::vector<TimedEvent> timedEvents;  // in the order of their moments
  // Index of the first timed event not yet queued; it only moves forward.
  std::size_t nextTimed = 0;
  std::map<long long, double> stalls;  // tick -> seconds the next frame comes late
  std::map<double, double> timedStalls;  // moment (hundredths) -> seconds
  // The host clock at the moment the frame timer started; timed moments and timed stalls are
  // counted from it.
  double clockStart = 0.0;
  // Arguments after "--", handed unread to FormCreate as the program's own switches.
  std::vector<std::string> switches;

  // Raised at the start of each tick in BeforeTick, so the first tick is 1 and trace lines carry
  // the tick in progress.
  long long ticksRun = 0;
  // Open only with --trace; TraceLine writes nothing while it is null.
  std::FILE* trace = nullptr;
  bool shotFailed = false;  // a --shot that could not be written fails the run
};
Run g_run;
// The main loop advances its clock by hand; --no-audio clears its audio flag.
HeadlessHost g_host;
// The script's pad: one pad, plugged in from the start.
Gamepad g_pad;

// Status 2 marks a bad argument or script, apart from the 1 of a run that failed.
int Fail(const std::string& message) {
  std::fprintf(stderr, "kestor-headless: %s\n%s", message.c_str(), kUsage);
  return 2;
}

// Accepts only a whole decimal number: empty text, trailing characters such as "12x", or a value
// out of range (ERANGE) fail; strtoll still allows leading blanks and a sign.
bool ParseInt(const std::string& text, long long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(text.c_str(), &end, 10);
  return errno == 0 && end && *end == '\0';
}

// As ParseInt for a double; strtod also takes forms such as "1e3" or "inf", which its callers then
// bound with their own range checks.
bool ParseReal(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(text.c_str(), &end);
  return errno == 0 && end && *end == '\0';
}

// Scripts are small; anything near this size is a mistake (a device or a runaway file).
constexpr long kMaxInputBytes = 64L << 20;

// Reads the scripted input; returns an error message or "".
std::string LoadInput(const std::string& file) {
  // Filled by OpenRegularFile when the file cannot be opened.
  std::string reason;
  std::FILE* f = OpenRegularFile(file, reason);
  if (!f) return "cannot read input file " + file + ": " + reason;
  std::string text;
  char chunk[65536];
  // The file is read whole in 64 KiB chunks and given up as soon as it passes kMaxInputBytes,
  // before any line is parsed.
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) {
    text.append(chunk, n);
    if (static_cast<long>(text.size()) > kMaxInputBytes) {
      std::fclose(f);
      return "input file " + file + " is larger than " + std::to_string(kMaxInputBytes >> 20) +
             " MiB";
    }
  }
  // fread ends the loop both at end of file and on an error; ferror tells them apart.
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) return "cannot read input file " + file;
  std::istringstream in(text);
  std::string line;
  // Lines are numbered from 1 for the message; a CR left by CRLF endings is dropped, and blank
  // lines and lines whose first non-blank character is '#' are skipped.
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    const std::string bad = file + ":" + std::to_string(number) + ": malformed line \"" + line + "\"";
    long long t = 0, a = 0, b = 0;
    double at = 0.0;
    // A dot in the first word makes the line a moment on the clock, otherwise it names a tick:
    // "12.5 key down 32" is timed, "12 key down 32" is for tick 12; tick 0 is refused, while
    // moment 0.0 is allowed.
    const bool timed = w.size() >= 2 && w[0].find('.') != std::string::npos;
    if (timed ? !ParseReal(w[0], at) || !(at >= 0.0) || at > 1e12
              : w.size() < 2 || !ParseInt(w[0], t) || t < 1)
      return bad;
    // Milliseconds 0..100000 become seconds and add to any stall already given for the same tick
    // or moment: two "5 stall 20" lines delay the frame after tick 5 by 0.04 s.
    if (w[1] == "stall" && w.size() == 3 && ParseInt(w[2], a) && a >= 0 && a <= 100000) {
      (timed ? g_run.timedStalls[at] : g_run.stalls[t]) += static_cast<double>(a) / 1000.0;
      continue;
    }
    // Every other form has a time, a kind, an action and a value, so fewer than four words is
    // malformed.
    if (w.size() < 4) return bad;
    InputEvent e{};
    // Each branch checks its word count and its value ranges; a line that matches none, such as
    // key code 256 or mouse button 4, ends loading with the malformed message.
    if (w[1] == "key" && w.size() == 4 && (w[2] == "down" || w[2] == "up") && ParseInt(w[3], a) &&
        a >= 0 && a <= 255) {
      e = {InputEvent::Key, w[2] == "down", static_cast<int>(a), 0};
    } else if (w[1] == "mouse" && w[2] == "move" && w.size() == 5 && ParseInt(w[3], a) &&
               ParseInt(w[4], b) && a > -100000 && a < 100000 && b > -100000 && b < 100000) {
      e = {InputEvent::Move, false, static_cast<int>(a), static_cast<int>(b)};
    } else if (w[1] == "mouse" && w[2] == "at" && w.size() == 5 && ParseInt(w[3], a) &&
               ParseInt(w[4], b) && a > -100000 && a < 100000 && b > -100000 && b < 100000) {
      e = {InputEvent::At, false, static_cast<int>(a), static_cast<int>(b)};
    } else if (w[1] == "mouse" && (w[2] == "down" || w[2] == "up") && w.size() == 4 &&
               ParseInt(w[3], a) && a >= 0 && a <= 3) {
      e = {InputEvent::Button, w[2] == "down", static_cast<int>(a), 0};
    } else if (PadButton button; w[1] == "pad" && (w[2] == "down" || w[2] == "up") &&
               w.size() == 4 && PadButtonFromName(w[3], button)) {
      e = {InputEvent::PadPress, w[2] == "down", static_cast<int>(button), 0};
    } else if (PadAxis axis; w[1] == "pad" && w[2] == "axis" && w.size() == 5 &&
               PadAxisFromName(w[3], axis) && ParseInt(w[4], b) && b >= -32768 && b <= 32767) {
      e = {InputEvent::PadAxisMove, false, static_cast<int>(axis), static_cast<int>(b)};
    } else {
      return bad;
    }
    if (timed)
      g_run.timedEvents.push_back({at, e});
    else
      g_run.events.emplace(t, e);
  }
  // Orders timed events by moment while keeping file order among equal moments; QueueTimedEvents
  // depends on this order to stop at the first event still in the future.
  std::stable_sort(g_run.timedEvents.begin(), g_run.timedEvents.end(),
                   [](const TimedEvent& x, const TimedEvent& y) { return x.at < y.at; });
  return "";
}

// One line per event: a line break inside the event (an error box's two lines) becomes a space.
void TraceLine(std::string_view event) {
  // Installed as the program's trace hook, and also called for file writes through TraceFileWrite.
  if (!g_run.trace) return;
  std::fprintf(g_run.trace, "%lld ", g_run.ticksRun);
  for (std::size_t i = 0; i < event.size(); ++i) {
    // A run of CR and LF characters collapses to one space: "Error\r\nNo file" is traced as "Error
    // No file".
    if (event[i] == '\r' || event[i] == '\n') {
      while (i + 1 < event.size() && (event[i + 1] == '\r' || event[i + 1] == '\n')) ++i;
      std::fputc(' ', g_run.trace);
    } else {
      std::fputc(event[i], g_run.trace);
    }
  }
  std::fputc('\n', g_run.trace);
}

void TraceFileWrite(const fs::path& path) {
  std::error_code ec;
  // Paths are traced relative to the root so traces can be compared across folders; when no
  // relative path can be made, the bare file name stands in.
  fs::path rel = fs::relative(path, g_run.root, ec);
  if (ec || rel.empty()) rel = path.filename();
  TraceLine("write " + rel.generic_string());
}

// The autopilot flies every flight as a player would, through the keys; on MISSION COMPLETE it
// waits a second and presses Space, so the level concludes (and its recording is kept).
void AutopilotStep() {
  // Leaving flight clears the wait, so the next MISSION COMPLETE waits the full count again.
  if (ScreenMode != modeFlight) {
    g_run.completeWait = 0;
    return;
  }
  // A changed attempt count restarts the autopilot's own state before it steps.
  if (Autopilot.Attempt != Attempts) AutopilotReset();
  if (FlightState != flightComplete) {
    AutopilotTick();
    return;
  }
  AutopilotReleaseKeys();
  ++g_run.completeWait;
  // Space goes down on the 100th waiting tick and up on the 102nd, so it is held for two ticks.
  if (g_run.completeWait == 100) InputKeyEvent(keySpace, true);
  if (g_run.completeWait == 102) InputKeyEvent(keySpace, false);
}

// The timed events that happened by Now (seconds) reach the input queue, as a window's do
// before each frame.
void QueueTimedEvents(double now) {
  // Events leave in moment order; the loop stops at the first one later than now, which waits for
  // a later frame.
  for (; g_run.nextTimed < g_run.timedEvents.size(); ++g_run.nextTimed) {
    const TimedEvent& t = g_run.timedEvents[g_run.nextTimed];
    // Moment 12.5 with clockStart 3.0 gives 3.125 s; the event is queued with this time rather
    // than now.
    const double time = g_run.clockStart + t.at / 100.0;
    if (time > now) break;
    const InputEvent& e = t.event;
    switch (e.kind) {
      case InputEvent::Key: QueueKeyEvent(time, e.a, e.down); break;
      case InputEvent::Move: QueueMouseMove(time, e.a, e.b); break;
      case InputEvent::At: QueuePointerAt(time, e.a, e.b); break;
      case InputEvent::Button: QueueMouseButton(time, e.a, e.down); break;
      case InputEvent::PadPress: g_pad.Button(static_cast<PadButton>(e.a), e.down, time); break;
      case InputEvent::PadAxisMove: g_pad.Axis(static_cast<PadAxis>(e.a), e.b, time); break;
    }
  }
}

// Returns false without counting once maxTicks ticks have begun.
bool BeforeTick() {
  if (g_run.ticksRun >= g_run.maxTicks) return false;
  ++g_run.ticksRun;
  const long long t = g_run.ticksRun;
  // Shots at tick t are taken before that tick's autopilot step and scripted events apply.
  auto shots = g_run.shots.equal_range(t);
  for (auto it = shots.first; it != shots.second; ++it) {
    std::string error;
    // A failed shot is reported and remembered but does not stop the run; main turns it into
    // status 1.
    if (!WritePng(it->second, Canvas::Width, Canvas::Height, Screen.Pixels(), false, error)) {
      std::fprintf(stderr, "kestor-headless: %s\n", error.c_str());
      g_run.shotFailed = true;
    }
  }
  // The autopilot steps before the same tick's scripted events, so a scripted key on that tick
  // lands after the autopilot's.
  if (g_run.autopilot) AutopilotStep();
  // Tick events go straight into the input state, while timed events pass through the queue with
  // their moment.
  auto events = g_run.events.equal_range(t);
  for (auto it = events.first; it != events.second; ++it) {
    const InputEvent& e = it->second;
    switch (e.kind) {
      case InputEvent::Key: InputKeyEvent(e.a, e.down); break;
      case InputEvent::Move: InputMouseMove(e.a, e.b); break;
      case InputEvent::At: InputPointerAt(e.a, e.b); break;
      case InputEvent::Button: InputMouseButton(e.a, e.down); break;
      case InputEvent::PadPress: g_pad.Button(static_cast<PadButton>(e.a), e.down); break;
      case InputEvent::PadAxisMove: g_pad.Axis(static_cast<PadAxis>(e.a), e.b); break;
    }
  }
  return true;
}

// Mixes 441 frames of two int16 samples into a buffer that is never read, once per tick; static so
// the buffer is not set up on every call.
void AfterTick() {
  static int16_t silence[441 * 2];
  SoundMix(silence, 441);
}

// An object with Ticks and Terminated, then every part's state from DumpState; an IOError from
// WriteFileSafely becomes false.
bool WriteState(const std::string& file) {
  JsonOut out;
  out.BeginObjectValue();
  out.Int("Ticks", g_run.ticksRun);
  out.Bool("Terminated", ApplicationTerminated());
  DumpState(out);
  out.EndObject();
  const std::string text = out.Text() + "\n";
  try {
    WriteFileSafely(file, text.data(), text.size());
  } catch (const IOError&) {
    return false;
  }
  return true;
}

// The replay's verdict: every hash it holds matched, or the first tick that differed.
bool ReportReplay() {
  const TReplayHeader& h = LoadedReplay();
  // A mismatch is checked first, so it fails the run even when playback finished.
  if (ReplayMismatchTick() >= 0) {
    std::fprintf(stderr, "kestor-headless: %s differs from its recording at tick %lld (of %u)\n",
                 g_run.replayFile.c_str(), static_cast<long long>(ReplayMismatchTick()),
                 static_cast<unsigned>(h.Ticks));
    return false;
  }
  // Playback stopped early without a mismatch (the tick limit, or the program ending) still
  // succeeds, and reports how far it got.
  if (!PlaybackFinished()) {
    std::printf("%s: %u checks matched; stopped at tick %u of %u\n", g_run.replayFile.c_str(),
                static_cast<unsigned>(ReplayChecksPassed()), static_cast<unsigned>(PlaybackTick()),
                static_cast<unsigned>(h.Ticks));
    return true;
  }
  std::printf("%s: all %u checks matched over %u ticks\n", g_run.replayFile.c_str(),
              static_cast<unsigned>(ReplayChecksPassed()), static_cast<unsigned>(h.Ticks));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::error_code ec;
  // The root defaults to the executable's folder, found through /proc/self/exe, or from argv[0]
  // when that cannot be resolved.
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv[0], ec);
  g_run.root = exe.parent_path();

  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument and moves i past it; at the end of the list it returns false, so an
    // option missing its value fails.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    // Everything after "--" goes to the program unread, even words such as "--help".
    if (arg == "--") {
      for (++i; i < argc; ++i) g_run.switches.push_back(argv[i]);
      break;
    } else if (arg == "--root") {
      if (!value(v) || v.empty()) return Fail("--root needs a folder");
      // A relative folder is made absolute against the current folder, and must exist at once.
      g_run.root = fs::absolute(v, ec);
      g_run.rootGiven = true;
      if (!fs::is_directory(g_run.root, ec)) return Fail("--root: no such folder: " + v);
    } else if (arg == "--seed") {
      long long s = 0;
      if (!value(v) || !ParseInt(v, s)) return Fail("--seed needs a whole number");
      g_run.haveSeed = true;
      // A negative seed wraps in the cast: -1 becomes the largest unsigned long long.
      g_run.seed = static_cast<unsigned long long>(s);
    } else if (arg == "--ticks") {
      // --ticks 0 is allowed; the main loop then runs no pass at all.
      if (!value(v) || !ParseInt(v, g_run.maxTicks) || g_run.maxTicks < 0)
        return Fail("--ticks needs a whole number >= 0");
      g_run.ticksGiven = true;
    } else if (arg == "--replay") {
      if (!value(g_run.replayFile) || g_run.replayFile.empty()) return Fail("--replay needs a file");
    } else if (arg == "--autopilot") {
      g_run.autopilot = true;
    } else if (arg == "--no-audio") {
      g_host.audio = false;
    } else if (arg == "--help" || arg == "-h") {
      // Arguments after --help are not read; a bad one before it has already failed.
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--fps") {
      // The test is written as !(fps > 0.0) so that NaN fails too.
      if (!value(v) || !ParseReal(v, g_run.fps) || !(g_run.fps > 0.0) || g_run.fps > 10000.0)
        return Fail("--fps needs a number above 0 (at most 10000)");
    } else if (arg == "--enter") {
      if (!value(v)) return Fail("--enter needs a screen name");
      g_run.enter = v;
    } else if (arg == "--input") {
      if (!value(g_run.inputFile)) return Fail("--input needs a file");
    } else if (arg == "--shot") {
      if (!value(v)) return Fail("--shot needs T:FILE.png");
      const auto colon = v.find(':');
      long long t = 0;
      // The tick is what precedes the first colon, and the rest is the path, which may hold colons
      // of its own; "5:" and "0:a.png" are refused.
      if (colon == std::string::npos || !ParseInt(v.substr(0, colon), t) || t < 1 ||
          colon + 1 >= v.size())
        return Fail("--shot needs T:FILE.png with T >= 1, got \"" + v + "\"");
      g_run.shots.emplace(t, v.substr(colon + 1));
    } else if (arg == "--trace") {
      if (!value(g_run.traceFile)) return Fail("--trace needs a file");
    } else if (arg == "--state") {
      if (!value(g_run.stateFile)) return Fail("--state needs a file");
    } else {
      return Fail("unknown argument \"" + arg + "\"");
    }
  }
  // Names and the script are checked before any file is written or the program starts.
  if (g_run.enter != "none" && !HasEntry(g_run.enter.c_str()))
    return Fail("--enter: unknown screen \"" + g_run.enter + "\"");
  if (!g_run.inputFile.empty()) {
    const std::string error = LoadInput(g_run.inputFile);
    if (!error.empty()) return Fail(error);
  }
  if (!g_run.traceFile.empty()) {
    // Opened before start-up so that start-up's own trace lines are kept.
    g_run.trace = std::fopen(g_run.traceFile.c_str(), "w");
    if (!g_run.trace) return Fail("cannot write trace file " + g_run.traceFile);
  }

  // --root is a portable folder; without it the runner finds its data as the game does (beside
  // it, or installed with the player's files in the home folder).
  if (g_run.rootGiven) {
    SetProgramFolder(g_run.root);
  } else if (const std::string error = SetUpFolders(g_run.root, KT_INSTALLED_DATA); !error.empty()) {
    std::fprintf(stderr, "kestor-headless: %s\n", error.c_str());
    return 1;
  } else {
    g_run.root = ProgramFolder();
  }
  // Every hook is in place before FormCreate.
  SetTraceHook(TraceLine);
  SetFileWriteHook(TraceFileWrite);
  SetStartupSeed(g_run.haveSeed, g_run.seed);
  SetTickHooks(BeforeTick, AfterTick);
  InputReset();

  // Exit status: 0 when the run ended by its tick limit or by the player ending the game, 1 when
  // the program stopped on an error or an output of this run could not be written.
  int rc = 0;
  if (!g_run.replayFile.empty() && !g_run.ticksGiven) g_run.maxTicks = LLONG_MAX;
  if (g_run.autopilot) SetReplayPilot("Autopilot");
  // Nobody hears a headless run: a replay's music is only played on, not mixed, which makes up
  // much of the time a replay takes.
  if (!g_run.replayFile.empty()) SoundSetMusicHeard(false);
  if (FormCreate(g_host, g_run.switches)) {
    if (g_run.enter != "none") RunEntry(g_run.enter.c_str());
    std::string why;
    // A replay that cannot be loaded terminates the application, so the loop below runs no pass,
    // and the run fails.
    if (!g_run.replayFile.empty() && !PlayReplayFile(g_run.replayFile, why)) {
      std::fprintf(stderr, "kestor-headless: %s\n", why.c_str());
      TerminateApplication();
      rc = 1;
    }
    // clockStart is taken from the same clock value as the frame timer, so moments, stalls and the
    // timer share one origin.
    StartFrameTimer(g_host.now);
    g_run.clockStart = g_host.now;
    const double step = 1.0 / g_run.fps;
    auto stall = g_run.stalls.begin();
    auto timedStall = g_run.timedStalls.begin();
    while (g_run.ticksRun < g_run.maxTicks && !ApplicationTerminated()) {
      // Stalls for ticks already run are added before the next step: "5 stall 20" makes the frame
      // after tick 5 arrive 0.02 s late.
      for (; stall != g_run.stalls.end() && stall->first <= g_run.ticksRun; ++stall)
        g_host.now += stall->second;
      // A timed stall applies once the clock has reached its moment, delaying the first frame at
      // or after it.
      for (; timedStall != g_run.timedStalls.end() &&
             g_run.clockStart + timedStall->first / 100.0 <= g_host.now;
           ++timedStall)
        g_host.now += timedStall->second;
      // Timed events due by the new time are queued before the pass, as a window's events arrive
      // before its frame.
      g_host.now += step;
      QueueTimedEvents(g_host.now);
      ProgramPass(g_host.now);
    }
    // A program error is checked before the replay report, which is given only while rc is still
    // 0.
    if (ApplicationFailed()) {
      std::fprintf(stderr, "kestor-headless: the program stopped on an error\n");
      rc = 1;
    }
    if (!g_run.replayFile.empty() && rc == 0 && !ReportReplay()) rc = 1;
    FormDestroy();
  } else {
    std::fprintf(stderr, "kestor-headless: the program ended during start-up\n");
    rc = 1;
  }

  // Shot, state and trace failures can each raise rc to 1 but never lower it; the state and the
  // trace are still written after a failed run.
  if (g_run.shotFailed) rc = 1;
  if (!g_run.stateFile.empty() && !WriteState(g_run.stateFile)) {
    std::fprintf(stderr, "kestor-headless: cannot write state file %s\n", g_run.stateFile.c_str());
    rc = 1;
  }
  if (g_run.trace) {
    // Flushing first and testing ferror catch write errors that buffering would otherwise hide
    // until the close.
    const bool written = std::fflush(g_run.trace) == 0 && !std::ferror(g_run.trace);
    if (std::fclose(g_run.trace) != 0 || !written) {
      std::fprintf(stderr, "kestor-headless: cannot write trace file %s: %s\n",
                   g_run.traceFile.c_str(), std::strerror(errno));
      rc = 1;
    }
  }
  return rc;
}
