// End-to-end tests of start-up through the headless runner: options file, damaged data, arguments.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "test_support.h"

using namespace testsupport;

// Skips when the data files are not built; otherwise each test gets a fresh folder with the data
// linked in and passes it with --root.
class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DataBuilt()) GTEST_SKIP() << "data files not built";
    LinkData(root.path());
  }
  // The path is quoted so that a folder name with spaces stays one argument.
  std::string Root() const { return "--root \"" + root.path().string() + "\""; }
  fs::path File(const char* name) const { return root.path() / name; }
  TempFolder root;
};

TEST_F(Headless, FreshStartWritesDefaultOptionsAndShowsTheIntro) {
  ASSERT_EQ(RunHeadless(Root() + " --seed 1 --ticks 50 --state \"" + File("s.json").string() + "\""), 0);
  const std::string state = ReadText(File("s.json"));
  // JsonValue returns the raw JSON text, so numbers compare as strings and strings keep their
  // quotes, as with "\"bob\"" below.
  EXPECT_EQ(JsonValue(state, "ScreenMode"), "14");
  EXPECT_EQ(JsonValue(state, "Ticks"), "50");
  // The 24-byte record a fresh start writes; the longer and shorter files below are measured
  // against this length.
  const std::vector<unsigned char> expected = {0x0A, 0x01, 0x01, 0x04, 0x00, 0x06, 'p', 'l',
                                               'a',  'y',  'e',  'r',  0,    0,    0,   0,
                                               0x15, 0,    0,    0,    0x15, 0,    0,   0};
  EXPECT_EQ(ReadBytes(File("options.sav")), expected);
}

TEST_F(Headless, LongerOptionsFileIsReadForItsFirstRecordOnly) {
  // A 40-byte file, longer than the 24-byte record: the assertions read back 5, "bob" and 26 from
  // its first bytes.
  unsigned char options[40] = {5, 0, 0, 1, 1, 3, 'b', 'o', 'b'};
  options[16] = 26;
  options[20] = 26;
  WriteBytes(File("options.sav"), options, sizeof options);
  ASSERT_EQ(RunHeadless(Root() + " --ticks 5 --state \"" + File("s.json").string() + "\""), 0);
  const std::string state = ReadText(File("s.json"));
  EXPECT_EQ(JsonValue(state, "Particles"), "5");
  EXPECT_EQ(JsonValue(state, "PlayerName"), "\"bob\"");
  EXPECT_EQ(JsonValue(state, "MenuFormat"), "26");
  EXPECT_EQ(fs::file_size(File("options.sav")), 40u);  // start-up does not rewrite it
}

TEST_F(Headless, ShortOptionsFileIsReportedAndEndsStartUp) {
  // 10 bytes, shorter than one record: the run exits with 1, the error is traced at tick 0, no
  // tick runs and the file keeps its 10 bytes.
  const unsigned char options[10] = {10, 1, 1, 4};
  WriteBytes(File("options.sav"), options, sizeof options);
  // A start-up stopped by an error is a failure of the run, not a success.
  ASSERT_EQ(RunHeadless(Root() + " --ticks 5 --trace \"" + File("t.txt").string() + "\" --state \"" +
                            File("s.json").string() + "\"",
                        File("log.txt")),
            1);
  EXPECT_NE(ReadText(File("t.txt")).find("0 error I/O error on \"options.sav\""), std::string::npos)
      << ReadText(File("t.txt"));
  EXPECT_EQ(JsonValue(ReadText(File("s.json")), "Ticks"), "0");
  EXPECT_EQ(fs::file_size(File("options.sav")), 10u);
}

TEST_F(Headless, DamagedArchiveEndsTheProgramWithoutAFrame) {
  fs::remove(File("data.vtd"));
  // 5000 bytes of one repeated value in place of the archive: the program exits with 1, runs no
  // tick and reports itself terminated.
  const std::string garbage(5000, '\x5A');
  WriteBytes(File("data.vtd"), garbage.data(), garbage.size());
  ASSERT_EQ(RunHeadless(Root() + " --ticks 20 --state \"" + File("s.json").string() + "\"", File("log.txt")), 1);
  const std::string state = ReadText(File("s.json"));
  EXPECT_EQ(JsonValue(state, "Ticks"), "0");
  EXPECT_EQ(JsonValue(state, "Terminated"), "true");
}

