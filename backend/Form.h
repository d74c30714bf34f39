// A URL-encoded form read strictly: broken escapes, repeated or nameless fields, control
// characters and too many fields are refused rather than guessed at.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Result.h"
#include "protocol/Words.h"

namespace backend {

// Any byte below 0x20, or DEL.
bool HasControlCharacter(std::string_view text);

// Decodes %XX escapes (and '+' as a space when `plusIsSpace`); fails on a broken escape.
engine::Result<std::string> PercentDecode(std::string_view text, bool plusIsSpace);

class Form {
 public:
  static constexpr std::size_t kMaxFields = 64;
  static constexpr std::size_t kMaxTextLength = 255;

  static engine::Result<Form> Parse(std::string_view body);

  std::optional<std::string_view> Find(std::string_view name) const;
  std::size_t size() const { return fields_.size(); }

  // A field that must be there (no field is longer than kMaxTextLength).
  engine::Result<std::string_view> Text(std::string_view name) const;
  // A field holding a non-negative decimal 32-bit integer.
  engine::Result<int> Number(std::string_view name) const;

  // A field holding the exact name of a member of E.
  template <protocol::Worded E>
  engine::Result<E> Member(std::string_view name) const {
    auto text = Text(name);
    if (!text) return text.error();
    if (auto member = protocol::ParseWord<E>(*text)) return *member;
    return engine::Fail("field " + std::string(name) + " names no known member");
  }

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace backend
