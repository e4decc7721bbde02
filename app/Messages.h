#pragma once
// What kivqr says on standard error.

#include <string>
#include <string_view>

namespace kivqr {

/// Text from outside (names, values, paths) made safe for a terminal: control characters,
/// C1 controls and bytes that are not UTF-8 are written as escapes, so a message can neither
/// move the cursor nor be cut short.
std::string Printable(std::string_view text);
/// "kivqr: " + the message, escaped, on standard error.
void Warn(std::string_view message);

}  // namespace kivqr
