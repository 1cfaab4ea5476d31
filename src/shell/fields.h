// Writing a record's fields into the state dump from one list: each field once, by its name.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>
#include "platform/shortstring.h"
#include "platform/types.h"
#include "shell/json.h"
#include "shell/rect.h"

// Fields{out}("Name", value)("Other", value)...: reals, integers, truth values, texts, short
// strings and arrays of them. Flag() writes a byte that holds a truth value.
class Fields {
 public:
  explicit Fields(JsonOut& out) : out_(out) {}

  Fields& operator()(std::string_view name, float v) { out_.Real(name, v); return *this; }
  Fields& operator()(std::string_view name, double v) { out_.Real(name, v); return *this; }
  Fields& operator()(std::string_view name, bool v) { out_.Bool(name, v); return *this; }
  Fields& operator()(std::string_view name, const std::string& v) { out_.Str(name, v); return *this; }
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
  Fields& operator()(std::string_view name, T v) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) == 8)
      out_.UInt(name, v);
    else
      out_.Int(name, static_cast<int64_t>(v));
    return *this;
  }
  template <int N>
  Fields& operator()(std::string_view name, const TShortString<N>& v) {
    out_.Str(name, v.Str());
    return *this;
  }
  // The first Count elements of an array.
  template <class T, std::size_t N>
  Fields& operator()(std::string_view name, const T (&a)[N], std::size_t count = N) {
    out_.BeginArray(name);
    for (std::size_t i = 0; i < count && i < N; ++i) Raw(a[i]);
    out_.EndArray();
    return *this;
  }
  // Points as [x, y], rectangles as [left, top, right, bottom].
  Fields& operator()(std::string_view name, const TRect& r) {
    out_.Key(name);
    Raw(r);
    return *this;
  }
  Fields& operator()(std::string_view name, const std::vector<std::string>& lines) {
    out_.Key(name);
    Raw(lines);
    return *this;
  }
  Fields& Flag(std::string_view name, uint8_t v) { out_.Bool(name, v != 0); return *this; }
  template <std::size_t N>
  Fields& Flags(std::string_view name, const uint8_t (&a)[N]) {
    out_.BeginArray(name);
    for (uint8_t v : a) out_.RawBool(v != 0);
    out_.EndArray();
    return *this;
  }
  // A nested record: Fill writes its fields.
  template <class Fill>
  Fields& Object(std::string_view name, Fill fill) {
    out_.BeginObject(name);
    fill(*this);
    out_.EndObject();
    return *this;
  }

 private:
  void Raw(float v) { out_.RawReal(v); }
  void Raw(bool v) { out_.RawBool(v); }
  void Raw(const std::string& v) { out_.RawStr(v); }
  void Raw(const TPoint& p) {
    out_.BeginArrayValue();
    out_.RawInt(p.X);
    out_.RawInt(p.Y);
    out_.EndArray();
  }
  void Raw(const TRect& r) {
    out_.BeginArrayValue();
    for (int32_t v : {r.Left, r.Top, r.Right, r.Bottom}) out_.RawInt(v);
    out_.EndArray();
  }
  void Raw(const std::vector<std::string>& lines) {
    out_.BeginArrayValue();
    for (const std::string& line : lines) out_.RawStr(line);
    out_.EndArray();
  }
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
  void Raw(T v) { out_.RawInt(static_cast<int64_t>(v)); }
  JsonOut& out_;
};
