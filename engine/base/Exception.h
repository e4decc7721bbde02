#pragma once
// The platform's exception classes. Every failure carries one English message; the message is
// the exception's whole content, as the callers compare it.

#include <new>
#include <stdexcept>
#include <string>

#include "engine/base/String.h"

namespace kiv {

/// The general exception class.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message), message_(message) {}
  explicit Exception(const String& message) : Exception(ToUtf8(message)) {}
  /// The whole message, also past a NUL that what() would stop at.
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};

/// A value that cannot be converted, or an Assign between unrelated classes.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

/// A checked class conversion (`As`) on an object of another class.
class EInvalidCast : public Exception {
 public:
  using Exception::Exception;
};

/// An index outside a list.
class EListError : public Exception {
 public:
  using Exception::Exception;
};

/// A component name or ownership error.
class EComponentError : public Exception {
 public:
  using Exception::Exception;
};

/// A malformed form file, an unknown class or property, an unresolvable reference.
class EFilerError : public Exception {
 public:
  using Exception::Exception;
};
class EReadError : public EFilerError {
 public:
  using EFilerError::EFilerError;
};
class EClassNotFound : public EFilerError {
 public:
  using EFilerError::EFilerError;
};

/// A failing file or stream operation.
class EStreamError : public Exception {
 public:
  using Exception::Exception;
};

/// Bad arithmetic input, such as a division by zero in a formatting routine.
class EMathError : public Exception {
 public:
  using Exception::Exception;
};
/// An invalid floating-point operation, such as rounding a value outside the int64 range.
class EInvalidOp : public EMathError {
 public:
  using EMathError::EMathError;
};

/// Memory ran out; the message says what was being done.
class EOutOfMemory : public Exception {
 public:
  using Exception::Exception;
};

/// The message of any exception for a longer one: "out of memory" for std::bad_alloc, whose own
/// text names no cause a user can act on.
inline std::string ExceptionText(const std::exception& e) {
  if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
  if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) return "out of memory";
  return e.what();
}

}  // namespace kiv
