// The command line on any arguments (split at NUL bytes, as bytes like the
// program's own): nothing crashes, the exit status is 0, 1 or 2, a usage
// error writes nothing to standard output, a success writes something, and
// every argument survives the trip through a QString unchanged. Commands that
// read or write files (batch, --docx) are left out: a fuzzer must not touch
// the file system.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <QStringList>

#include "cli/cli.h"
#include "files/save_file.h"

using namespace normvals;

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view input(reinterpret_cast<const char*>(Data), Size);
    std::vector<std::string> args{"normvals"};
    for (std::size_t start = 0; start <= input.size() && args.size() <= 40;) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        args.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    if (args.size() > 1 && args[1] == "batch")
        return 0;
    for (const std::string& a : args)
        if (a.find("docx") != std::string::npos)
            return 0;

    QStringList list;
    for (const std::string& a : args) {
        const QString s = FileNameFromBytes(a);
        if (FileNameBytes(s) != a)
            Fail("an argument does not survive the trip through a QString");
        list << s;
    }
    std::ostringstream out, err;
    const int code = RunNormvals(list, out, err);
    if (code < 0 || code > 2)
        Fail("exit status outside 0..2");
    if (code == 2 && !out.str().empty())
        Fail("a usage error wrote to standard output");
    if (code == 0 && out.str().empty())
        Fail("a success wrote nothing");
    return 0;
}
