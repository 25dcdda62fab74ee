/*
 * Filters text for XML 1.0 by walking it with Utf8SequenceAt: each undecodable byte becomes
 * U+FFFD, forbidden characters are dropped, and the rest is copied byte for byte.
 */
#include "text/xml_text.h"

#include "text/message_text.h"

namespace normvals {

std::string XmlSafeText(std::string_view Text) {
    std::string out;
    out.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size();) {
        char32_t c = 0;
        const std::size_t length = Utf8SequenceAt(Text, i, c);
        if (length == 0) {
            AppendUtf8(out, 0xFFFD);
            ++i;
            continue;
        }
        if (XmlAllows(c))
            out.append(Text.substr(i, length));
        i += length;
    }
    return out;
}

} // namespace normvals
