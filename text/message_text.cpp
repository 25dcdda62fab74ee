/*
 * The UTF-8 decoder and escaper behind message texts. Utf8SequenceAt decodes one sequence and
 * refuses any that is not well-formed. IsValidUtf8 and AppendEscaped walk text by it, advancing by
 * the length it returns. AppendQuotedForMessage cuts a long text to at most 40 bytes at the start
 * of a character, then escapes and quotes it.
 */
#include "text/message_text.h"

namespace normvals {
namespace {

constexpr std::size_t MessageTextBytes = 40;

void AppendHexByte(std::string& Out, unsigned char C) {
    static constexpr char hex[] = "0123456789ABCDEF";
    Out += "\\x";
    Out += hex[C >> 4];
    Out += hex[C & 15];
}

} // namespace

std::size_t Utf8SequenceAt(std::string_view s, std::size_t i, char32_t& Cp) {
    // i must be below s.size(); s[i] is read unchecked.
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t n;
    char32_t min;
    if (b0 < 0x80) {
        Cp = b0;
        return 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2, Cp = b0 & 0x1Fu, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3, Cp = b0 & 0x0Fu, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4, Cp = b0 & 0x07u, min = 0x10000;
    } else {
        return 0;
    }
    if (n > s.size() - i)
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        Cp = (Cp << 6) | (b & 0x3Fu);
    }
    // Each length has a smallest value: E0 80 80 decodes to 0, below 0x800, and is refused; F4 90
    // 80 80 gives 0x110000, beyond the range.
    if (Cp < min || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF))
        return 0;
    return n;
}

bool IsValidUtf8(std::string_view Text) {
    for (std::size_t i = 0; i < Text.size();) {
        char32_t cp = 0;
        const std::size_t n = Utf8SequenceAt(Text, i, cp);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

void AppendUtf8(std::string& Out, char32_t Cp) {
    if (Cp < 0x80) {
        Out += static_cast<char>(Cp);
    } else if (Cp < 0x800) {
        Out += static_cast<char>(0xC0 | (Cp >> 6));
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    } else if (Cp < 0x10000) {
        Out += static_cast<char>(0xE0 | (Cp >> 12));
        Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (Cp >> 18));
        Out += static_cast<char>(0x80 | ((Cp >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    }
}

void AppendEscaped(std::string& Out, std::string_view Text) {
    for (std::size_t i = 0; i < Text.size();) {
        char32_t cp = 0;
        const std::size_t n = Utf8SequenceAt(Text, i, cp);
        if (n == 0) {
            // Only the bad byte is escaped, and the walk resumes after it: C3 28 gives \xC3 then
            // (.
            AppendHexByte(Out, static_cast<unsigned char>(Text[i++]));
            continue;
        }
        if (cp == '"' || cp == '\\') {
            Out += '\\';
            Out += static_cast<char>(cp);
        } else if (cp == '\n') {
            Out += "\\n";
        } else if (cp == '\r') {
            Out += "\\r";
        } else if (cp == '\t') {
            Out += "\\t";
        } else if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
            // Escaped byte by byte: U+009B, two bytes in UTF-8, becomes \xC2\x9B.
            for (std::size_t k = 0; k < n; ++k)
                AppendHexByte(Out, static_cast<unsigned char>(Text[i + k]));
        } else {
            Out.append(Text.substr(i, n));
        }
        i += n;
    }
}

std::string Escaped(std::string_view Text) {
    std::string s;
    AppendEscaped(s, Text);
    return s;
}

void AppendQuotedForMessage(std::string& Out, std::string_view Text) {
    bool cut = false;
    if (Text.size() > MessageTextBytes) {
        std::size_t n = MessageTextBytes;
        // A three-byte character at bytes 39 to 41 stops the backing up at 39, so that character
        // is dropped whole.
        while (n > 0 && (static_cast<unsigned char>(Text[n]) & 0xC0) == 0x80)
            --n; // not inside a UTF-8 sequence
        Text = Text.substr(0, n);
        cut = true;
    }
    Out += '"';
    AppendEscaped(Out, Text);
    Out += '"';
    // The dots stay outside the quotes, so they are not read as part of the text.
    if (cut)
        Out += "...";
}

std::string QuotedForMessage(std::string_view Text) {
    std::string s;
    AppendQuotedForMessage(s, Text);
    return s;
}

} // namespace normvals
