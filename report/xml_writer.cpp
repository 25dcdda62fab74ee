#include "report/xml_writer.h"

#include <cstdint>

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

void AppendUtf8(std::string& Out, std::uint32_t C) {
    if (C < 0x80) {
        Out += static_cast<char>(C);
    } else if (C < 0x800) {
        Out += static_cast<char>(0xC0 | (C >> 6));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
        Out += static_cast<char>(0xE0 | (C >> 12));
        Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (C >> 18));
        Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    }
}

} // namespace

std::string XmlSafeText(std::string_view Text) {
    std::string out;
    out.reserve(Text.size());
    std::size_t i = 0;
    while (i < Text.size()) {
        const auto b = static_cast<unsigned char>(Text[i]);
        std::uint32_t c = 0;
        std::size_t length = 0;
        std::uint32_t min = 0;
        if (b < 0x80) {
            c = b, length = 1;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1Fu, length = 2, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0Fu, length = 3, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07u, length = 4, min = 0x10000;
        }
        bool valid = length > 0 && i + length <= Text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto t = static_cast<unsigned char>(Text[i + k]);
            valid = (t & 0xC0) == 0x80;
            c = (c << 6) | (t & 0x3Fu);
        }
        if (!valid || c < min || c > 0x10FFFF) {
            AppendUtf8(out, 0xFFFD);
            ++i;
            continue;
        }
        i += length;
        const bool forbidden = (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) ||
                               (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF;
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
