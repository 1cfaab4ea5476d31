// Files of fixed-size records, reading only regular files, the program's folder and directory search.
#pragma once
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include "platform/ioerror.h"
#include "platform/safewrite.h"

// Folder of the executable (or the headless runner's --root): data is read from and written to it.
const std::filesystem::path& ProgramFolder();
void SetProgramFolder(const std::filesystem::path& folder);
// Path of a name relative to the program's folder ("maps/x.kmf" style, '/' separators).
std::filesystem::path InProgramFolder(const std::string& relative);

// An entry of that name exists (links followed). Whether it can be read is up to the reader:
// a folder or a pipe "exists" and then fails to read with an I/O error.
bool FileExists(const std::filesystem::path& path);
// Opens a file for reading, but only a regular file: a pipe, device or folder in its place is
// refused at once instead of blocking or reading forever. Returns nullptr and sets Reason (the
// system's reason, or "not a regular file") on failure. Links are followed.
std::FILE* OpenRegularFile(const std::filesystem::path& path, std::string& reason);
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
