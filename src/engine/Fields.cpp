/*
 * Converts designer fields between JSON and C++ values and builds the error text for bad data.
 * FieldVisitor::Field finds a key, pushes its name on the path and calls the ReadValue overload
 * for the field's type; that overload checks the JSON and either stores the value or throws a
 * LoadError through Fail, prefixed with the path. References to objects are handed to the resolver
 * instead of being stored at once. The WriteValue overloads go the other way and produce forms the
 * readers accept.
 */
#include "engine/Fields.h"

#include <charconv>
#include <cmath>

#include "engine/Component.h"
#include "engine/Files.h"
#include "engine/GameObject.h"

namespace engine {

Result<Json> ParseJson(std::string_view text, std::string_view where) {
  try {
    // Catching the library's base exception matters: a number too large for a double raises
    // out_of_range, not parse_error.
    return Json::parse(text);
  } catch (const Json::exception& e) {
    return Fail(std::string(where) + ": not valid JSON (" + e.what() + ")");
  }
}

Result<Json> ReadJsonFile(const std::filesystem::path& file) {
  auto text = files::ReadText(file);
  // Passed on unchanged, so the caller can still tell a missing file from a malformed one.
  if (!text) return text.error();
  return ParseJson(*text, file.string());
}

std::string FieldVisitor::CurrentPath() const {
  std::string out;
  for (const auto& segment : path_) {
    // A nested record's visitor starts with its parent's whole path as one segment, which is empty
    // at the top level; skipping it also keeps front() off an empty string. Segments "Items",
    // "[2]", "Name" join as "Items[2].Name", since an index takes no dot.
    if (segment.empty()) continue;
    if (!out.empty() && segment.front() != '[') out += '.';
    out += segment;
  }
  return out;
}

void FieldVisitor::Fail(std::string_view problem) const {
  std::string where = CurrentPath();
  throw LoadError((where.empty() ? std::string() : where + ": ") + std::string(problem));
}

void FieldVisitor::PushIndex(std::size_t index) {
  std::string segment = "[";
  segment += std::to_string(index);
  segment += ']';
  path_.push_back(std::move(segment));
}

void FieldVisitor::FailNoMember(std::string_view name) const {
  std::string problem = "\"";
  problem += name;
  problem += "\" names no member";
  Fail(problem);
}

namespace {

// Takes whole numbers in either spelling: 3 and 3.0 both read as 3, while 3.5 falls through to the
// failure at the end.
template <class Int>
Int ReadInteger(const Json& j, FieldVisitor& ctx) {
  if (j.is_number_integer()) {
    // The library keeps non-negative parsed integers as unsigned. They are compared as such,
    // because a value above the int64 maximum would turn negative if fetched as int64.
    if (j.is_number_unsigned()) {
      auto u = j.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<Int>::max()))
        ctx.Fail("number out of range");
      return static_cast<Int>(u);
    }
    auto n = j.get<std::int64_t>();
    if (n < std::numeric_limits<Int>::min() || n > std::numeric_limits<Int>::max())
      ctx.Fail("number out of range");
    return static_cast<Int>(n);
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    if (std::floor(d) == d && d >= static_cast<double>(std::numeric_limits<Int>::min()) &&
        d <= static_cast<double>(std::numeric_limits<Int>::max()))
      return static_cast<Int>(d);
  }
  ctx.Fail("expected a whole number");
}

double ReadNumber(const Json& j, FieldVisitor& ctx) {
  if (!j.is_number()) ctx.Fail("expected a number");
  double d = j.get<double>();
  if (!std::isfinite(d)) ctx.Fail("expected a finite number");
  return d;
}

// A number that fits a float; anything larger would be undefined to convert.
float ReadFloatNumber(const Json& j, FieldVisitor& ctx) {
  double d = ReadNumber(j, ctx);
  if (std::fabs(d) > std::numeric_limits<float>::max()) ctx.Fail("number out of range");
  return static_cast<float>(d);
}

float ReadElement(const Json& j, std::size_t i, FieldVisitor& ctx) {
  if (!j[i].is_number()) ctx.Fail("expected a list of numbers");
  return ReadFloatNumber(j[i], ctx);
}

// [x, y, ...] with exactly n numbers, or {"x":..} with the named members.
template <std::size_t N>
std::array<float, N> ReadFloats(const Json& j, const std::array<const char*, N>& names,
                                FieldVisitor& ctx, std::size_t minCount = N) {
  // Starts at zero, so an optional member that is absent reads as 0 and the caller must supply any
  // other default.
  std::array<float, N> out{};
  if (j.is_array()) {
    if (j.size() < minCount || j.size() > N) ctx.Fail("expected " + std::to_string(N) + " numbers");
    for (std::size_t i = 0; i < j.size(); ++i) out[i] = ReadElement(j, i, ctx);
    return out;
  }
  if (j.is_object()) {
    for (std::size_t i = 0; i < N; ++i) {
      auto it = j.find(names[i]);
      if (it == j.end()) {
        // Only names from index minCount on may be absent; with a minimum of 3, a colour may lack
        // "a" but not "b".
        if (i < minCount) ctx.Fail(std::string("missing \"") + names[i] + "\"");
        continue;
      }
      if (!it->is_number()) ctx.Fail("expected a number");
      out[i] = ReadFloatNumber(*it, ctx);
    }
    return out;
  }
  ctx.Fail("expected a list of numbers");
}

}  // namespace

