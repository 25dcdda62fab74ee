/*
 * Builds the XML text in one string as calls arrive: Start writes an unclosed start tag so that
 * later Attr calls can append to it, and the next Start, Text, End or Finish closes it through
 * CloseTag. Open stacks the element names that End closes, and Pending holds namespace
 * declarations until the next Start.
 */
#include "report/xml_writer.h"

#include <cstdint>

#include "text/message_text.h"

namespace normvals {
namespace {

// Quotes are escaped because attribute values pass through here too, and tab, line feed and
// carriage return become character references so attribute normalization keeps them; other bytes,
// UTF-8 included, are copied unchanged.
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

TXmlWriter::TXmlWriter() {
    Out = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
}

void TXmlWriter::CloseTag() {
    if (!InTag)
        return;
    // An element begun by Empty is finished here and leaves the stack at once.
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
    // Namespace declarations come first, before the attributes added after Start.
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
    // A Start with nothing written inside it ends as "<a/>".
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
