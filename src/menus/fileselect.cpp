// The file selector: the listed folder, choosing with keys and mouse, typing a name, and the actions and returns of its requests.
#include "menus/fileselect.h"

#include <sys/stat.h>

#include <algorithm>

#include "flight/assets.h"
#include "flight/start.h"
#include "level/level.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/images.h"
#include "platform/input.h"
#include "shell/fields.h"
#include "shell/helpers.h"
#include "shell/menu.h"
#include "shell/notice.h"
#include "shell/screens.h"
#include "shell/shell.h"
#include "shell/typing.h"

// The selector state shared by the tick, the drawing and the actions. OpenFileSelector fills it,
// and Selected and Top index into FileList.
TmyFilelist FileSelector;
std::vector<std::string> FileList;

namespace {

constexpr TColor32 kGreen = 0x0000FF00u;
constexpr TColor32 kDimGreen = 0x0000AA00u;
constexpr int kVisibleRows = 16;
constexpr int kDetailsLeft = 220;
// The dark list screen behind the 16 rows, which start at y 30 and are 16 pixels apart.
constexpr TRect kListPanel = RectLTWH(4, 26, 504, 264);
// Matches the frame DrawFileSelect draws around the typed name. A click inside it starts editing
// in the save role.
constexpr TRect kNameBox = RectLTWH(80, 350, 320, 20);

// The last listing: the folder is read again when it changed (or at the latest every 5 s),
// which shows files that appear or vanish at once without reading a large folder every tick.
struct Listing {
  std::string path;
  // The device and inode identify the listed folder, and changed holds its modification time. A
  // different folder at the same path, or any change to the folder, forces a new read.
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};
  // The number of ticks the listing has been reused. ListFiles reads the folder again once this
  // reaches kRelistTicks.
  int age = 0;
};
Listing g_listing;
constexpr int kRelistTicks = 500;

// Each code that PerformAction may run, with the handler SetFileAction installed. A null handler
// makes Enter do nothing for that code.
struct Action {
  int32_t code;
  void (*perform)();
};
// actEditorMap has a slot here, but PerformAction handles that code itself before it looks at this
// table.
Action g_actions[4] = {{actPlayMap, nullptr}, {actLoadGame, nullptr}, {actEditorMap, nullptr},
                       {actSaveGame, nullptr}};

// Given the folder and a file name, returns the text shown beside that name. When it is null,
// every row has empty details.
std::string (*g_describe)(const std::string&, const std::string&) = nullptr;
// Beside each name of FileList, what the describer said of it when the folder was listed.
std::vector<std::string> g_details;

bool IsSaveRole() { return FileSelector.Role == "save"; }

// Selected can lie outside the list: in an empty folder, Selected 0 gives false.
bool HasChosenFile() {
  return FileSelector.Selected >= 0 && FileSelector.Selected < static_cast<int32_t>(FileList.size());
}

// The editor's maps: the chosen one loaded, or the editor's level saved under the typed name.
void EditorMapAction() {
  TmyFilelist& f = FileSelector;
  if (!IsSaveRole()) {
    // PerformAction only reaches this branch with a chosen file, because outside the save role
    // Enter needs HasChosenFile.
    f.FileName = FileList[static_cast<std::size_t>(f.Selected)];
    // The map is loaded into a copy, so CurrentLevel is replaced only after LoadMapFile returns
    // without throwing.
    TLevel buffer = CurrentLevel;
    LoadMapFile(PathInFolder(f.Folder, f.FileName), buffer);
    CurrentLevel = buffer;
    // The ground texture of the loaded map; one that cannot be had leaves the old one shown.
    const int n = CurrentLevel.Landscape <= 12 ? CurrentLevel.Landscape : 0;
    FreeImage(LandscapeImage);
    LoadImage(LandscapeImage, "landscape" + std::to_string(n), fmtARGB8888);
  } else {
    // "hill" becomes "hill.kmf", and "hill.kmf" stays as it is. The check is case-sensitive, so
    // "hill.KMF" becomes "hill.KMF.kmf".
    f.FileName = WithExtension(f.FileName, ".kmf");
    // The folder is made first, because WriteMapFile throws when the target's folder does not
    // exist.
    MakeWritableFolder(FolderPath(f.Folder));
    WriteMapFile(PathInFolder(f.Folder, f.FileName), CurrentLevel);
    ShowNotice("Map saved: " + f.FileName);
  }
  // Reached only when loading or saving did not throw. Otherwise PerformAction catches the error
  // and the selector stays open.
  SwitchScreen(modeEditor);
}

// An I/O error abandons the action (the error box says why); the selector goes on.
void PerformAction() {
  try {
    if (FileSelector.Action == actEditorMap) {
      EditorMapAction();
      return;
    }
    // Runs the handler of every entry whose code matches. When no handler is installed for the
    // code, Enter has no effect.
    for (const Action& a : g_actions)
      if (a.code == FileSelector.Action && a.perform) a.perform();
  } catch (const IOError& e) {
    ShowErrorBox(e.what());
  }
}

