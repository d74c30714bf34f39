// A URL-encoded form: fields sent in the order they were added, names and values
// percent-encoded.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::web {

// Every byte but the unreserved ones (letters, digits, "-._~") as %XX, so no decoder can read a
// space, "+", "&" or "=" in a value as anything but data.
std::string PercentEncode(std::string_view text);

class WebForm {
 public:
  WebForm& Add(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
    return *this;
  }
  const std::vector<std::pair<std::string, std::string>>& Fields() const { return fields_; }
  // "name=value&name=value", in order.
  std::string Encode() const;

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace engine::web
