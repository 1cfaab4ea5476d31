// Record files: every step checked; writes go through a temporary file and a rename.
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {
fs::path g_folder = ".";
void (*g_writeHook)(const fs::path&) = nullptr;

std::string Describe(const fs::path& path, const std::string& reason) {
  return "I/O error on \"" + path.filename().string() + "\": " + reason;
}

std::string SystemReason(int err) { return std::system_category().message(err); }

void ReadBytes(const fs::path& path, std::size_t offset, std::size_t size, void* out) {
  std::FILE* f = std::fopen(path.string().c_str(), "rb");
  if (!f) throw IOError(Describe(path, SystemReason(errno)));
  std::vector<unsigned char> buffer(size);
  bool ok = std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0;
  std::size_t got = ok ? std::fread(buffer.data(), 1, size, f) : 0;
  const bool readError = std::ferror(f) != 0;
  const int err = errno;
  std::fclose(f);
  if (readError) throw IOError(Describe(path, SystemReason(err)));
  if (!ok || got != size) throw IOError(Describe(path, "read past the end of the file"));
  std::memcpy(out, buffer.data(), size);
}
}  // namespace

const fs::path& ProgramFolder() { return g_folder; }
void SetProgramFolder(const fs::path& folder) { g_folder = folder; }
fs::path InProgramFolder(const std::string& relative) { return g_folder / fs::path(relative); }

bool FileExists(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

void ReadRecord(const fs::path& path, std::size_t recordSize, std::size_t index, void* out) {
  ReadBytes(path, recordSize * index, recordSize, out);
}

void ReadRecords(const fs::path& path, std::size_t recordSize, std::size_t count, void* out) {
  ReadBytes(path, 0, recordSize * count, out);
}

void WriteRecords(const fs::path& path, std::size_t recordSize, const void* records,
                  std::size_t count) {
  fs::path temp = path;
  temp += ".tmp";
  std::FILE* f = std::fopen(temp.string().c_str(), "wb");
  if (!f) throw IOError(Describe(path, SystemReason(errno)));
  const std::size_t size = recordSize * count;
  const bool wrote = std::fwrite(records, 1, size, f) == size;
  int err = errno;
  const bool flushed = std::fflush(f) == 0;
  if (wrote && !flushed) err = errno;
  const bool closed = std::fclose(f) == 0;
  if (!wrote || !flushed || !closed) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw IOError(Describe(path, SystemReason(err ? err : EIO)));
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw IOError(Describe(path, ec.message()));
  }
  if (g_writeHook) g_writeHook(path);
}

std::vector<std::string> ListFiles(const fs::path& folder, const std::string& extension) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code tec;
    if (!it->is_regular_file(tec)) continue;
    std::string name = it->path().filename().string();
    if (name.size() < extension.size()) continue;
    bool match = true;
    for (std::size_t i = 0; i < extension.size(); ++i) {
      char a = name[name.size() - extension.size() + i], b = extension[i];
      if (std::tolower(static_cast<unsigned char>(a)) != std::tolower(static_cast<unsigned char>(b))) {
        match = false;
        break;
      }
    }
    if (match) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void SetFileWriteHook(void (*hook)(const fs::path&)) { g_writeHook = hook; }
