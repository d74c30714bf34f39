// Text from outside the game (server replies, their status lines, a peer's error text) made fit
// for one log line: it can neither break the line, nor drive the terminal, nor flood the log.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// How much of an outside text a log line quotes, in bytes of the escaped text.
inline constexpr std::size_t kLoggedTextBytes = 300;

// `text` with every control byte (CR, LF, tab and NUL included), every C1 control, line and
// paragraph separator and bidirectional override, every byte that is not UTF-8, and the backslash
// itself written as an escape ("\n", "\r", "\t", "\0", "\\", "\xNN", "\u202E"), cut after
// `maxBytes` bytes of escaped text (never inside an escape or a character) with a note of how
// many bytes of `text` were left out.
std::string LogSafe(std::string_view text, std::size_t maxBytes = kLoggedTextBytes);

// A whole log line made safe the same way, but uncut and with its backslashes kept, so parts
// already escaped by LogSafe read the same: the last guard of a log whose callers quote outside
// text.
std::string LogSafeLine(std::string_view line);

}  // namespace engine
