// What a reader gives back: the typed value, or the reason the text was not of its shape. The
// reason names the field or the value that was wrong ("Data[2].Use: expected a whole number").
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace protocol {

template <class T>
class [[nodiscard]] Parsed {
 public:
  Parsed(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  static Parsed Failure(std::string why) { return Parsed(Why{std::move(why)}); }

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // Empty for a value.
  const std::string& message() const {
    static const std::string none;
    return ok() ? none : std::get<1>(state_).text;
  }

 private:
  struct Why {
    std::string text;
  };
  explicit Parsed(Why why) : state_(std::in_place_index<1>, std::move(why)) {}

  std::variant<T, Why> state_;
};

}  // namespace protocol
