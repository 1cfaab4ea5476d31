// The main menu: entry, per-tick logic, input and drawing of the program's hub screen.
#include "menus/mainmenu.h"

#include <cstdlib>
#include <string>

#include "flight/assets.h"
#include "flight/values.h"
#include "level/level.h"
#include "menus/gameselect.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "platform/sound.h"
#include "shell/fields.h"
#include "shell/helpers.h"
#include "shell/screens.h"
#include "shell/shell.h"

TMenu Menu;

namespace {

// The scrolling credit line: the game and the libraries it is built on, with their notices.
const char* const kBanner =
    "+++ KESTOR TOMAVIND +++ A LANDER GAME BY THE KESTOR TEAM +++ "
    "WINDOW, INPUT AND SOUND OUTPUT: SDL2 - SIMPLE DIRECTMEDIA LAYER - (C) SAM LANTINGA AND "
    "CONTRIBUTORS - ZLIB LICENCE - WWW.LIBSDL.ORG +++ "
    "MUSIC MODULES: LIBOPENMPT - (C) THE OPENMPT DEVELOPERS - BSD LICENCE - LIB.OPENMPT.ORG +++ "
    "MP3 DECODING: LIBMPG123 - (C) THE MPG123 PROJECT - LGPL 2.1 - WWW.MPG123.DE +++ "
    "PNG IMAGES: LIBPNG - (C) THE PNG REFERENCE LIBRARY AUTHORS - LIBPNG LICENCE - "
    "WWW.LIBPNG.ORG +++ "
    "COMPRESSION: ZLIB - (C) JEAN-LOUP GAILLY AND MARK ADLER - ZLIB LICENCE - ZLIB.NET +++ "
    "FONTS: DEJAVU FONTS - BITSTREAM VERA FONTS (C) BITSTREAM, INC. - BITSTREAM VERA LICENCE - "
    "DEJAVU CHANGES ARE IN THE PUBLIC DOMAIN - DEJAVU-FONTS.GITHUB.IO +++ "
    "ASSET BUILDER: PORTIONS OF THIS SOFTWARE ARE COPYRIGHT (C) THE FREETYPE PROJECT "
    "(WWW.FREETYPE.ORG) - FREETYPE LICENCE +++ "
    "LAME MP3 ENCODER - LGPL - LAME.SOURCEFORGE.IO +++ "
    "THANK YOU FOR PLAYING +++";

struct ItemDef {
  const char* caption;
  int32_t top;
};
const ItemDef kItems[kMenuEntries] = {
    {"START GAME", 251}, {"OPTIONS", 271}, {"MAP EDITOR", 291}, {"CREDITS", 311}, {"END GAME", 331},
};

// Acts on an entry; true when the menu has been left (its images are gone then).
bool PerformAction(int32_t entry) {
  switch (entry) {
    case menuStartGame:
      SwitchScreen(modeGameSelect);
      return true;
    case menuOptions:
      SwitchScreen(modeOptions);
      return true;
    case menuMapEditor:
      SwitchScreen(modeEditor);
      return true;
    case menuCredits:
      SwitchScreen(modeCredits);
      return true;
    case menuEndGame:
      FreeMainMenuImages();
      TerminateApplication();
      return true;
    default:
      // An entry number beyond the five names nothing.
      return false;
  }
}

void StartSlide(int32_t dir, int32_t steps) {
  Menu.MoveDir = dir;
  Menu.MoveSteps = steps;
  Menu.Moving = true;
}

void SlideBar() {
  if (!Menu.Moving) return;
  Menu.MoveTicks += 1;
  Menu.BarOffset += Menu.MoveDir;
  if (Menu.MoveTicks >= Menu.MoveSteps * 20) {
    Menu.BarOffset = 0;
    Menu.Moving = false;
    Menu.MoveTicks = 0;
    Menu.Selected += Menu.MoveDir * Menu.MoveSteps;
  }
}

void StartFlame() {
  TFlame& f = Menu.Flames[Menu.FlameNext];
  f.X = static_cast<float>(Menu.Items[0].Left - 12);
  f.Y = static_cast<float>(Menu.Selected * 20 + Menu.BarOffset + 262);
  f.VX = 3;
  f.VY = RandomReal() * 0.1f;
  f.Scale = 384;
  f.Angle = static_cast<uint8_t>(Random(256));
  f.Pattern = 0;
  f.Active = true;
  Menu.FlameNext = Menu.FlameNext >= 63 ? 0 : Menu.FlameNext + 1;
}

void UpdateFlames() {
  if (MenuTick % 3 == 0) {
    for (TFlame& f : Menu.Flames) {
      if (!f.Active) continue;
      f.Pattern += 1;
      if (f.Pattern > 15) f.Active = false;
    }
  }
  for (TFlame& f : Menu.Flames) {
    if (!f.Active) continue;
    f.Scale += 6;
    f.Angle = static_cast<uint8_t>(f.Angle + Random(5) - 2);
    f.X += f.VX;
    f.Y += f.VY;
  }
}

}  // namespace

