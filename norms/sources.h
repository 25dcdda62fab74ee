// The published sources of the normal values: each dataset's citation label as
// the "Database" column shows it, once. Every catalogue entry names its source
// from this table.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace normvals {

enum class TSource {
    MorvaneCenter,
    SchulzGiordano,
    CappsEtAl,
    SairanenLouhimo,
    ScholzEtAl,
    KitzmanEtAl,
    KirklinEtAl,
    OlivettiEtAl,
    RowlattEtAl,
    HuhtaEtAl,
    MitrofanovRiga,
    MitrofanovMalmo,
    Ralf,
    VanMeursKredit,
    Wright,
    Hurwitt,
};

struct TSourceRec {
    TSource Id;
    std::string_view Label; // authors, year; the population where one paper has two
    std::string_view Slug;  // in dataset identifiers: lower case, words joined by '-'
};

// clang-format off
inline constexpr auto Sources = std::to_array<TSourceRec>({
    {TSource::MorvaneCenter,   "Morvane Scientific Center for Cardiovascular Surgery, 2001-2002", "morvane-2002"},
    {TSource::SchulzGiordano,  "D.M.Schulz, D.A.Giordano, 1962",                            "schulz-giordano-1962"},
    {TSource::CappsEtAl,       "S.B.Capps et al., 2000",                                    "capps-2000"},
    {TSource::SairanenLouhimo, "H.Sairanen, I.Louhimo, 1992",                               "sairanen-louhimo-1992"},
    {TSource::ScholzEtAl,      "D.G.Scholz et al., 1988",                                   "scholz-1988"},
    {TSource::KitzmanEtAl,     "D.W.Kitzman et al., 1988",                                  "kitzman-1988"},
    {TSource::KirklinEtAl,     "J.W.Kirklin et al., 1993",                                  "kirklin-1993"},
    {TSource::OlivettiEtAl,    "G.Olivetti et al., 1995",                                   "olivetti-1995"},
    {TSource::RowlattEtAl,     "U.F.Rowlatt et al., 1963",                                  "rowlatt-1963"},
    {TSource::HuhtaEtAl,       "J.C.Huhta et al., 1982",                                    "huhta-1982"},
    {TSource::MitrofanovRiga,  "M.P.Mitrofanov, N.Sternby, 1974 (Population of Riga)",      "mitrofanov-sternby-1974-riga"},
    {TSource::MitrofanovMalmo, "M.P.Mitrofanov, N.Sternby, 1974 (Population of Malmo)",     "mitrofanov-sternby-1974-malmo"},
    {TSource::Ralf,            "G.Ralf, 1981",                                              "ralf-1981"},
    {TSource::VanMeursKredit,  "H.Van Meurs-Van Woezik, P.Kredit, 1982",                    "van-meurs-kredit-1982"},
    {TSource::Wright,          "N.L.Wright, 1969",                                          "wright-1969"},
    {TSource::Hurwitt,         "E.Hurwitt, 1947",                                           "hurwitt-1947"},
});
// clang-format on

// Each source stands at the index its enum value gives.
static_assert([] {
    for (std::size_t i = 0; i < Sources.size(); ++i)
        if (static_cast<std::size_t>(Sources[i].Id) != i)
            return false;
    return true;
}());

constexpr std::string_view SourceLabel(TSource S) {
    return Sources[static_cast<std::size_t>(S)].Label;
}
constexpr std::string_view SourceSlug(TSource S) {
    return Sources[static_cast<std::size_t>(S)].Slug;
}

} // namespace normvals
