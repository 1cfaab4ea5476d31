// A small JSON writer for the headless state dump.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Builds the JSON in one string. The writer tracks only whether a comma is due, not the nesting,
// so callers must pair every Begin with its End. Inside objects, each value needs a key first.
class JsonOut {
 public:
  void Key(std::string_view key);
  void Int(std::string_view key, int64_t v) { Key(key); RawInt(v); }
  void UInt(std::string_view key, uint64_t v) { Key(key); RawUInt(v); }
  void Real(std::string_view key, double v) { Key(key); RawReal(v); }
  void Bool(std::string_view key, bool v) { Key(key); RawBool(v); }
  void Str(std::string_view key, std::string_view v) { Key(key); RawStr(v); }
  void BeginObject(std::string_view key) { Key(key); BeginObjectValue(); }
  void BeginArray(std::string_view key) { Key(key); BeginArrayValue(); }
  void BeginObjectValue();
  void BeginArrayValue();
  void EndObject();
  void EndArray();
  // Values inside arrays.
  void RawInt(int64_t v);
  void RawUInt(uint64_t v);
  void RawReal(double v);
  void RawBool(bool v);
  void RawStr(std::string_view v);
  // The text written so far; no enclosing braces are added, so the caller opens and closes the
  // outer object.
  const std::string& Text() const { return text_; }

 private:
  void Separate();
  std::string text_;
  bool needComma_ = false;
};