void EnterMainMenu() {
  if (ChannelIsActive(MusicBack)) ChannelStop(MusicBack);
  // Every file is addressed through the program's folder, so there is no working folder to set.
  LevelNumber = 0;
  ScatterStars();
  Menu.BannerPos = 0;
  Menu.Banner = kBanner;
  QuickGame = false;
  Menu.FlameNext = 0;
  for (TFlame& f : Menu.Flames) f.Active = false;

  FreeImage(LandscapeImage);
  if (LoadImage(LandscapeImage, "landscape0", fmtARGB4444) != 0) {
    FailAndTerminate();
    return;
  }
  struct Load {
    ImageHandle* image;
    const char* key;
    int format;
  };
  const Load loads[] = {
      {&Menu.ImgFlame, "downfire", fmtRGB565},  {&Menu.ImgNozzle, "dusek1", fmtARGB4444},
      {&Menu.ImgNozzle2, "dusek2", fmtARGB4444}, {&Menu.ImgBack1, "menu1", fmtARGB8888},
      {&Menu.ImgBack2, "menu2", fmtARGB8888},    {&Menu.ImgBack3, "menu3", fmtARGB8888},
      {&Menu.ImgLight, "menulight", fmtARGB8888},
  };
  for (const Load& l : loads) {
    const int code = LoadImage(*l.image, l.key, l.format);
    if (code != 0) {
      if (l.image == &Menu.ImgFlame) ShowErrorBox(std::string(ImageErrorText(code)) + "1");
      FailAndTerminate();
      return;
    }
  }
  for (int i = 0; i < 13; ++i) {
    if (LoadImage(Menu.LevelPics[i], "levelpic" + std::to_string(i), fmtARGB8888) != 0) {
      FailAndTerminate();
      return;
    }
  }

  Menu.Selected = 0;
  Menu.MoveTicks = 0;
  // A slide left unfinished when the menu was left would continue from the reset selection and
  // could end outside the five entries: a fresh menu starts with the bar at rest.
  Menu.Moving = false;
  Menu.BarOffset = 0;
  MenuTick = 0;
  Menu.IdleTicks = 0;
  for (int i = 0; i < kMenuEntries; ++i) {
    TMenuItem& item = Menu.Items[i];
    item.Left = 308;
    item.Top = kItems[i].top;
    item.Width = 128;
    item.Height = 19;
    item.Caption = kItems[i].caption;
  }
  SetUpGameSelectModel();
  CursorPos = {256, 192};
}

void FreeMainMenuImages() {
  FreeImage(Menu.ImgFlame);
  FreeImage(Menu.ImgNozzle);
  FreeImage(Menu.ImgBack1);
  FreeImage(Menu.ImgBack2);
  FreeImage(Menu.ImgBack3);
  FreeImage(Menu.ImgLight);
  FreeImage(Menu.ImgNozzle2);
  for (ImageHandle& pic : Menu.LevelPics) FreeImage(pic);
}

void MainMenuTick() {
  StopFlightSounds(false);
  MainMenuInput();
  MenuTick += 1;
  if (MenuTick > 30) MenuArmed = true;
  AdvanceStarsRight();
  SlideBar();
  if (MenuTick % 2 == 0) Menu.BannerPos += 1;
  if (Menu.BannerPos > TextWidth(StandardFont, Menu.Banner) + 20) Menu.BannerPos = -180;
  if (MenuTick == 255) {
    int32_t pic;
    do {
      pic = Random(13);
    } while (pic == Menu.LevelPicIndex);
    Menu.LevelPicIndex = static_cast<uint8_t>(pic);
  }
  if (MenuTick % 2 == 0) StartFlame();
  UpdateFlames();

  // Left alone, the menu shows a replay; it is counted only while the menu is the screen.
  if (ScreenMode != modeMainMenu) return;
  if (AnyInputNow()) {
    Menu.IdleTicks = 0;
  } else if (++Menu.IdleTicks >= kAttractIdleTicks) {
    Menu.IdleTicks = 0;
    SwitchScreen(modeReplay);
  }
}

