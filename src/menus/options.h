// The options screen: particle density, fog and menu quality, ground style and the player's name.
#pragma once
#include <cstdint>
#include <string>
#include "platform/types.h"

class JsonOut;

// The rows, top to bottom (Row).
enum : uint8_t {
  rowParticles = 0,
  rowFogQuality = 1,
  rowMenuQuality = 2,
  rowGround = 3,
  rowPlayerName = 4,
};
constexpr int kOptionRows = 5;

// The screen's state. The key-hold and click-repeat counters it shares with the file selector
// are the shell's KeyHold, ClickCount and ClickDelay.
struct TOptionMenu {
  ImageHandle ImgBackground;
  ImageHandle ImgRowMarker;
  uint8_t Row;
  std::string Labels[6];
  bool NameEditing;
  std::string WorkName;  // at most 10 characters
  uint8_t WorkOptions[5];  // Particles, FogQuality, MenuQuality, Ground, Zoom
};
extern TOptionMenu OptionMenu;

// The screen record's ways in and out: the images and a working copy of the options file's
// values on the way in; the images go on every way out.
void EnterOptions(int32_t from);
void LeaveOptions(int32_t to);
void OptionsTick();
void DrawOptions();
// A click or Enter on a row: the next value, or the name's entry.
void ActOnRow(int row);
// Keeps the working copy: the options, their image formats and "options.sav"; then the main menu.
void AcceptOptions();
// One tick of typing the player's name.
void TypePlayerName();

void ResetOptions();
void DumpOptionMenu(JsonOut& out);
