// Text of the user's in messages: the one UTF-8 decoder and the one escaper
// that every message quoting a value, a name or a file name goes through.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace normvals {

// Length of the well-formed UTF-8 sequence at Text[At] (1 for ASCII) and its
// code point in Cp; 0 when the byte there starts none (a stray continuation
// byte, an overlong form, a surrogate, beyond U+10FFFF, cut short).
std::size_t Utf8SequenceAt(std::string_view Text, std::size_t At, char32_t& Cp);

bool IsValidUtf8(std::string_view Text);

// Appends the UTF-8 form of a code point (surrogates included, as given).
void AppendUtf8(std::string& Out, char32_t Cp);

// Appends Text so that it can neither forge a line nor drive a terminal:
// "\n", "\r", "\t"; every other byte of a control character (C0, DEL, C1 such
// as the CSI U+009B) and every byte that is not UTF-8 as "\xHH"; '"' and '\'
// behind a backslash. Other text stays as it is.
void AppendEscaped(std::string& Out, std::string_view Text);
std::string Escaped(std::string_view Text);

// Appends Text for a message on one line: escaped and in quotes, texts beyond
// 40 bytes cut (never inside a UTF-8 sequence) and ended "...".
void AppendQuotedForMessage(std::string& Out, std::string_view Text);
std::string QuotedForMessage(std::string_view Text);

} // namespace normvals
