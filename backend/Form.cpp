/*
 * Splits a URL-encoded body into name and value pairs, decodes them and stores them in order of
 * arrival. Parsing stops at the first broken rule, so a Form exists only when the whole body was
 * acceptable. The typed readers all build on one linear lookup, which is enough for the small
 * number of fields allowed.
 */
#include "backend/Form.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

namespace backend {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Bytes are taken as unsigned so that UTF-8 bytes from 0x80 up pass; as signed chars they would be
// negative and count as below 0x20.
bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

engine::Result<std::string> PercentDecode(std::string_view text, bool plusIsSpace) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // Both digits must lie inside the text: "%41" has size 3, so 0 + 2 < 3 holds and gives 4 *
      // 16 + 1 = 65, 'A'. "%4" fails the test and is refused.
      int high = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
      int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
      if (high < 0 || low < 0)
        return engine::Fail("broken percent escape at position " + std::to_string(i));
      decoded.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      decoded.push_back(plusIsSpace && c == '+' ? ' ' : c);
    }
  }
  return decoded;
}

engine::Result<Form> Form::Parse(std::string_view body) {
  Form form;
  while (!body.empty()) {
    std::size_t end = std::min(body.find('&'), body.size());
    std::string_view pair = body.substr(0, end);
    // The last field has no '&' after it, so the step is capped at what remains.
    body.remove_prefix(std::min(end + 1, body.size()));
    if (pair.empty()) continue;  // "a=1&&b=2" or a trailing '&'
    std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos || equals == 0)
      return engine::Fail("a form field without a name or a value");
    // Decoding comes after the split, so an escaped "%26" or "%3D" inside a value stays data and
    // does not start a new field.
    auto name = PercentDecode(pair.substr(0, equals), true);
    auto value = PercentDecode(pair.substr(equals + 1), true);
    if (!name || !value) return engine::Fail("a form field with a broken percent escape");
    if (HasControlCharacter(*name) || HasControlCharacter(*value))
      return engine::Fail("a form field with a control character");
    // Lengths are counted after decoding: "%41" counts as one byte.
    if (name->size() > kMaxTextLength || value->size() > kMaxTextLength)
      return engine::Fail("a form field longer than " + std::to_string(kMaxTextLength));
    // Names are compared decoded, so "a=1&%61=2" is a repeat.
    if (form.Find(*name)) return engine::Fail("field " + *name + " given twice");
    if (form.fields_.size() == kMaxFields) return engine::Fail("too many form fields");
    form.fields_.emplace_back(std::move(*name), std::move(*value));
  }
  return form;
}

std::optional<std::string_view> Form::Find(std::string_view name) const {
  for (const auto& [key, value] : fields_)
    if (key == name) return std::string_view(value);
  return std::nullopt;
}

engine::Result<std::string_view> Form::Text(std::string_view name) const {
  auto value = Find(name);
  if (!value) return engine::Fail("missing field " + std::string(name));
  return *value;
}

engine::Result<int> Form::Number(std::string_view name) const {
  auto text = Text(name);
  if (!text) return text.error();
  std::int64_t value = -1;
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  bool digitsOnly = !text->empty() && std::all_of(text->begin(), text->end(),
                                                  [](char c) { return c >= '0' && c <= '9'; });
  // The digit test refuses the '-' that from_chars would accept. Ten digits still allow
  // 2147483648, which the range test stops; leading zeros pass, so "007" is 7.
  if (!digitsOnly || text->size() > 10 || error != std::errc() ||
      end != text->data() + text->size() || value > std::numeric_limits<std::int32_t>::max())
    return engine::Fail("field " + std::string(name) + " is not a project number");
  return static_cast<int>(value);
}

}  // namespace backend