void Return() {
  // DrawFileSelect turns filtering off, so it is turned back on before any other screen draws.
  Screen.SetFiltering(true);
  switch (FileSelector.ReturnTo) {
    case retMainMenu:
      SwitchScreen(modeMainMenu);
      break;
    case retEditor:
      SwitchScreen(modeEditor);
      break;
    // The end-game and shop returns reset the tick counter and disarm input before the switch, and
    // the end-game return also releases the flight images. An unknown ReturnTo leaves the selector
    // open.
    case retEndGame:
      TickCount = 0;
      InputArmed = false;
      ReleaseFlightAssets();
      SwitchScreen(modeMainMenu);
      break;
    case retShop:
      TickCount = 0;
      InputArmed = false;
      SwitchScreen(modeShop);
      break;
    default:
      break;
  }
}

// A row is clickable only as wide as its name's text. Row 2, for example, covers y 62 to 78 from x
// 10.
TRect RowRect(int k, const std::string& name) {
  return RectLTWH(10, 30 + 16 * k, TextWidth(StandardFont, name), 16);
}

}  // namespace

std::string FolderPath(const std::string& folder) {
  // "map" selects the maps folder, and any other value selects the save folder.
  return InProgramFolder(folder == "map" ? "maps" : "save").string();
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
  return (std::filesystem::path(FolderPath(folder)) / name).string();
}

std::string WithExtension(const std::string& name, const char* extension) {
  const std::string ending(extension);
  if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
    return name;
  return name + ending;
}

void ListFiles(const std::string& folder) {
  const std::string path = FolderPath(folder);
  struct stat st {};
  // When the folder cannot be stat'ed, same is false, so the folder is listed again on every call.
  const bool present = ::stat(path.c_str(), &st) == 0;
  const bool same = present && path == g_listing.path && st.st_dev == g_listing.device &&
                    st.st_ino == g_listing.inode && st.st_mtim.tv_sec == g_listing.changed.tv_sec &&
                    st.st_mtim.tv_nsec == g_listing.changed.tv_nsec && g_listing.age < kRelistTicks;
  if (same) {
    ++g_listing.age;
    return;
  }
  ListFolder(path, folder == "map" ? ".kmf" : ".ksg", FileList);
  // Every name first gets an empty detail, so g_details keeps the same indices as FileList whether
  // or not a describer is set.
  g_details.assign(FileList.size(), std::string());
  if (g_describe)
    for (std::size_t i = 0; i < FileList.size(); ++i) g_details[i] = g_describe(folder, FileList[i]);
  // Records the folder's identity and time, with zeros when stat failed, and restarts the age at
  // 0.
  g_listing = Listing{path, present ? st.st_dev : 0, present ? st.st_ino : 0,
                      present ? st.st_mtim : timespec{}, 0};
}

void OpenFileSelector(const char* role, const char* folder, int32_t action, int32_t returnTo) {
  TmyFilelist& f = FileSelector;
  f.Role = role;
  f.Folder = folder;
  f.Action = action;
  f.ReturnTo = returnTo;
  f.Selected = 0;
  f.Top = 0;
  // Clearing the stored listing forces a fresh read, even for the folder listed last time.
  g_listing = Listing{};
  ListFiles(f.Folder);
  KeyHold[keyEnter] = 1;
  SwitchScreen(modeFileSelect);
}

void OpenMapSelector() {
  ScatterStars();
  OpenFileSelector("open", "map", actPlayMap, retEndGame);
}

void SetFileAction(int32_t action, void (*perform)()) {
  // Codes that are not in the table are ignored, so only the four listed actions can get a
  // handler.
  for (Action& a : g_actions)
    if (a.code == action) a.perform = perform;
}

void SetFileDescriber(std::string (*describe)(const std::string&, const std::string&)) {
  g_describe = describe;
}

std::string FileSelectTitle() {
  const bool maps = FileSelector.Folder == "map";
  if (IsSaveRole()) return maps ? "SAVE MAP" : "SAVE GAME";
  return maps ? "OPEN MAP" : "LOAD GAME";
}

// File names have no length limit of their own.
void TypeFileName() { TypeName(FileSelector.FileName, FileSelector.Editing, std::string::npos); }

