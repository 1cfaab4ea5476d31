// Record files: every step checked; reads take regular files only; writes go through the safe writer.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

namespace {
fs::path g_folder = ".";
fs::path g_dataFolder = ".";
void (*g_writeHook)(const fs::path&) = nullptr;

std::string SystemReason(int err) { return std::system_category().message(err); }

void ReadBytes(const fs::path& path, std::size_t offset, std::size_t size, void* out) {
  std::string reason;
  std::FILE* f = OpenRegularFile(path, reason);
  if (!f) throw IOError(IOErrorText(path.filename().string(), reason));
  std::vector<unsigned char> buffer(size);
  bool ok = std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0;
  std::size_t got = ok ? std::fread(buffer.data(), 1, size, f) : 0;
  const bool readError = std::ferror(f) != 0;
  const int err = errno;
  std::fclose(f);
  if (readError) throw IOError(IOErrorText(path.filename().string(), SystemReason(err)));
  if (!ok || got != size)
    throw IOError(IOErrorText(path.filename().string(), "read past the end of the file"));
  std::memcpy(out, buffer.data(), size);
}
}  // namespace

std::string IOErrorText(const std::string& name, const std::string& reason) {
  return "I/O error on \"" + name + "\": " + reason;
}

const fs::path& ProgramFolder() { return g_folder; }
void SetProgramFolder(const fs::path& folder) { g_folder = g_dataFolder = folder; }
fs::path InProgramFolder(const std::string& relative) { return g_folder / fs::path(relative); }
const fs::path& DataFolder() { return g_dataFolder; }
void SetDataFolder(const fs::path& folder) { g_dataFolder = folder; }
fs::path InDataFolder(const std::string& relative) { return g_dataFolder / fs::path(relative); }

namespace {
// The data files start-up cannot do without; the fonts and sounds the game can.
constexpr const char* kRequiredData[] = {"data.vtd", "campaign.cpm"};
// Data a portable copy keeps beside its executable besides data.vtd: one of them there means
// the copy is portable even with data.vtd lost. (Not options.sav: an older version wrote it
// beside an installed program whose data was missing.)
constexpr const char* kPortableSigns[] = {"campaign.cpm", "standard.Fnt", "menu.Fnt", "menu2.Fnt",
                                          "begin.fnt", "audio"};

bool IsFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::string MissingDataText(const fs::path& folder) {
  std::string missing;
  for (const char* name : kRequiredData)
    if (!FileExists(folder / name)) missing += std::string(missing.empty() ? "" : ", ") + name;
  return "The game's data is missing: the data folder \"" + folder.string() + "\" has no " +
         missing + ".\nReinstall the game.";
}
}  // namespace

FolderLayout LocateFolders(const fs::path& exeFolderIn, const char* xdgDataHome, const char* home,
                           const fs::path& installedDataPath) {
  fs::path exeFolder = exeFolderIn.lexically_normal();
  if (!exeFolder.has_filename() && exeFolder.has_parent_path()) exeFolder = exeFolder.parent_path();
  FolderLayout layout;
  layout.data = layout.player = exeFolder;
  fs::path installedData = (exeFolder / installedDataPath).lexically_normal();
  if (!installedData.has_filename() && installedData.has_parent_path())
    installedData = installedData.parent_path();
  if (FileExists(exeFolder / "data.vtd")) return layout;
  if (!IsFolder(installedData)) {
    // A portable copy that lost data.vtd says so at start-up, as it always did. Nothing of the
    // game beside the executable and no data folder: no place may be taken for either.
    for (const char* name : kPortableSigns)
      if (FileExists(exeFolder / name)) return layout;
    layout.error = "The game's data is missing: data.vtd is neither beside the program in \"" +
                   exeFolder.string() + "\" nor in the data folder \"" + installedData.string() +
                   "\".\nReinstall the game.";
    return layout;
  }
  // Installed: the data folder is the one place the data may come from. Data missing there is
  // reported before anything is written; the executable's folder is never written instead.
  layout.installed = true;
  layout.data = installedData;
  for (const char* name : kRequiredData)
    if (!FileExists(installedData / name)) {
      layout.error = MissingDataText(installedData);
      return layout;
    }
  // Relative values are to be ignored: they would move with the working folder.
  fs::path base;
  if (xdgDataHome && fs::path(xdgDataHome).is_absolute()) {
    base = xdgDataHome;
  } else if (home && fs::path(home).is_absolute()) {
    base = fs::path(home) / ".local" / "share";
  } else {
    layout.error =
        "Cannot find a folder for your options, scores, maps and saves: neither XDG_DATA_HOME nor "
        "HOME names one";
    return layout;
  }
  layout.player = base / "kestor-tomavind";
  return layout;
}

void MakeWritableFolder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) throw IOError("Cannot make the folder \"" + folder.string() + "\": " + ec.message());
  if (!fs::is_directory(folder, ec))
    throw IOError("Cannot use \"" + folder.string() + "\": it is not a folder");
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    throw IOError("Cannot write into the folder \"" + folder.string() + "\": " +
                  SystemReason(errno));
}

std::size_t ReadWholeFile(const fs::path& path, void* buffer, std::size_t capacity) {
  std::string reason;
  std::FILE* f = OpenRegularFile(path, reason);
  if (!f) throw IOError(IOErrorText(path.filename().string(), reason));
  const std::size_t got = std::fread(buffer, 1, capacity, f);
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) throw IOError(IOErrorText(path.filename().string(), "cannot be read"));
  return got;
}

