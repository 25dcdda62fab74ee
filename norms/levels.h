// The levels of the aorta and the pulmonary artery at which the published
// diameters were measured, read from the datasets' commentaries. A measured
// diameter is compared only with the rows of its own level.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "core/types.h"

namespace normvals {

struct TLevelRec {
    TLevel Level;
    std::string_view Name; // as a text names it
    std::string_view Slug; // in dataset identifiers and command-line options
};

// clang-format off
inline constexpr auto Levels = std::to_array<TLevelRec>({
    {TLevel::None,                  "",                                                    ""},
    {TLevel::AscendingAorta,        "ascending aorta",                                     "ascending"},
    {TLevel::AortaDistalCarotid,    "aortic arch, distal to the left common carotid artery", "distal-carotid"},
    {TLevel::AortaDistalSubclavian, "aorta, distal to the left subclavian artery",        "distal-subclavian"},
    {TLevel::Aorta60mmSubclavian,   "aorta, 60 mm distal to the left subclavian artery",  "subclavian-60mm"},
    {TLevel::AortaDiaphragm,        "descending aorta, at the diaphragm",                  "diaphragm"},
    {TLevel::PulmonaryTrunk,        "pulmonary trunk",                                     "trunk"},
    {TLevel::RightPulmonaryArtery,  "right pulmonary artery",                              "right"},
    {TLevel::LeftPulmonaryArtery,   "left pulmonary artery",                               "left"},
});
// clang-format on

static_assert(
    [] {
        for (std::size_t i = 0; i < Levels.size(); ++i)
            if (static_cast<std::size_t>(Levels[i].Level) != i)
                return false;
        return true;
    }(),
    "each level stands at the index its enum value gives");

constexpr const TLevelRec& LevelOf(TLevel L) {
    return Levels[static_cast<std::size_t>(L)];
}
constexpr std::string_view LevelName(TLevel L) {
    return LevelOf(L).Name;
}
constexpr std::string_view LevelSlug(TLevel L) {
    return LevelOf(L).Slug;
}

} // namespace normvals
