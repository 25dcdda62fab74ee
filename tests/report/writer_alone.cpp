// A program that links the document writer and nothing else of the front ends:
// it writes the typical patient's document to standard output. Its dynamic
// dependencies show what the writer needs.
#include <cstdio>
#include <string>

#include "present/report.h"
#include "report/word_document.h"

int main() {
    using namespace normvals;
    TReport r;
    r.Fields.Years = "45";
    r.Fields.Sex = "M";
    r.Parameter = "Aortic valve diameter (mm)";
    r.Cells = {{"S.B.Capps et al., 2000", "22.60 \u00b1 1.70", "-1.53", "88.50", ""}};
    std::string error;
    const std::string bytes =
        WordDocumentBytes(r, {TWordPackage::Document, PageA4, "normvals", 0}, &error);
    if (bytes.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
                   std::fflush(stdout) == 0
               ? 0
               : 1;
}
