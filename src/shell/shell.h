// Program-wide shell state: the options, the drawing surface, fonts, sounds and application control.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/sound.h"
#include "platform/shortstring.h"
#include "platform/types.h"
#include "shell/numbers.h"

class Host;

#pragma pack(push, 1)
struct TOptions {
  uint8_t Particles;
  uint8_t FogQuality;
  uint8_t MenuQuality;
  uint8_t Ground;
  uint8_t Zoom;
  TShortString<10> PlayerName;
  int32_t FogFormat;
  int32_t MenuFormat;
};
#pragma pack(pop)
static_assert(sizeof(TOptions) == 24);
static_assert(offsetof(TOptions, PlayerName) == 5);
static_assert(offsetof(TOptions, FogFormat) == 16);
static_assert(offsetof(TOptions, MenuFormat) == 20);

extern TOptions Options;
// Reads record 0 of "options.sav" into Options; false (Options untouched) when there is no such
// file. Throws IOError when it cannot be read or is shorter than a record.
bool ReadOptionsFile();
// Writes Options as the one record of "options.sav". Throws IOError.
void WriteOptionsFile();
extern bool FrameCounter;
extern bool FullScreenSwitch;
extern uint8_t CampaignLevelCount;

// The drawing surface every render routine draws on.
extern Canvas Screen;
// Fonts: instruments ("standard.Fnt"), menus ("menu2.Fnt"), highscores and creatures
// ("menu.Fnt"), intro console ("begin.fnt").
extern Font StandardFont, MenuFont, RoinkFont, BeginFont;

// Sounds.
extern SoundHandle MusicBack, MusicIntro;
extern SoundHandle SndMouseOver, SndEg, SndFuelAlert, SndHeatAlert, SndProp, SndCooler;
// The flight tune plays its orders 0 to 9 over and over: on reaching order 10 it goes back to the top.
void LoopFlightMusic();
// Keeps the engine sample cycling through the middle of its file: once past byte 70000 it goes back
// to byte 5000, plus what it already played past 70000, so its pulse stays in phase.
void LoopEngineSound();
// Stops the four flight samples; when AskFirst, only those whose channel is active.
void StopFlightSounds(bool askFirst);
// Error box "Error" with Msg and the sound system's last error code.
void SoundError(const std::string& msg);
// Starts MusicBack; a failure is reported ("Can't play music"), except while the sound system has
// no output, which start-up has reported once already.
void PlayBackgroundMusic();

// Application control.
extern Host* TheHost;
void ShowErrorBox(const std::string& text);  // error icon, one OK button, caption "Error"
void FinalizeDevice();                        // closes the display
void TerminateApplication();                  // ends the program after the current routine
bool ApplicationTerminated();
// Finalize the device and terminate on an error (the reaction to most failed image loads and
// to a start-up that cannot go on); the program then exits with a failure status.
void FailAndTerminate();
// The program is ending because of an error, not because the player ended it.
bool ApplicationFailed();


void ResetShell();
void DumpOptionsRecord(class JsonOut& out);
