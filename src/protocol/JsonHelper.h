// The records of the backend's replies, read and written from one declaration of their fields:
//
//   struct PromoTextRow {
//     int Project = 0;
//     std::string PromoMessage;
//     template <class V, class Row> static void Fields(V& v, Row& row) {
//       v("Project", row.Project);
//       v("PromoMessage", row.PromoMessage);
//     }
//   };
//
// Reading matches fields by name: absent keys keep their defaults, unknown keys are ignored, a
// value of the wrong type fails the whole record naming the field. Writing puts the fields in
// their declared order. JsonHelper reads and writes the lists: a JSON object whose key "Data"
// holds the array of records.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/Parsed.h"

namespace protocol {

using Json = nlohmann::ordered_json;

// The reply's text as JSON; the failure says `what` could not be read and why.
Parsed<Json> ParseReply(std::string_view text, std::string_view what);
// The one spelling of a reply: compact, key order kept, bytes that are not UTF-8 replaced.
std::string Dump(const Json& json);

// The problem with a value of the wrong type, or nothing. Whole numbers may be written as 3.0;
// numbers of seconds (double) must fit a float, as the game holds them.
std::optional<std::string> ReadValue(const Json& json, bool& value);
std::optional<std::string> ReadValue(const Json& json, int& value);
std::optional<std::string> ReadValue(const Json& json, double& value);
std::optional<std::string> ReadValue(const Json& json, std::string& value);

struct FieldReader {
  const Json& object;
  std::string problem;  // "<field>: <what is wrong>" after the first bad field

  template <class T>
  void operator()(std::string_view name, T& value) {
    if (!problem.empty()) return;
    auto found = object.find(name);
    if (found == object.end()) return;
    if (auto wrong = ReadValue(*found, value)) problem = std::string(name) + ": " + *wrong;
  }
};

struct FieldWriter {
  Json& object;

  template <class T>
  void operator()(std::string_view name, const T& value) {
    object[std::string(name)] = value;
  }
};

// One record from a JSON object; the failure names the field.
template <class T>
Parsed<T> ReadRecord(const Json& json) {
  if (!json.is_object()) return Parsed<T>::Failure("expected a JSON object");
  T record;
  FieldReader reader{json, {}};
  T::Fields(reader, record);
  if (!reader.problem.empty()) return Parsed<T>::Failure(std::move(reader.problem));
  return record;
}

template <class T>
Json WriteRecord(const T& record) {
  Json object = Json::object();
  FieldWriter writer{object};
  T::Fields(writer, record);
  return object;
}

class JsonHelper {
 public:
  static constexpr std::string_view kDataKey = "Data";

  // {"Data": [records]}; the failure says what of it is missing or which entry and field is
  // wrong ("Data[2].Use: expected a whole number"), after `what`.
  template <class T>
  static Parsed<std::vector<T>> FromJson(std::string_view text, std::string_view what = "list") {
    auto json = ParseReply(text, what);
    if (!json) return Parsed<std::vector<T>>::Failure(json.message());
    return FromJsonValue<T>(*json, what);
  }

  template <class T>
  static Parsed<std::vector<T>> FromJsonValue(const Json& json, std::string_view what) {
    using Rows = std::vector<T>;
    const std::string prefix = std::string(what) + ": ";
    if (!json.is_object()) return Parsed<Rows>::Failure(prefix + "expected a JSON object");
    auto data = json.find(kDataKey);
    if (data == json.end() || !data->is_array())
      return Parsed<Rows>::Failure(prefix + "expected a \"Data\" list");
    Rows rows;
    rows.reserve(data->size());
    for (std::size_t i = 0; i < data->size(); ++i) {
      const Json& entry = (*data)[i];
      if (!entry.is_object())
        return Parsed<Rows>::Failure(prefix + EntryName(i) + ": expected a JSON object");
      Parsed<T> row = ReadRecord<T>(entry);
      if (!row) return Parsed<Rows>::Failure(prefix + EntryName(i) + "." + row.message());
      rows.push_back(std::move(*row));
    }
    return rows;
  }

  template <class T>
  static std::string ToJson(const std::vector<T>& rows) {
    Json list = Json::array();
    for (const T& row : rows) list.push_back(WriteRecord(row));
    return Dump(DataList(std::move(list)));
  }

  // {"Data": array}
  static Json DataList(Json array);

 private:
  static std::string EntryName(std::size_t index);  // "Data[2]"
};

}  // namespace protocol