void MainMenuInput() {
  UpdateInput();
  if (KeyDown(keyUp) && !Menu.Moving) {
    if (Menu.Selected != 0)
      StartSlide(-1, 1);
    else
      StartSlide(+1, 4);
  }
  if (KeyDown(keyDown) && !Menu.Moving) {
    if (Menu.Selected == menuEndGame)
      StartSlide(-1, 4);
    else
      StartSlide(+1, 1);
  }
  // Once an action has left the menu, the rest of this tick's input belongs to no entry.
  if (KeyDown(keyEnter) && MenuArmed && PerformAction(Menu.Selected)) return;

  CursorPos.X += MouseDeltaX();
  CursorPos.Y += MouseDeltaY();
  if (CursorPattern > 3) CursorPattern = 0;

  if (MouseDown(0)) {
    // Clicks are tested in this order; the first entry under the cursor acts.
    static const int kClickOrder[kMenuEntries] = {menuStartGame, menuEndGame, menuOptions,
                                                 menuMapEditor, menuCredits};
    const int entry = FirstEntryUnder(Menu.Items, kMenuEntries, CursorPos, kClickOrder);
    if (entry >= 0 && PerformAction(entry)) return;
  }

  // Hover: the bar slides to the entry under the cursor, once per arrival.
  const int hovered = FirstEntryUnder(Menu.Items, kMenuEntries, CursorPos);
  if (hovered >= 0 && !Menu.Moving && hovered != Menu.Selected) {
    Menu.MoveDir = Menu.Selected < hovered ? +1 : -1;
    Menu.MoveSteps = std::abs(hovered - Menu.Selected);
    Menu.Moving = true;
    SamplePlay(SndMouseOver);
  }
}

void DrawMainMenu() {
  Screen.Clear(0xFF000000);
  Screen.BeginScene();
  DrawStars(0xFFFFFFFF, fxOpaque);

  for (const TFlame& f : Menu.Flames) {
    if (!f.Active) continue;
    Screen.DrawImageRotated(Menu.ImgFlame, RoundEven(f.X), RoundEven(f.Y), f.Angle, f.Scale,
                            static_cast<int>(f.Pattern), fxAdd);
  }

  MenuFont.Scale = 256;
  Screen.SetFiltering(false);
  for (int i = 0; i < kMenuEntries; ++i) {
    const TMenuItem& item = Menu.Items[i];
    TextOutFx(Screen, MenuFont, item.Caption, item.Left, item.Top,
              i == Menu.Selected ? 0x00000000u : 0x00FFFFFFu, fxBlend);
  }
  Screen.SetFiltering(true);

  // The frame images lie over flames and captions, which show through their transparent parts.
  Screen.DrawImage(Menu.ImgBack1, 0, 0, 0, fxBlend);
  Screen.DrawImage(Menu.ImgBack2, 0, 256, 0, fxBlend);
  Screen.DrawImage(Menu.ImgBack3, 256, 0, 0, fxBlend);
  if (MenuTick % 200 < 100) Screen.DrawImage(Menu.ImgLight, 448, 0, 0, fxBlend);

  // The picture flickers during the last ticks before it changes.
  if (MenuTick < 240 || MenuTick % 3 == 0) {
    const int index = Menu.LevelPicIndex < 13 ? Menu.LevelPicIndex : 0;
    Screen.DrawImageScaled(Menu.LevelPics[index], 32, 266, 200, 0, fxAdd);
  }

  Screen.SetClipRect(295, 84, 168, 16);
  TextOut(Screen, StandardFont, Menu.Banner, 295 - Menu.BannerPos, 85, 0x0000FF00);
  Screen.SetClipRect(0, 0, Canvas::Width, Canvas::Height);

  Screen.DrawImage(Menu.ImgNozzle, Menu.Items[0].Left - 71,
                   Menu.Selected * 20 + Menu.BarOffset + 232, 0, fxBlend);
  DrawCursor();
  Screen.EndScene();
  Screen.Present();
}

void MainMenuEnter(int32_t) {
  if (Menu.ImgFlame == 0) EnterMainMenu();
}

void MainMenuLeave(int32_t to) {
  if (to != modeOptions && to != modeReplay) FreeMainMenuImages();
}

void ResetMainMenu() {
  FreeMainMenuImages();
  Menu = TMenu{};
}

void DumpMainMenu(JsonOut& out) {
  Fields{out}("Selected", Menu.Selected)("MenuTick", MenuTick)("MenuArmed", MenuArmed)(
      "IdleTicks", Menu.IdleTicks);
}
