// A CSV file read whole into rows of fields (RFC 4180: quoted fields, CR LF),
// for the tests that compare the library with the batch's files.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace normvals::test {

// The first record of the file becomes Header and every later one a row of Rows; fields stay text
// and rows are not padded to the header's width.
struct TCsvTable {
    std::vector<std::string> Header;
    std::vector<std::vector<std::string>> Rows;

    // Scans the header left to right, so a repeated name yields its first position, and -1 when no
    // field matches exactly.
    int Column(const std::string& Name) const {
        for (std::size_t i = 0; i < Header.size(); ++i)
            if (Header[i] == Name)
                return static_cast<int>(i);
        return -1;
    }
};

inline TCsvTable ReadCsvFile(const std::string& Path) {
    // Binary mode keeps the CR bytes, which the parser below treats as line breaks itself.
    std::ifstream in(Path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + Path);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    // any records whether the current line has begun, so a last line without a break still counts
    // while a trailing break adds no empty record.
    bool any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one: "a""b" gives a"b.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == ',') {
            record.push_back(std::move(field));
            field.clear();
            any = true;
        } else if (c == '\r' || c == '\n') {
            // A lone CR, a lone LF and CR LF each end one record, the LF after a CR being skipped;
            // an empty line gives a record of one empty field.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            record.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (any) {
        record.push_back(std::move(field));
        records.push_back(std::move(record));
    }
    TCsvTable t;
    if (records.empty())
        return t;
    t.Header = std::move(records.front());
    t.Rows.assign(std::make_move_iterator(records.begin() + 1),
                  std::make_move_iterator(records.end()));
    return t;
}

} // namespace normvals::test
