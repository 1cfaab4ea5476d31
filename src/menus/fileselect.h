// The file selector: one screen for every choice of a file, a map or a save game, and for typing a name to save under.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class JsonOut;

// Action codes: what Enter does.
enum : int32_t {
  actPlayMap = 1,     // fly the chosen map (a custom game)
  actLoadGame = 3,    // load the chosen save game
  actEditorMap = 5,   // load the chosen map into the editor, or save the editor's map
  actSaveGame = 3929, // save the game under the typed name
};
// Return codes: where Escape leads.
enum : int32_t {
  retMainMenu = 0,
  retEditor = 5,
  retEndGame = 3232,  // the custom game ends: its flight images go
  retShop = 3929,
};

// The request record the screens fill, and what the selector keeps between visits.
struct TmyFilelist {
  std::string Role;    // "open", "load" or "save" ("save" shows the file-name box)
  std::string Folder;  // "map" lists the maps, anything else the save games
  int32_t Selected;
  int32_t Action;
  int32_t ReturnTo;
  int32_t Top;           // the first visible file
  std::string FileName;  // chosen or typed; kept between visits
  bool Editing;          // the file-name box takes typing; kept between visits
};
extern TmyFilelist FileSelector;
// The names of the listed folder, name only, sorted with case ignored.
extern std::vector<std::string> FileList;

// Opens the selector for a request: Role, Folder, action and return code; the first file
// chosen, the folder listed, and the Enter that asked for it kept from acting at once.
void OpenFileSelector(const char* role, const char* folder, int32_t action, int32_t returnTo);
// The custom game's map choice after its shop: the stars scattered, then the maps listed.
void OpenMapSelector();
// Lists Folder ("map" or the save games) into FileList.
void ListFiles(const std::string& folder);
// The folder a request's files live in, and the path of one of its files.
std::string FolderPath(const std::string& folder);
std::string PathInFolder(const std::string& folder, const std::string& name);
// Name with Extension appended unless it already ends in exactly that text (case counts).
std::string WithExtension(const std::string& name, const char* extension);

void FileSelectTick();
void DrawFileSelect();
// One tick of typing the file name.
void TypeFileName();

// What Enter does for the actions that belong to other parts of the game (playing a map,
// loading and saving a game); the program installs them. An action without one does nothing.
void SetFileAction(int32_t action, void (*perform)());
// What the list shows beside a file's name (a save game's world and date): the program installs
// it; without one, names stand alone. Called when the folder is listed anew, not every frame.
void SetFileDescriber(std::string (*describe)(const std::string& folder, const std::string& name));
// The selector's title for the request now open: "SAVE GAME", "LOAD GAME", "OPEN MAP", "SAVE MAP".
std::string FileSelectTitle();

void ResetFileSelect();
void DumpFileSelect(JsonOut& out);