namespace {
// Map files are one 2680-byte record; anything far larger is not one of ours.
constexpr std::size_t kMaxExampleBytes = 1u << 20;
// The record of the example maps already offered to this player: their names, one a line.
constexpr const char* kOfferedRecord = ".example-maps";
constexpr std::size_t kMaxRecordBytes = 1u << 16;

void CopyExampleMap(const fs::path& from, const fs::path& to) {
  std::vector<unsigned char> bytes(kMaxExampleBytes + 1);
  const std::size_t got = ReadWholeFile(from, bytes.data(), bytes.size());
  if (got > kMaxExampleBytes) throw IOError(IOErrorText(from.filename().string(), "not a map file"));
  WriteFileSafely(to, bytes.data(), got);
  if (g_writeHook) g_writeHook(to);
}

std::vector<std::string> ReadOfferedRecord(const fs::path& path) {
  std::vector<std::string> names;
  if (!EntryExists(path)) return names;
  std::string text(kMaxRecordBytes, '\0');
  try {
    text.resize(ReadWholeFile(path, text.data(), text.size()));
  } catch (const IOError&) {
    // Unreadable: every example is offered again, but none overwrites a map the player has.
    return names;
  }
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (end > at) names.emplace_back(text, at, end - at);
    at = end + 1;
  }
  return names;
}

// Every example map of the data folder that this player has not been offered yet is copied in,
// unless the player has an entry of that name (never overwritten; it counts as offered). The
// record is written after the copies, so a start cut short (a full disk) copies what is missing
// at the next start, and examples a newer version adds reach players who have the others; a map
// the player deleted stays deleted.
void OfferExampleMaps(const FolderLayout& layout) {
  std::error_code ec;
  const fs::path maps = layout.player / "maps";
  const fs::path record = layout.player / kOfferedRecord;
  std::vector<std::string> offered = ReadOfferedRecord(record);
  std::vector<std::string> names;
  ListFolder(layout.data / "maps", ".kmf", names);
  bool changed = false;
  for (const std::string& name : names) {
    if (!fs::is_regular_file(layout.data / "maps" / name, ec)) continue;
    if (std::find(offered.begin(), offered.end(), name) != offered.end()) continue;
    if (!EntryExists(maps / name)) CopyExampleMap(layout.data / "maps" / name, maps / name);
    offered.push_back(name);
    changed = true;
  }
  if (!changed) return;
  std::string text;
  for (const std::string& name : offered) text += name + "\n";
  WriteFileSafely(record, text.data(), text.size());
  if (g_writeHook) g_writeHook(record);
}
}  // namespace

void PreparePlayerFolder(const FolderLayout& layout) {
  MakeWritableFolder(layout.player);
  for (const char* sub : {"maps", "save", "replays"}) MakeWritableFolder(layout.player / sub);
  if (layout.data != layout.player) OfferExampleMaps(layout);
}

bool EntryExists(const fs::path& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool FileExists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

std::FILE* OpenRegularFile(const fs::path& path, std::string& reason) {
  // Non-blocking, so that opening a pipe with no writer returns at once; the check that follows
  // turns every non-regular file away before a byte is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int err = errno;
    // A link to nothing: "No such file or directory" would contradict the listed entry.
    reason = err == ENOENT && EntryExists(path) ? "it is a link to a file that does not exist"
                                                : SystemReason(err);
    return nullptr;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    reason = "not a regular file";
    ::close(fd);
    return nullptr;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    reason = SystemReason(errno);
    ::close(fd);
  }
  return f;
}

void ReadRecord(const fs::path& path, std::size_t recordSize, std::size_t index, void* out) {
  ReadBytes(path, recordSize * index, recordSize, out);
}

void ReadRecords(const fs::path& path, std::size_t recordSize, std::size_t count, void* out) {
  ReadBytes(path, 0, recordSize * count, out);
}

void WriteRecords(const fs::path& path, std::size_t recordSize, const void* records,
                  std::size_t count) {
  WriteFileSafely(path, records, recordSize * count);
  if (g_writeHook) g_writeHook(path);
}

void SetFileWriteHook(void (*hook)(const fs::path&)) { g_writeHook = hook; }

std::string SetUpFolders(const fs::path& exeFolder, const fs::path& installedData) {
  const FolderLayout layout =
      LocateFolders(exeFolder, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), installedData);
  if (!layout.error.empty()) return layout.error;
  SetProgramFolder(layout.player);
  SetDataFolder(layout.data);
  if (!layout.installed) return "";
  try {
    PreparePlayerFolder(layout);
  } catch (const IOError& e) {
    return std::string("Cannot keep your options, scores, maps and saves in ") +
           layout.player.string() + ".\n" + e.what();
  }
  return "";
}

namespace {
// Letter case folded the plain way, without the locale's lookups (names are compared often).
inline unsigned char Fold(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + 32) : u;
}

bool EndsWithIgnoringCase(const char* name, std::size_t length, const std::string& ending) {
  if (length < ending.size()) return false;
  const char* tail = name + (length - ending.size());
  for (std::size_t i = 0; i < ending.size(); ++i)
    if (Fold(tail[i]) != Fold(ending[i])) return false;
  return true;
}

// Case ignored first, then the bytes, so the order is the same on every run.
bool NameBefore(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}
}  // namespace

void ListFolder(const fs::path& folder, const std::string& extension, std::vector<std::string>& out) {
  std::size_t count = 0;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(dir)) {
      const std::size_t length = std::strlen(e->d_name);
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      if (!EndsWithIgnoringCase(e->d_name, length, extension)) continue;
      if (count == out.size()) out.emplace_back();
      out[count++].assign(e->d_name, length);
    }
    ::closedir(dir);
  }
  out.resize(count);
  std::sort(out.begin(), out.end(), NameBefore);
}

