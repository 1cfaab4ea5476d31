// Reader of the graphics archive "data.vtd": images of equal-sized patterns looked up by key.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ArchiveEntry {
  std::string Key;
  int PatternWidth = 0;
  int PatternHeight = 0;
  int PatternCount = 0;
  // PatternCount patterns, each PatternWidth x PatternHeight pixels, pattern after pattern,
  // rows top to bottom, 0xAABBGGRR with straight (not premultiplied) alpha.
  std::vector<uint32_t> Pixels;
};

// Reads one entry. Returns 0 on success, otherwise an error code whose text ArchiveErrorText gives.
int ArchiveRead(const std::string& archivePath, std::string_view key, ArchiveEntry& out);
// Lists all entries (pixels left empty). Returns 0 or an error code.
int ArchiveList(const std::string& archivePath, std::vector<ArchiveEntry>& out);
const char* ArchiveErrorText(int code);

// Writes a whole archive (used by the asset builder). Returns false with a message on failure.
bool ArchiveWrite(const std::string& archivePath, const std::vector<ArchiveEntry>& entries,
                  std::string& error);

enum : int {
  arcOk = 0,
  arcCannotOpen = 1,   // file missing or unreadable
  arcBadHeader = 2,    // not an archive, or damaged header / directory
  arcKeyNotFound = 3,  // no entry with that key
  arcDamaged = 4,      // entry data truncated or fails to decompress
};
