// The shape of the whole catalogue: entry counts, order, completeness of every
// entry and well-formedness of every interval table.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <span>
#include <string>

#include "norms/catalogue.h"
#include "norms/parameters.h"

namespace normvals {
namespace {

struct ParamShape {
    int notFixed;
    int fixed;
    std::size_t tables;
};

// Entries (not fixed / fixed) and interval tables of each parameter, by index.
constexpr std::array<ParamShape, ParameterCount> Shapes = {{
    {4, 3, 10}, // aortic valve
    {4, 3, 10}, // pulmonary valve
    {3, 4, 8},  // mitral valve
    {3, 4, 8},  // tricuspid valve
    {3, 3, 8},  // heart mass
    {6, 4, 5},  // left ventricular wall
    {5, 4, 5},  // right ventricular wall
    {8, 0, 0},  // aorta
    {4, 1, 4},  // pulmonary artery
}};

const std::array<std::span<const TNamedTable>, ParameterCount> Registries = {
    AorticValveTables,    PulmonaryValveTables, MitralValveTables,
    TricuspidValveTables, HeartMassTables,      LvWallTables,
    RvWallTables,         AortaTables,          PulmonaryArteryTables,
};

std::string Where(std::size_t i) {
    return "entry " + std::to_string(i) + " (" + std::string(CalcRecs[i].DbName) + ")";
}

TEST(Catalogue, HoldsSixtySixEntries) {
    EXPECT_EQ(CalcRecs.size(), 66u);
}

TEST(Catalogue, EntriesPerParameterAndPreparationState) {
    for (int p = 0; p < ParameterCount; ++p) {
        int notFixed = 0, fixed = 0;
        for (const TCalcRec& e : CalcRecs)
            if (e.ParamIndex == p)
                ++(e.Fixed ? fixed : notFixed);
        EXPECT_EQ(notFixed, Shapes[p].notFixed) << "parameter " << p << ", not fixed";
        EXPECT_EQ(fixed, Shapes[p].fixed) << "parameter " << p << ", fixed";
    }
}

TEST(Catalogue, GroupedByParameterThenUnfixedBeforeFixed) {
    for (std::size_t i = 0; i < CalcRecs.size(); ++i) {
        const TCalcRec& e = CalcRecs[i];
        EXPECT_GE(e.ParamIndex, 0) << Where(i);
        EXPECT_LT(e.ParamIndex, ParameterCount) << Where(i);
        if (i == 0)
            continue;
        const TCalcRec& prev = CalcRecs[i - 1];
        EXPECT_LE(prev.ParamIndex, e.ParamIndex) << Where(i);
        if (prev.ParamIndex == e.ParamIndex) {
            EXPECT_FALSE(prev.Fixed && !e.Fixed) << Where(i) << ": unfixed after fixed";
        }
    }
}

TEST(Catalogue, AtMostEightEntriesPerParameterAndState) {
    // The window's result rows are sized on this.
    for (int p = 0; p < ParameterCount; ++p)
        for (bool state : {false, true}) {
            int n = 0;
            for (const TCalcRec& e : CalcRecs)
                n += e.ParamIndex == p && e.Fixed == state;
            EXPECT_LE(n, 8) << "parameter " << p << (state ? ", fixed" : ", not fixed");
        }
}

TEST(Catalogue, EveryEntryIsComplete) {
    for (std::size_t i = 0; i < CalcRecs.size(); ++i) {
        const TCalcRec& e = CalcRecs[i];
        EXPECT_TRUE(e.Kind == nkEquation || e.Kind == nkMorphometric)
            << Where(i) << ": kind " << int(e.Kind);
        EXPECT_NE(e.Calc, nullptr) << Where(i);
        EXPECT_FALSE(e.DbName.empty()) << "entry " << i;
    }
}

TEST(Catalogue, TableRegistriesPerParameter) {
    for (int p = 0; p < ParameterCount; ++p)
        EXPECT_EQ(Registries[p].size(), Shapes[p].tables) << "parameter " << p;
    EXPECT_EQ(AllTables().size(), 58u);
}

TEST(Catalogue, EveryTableIsWellFormed) {
    std::set<std::string_view> names;
    for (const TNamedTable& t : AllTables()) {
        EXPECT_TRUE(names.insert(t.Name).second) << "duplicate table name " << t.Name;
        ASSERT_FALSE(t.Rows.empty()) << t.Name;
        for (std::size_t j = 1; j < t.Rows.size(); ++j)
            EXPECT_LT(t.Rows[j - 1].Key, t.Rows[j].Key) << t.Name << " row " << j;
        EXPECT_EQ(t.Rows.back().M, 0) << t.Name;
        EXPECT_EQ(t.Rows.back().SD, 0) << t.Name;
        // Every published table has between 9 and 29 rows, closing row included.
        EXPECT_GE(t.Rows.size(), 9u) << t.Name;
        EXPECT_LE(t.Rows.size(), 29u) << t.Name;
        // Only the closing row may have M = 0.
        for (std::size_t j = 0; j + 1 < t.Rows.size(); ++j)
            EXPECT_GT(t.Rows[j].M, 0) << t.Name << " row " << j;
    }
}

} // namespace
} // namespace normvals
