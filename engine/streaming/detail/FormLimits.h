#pragma once
// Limits shared by the form-file readers and writers, so that whatever one writer produces the
// other syntax's reader accepts again.

#include <cstddef>

namespace kiv::form::detail {

/// The deepest nesting a reader accepts and a writer produces. Objects, lists, collections and
/// collection items each open one level; the root object is level 1.
inline constexpr int kMaxNesting = 256;

/// The most list and set elements one form may hold: a small binary file of one-byte values
/// would otherwise take a hundred times its size in memory once read.
inline constexpr size_t kMaxFormListItems = size_t{1} << 20;

/// Text written for an error message names at most this many characters of a token.
inline constexpr int kMaxQuotedToken = 40;

}  // namespace kiv::form::detail
