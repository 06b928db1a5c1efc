// The one result type: a value, or an error text meant for the operator or the log.
// Errors are ordinary return values; nothing here throws.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace veltrona {

// `detail` is optional: words the operator may want beside the message, not in it (the
// system's own text of an error said in French), shown in a tooltip.
struct Error {
  Error(std::string message_text, std::string detail_text = {})
      : message(std::move(message_text)), detail(std::move(detail_text)) {}
  std::string message;
  std::string detail;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const std::string& error() const { return std::get<1>(state_).message; }
  const std::string& detail() const { return std::get<1>(state_).detail; }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_.message; }
  const std::string& detail() const { return error_.detail; }

 private:
  Error error_{{}};
  bool failed_ = false;
};

using Status = Result<void>;

inline Error fail(std::string message, std::string detail = {}) {
  return Error{std::move(message), std::move(detail)};
}

}  // namespace veltrona
