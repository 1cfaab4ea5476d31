// Files of fixed-size records, reading only regular files, the program's folder and directory search.
#pragma once
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include "platform/ioerror.h"
#include "platform/safewrite.h"

// Two folders: the data folder holds what the game only reads (data.vtd, the fonts, audio/,
// campaign.cpm); the program's folder holds what the player's games write (options.sav,
// scores.dat, maps/, save/). A portable copy (the build folder, the headless runner's --root)
// keeps both in one folder; an installed game reads its data from the installed share folder and
// keeps the player's files in the home folder (LocateFolders).
const std::filesystem::path& ProgramFolder();
// Portable layout: data and the player's files both in Folder.
void SetProgramFolder(const std::filesystem::path& folder);
// Path of a name relative to the program's folder ("maps/x.kmf" style, '/' separators).
std::filesystem::path InProgramFolder(const std::string& relative);
const std::filesystem::path& DataFolder();
void SetDataFolder(const std::filesystem::path& folder);
std::filesystem::path InDataFolder(const std::string& relative);

struct FolderLayout {
  std::filesystem::path data, player;
  bool installed = false;
  std::string error;  // why the game cannot start here (data missing, no home folder); else ""
};
// Where an executable in ExeFolder finds its data and keeps the player's files:
// - portable when data.vtd sits beside it: both are ExeFolder;
// - installed when ExeFolder/InstalledData (the path from the program's installed folder to the
//   installed data, "../share/kestor-tomavind" by default) is a folder (a relocatable install):
//   the player's files go to XdgDataHome/kestor-tomavind, or HOME/.local/share/kestor-tomavind
//   when XdgDataHome is unset, empty or relative. The data must be there: when data.vtd or
//   campaign.cpm is missing, Error names the data folder and what is missing (an installed
//   game never falls back to writing beside the executable);
// - otherwise portable when the executable's folder holds other files of the game (start-up
//   then reports the missing data.vtd), and an error naming both folders when it holds none.
// Either environment value may be null.
inline constexpr const char* kInstalledDataDefault = "../share/kestor-tomavind";
FolderLayout LocateFolders(const std::filesystem::path& exeFolder, const char* xdgDataHome,
                           const char* home,
                           const std::filesystem::path& installedData = kInstalledDataDefault);
// Makes the player's folder with its maps/, save/ and replays/ folders and checks that it can be
// written. Example maps of the data folder's maps/ that the player was never offered are copied
// into maps/ unless the player has an entry of that name; the names offered are kept in the
// hidden record ".example-maps" of the player's folder, so a map the player deleted stays
// deleted while examples a newer version adds still arrive. Throws IOError naming the folder or
// file and the reason.
void PreparePlayerFolder(const FolderLayout& layout);
// LocateFolders for ExeFolder with this process's XDG_DATA_HOME and HOME, then makes the result
// current and prepares an installed game's player folder. Returns "" or the message to show the
// player before the program ends: it never falls back to writing somewhere else.
std::string SetUpFolders(const std::filesystem::path& exeFolder,
                         const std::filesystem::path& installedData = kInstalledDataDefault);

// An entry of that name is in its folder, links not followed: a dangling link or a link loop
// "exists" here and then fails to read.
bool EntryExists(const std::filesystem::path& path);
// An entry of that name exists (links followed). Whether it can be read is up to the reader:
// a folder or a pipe "exists" and then fails to read with an I/O error.
bool FileExists(const std::filesystem::path& path);
// Opens a file for reading, but only a regular file: a pipe, device or folder in its place is
// refused at once instead of blocking or reading forever. Returns nullptr and sets Reason (the
// system's reason, or "not a regular file") on failure. Links are followed.
std::FILE* OpenRegularFile(const std::filesystem::path& path, std::string& reason);
// Reads at most Capacity bytes of a regular file into Buffer; the number read (Capacity when the
// file may be larger). Throws IOError when it cannot be opened or read.
std::size_t ReadWholeFile(const std::filesystem::path& path, void* buffer, std::size_t capacity);
// Makes Folder (and its parents) unless it is there, and checks that files can be written into
// it. Throws IOError, naming the folder and the reason.
void MakeWritableFolder(const std::filesystem::path& folder);
// Reads record Index (RecordSize bytes) into Out. Throws IOError when the file cannot be opened
// or holds fewer bytes than the record needs; Out is untouched then.
void ReadRecord(const std::filesystem::path& path, std::size_t recordSize, std::size_t index,
                void* out);
// Reads Count consecutive records from record 0. Same errors as ReadRecord.
void ReadRecords(const std::filesystem::path& path, std::size_t recordSize, std::size_t count,
                 void* out);
// Replaces the file with exactly these records through WriteFileSafely. Throws IOError.
void WriteRecords(const std::filesystem::path& path, std::size_t recordSize, const void* records,
                  std::size_t count);
// Names (not paths) of the entries of Folder, of any kind, whose name ends with Extension (case
// ignored, e.g. ".kmf"), sorted by name with case ignored. A missing or unreadable folder gives an
// empty list. Names fills Out, whose strings are reused so that listing the same folder again
// allocates nothing.
void ListFolder(const std::filesystem::path& folder, const std::string& extension,
                std::vector<std::string>& out);

// Called after every successful write of a game file through WriteRecords (the headless trace
// lists them).
void SetFileWriteHook(void (*hook)(const std::filesystem::path& path));
