// kestor's command line: the one-dash switches in any letter case beside GNU long options.
#include <gtest/gtest.h>

#include "app/commandline.h"
#include "app/startup.h"

namespace {
struct Case {
  std::vector<std::string> args;
  CommandAction action;
  bool fullscreen, frameCounter;
  const char* replay;
  const char* error;  // a part of the message, for usage errors
};

std::string Shown(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) s += "[" + a + "]";
  return s;
}
}  // namespace

TEST(CommandLine, SwitchesMistakesHelpAndVersion) {
  using enum CommandAction;
  const Case cases[] = {
      {{}, run, false, false, "", ""},
      // The design's one-dash switches in any letter case, and their GNU long forms.
      {{"-fullscreen"}, run, true, false, "", ""},
      {{"-FullScreen", "-FRAMECOUNTER"}, run, true, true, "", ""},
      {{"--fullscreen", "--framecounter"}, run, true, true, "", ""},
      {{"--full"}, run, true, false, "", ""},  // a prefix naming one option
      {{"-fullscreen", "--windowed"}, run, false, false, "", ""},
      {{"--windowed", "-FULLSCREEN"}, run, true, false, "", ""},
      {{"-replay", "a.krp"}, run, false, false, "a.krp", ""},
      {{"-REPLAY", "-fullscreen"}, run, false, false, "-fullscreen", ""},  // the next is the file
      {{"--replay", "b.krp", "--framecounter"}, run, false, true, "b.krp", ""},
      {{"--replay=c.krp"}, run, false, false, "c.krp", ""},
      // What is no switch is left to the game, which ignores it, as after "--".
      {{"fullscreen", "/fullscreen", "-"}, run, false, false, "", ""},
      {{"--", "-fullscreen"}, run, false, false, "", ""},
      // Help and version: the first of them or of a mistake decides.
      {{"-h"}, help, false, false, "", ""},
      {{"--help", "--bogus"}, help, false, false, "", ""},
      {{"-V"}, version, false, false, "", ""},
      {{"--vers"}, version, false, false, "", ""},
      {{"--bogus", "--help"}, usageError, false, false, "", "unknown option '--bogus'"},
      {{"-x"}, usageError, false, false, "", "unknown option '-x'"},
      {{"-v"}, usageError, false, false, "", "unknown option '-v'"},
      {{"-H"}, usageError, false, false, "", "unknown option '-H'"},
      {{"--FULLSCREEN"}, usageError, false, false, "", "unknown option '--FULLSCREEN'"},
      {{"--f"}, usageError, false, false, "", "ambiguous option '--f'"},
      {{"--fullscreen=1"}, usageError, false, false, "", "'--fullscreen' takes no value"},
      {{"-replay"}, usageError, false, false, "", "'-replay' needs a file"},
      {{"--rep"}, usageError, false, false, "", "'--replay' needs a file"},
      {{"--replay="}, usageError, false, false, "", "'--replay' needs a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.args));
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.action, c.action);
    if (c.action == usageError) {
      EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
      continue;
    }
    if (c.action != run) continue;
    EXPECT_EQ(line.fullscreen, c.fullscreen);
    EXPECT_EQ(line.frameCounter, c.frameCounter);
    EXPECT_EQ(line.replayFile, c.replay);
    // Start-up sees the switches the way the design searches for them.
    const std::vector<std::string> seen = StartupSwitches(line);
    EXPECT_EQ(HasSwitch(seen, "fullscreen"), c.fullscreen);
    EXPECT_EQ(HasSwitch(seen, "framecounter"), c.frameCounter);
  }
}

TEST(CommandLine, VersionNamesCopyrightAndLicence) {
  const std::string text = CommandVersionText();
  EXPECT_EQ(text.rfind(std::string("kestor (Kestor Tomavind) ") + KT_VERSION + "\n", 0), 0u);
  EXPECT_NE(text.find("Copyright (C) 2026 The Kestor Tomavind developers"), std::string::npos);
  EXPECT_NE(text.find("License MIT"), std::string::npos);
}
