// The characters XML 1.0 allows, for every writer of XML (the document, the
// chart's SVG).
#pragma once

#include <string>
#include <string_view>

namespace normvals {

// Whether XML 1.0 allows the character at all, not even as a character
// reference otherwise: no control other than tab, LF and CR, not U+FFFE or
// U+FFFF. (Surrogates are no characters of UTF-8 text.)
constexpr bool XmlAllows(char32_t Cp) {
    return !((Cp < 0x20 && Cp != 0x09 && Cp != 0x0A && Cp != 0x0D) || Cp == 0xFFFE || Cp == 0xFFFF);
}

// Text as it may appear in XML 1.0, not yet escaped: characters XML forbids are
// left out, and each byte that starts no UTF-8 character (an encoded
// surrogate's three bytes too) becomes U+FFFD, so that bad input shows.
std::string XmlSafeText(std::string_view Text);

} // namespace normvals
