// A small streaming XML writer: UTF-8, no indentation, the declaration with
// standalone="yes", namespace declarations on the next start tag, and an
// element closed as "<a/>" when nothing was written inside it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/xml_text.h" // XmlSafeText, for the text the writer is given

namespace normvals {

class TXmlWriter {
public:
    TXmlWriter();

    // Declares Prefix (empty: the default namespace) for Uri on the next start tag.
    void Namespace(std::string_view Prefix, std::string_view Uri);
    // A start tag; End closes it.
    void Start(std::string_view Name);
    // An element without content; it takes attributes until anything else is written.
    void Empty(std::string_view Name);
    void Attr(std::string_view Name, std::string_view Value);
    void Attr(std::string_view Name, long long Value);
    // Escaped character data.
    void Text(std::string_view Text);
    void End();
    // Closes every open element, ends the document with a line feed and
    // returns the bytes.
    std::string Finish();

private:
    void CloseTag();

    std::string Out;
    std::vector<std::string> Open;
    std::vector<std::pair<std::string, std::string>> Pending;
    bool InTag = false;
    bool TagIsEmpty = false;
};

} // namespace normvals
