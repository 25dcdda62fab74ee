// Writes a batch file of generated cases to standard output: plausible
// patients of every parameter with bad fields mixed in (texts that do not
// parse, negative numbers, unknown sexes and parameters, invalid UTF-8, values
// too large for a finite result). The library tests evaluate it with the batch
// and with each binding. Usage: normvals_lib_cases [COUNT [SEED]]
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// One engine feeds every draw, so the seed determines the whole output and any change to the order
// or number of draws changes every later case.
std::mt19937_64 Random;

// Draws from [Lo, Hi); Chance(P) is therefore true with probability P, its draw lying in [0, 1).
double Uniform(double Lo, double Hi) {
    return std::uniform_real_distribution<double>(Lo, Hi)(Random);
}
int Whole(int Lo, int Hi) {
    return std::uniform_int_distribution<int>(Lo, Hi)(Random);
}
bool Chance(double P) {
    return Uniform(0, 1) < P;
}

// A number with 0 to 3 decimals, or in a form the batch reads as well.
std::string Number(double X) {
    char buf[64];
    // Picks one of ten forms: whole number, three-digit exponent and 17 significant digits each
    // one time in ten, else 1 to 3 decimals; 23.456 becomes "23", "2.346e+01" or, with two
    // decimals, "23.46".
    switch (Whole(0, 9)) {
    case 0:
        std::snprintf(buf, sizeof buf, "%.0f", X);
        break;
    case 1:
        std::snprintf(buf, sizeof buf, "%.3e", X);
        break;
    case 2:
        std::snprintf(buf, sizeof buf, "%.17g", X);
        break;
    default:
        std::snprintf(buf, sizeof buf, "%.*f", Whole(1, 3), X);
        break;
    }
    return buf;
}

const char* const Bad[] = {"x", "-3", "2.5.1", "1,5", "--1", "1e400", " ", "nan", "inf", "0x10"};

std::string MaybeBad(std::string Good, double P) {
    // Whole(0, 9) indexes the ten entries of Bad; with probability P the good text is replaced.
    return Chance(P) ? Bad[Whole(0, 9)] : Good;
}

// A typical size of each parameter's measurement (mm, g).
constexpr double Typical[] = {20, 24, 28, 32, 300, 12, 4, 25, 22};
const char* const Names[] = {"aortic-valve",    "pulmonary-valve", "mitral-valve",
                             "tricuspid-valve", "heart-mass",      "lv-wall",
                             "rv-wall",         "aorta",           "pulmonary-artery"};

// Quotes a field only when it holds a comma or a quote, doubling each quote: a"b becomes "a""b".
std::string CsvField(const std::string& S) {
    if (S.find_first_of(",\"") == std::string::npos)
        return S;
    std::string q = "\"";
    for (char c : S) {
        q += c;
        if (c == '"')
            q += '"';
    }
    return q + "\"";
}

} // namespace

int main(int argc, char** argv) {
    // atol gives 0 for text that is not a number, so then only the header is written.
    const long count = argc > 1 ? std::atol(argv[1]) : 10000;
    Random.seed(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20261218);
    std::string out = "id,years,months,days,sex,height,weight,parameter,value,fixed\r\n";
    for (long i = 0; i < count; ++i) {
        std::string id = "case-" + std::to_string(i);
        // The id variants are drawn in sequence, so each later one is only drawn when the earlier
        // ones fail.
        if (Chance(0.02))
            id = "with, \"quotes\" " + id;
        else if (Chance(0.01))
            id = "bad \xff utf-8";
        else if (Chance(0.02))
            id.clear();
        const bool child = Chance(0.4);
        const int years = child ? Whole(0, 17) : Whole(18, 95);
        // Children are scaled linearly: 0 years gives 0.3 and 10 years 0.7, so a 10-year-old's
        // aorta value is 25 x 0.7 x a factor from 0.5 to 1.6, that is 8.75 to 28.
        const double size = child ? 0.3 + years / 25.0 : 1;
        const int parameter = Whole(0, 8);
        std::string value = Number(Typical[parameter] * size * Uniform(0.5, 1.6));
        if (Chance(0.08))
            value.clear();
        else if (Chance(0.01))
            value = "1e308";
        std::string sex = Chance(0.5) ? "M" : "F";
        // The X replacement is drawn after the lower-case or empty one and overrides it.
        if (Chance(0.05))
            sex = Chance(0.5) ? "f" : "";
        if (Chance(0.01))
            sex = "X";
        std::string param = Chance(0.5) ? std::to_string(parameter) : Names[parameter];
        if (Chance(0.01))
            param = Chance(0.5) ? "9" : "heart";
        static const char* const fixed[] = {"0", "1", "yes", "no", "true", "False", ""};
        std::string fix = fixed[Whole(0, 6)];
        if (Chance(0.01))
            fix = "maybe";
        const double height = child ? 50 + years * 7.5 * Uniform(0.85, 1.15) : Uniform(145, 200);
        const double weight = child ? 3.5 + years * 3 * Uniform(0.7, 1.4) : Uniform(45, 130);
        // The order must match the header line written above.
        const std::string fields[] = {
            id,
            MaybeBad(std::to_string(years), 0.01),
            MaybeBad(Chance(0.7) ? "0" : std::to_string(Whole(0, 11)), 0.005),
            Chance(0.1) ? "" : MaybeBad(std::to_string(Whole(0, 30)), 0.005),
            sex,
            Chance(0.03) ? "" : MaybeBad(Number(height), 0.01),
            Chance(0.03) ? "" : MaybeBad(Number(weight), 0.01),
            param,
            MaybeBad(value, 0.005),
            fix,
        };
        for (std::size_t f = 0; f < std::size(fields); ++f) {
            if (f)
                out += ',';
            out += CsvField(fields[f]);
        }
        out += "\r\n";
    }
    // The whole file goes out in one write; a short write or a failed flush gives exit status 1.
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        std::perror("normvals_lib_cases");
        return 1;
    }
    return 0;
}
