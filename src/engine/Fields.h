// Designer fields, declared once per component or record:
//
//   void VisitFields(FieldVisitor& v) override {
//     v.Field("WaitTime", WaitTime);
//     v.Field("BrandLogo", BrandLogo);
//   }
//
// The same declaration reads the fields from JSON (absent keys keep their defaults, unknown keys
// are ignored), writes them to JSON in declaration order, and finds a field by name for animation.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/EnumNames.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Result.h"

namespace engine {

using Json = nlohmann::ordered_json;

// JSON text read without exceptions: any parse failure (a number past the double range too) is
// an error naming `where`.
Result<Json> ParseJson(std::string_view text, std::string_view where);
// A file's JSON: a missing file is a missing error; an unreadable or invalid one names the file.
Result<Json> ReadJsonFile(const std::filesystem::path& file);

class Component;
class GameObject;
class FieldVisitor;

// A load failure inside the loaders; the message names the file, the object path and the field.
// It never leaves them: their public operations turn it into a Result.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A reference to an object template by resource path; instantiated on demand.
struct TemplateRef {
  std::string path;
  bool Empty() const { return path.empty(); }
  friend bool operator==(const TemplateRef&, const TemplateRef&) = default;
};

// Object references inside a file are resolved once the whole file is built.
class ReferenceResolver {
 public:
  virtual ~ReferenceResolver() = default;
  // `path` names an object of the file being loaded; the callback gets nullptr for a null path.
  virtual void Defer(std::string path, std::string field,
                     std::function<void(GameObject*)> bind) = 0;
};

template <class T>
concept Record = requires(T& t, FieldVisitor& v) {
  t.VisitFields(v);
};

template <class T>
concept ComponentType = std::is_base_of_v<Component, T>;

class FieldVisitor {
 public:
  enum class Mode { Read, Write, Find };
  using FoundField =
      std::variant<std::monostate, float*, double*, int*, bool*, Vec2*, Vec3*, Color*>;

  static FieldVisitor Reader(const Json& in, ReferenceResolver* refs = nullptr) {
    return FieldVisitor(Mode::Read, &in, nullptr, refs);
  }
  static FieldVisitor Writer(Json& out) {
    return FieldVisitor(Mode::Write, nullptr, &out, nullptr);
  }
  static FieldVisitor Finder(std::string_view name) {
    FieldVisitor v(Mode::Find, nullptr, nullptr, nullptr);
    v.wanted_ = name;
    return v;
  }

  Mode mode() const { return mode_; }
  bool Reading() const { return mode_ == Mode::Read; }
  ReferenceResolver* References() const { return refs_; }
  const FoundField& Found() const { return found_; }
  // Dotted path of the field being read, for error messages ("AdPlacement[1].PlacementName").
  std::string CurrentPath() const;

  template <class T>
  void Field(std::string_view name, T& value);

  // Throws a LoadError naming the current field.
  [[noreturn]] void Fail(std::string_view problem) const;

  // Used by the value readers for nested records and lists.
  void PushPath(std::string segment) { path_.push_back(std::move(segment)); }
  // "[index]", for a list's items. Out of line, as is FailNoMember: g++ 12 at -O2 misreads
  // "literal" + std::string inlined into every instantiation as an oversized copy.
  void PushIndex(std::size_t index);
  void PopPath() { path_.pop_back(); }
  // Fails saying that `name` (shown in quotes) names no member of an enumeration.
  [[noreturn]] void FailNoMember(std::string_view name) const;

 private:
  FieldVisitor(Mode m, const Json* in, Json* out, ReferenceResolver* refs)
      : mode_(m), in_(in), out_(out), refs_(refs) {}

