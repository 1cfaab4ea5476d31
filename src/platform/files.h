// Files of fixed-size records, the program's folder and directory search.
#pragma once
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// An I/O error: the operation stops at the failing step; the message names the file and the
// system's reason. The frame loop and start-up report it in an error box.
class IOError : public std::runtime_error {
 public:
  explicit IOError(const std::string& what) : std::runtime_error(what) {}
};

// Folder of the executable (or the headless runner's --root): data is read from and written to it.
const std::filesystem::path& ProgramFolder();
void SetProgramFolder(const std::filesystem::path& folder);
// Path of a name relative to the program's folder ("maps/x.kmf" style, '/' separators).
std::filesystem::path InProgramFolder(const std::string& relative);

bool FileExists(const std::filesystem::path& path);
// Reads record Index (RecordSize bytes) into Out. Throws IOError when the file cannot be opened
// or holds fewer bytes than the record needs; Out is untouched then.
void ReadRecord(const std::filesystem::path& path, std::size_t recordSize, std::size_t index,
                void* out);
// Reads Count consecutive records from record 0. Same errors as ReadRecord.
void ReadRecords(const std::filesystem::path& path, std::size_t recordSize, std::size_t count,
                 void* out);
// Replaces the file with exactly these records. The new content is written to a temporary file
// in the same folder and then renamed over the old one, so a failed write never loses the old
// file. Throws IOError on failure.
void WriteRecords(const std::filesystem::path& path, std::size_t recordSize, const void* records,
                  std::size_t count);
// Names (not paths) of the regular files in Folder whose name ends with Extension (case
// ignored, e.g. ".kmf"), sorted by name. A missing folder gives an empty list.
std::vector<std::string> ListFiles(const std::filesystem::path& folder, const std::string& extension);

// Called after every successful file write (the headless trace lists them).
void SetFileWriteHook(void (*hook)(const std::filesystem::path& path));
