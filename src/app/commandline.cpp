// kestor's command line: the one-dash switches in any letter case beside GNU long options.
#include "app/commandline.h"

#include <algorithm>
#include <cctype>

namespace {
// none means no switch matched; FindLong also returns it on an error.
enum class Switch { none, fullscreen, windowed, frameCounter, replay, help, version };

struct Named {
  const char* name;
  Switch which;
};
// Long options, also accepted when shortened to a prefix that names only one of them.
constexpr Named kLong[] = {{"fullscreen", Switch::fullscreen}, {"windowed", Switch::windowed},
                           {"framecounter", Switch::frameCounter}, {"replay", Switch::replay},
                           {"help", Switch::help},             {"version", Switch::version}};
// The one-dash switches, in any letter case; -replay takes the next argument as its file.
constexpr Named kOneDash[] = {{"fullscreen", Switch::fullscreen}, {"windowed", Switch::windowed},
                              {"framecounter", Switch::frameCounter}, {"replay", Switch::replay}};

// Compares lengths first, then each character in lower case. The cast to unsigned char keeps
// tolower defined for bytes above 127.
bool SameIgnoringCase(const std::string& a, const char* b) {
  const std::string other = b;
  return a.size() == other.size() &&
         std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The long option Name stands for, or sets Error (unknown or ambiguous).
Switch FindLong(const std::string& name, std::string& error) {
  Switch found = Switch::none;
  int matches = 0;
  for (const Named& n : kLong) {
    const std::string full = n.name;
    // An exact name wins at once, even if it is also a prefix of another.
    if (full == name) return n.which;
    // An empty name never counts as a prefix. "f" matches both fullscreen and framecounter and is
    // ambiguous; "fu" names fullscreen alone.
    if (!name.empty() && full.compare(0, name.size(), name) == 0) {
      found = n.which;
      ++matches;
    }
  }
  if (matches == 1) return found;
  // With no match at all, such as "--colour", the message says unknown.
  error = std::string(matches > 1 ? "ambiguous option '--" : "unknown option '--") + name + "'";
  return Switch::none;
}
}  // namespace

const char* const kCommandUsage =
    "usage: kestor [--fullscreen | --windowed] [--framecounter] [--replay FILE] | --help | --version\n";

const char* const kCommandHelp =
    "usage: kestor [--fullscreen | --windowed] [--framecounter] [--replay FILE]\n"
    "       kestor --help | --version\n"
    "\n"
    "Kestor Tomavind: steer a small landing craft down onto the landing places of the planets\n"
    "and moons of the solar system.\n"
    "\n"
    "  --fullscreen, -fullscreen      start in full screen (letterboxed)\n"
    "  --windowed, -windowed          start in a window (the default; the later of the two wins)\n"
    "  --framecounter, -framecounter  show the frames per second in flight\n"
    "  --replay FILE, -replay FILE    play a recorded flight (a .krp file) and end; Escape ends\n"
    "                                 it early\n"
    "  -h, --help                     show this help and end\n"
    "  -V, --version                  show the version and licence and end\n"
    "The one-dash switches may be written in any letter case (-FULLSCREEN).\n"
    "\n"
    "Alt+Enter or F11 switches between window and full screen at any time.\n"
    "An installed game keeps options, scores, maps and saves in\n"
    "$XDG_DATA_HOME/kestor-tomavind (~/.local/share/kestor-tomavind); a copy whose data files\n"
    "sit beside the executable keeps them in that folder. Every flight is recorded there as\n"
    "replays/last.krp, and each highscore keeps its flight as replays/scoreN.krp.\n";

std::string CommandVersionText() {
  return std::string("kestor (Kestor Tomavind) ") + KT_VERSION +
         "\n"
         "Copyright (C) 2026 The Kestor Tomavind developers\n"
         "License MIT <https://opensource.org/licenses/MIT>: you are free to use, change and\n"
         "redistribute it. There is NO WARRANTY, to the extent permitted by law.\n";
}

// Reads the arguments left to right. The first error, --help or --version ends the parse, and
// between fullscreen and windowed the later one wins.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  // Returns a copy of the line with the error set, so callers must check action before using the
  // rest.
  auto fail = [&line](std::string error) {
    line.action = CommandAction::usageError;
    line.error = std::move(error);
    return line;
  };
  bool switchesEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Anything not starting with a dash, a lone dash, and everything after "--" is an operand.
    if (switchesEnded || a.size() < 2 || a[0] != '-') {
      line.operands.push_back(a);  // "-" alone is an operand too, as GNU tools take it
      continue;
    }
    if (a == "--") {
      switchesEnded = true;
      continue;
    }
    Switch which = Switch::none;
    std::string shown = a;  // the switch as the messages name it
    std::string value;
    bool hasValue = false;
    if (a[1] == '-') {
      const std::size_t eq = a.find('=');
      // The name stops before any '=', so "--replay=a.krp" gives "replay".
      const std::string name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
      std::string error;
      which = FindLong(name, error);
      if (which == Switch::none) return fail(error);
      // shown becomes the full option name, so "--fr" is reported as '--framecounter'.
      for (const Named& n : kLong)
        if (n.which == which) shown = std::string("--") + n.name;
      if (eq != std::string::npos) {
        // Only replay takes a value after '='; "--windowed=1" fails.
        if (which != Switch::replay) return fail("option '" + shown + "' takes no value");
        value = a.substr(eq + 1);
        hasValue = true;
      }
    } else if (a == "-h") {
      which = Switch::help;
    } else if (a == "-V") {
      which = Switch::version;
    } else {
      // help and version are not in kOneDash, so only -h and -V, in exactly that case, reach them.
      const std::string name = a.substr(1);
      for (const Named& n : kOneDash)
        if (SameIgnoringCase(name, n.name)) which = n.which;
      if (which == Switch::none) return fail("unknown option '" + a + "'");
    }
    switch (which) {
      case Switch::help: line.action = CommandAction::help; return line;
      case Switch::version: line.action = CommandAction::version; return line;
      case Switch::fullscreen: line.fullscreen = true; break;
      case Switch::windowed: line.fullscreen = false; break;
      case Switch::frameCounter: line.frameCounter = true; break;
      // The one-dash and spaced forms take the next argument whatever it is, even one starting
      // with a dash. "--replay=" gives an empty value and fails below.
      case Switch::replay:
        if (!hasValue) {
          if (i + 1 >= args.size()) return fail("option '" + shown + "' needs a file");
          value = args[++i];
        }
        if (value.empty()) return fail("option '" + shown + "' needs a file");
        line.replayFile = value;
        break;
      case Switch::none: break;
    }
  }
  return line;
}

// Rebuilds the one-dash switches from a parsed line. windowed, the default, is left out, and so is
// the replay file.
std::vector<std::string> StartupSwitches(const CommandLine& line) {
  std::vector<std::string> out;
  if (line.fullscreen) out.push_back("-fullscreen");
  if (line.frameCounter) out.push_back("-framecounter");
  return out;
}
