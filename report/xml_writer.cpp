#include "report/xml_writer.h"

#include <cstdint>

#include "text/message_text.h"

namespace normvals {
namespace {

void Escape(std::string& Out, std::string_view Text) {
    for (const char c : Text) {
        switch (c) {
        case '<':
            Out += "&lt;";
            break;
        case '>':
            Out += "&gt;";
            break;
        case '&':
            Out += "&amp;";
            break;
        case '"':
            Out += "&quot;";
            break;
        case '\t':
            Out += "&#9;";
            break;
        case '\n':
            Out += "&#10;";
            break;
        case '\r':
            Out += "&#13;";
            break;
        default:
            Out += c;
        }
    }
}

} // namespace

std::string XmlSafeText(std::string_view Text) {
    std::string out;
    out.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size();) {
        char32_t c = 0;
        const std::size_t length = Utf8SequenceAt(Text, i, c);
        if (length == 0) {
            // A surrogate's three bytes are left out whole; any other byte that
            // starts no character becomes U+FFFD.
            const bool surrogate = Text.size() - i >= 3 && Text[i] == '\xed' &&
                                   (static_cast<unsigned char>(Text[i + 1]) & 0xE0) == 0xA0 &&
                                   (static_cast<unsigned char>(Text[i + 2]) & 0xC0) == 0x80;
            if (surrogate) {
                i += 3;
            } else {
                AppendUtf8(out, 0xFFFD);
                ++i;
            }
            continue;
        }
        i += length;
        const bool forbidden =
            (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || c == 0xFFFE || c == 0xFFFF;
        if (!forbidden)
            AppendUtf8(out, c);
    }
    return out;
}

TXmlWriter::TXmlWriter() {
    Out = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
}

void TXmlWriter::CloseTag() {
    if (!InTag)
        return;
    if (TagIsEmpty) {
        Out += "/>";
        Open.pop_back();
    } else {
        Out += '>';
    }
    InTag = false;
}

void TXmlWriter::Namespace(std::string_view Prefix, std::string_view Uri) {
    Pending.emplace_back(Prefix, Uri);
}

void TXmlWriter::Start(std::string_view Name) {
    CloseTag();
    Out += '<';
    Out += Name;
    for (const auto& [prefix, uri] : Pending)
        Attr(prefix.empty() ? std::string("xmlns") : "xmlns:" + prefix, uri);
    Pending.clear();
    Open.emplace_back(Name);
    InTag = true;
    TagIsEmpty = false;
}

void TXmlWriter::Empty(std::string_view Name) {
    Start(Name);
    TagIsEmpty = true;
}

void TXmlWriter::Attr(std::string_view Name, std::string_view Value) {
    Out += ' ';
    Out += Name;
    Out += "=\"";
    Escape(Out, Value);
    Out += '"';
}

void TXmlWriter::Attr(std::string_view Name, long long Value) {
    Attr(Name, std::to_string(Value));
}

void TXmlWriter::Text(std::string_view Text) {
    CloseTag();
    Escape(Out, Text);
}

void TXmlWriter::End() {
    if (InTag && TagIsEmpty)
        CloseTag();
    if (Open.empty())
        return;
    if (InTag) {
        Out += "/>";
        InTag = false;
    } else {
        Out += "</";
        Out += Open.back();
        Out += '>';
    }
    Open.pop_back();
}

std::string TXmlWriter::Finish() {
    CloseTag();
    while (!Open.empty())
        End();
    Out += '\n';
    return std::move(Out);
}

} // namespace normvals