TEST_F(Headless, DamagedFontFileIsIgnored) {
  // One font file is filled with garbage and the other removed, yet the run still exits with 0,
  // runs all 30 ticks and writes the tick-30 screenshot.
  fs::remove(File("menu2.Fnt"));
  const std::string garbage(300, '\x01');
  WriteBytes(File("menu2.Fnt"), garbage.data(), garbage.size());
  fs::remove(File("standard.Fnt"));
  ASSERT_EQ(RunHeadless(Root() + " --ticks 30 --shot 30:\"" + File("f.png").string() + "\" --state \"" +
                            File("s.json").string() + "\""),
            0);
  EXPECT_EQ(JsonValue(ReadText(File("s.json")), "Ticks"), "30");
  EXPECT_TRUE(fs::exists(File("f.png")));
}

TEST_F(Headless, MissingSampleIsReportedOnceAndTheGameGoesOn) {
  // The audio folder is rebuilt with links to only these six files, so any other sample the game
  // loads is missing.
  fs::remove(File("audio"));
  fs::create_directories(File("audio"));
  for (const char* name : {"back.mo3", "intro.mo3", "mouseover.mp3", "eg.mp3", "fuelalert.mp3", "prop.mp3"})
    fs::create_symlink(fs::path(KT_DATA_DIR) / "audio" / name, File("audio") / name);
  ASSERT_EQ(RunHeadless(Root() + " --ticks 10 --trace \"" + File("t.txt").string() + "\""), 0);
  const std::string trace = ReadText(File("t.txt"));
  const auto first = trace.find("error Can't load sample");
  ASSERT_NE(first, std::string::npos) << trace;
  // The search from just past the first match must find nothing, so the error is reported once.
  EXPECT_EQ(trace.find("error Can't load sample", first + 1), std::string::npos);
  // The box's two lines stay on one trace line, which starts with its tick.
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);)
    EXPECT_TRUE(!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) << line;
}

TEST_F(Headless, NoSoundDeviceIsReportedOnceAndTheGameRunsSilently) {
  // The intro, and a quick game with its flight start: one box in all, and no sound is loaded
  // or played.
  for (const char* entry : {"none", "quickgame"}) {
    SCOPED_TRACE(entry);
    ASSERT_EQ(RunHeadless(Root() + " --no-audio --seed 3 --ticks 1500 --enter " + entry + " --trace \"" +
                          File("t.txt").string() + "\""),
              0);
    const std::string trace = ReadText(File("t.txt"));
    const auto box = trace.find(" error ");
    ASSERT_NE(box, std::string::npos) << trace;
    // The sound-system error must be the first error in the trace, and the check below makes it
    // the only one.
    EXPECT_EQ(trace.find(" error Can't initialize digital sound system (error code: 2)"), box) << trace;
    EXPECT_EQ(trace.find(" error ", box + 1), std::string::npos) << trace;
    // With no device, no sample or music may be played in either run.
    EXPECT_EQ(trace.find(" play "), std::string::npos) << trace;
  }
}

TEST_F(Headless, HelpPrintsTheUsage) {
  ASSERT_EQ(RunHeadless("--help", File("log.txt")), 0);
  // rfind with position 0 only matches at the start, so the log must begin with the usage line.
  EXPECT_EQ(ReadText(File("log.txt")).rfind("usage: kestor-headless", 0), 0u) << ReadText(File("log.txt"));
}

TEST_F(Headless, SameSeedSameRun) {
  // Two runs with seed 99 must write byte-identical state files.
  const std::string args = Root() + " --seed 99 --ticks 200 --state ";
  ASSERT_EQ(RunHeadless(args + "\"" + File("a.json").string() + "\""), 0);
  ASSERT_EQ(RunHeadless(args + "\"" + File("b.json").string() + "\""), 0);
  EXPECT_EQ(ReadText(File("a.json")), ReadText(File("b.json")));
}

TEST_F(Headless, BadArgumentsAndMalformedInputAreRefused) {
  EXPECT_NE(RunHeadless(Root() + " --ticks abc", File("log.txt")), 0);
  EXPECT_NE(RunHeadless(Root() + " --fps 0", File("log.txt")), 0);
  EXPECT_NE(RunHeadless(Root() + " --shot nope.png", File("log.txt")), 0);
  EXPECT_NE(RunHeadless(Root() + " --enter nowhere", File("log.txt")), 0);
  EXPECT_NE(RunHeadless(Root() + " --bogus", File("log.txt")), 0);
  const std::string script = "# comment\n\n5 key down 28\n7 key sideways 28\n";
  WriteBytes(File("in.txt"), script.data(), script.size());
  EXPECT_NE(RunHeadless(Root() + " --input \"" + File("in.txt").string() + "\"", File("log.txt")), 0);
  EXPECT_NE(ReadText(File("log.txt")).find("in.txt:4"), std::string::npos) << ReadText(File("log.txt"));
}
