#pragma once

// UTF-8 texts counted, cut and broken into lines, the one way every part of
// the program does it. A character is a code point. Counting and cutting go
// by the bytes that start one (every byte but the continuation bytes
// 10xxxxxx): a byte of a malformed sequence that is no continuation byte
// counts as a character of its own, a stray continuation byte as part of
// the character before it, and a cut never falls inside a character.

#include <cstddef>
#include <string>
#include <string_view>

namespace talvik {

// Characters in `text`.
size_t CharacterCount(std::string_view text);

// At most the first `count` characters of `text`.
std::string_view FirstCharacters(std::string_view text, size_t count);

// Bytes of the valid UTF-8 sequence at the start of `text` (1 to 4), or 0
// when its first byte starts none: a lone continuation byte, a lead byte
// without its continuation bytes, an overlong form, a surrogate, anything
// past U+10FFFF, or an empty text.
size_t ValidSequenceLength(std::string_view text);

// The code point of `sequence`, one whole valid sequence.
char32_t CodePointOf(std::string_view sequence);

// `c` appended to `out` as UTF-8.
void AppendCodePoint(std::string& out, char32_t c);

// `text` with every line break, "\r\n", "\r" or "\n", made `line_break`
// ("\n" for a window or a terminal, " " to put a caption on one line).
std::string WithLineBreaks(std::string_view text, std::string_view line_break);

}  // namespace talvik