// Like the readers below, assigns only after the checks have passed, so a rejected value leaves
// the field as it was.
void ReadValue(const Json& j, bool& v, FieldVisitor& ctx) {
  if (!j.is_boolean()) ctx.Fail("expected true or false");
  v = j.get<bool>();
}
void ReadValue(const Json& j, int& v, FieldVisitor& ctx) {
  v = ReadInteger<int>(j, ctx);
}
void ReadValue(const Json& j, std::int64_t& v, FieldVisitor& ctx) {
  v = ReadInteger<std::int64_t>(j, ctx);
}
void ReadValue(const Json& j, float& v, FieldVisitor& ctx) {
  v = ReadFloatNumber(j, ctx);
}
void ReadValue(const Json& j, double& v, FieldVisitor& ctx) {
  v = ReadNumber(j, ctx);
}
void ReadValue(const Json& j, std::string& v, FieldVisitor& ctx) {
  if (!j.is_string()) ctx.Fail("expected a text");
  v = j.get<std::string>();
}
void ReadValue(const Json& j, Vec2& v, FieldVisitor& ctx) {
  auto f = ReadFloats<2>(j, {"x", "y"}, ctx);
  v = {f[0], f[1]};
}
void ReadValue(const Json& j, Vec3& v, FieldVisitor& ctx) {
  auto f = ReadFloats<3>(j, {"x", "y", "z"}, ctx);
  v = {f[0], f[1], f[2]};
}
void ReadValue(const Json& j, Quat& v, FieldVisitor& ctx) {
  Vec3 euler;
  ReadValue(j, euler, ctx);
  v = Quat::Euler(euler);
}
void ReadValue(const Json& j, Color& v, FieldVisitor& ctx) {
  if (j.is_string()) {
    // "#rrggbb" or "#rrggbbaa"
    const auto& s = j.get_ref<const std::string&>();
    unsigned value = 0;
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    if (ok) {
      auto [end, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), value, 16);
      // from_chars stops quietly at the first character that is not a hex digit, so "#12345g" is
      // caught only by checking that the whole text was consumed.
      ok = ec == std::errc() && end == s.data() + s.size();
    }
    if (!ok) ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    // Six digits are moved up to make room for an opaque alpha: "#ff8000" becomes 0xff8000ff,
    // giving r 1, g 128/255, b 0, a 1.
    if (s.size() == 7) value = (value << 8) | 0xff;
    v = {((value >> 24) & 0xff) / 255.0f, ((value >> 16) & 0xff) / 255.0f,
         ((value >> 8) & 0xff) / 255.0f, (value & 0xff) / 255.0f};
    return;
  }
  auto f = ReadFloats<4>(j, {"r", "g", "b", "a"}, ctx, 3);
  // ReadFloats leaves a missing alpha at 0, which would make the colour transparent, so [1, 0, 0]
  // gets alpha 1 here and an object without "a" gets it on the next line. List and object
  // components are stored as given, with no division by 255 and no clamping.
  v = {f[0], f[1], f[2], j.is_array() && j.size() == 3 ? 1.0f : f[3]};
  if (j.is_object() && !j.contains("a")) v.a = 1;
}
void ReadValue(const Json& j, TemplateRef& v, FieldVisitor& ctx) {
  if (j.is_null()) {
    v = {};
    return;
  }
  if (!j.is_string()) ctx.Fail("expected a resource path");
  v.path = j.get<std::string>();
}
void ReadValue(const Json& j, Ref<GameObject>& v, FieldVisitor& ctx) {
  if (j.is_null()) {
    v.Reset();
    return;
  }
  if (!j.is_string()) ctx.Fail("expected an object path");
  if (!ctx.References()) ctx.Fail("object references are not allowed here");
  // The callback holds v by reference, so the field must stay at its address until the resolver
  // runs it. The path is captured now because the visitor will have moved on by then.
  ctx.References()->Defer(j.get<std::string>(), ctx.CurrentPath(),
                          [&v](GameObject* o) { v = Ref<GameObject>(o); });
}

Json WriteValue(bool v) {
  return v;
}
Json WriteValue(int v) {
  return v;
}
Json WriteValue(std::int64_t v) {
  return v;
}
Json WriteValue(float v) {
  // The shortest decimal form of the float, so 0.8f is written 0.8 and reads back unchanged.
  char buf[32];
  // Widening 0.8f directly would give about 0.800000012; going through its text "0.8" gives the
  // double that prints as 0.8.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  double d = 0;
  std::from_chars(buf, end, d);
  // JSON has no infinity or NaN; the library would write null, which the number readers refuse, so
  // 0 is written.
  if (ec != std::errc() || !std::isfinite(v)) return 0.0;
  return d;
}
Json WriteValue(double v) {
  return std::isfinite(v) ? v : 0.0;
}
Json WriteValue(const std::string& v) {
  return v;
}
Json WriteValue(const Vec2& v) {
  return Json::array({WriteValue(v.x), WriteValue(v.y)});
}
Json WriteValue(const Vec3& v) {
  return Json::array({WriteValue(v.x), WriteValue(v.y), WriteValue(v.z)});
}
Json WriteValue(const Quat& v) {
  return WriteValue(v.ToEuler());
}
// Four plain numbers rather than "#rrggbbaa", which would round each component to a step of 1/255.
Json WriteValue(const Color& v) {
  return Json::array({WriteValue(v.r), WriteValue(v.g), WriteValue(v.b), WriteValue(v.a)});
}
// An empty path becomes null, which the reader turns back into an empty reference.
Json WriteValue(const TemplateRef& v) {
  return v.path.empty() ? Json() : Json(v.path);
}
Json WriteValue(const Ref<GameObject>& v) {
  GameObject* o = v.Get();
  return o ? Json(o->Path()) : Json();
}
// Defined here because Fields.h only forward-declares Component, and gameObject() needs the full
// type.
Json WriteComponentPath(const Component* c) {
  return c ? Json(c->gameObject().Path()) : Json();
}

}  // namespace engine
