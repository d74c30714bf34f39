/*
 * Turns reply text into JSON and checks single values as they are copied into record fields. The
 * ReadValue overloads are picked by the field's type through FieldReader. Each returns a problem
 * text, or nothing on success, and writes to `value` only on success, so a rejected value leaves
 * the field's default in place.
 */
#include "protocol/JsonHelper.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace protocol {

Parsed<Json> ParseReply(std::string_view text, std::string_view what) {
  try {
    return Json::parse(text);
  } catch (const Json::exception& e) {
    // A number past the double range lands here too.
    return Parsed<Json>::Failure(std::string(what) + ": not valid JSON (" + e.what() + ")");
  }
}

std::string Dump(const Json& json) {
  // The indent of -1 keeps the output on one line. Without the replace handler, dump throws on
  // bytes that are not UTF-8.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<std::string> ReadValue(const Json& json, bool& value) {
  if (!json.is_boolean()) return "expected true or false";
  value = json.get<bool>();
  return std::nullopt;
}

std::optional<std::string> ReadValue(const Json& json, int& value) {
  using Limits = std::numeric_limits<int>;
  // Must come before the signed test: is_number_integer is also true for unsigned numbers, and a
  // huge one would wrap when read as int64.
  if (json.is_number_unsigned()) {
    const auto n = json.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(Limits::max())) return "number out of range";
    value = static_cast<int>(n);
    return std::nullopt;
  }
  if (json.is_number_integer()) {
    const auto n = json.get<std::int64_t>();
    if (n < Limits::min() || n > Limits::max()) return "number out of range";
    value = static_cast<int>(n);
    return std::nullopt;
  }
  if (json.is_number_float()) {
    const double d = json.get<double>();
    // 3.0 is stored as 3, while 3.5 and 1e10 fall through to the message below.
    if (std::floor(d) == d && d >= static_cast<double>(Limits::min()) &&
        d <= static_cast<double>(Limits::max())) {
      value = static_cast<int>(d);
      return std::nullopt;
    }
  }
  return "expected a whole number";
}

std::optional<std::string> ReadValue(const Json& json, double& value) {
  if (!json.is_number()) return "expected a number";
  const double d = json.get<double>();
  if (!std::isfinite(d)) return "expected a finite number";
  // 1e39 is a finite double but exceeds the largest float, about 3.4e38, so it is refused.
  if (std::fabs(d) > std::numeric_limits<float>::max()) return "number out of range";
  value = d;
  return std::nullopt;
}

std::optional<std::string> ReadValue(const Json& json, std::string& value) {
  if (!json.is_string()) return "expected a text";
  value = json.get<std::string>();
  return std::nullopt;
}

Json JsonHelper::DataList(Json array) {
  Json object = Json::object();
  object[std::string(kDataKey)] = std::move(array);
  return object;
}

std::string JsonHelper::EntryName(std::size_t index) {
  std::string name(kDataKey);
  name += '[';
  name += std::to_string(index);
  name += ']';
  return name;
}

}  // namespace protocol
