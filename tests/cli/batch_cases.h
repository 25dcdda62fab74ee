// A batch input with cases of every kind, for the tests that compare runs.
#pragma once

#include <random>
#include <string>
#include <vector>

namespace normvals::test {

inline const std::string BatchHeader =
    "id,years,months,days,sex,height,weight,parameter,value,fixed\n";

// Cases of every kind a real file has: good ones over every parameter, bad
// fields, broken quoting, wrong field counts, records over several lines,
// quoted ids, implausible values (a warning), blank lines, CR LF endings.
// Reals with the decimal separator Sep (quoted when it is a comma).
inline std::string MixedCases(int Count, unsigned Seed, char Sep = '.') {
    std::mt19937 gen(Seed);
    auto pick = [&](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
    auto real = [&](int from, int span, int decimals) {
        std::string r = std::to_string(from + pick(span)) + Sep + std::to_string(pick(decimals));
        return Sep == ',' ? "\"" + r + "\"" : r;
    };
    const char* bad[] = {"x", "-3", "1e400", "0x10", "\"4,5\"", "\xff"};
    std::string s = BatchHeader;
    for (int i = 0; i < Count; ++i) {
        std::vector<std::string> f = {"c" + std::to_string(i),  std::to_string(pick(90)),
                                      std::to_string(pick(12)), std::to_string(pick(31)),
                                      pick(2) ? "M" : "f",      real(40, 160, 10),
                                      real(2, 118, 10),         std::to_string(pick(9)),
                                      real(3, 37, 100),         pick(2) ? "1" : "no"};
        switch (pick(40)) {
        case 0:
        case 1:
            f[static_cast<std::size_t>(1 + pick(9))] = bad[pick(6)];
            break;
        case 2:
            f[0] = "\"id, \"\"quoted\"\" " + std::to_string(i) + "\"";
            break;
        case 3:
            f[5] = "300"; // implausible height: a warning, and rows
            break;
        case 4:
            f.resize(7);
            break;
        case 5:
            f[0] = "\"two\nlines " + std::to_string(i) + "\"";
            break;
        case 6:
            f[0] = "\"never closed";
            break;
        default:
            break;
        }
        std::string line;
        for (const std::string& field : f)
            line += (line.empty() ? "" : ",") + field;
        s += line + (pick(4) ? "\n" : "\r\n");
        if (pick(100) == 0)
            s += "  \n";
    }
    return s;
}

} // namespace normvals::test
