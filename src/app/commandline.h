// kestor's command line: the one-dash switches in any letter case beside GNU long options.
#pragma once
#include <string>
#include <vector>

enum class CommandAction { run, help, version, usageError };

struct CommandLine {
  CommandAction action = CommandAction::run;
  bool fullscreen = false;  // the later of fullscreen and windowed wins
  bool frameCounter = false;
  std::string replayFile;             // "" when no replay was asked for
  std::string error;                  // usageError: what was wrong, without the program's name
  std::vector<std::string> operands;  // arguments that are no switch; the game ignores them
};

// Reads the arguments after the program's name, in order: the first --help, --version or
// mistake decides; "--" ends the switches.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
// The switches as start-up looks for them ("-fullscreen", "-framecounter").
std::vector<std::string> StartupSwitches(const CommandLine& line);

extern const char* const kCommandUsage;    // one line, for a mistake on the command line
extern const char* const kCommandHelp;     // --help
std::string CommandVersionText();          // --version: version, copyright, licence