  Mode mode_;
  const Json* in_;
  Json* out_;
  ReferenceResolver* refs_;
  std::string_view wanted_;
  FoundField found_;
  std::vector<std::string> path_;
};

// ---- value codecs: Read throws via visitor.Fail, Write returns JSON ----

void ReadValue(const Json& j, bool& v, FieldVisitor& ctx);
void ReadValue(const Json& j, int& v, FieldVisitor& ctx);
void ReadValue(const Json& j, std::int64_t& v, FieldVisitor& ctx);
void ReadValue(const Json& j, float& v, FieldVisitor& ctx);
void ReadValue(const Json& j, double& v, FieldVisitor& ctx);
void ReadValue(const Json& j, std::string& v, FieldVisitor& ctx);
void ReadValue(const Json& j, Vec2& v, FieldVisitor& ctx);
void ReadValue(const Json& j, Vec3& v, FieldVisitor& ctx);
void ReadValue(const Json& j, Quat& v, FieldVisitor& ctx);  // Euler degrees
void ReadValue(const Json& j, Color& v, FieldVisitor& ctx);
void ReadValue(const Json& j, TemplateRef& v, FieldVisitor& ctx);
void ReadValue(const Json& j, Ref<GameObject>& v, FieldVisitor& ctx);

Json WriteValue(bool v);
Json WriteValue(int v);
Json WriteValue(std::int64_t v);
Json WriteValue(float v);  // shortest text that reads back as the same float
Json WriteValue(double v);
Json WriteValue(const std::string& v);
Json WriteValue(const Vec2& v);
Json WriteValue(const Vec3& v);
Json WriteValue(const Quat& v);
Json WriteValue(const Color& v);
Json WriteValue(const TemplateRef& v);
Json WriteValue(const Ref<GameObject>& v);

// Enumerations: a number, or a member's name when the type has a name table. A number that names
// no member is kept as it is: readers of such values decide what it means.
template <class E>
requires std::is_enum_v<E>
void ReadValue(const Json& j, E& v, FieldVisitor& ctx) {
  using U = std::underlying_type_t<E>;
  if (j.is_number_integer()) {
    // Past the int64 range the number would wrap; it is out of range for any enumeration here.
    if (j.is_number_unsigned() &&
        j.get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      ctx.Fail("number out of range");
    auto n = j.get<std::int64_t>();
    if (n < std::numeric_limits<U>::min() || n > std::numeric_limits<U>::max())
      ctx.Fail("number out of range");
    v = static_cast<E>(n);
    return;
  }
  if constexpr (NamedEnum<E>) {
    if (j.is_string()) {
      auto parsed = EnumFromString<E>(j.get_ref<const std::string&>());
      if (!parsed) ctx.FailNoMember(j.get_ref<const std::string&>());
      v = *parsed;
      return;
    }
  }
  ctx.Fail("expected an enumeration member");
}
template <class E>
requires std::is_enum_v<E> Json WriteValue(E v) {
  if constexpr (NamedEnum<E>) {
    auto name = EnumToString(v);
    if (!name.empty()) return std::string(name);
  }
  return static_cast<std::int64_t>(v);
}

template <Record R>
void ReadValue(const Json& j, R& v, FieldVisitor& ctx);
template <Record R>
Json WriteValue(const R& v);

template <class T>
void ReadValue(const Json& j, std::vector<T>& v, FieldVisitor& ctx) {
  if (!j.is_array()) ctx.Fail("expected a list");
  std::vector<T> items(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    ctx.PushIndex(i);
    ReadValue(j[i], items[i], ctx);
    ctx.PopPath();
  }
  v = std::move(items);
}
template <class T>
Json WriteValue(const std::vector<T>& v) {
  Json out = Json::array();
  for (const auto& item : v) out.push_back(WriteValue(item));
  return out;
}

// Deferred so that GameObject need not be complete here.
template <class T, class Object>
T* FirstComponentOn(Object* o) {
  return o->template GetComponent<T>();
}

// A component reference: "path/to/object", resolved to the first component of the type there.
template <ComponentType T>
void ReadValue(const Json& j, Ref<T>& v, FieldVisitor& ctx) {
  if (j.is_null()) {
    v.Reset();
    return;
  }
  if (!j.is_string()) ctx.Fail("expected an object path");
  if (!ctx.References()) ctx.Fail("object references are not allowed here");
  std::string field = ctx.CurrentPath();
  ctx.References()->Defer(j.get<std::string>(), field, [&v, field](GameObject* o) {
    if (!o) {
      v.Reset();
      return;
    }
    T* c = FirstComponentOn<T>(o);
    if (!c) throw LoadError(field + ": the object has no component of the expected type");
    v = Ref<T>(c);
  });
}
template <ComponentType T>
Json WriteValue(const Ref<T>& v);

// Writes a component reference as its object's path.
Json WriteComponentPath(const Component* c);
template <ComponentType T>
Json WriteValue(const Ref<T>& v) {
  return WriteComponentPath(v.Get());
}

template <class T>
void FieldVisitor::Field(std::string_view name, T& value) {
  switch (mode_) {
    case Mode::Read: {
      auto it = in_->find(name);
      if (it == in_->end()) return;
      path_.emplace_back(name);
      try {
        ReadValue(*it, value, *this);
      } catch (const Json::exception& e) {
        // A value reader that asked the JSON for the wrong type: the field's load error.
        Fail(std::string("unreadable value (") + e.what() + ")");
      }
      path_.pop_back();
      return;
    }
    case Mode::Write:
      (*out_)[std::string(name)] = WriteValue(value);
      return;
    case Mode::Find:
      if (name != wanted_) return;
      if constexpr (std::is_constructible_v<FoundField, T*>) found_ = &value;
      return;
  }
}

template <Record R>
void ReadValue(const Json& j, R& v, FieldVisitor& ctx) {
  if (!j.is_object()) ctx.Fail("expected an object");
  FieldVisitor nested = FieldVisitor::Reader(j, ctx.References());
  nested.PushPath(ctx.CurrentPath());
  v.VisitFields(nested);
}
template <Record R>
Json WriteValue(const R& v) {
  Json out = Json::object();
  FieldVisitor w = FieldVisitor::Writer(out);
  const_cast<R&>(v).VisitFields(w);  // the writer only reads the fields
  return out;
}

// Reads a whole record over its current values; the error is "<field>: <problem>". Fields read
// before a bad one keep what they read.
template <Record R>
Status ReadRecord(const Json& j, R& record) {
  if (!j.is_object()) return Fail("expected a JSON object");
  try {
    FieldVisitor r = FieldVisitor::Reader(j);
    record.VisitFields(r);
  } catch (const LoadError& e) {
    return Fail(e.what());
  } catch (const Json::exception& e) {
    return Fail(std::string("unreadable value (") + e.what() + ")");
  }
  return Ok();
}
template <Record R>
Json WriteRecord(const R& record) {
  return WriteValue(record);
}

}  // namespace engine