void FileSelectTick() {
  TmyFilelist& f = FileSelector;
  // Each tick first refreshes the listing, then counts the tick and reads input, before the keys
  // and clicks below use FileList.
  ListFiles(f.Folder);
  TickCount += 1;
  UpdateInput();
  MoveCursor();
  AdvanceStarsRight();

  const int32_t count = static_cast<int32_t>(FileList.size());
  if (MouseDown(0) && ClickCount == 0) {
    // Only the visible rows Top..Top+15 are tested. When the cursor hits several rows, the last
    // one wins.
    for (int k = 0; k < kVisibleRows && f.Top + k < count; ++k) {
      if (f.Top + k < 0) continue;
      if (PointInRect(CursorPos, RowRect(k, FileList[static_cast<std::size_t>(f.Top + k)])))
        f.Selected = f.Top + k;
    }
  }
  if (KeyFires(keyUp) && f.Selected > 0) {
    // Past row 14 the list scrolls with the selection. From Selected 16 and Top 2, Up gives Top 1
    // and Selected 15, so the highlight stays on screen row 14.
    if (f.Selected > 14) f.Top -= 1;
    f.Selected -= 1;
    TraceStep("files", f.Selected);
  }
  // With an empty list, count - 1 is -1, so Down never moves the selection.
  if (KeyFires(keyDown) && f.Selected < count - 1) {
    f.Selected += 1;
    if (f.Selected > 14) f.Top += 1;
    TraceStep("files", f.Selected);
  }
  if (KeyDown(keyEscape)) Return();
  // Saving a game and saving the editor's map go ahead without a chosen file, since the target
  // name is typed. Opening needs a file in the list.
  const bool writes = f.Action == actSaveGame || (f.Action == actEditorMap && IsSaveRole());
  if (KeyFires(keyEnter) && (HasChosenFile() || writes)) PerformAction();
  if (IsSaveRole()) {
    if (MouseDown(0) && ClickCount == 0 && PointInRect(CursorPos, kNameBox)) f.Editing = true;
    if (f.Editing) TypeFileName();
  }
  UpdateKeyHold(13);
  UpdateClickRepeat();
}

void DrawFileSelect() {
  const TmyFilelist& f = FileSelector;
  Screen.Clear(0xFF000000u);
  Screen.BeginScene();
  DrawStars(0xFFFFFFFFu, fxOpaque);
  StandardFont.Scale = 384;
  Screen.SetFiltering(false);
  // The list sits on a dark green screen framed as the shop's monitors are.
  Screen.FillRect(kListPanel.Left, kListPanel.Top, kListPanel.Right - kListPanel.Left,
                  kListPanel.Bottom - kListPanel.Top, 0xB0082A14u, fxBlend);
  Screen.FrameRect(kListPanel.Left, kListPanel.Top, kListPanel.Right - kListPanel.Left,
                   kListPanel.Bottom - kListPanel.Top, 0xFF3C7A4Eu, fxOpaque);
  TextOut(Screen, StandardFont, FileSelectTitle(), 5, 5, kGreen);
  StandardFont.Scale = 256;
  const int32_t count = static_cast<int32_t>(FileList.size());
  if (count == 0) {
    TextOut(Screen, StandardFont,
            f.Folder == "map" ? "There are no maps in this folder yet."
                              : "There are no saved games yet.",
            10, 30, kDimGreen);
  }
  if (count > 0) {
    // With Top 3 and 10 files, rows 3 to 9 are drawn. With 40 files, rows 3 to 18 are drawn.
    const int32_t last = std::min(f.Top + kVisibleRows - 1, count - 1);
    for (int32_t i = std::max(f.Top, 0); i <= last; ++i) {
      const std::size_t n = static_cast<std::size_t>(i);
      const int y = 30 + 16 * (i - f.Top);
      TextOut(Screen, StandardFont, FileList[n], 10, y, kGreen);
      // A name long enough to reach the details column keeps the row to itself.
      if (n < g_details.size() && !g_details[n].empty() &&
          TextWidth(StandardFont, FileList[n]) < kDetailsLeft - 20)
        TextOut(Screen, StandardFont, g_details[n], kDetailsLeft, y, kDimGreen);
    }
    if (HasChosenFile()) {
      const int width = TextWidth(StandardFont, FileList[static_cast<std::size_t>(f.Selected)]);
      // The highlight starts 2 pixels left of and above the name's text, and is 4 pixels wider
      // than it.
      DrawHighlight(8, (f.Selected - f.Top) * 16 + 28, width + 4, 16);
    }
  }
  if (IsSaveRole()) {
    TextOut(Screen, StandardFont, "Type a name in the box and press Enter to save.", 5, 330,
            kDimGreen);
    TextOut(Screen, StandardFont, "filename:", 5, 353, kGreen);
    Screen.FrameRect(80, 350, 320, 20, 0xFF00FF00u, fxOpaque);
    TextOut(Screen, StandardFont, f.FileName, 90, 353, kGreen);
    // The typing cursor blinks: it shows for 20 ticks out of every 40.
    if (f.Editing && TickCount % 40 < 20)
      TextOut(Screen, StandardFont, "_", 90 + TextWidth(StandardFont, f.FileName), 353, kGreen);
  }
  // Saving a game leaves the selector open: its confirmation shows here, below the list.
  DrawNoticeCentred(Canvas::Width / 2, 306);
  DrawCursor();
  Screen.EndScene();
  Screen.Present();
}

void ResetFileSelect() {
  // Also clears the stored listing, so the next ListFiles reads the folder again.
  FileSelector = TmyFilelist{};
  FileList.clear();
  g_details.clear();
  g_listing = Listing{};
}

void DumpFileSelect(JsonOut& out) {
  const TmyFilelist& f = FileSelector;
  Fields{out}
      .Object("FileSelector",
              [&](Fields& d) {
                d("Role", f.Role)("Folder", f.Folder)("Selected", f.Selected)("Action", f.Action)(
                    "ReturnTo", f.ReturnTo)("Top", f.Top)("FileName", f.FileName)("Editing",
                                                                                  f.Editing);
              })("FileList", FileList);
}
