// The one way an operation reports failure: it returns a Result<T> (a value or an Error) or a
// Status (nothing or an Error). The error's message is written for the person who reads it: it
// names the file, the field or the value that was wrong. An error may say that nothing was there
// at all (no such file or resource), which callers often treat apart from something broken.
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace engine {

struct Error {
  std::string message;
  bool missing = false;  // nothing was there to read, as opposed to something wrong there
};

// Error{"..."} reads well at a return statement: `return Fail("cannot parse " + path);`
inline Error Fail(std::string message) {
  return Error{std::move(message)};
}
// `return Missing("no resource " + path);`
inline Error Missing(std::string message) {
  return Error{std::move(message), true};
}

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return std::get<0>(state_);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(state_);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(state_));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Error& error() const {
    assert(!ok());
    return std::get<1>(state_);
  }
  const std::string& message() const { return error().message; }

 private:
  std::variant<T, Error> state_;
};

// Success without a value.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Error error) : error_(std::move(error)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const {
    assert(failed_);
    return error_;
  }
  const std::string& message() const { return error().message; }

 private:
  Error error_;
  bool failed_ = false;
};

inline Status Ok() {
  return {};
}

}  // namespace engine
