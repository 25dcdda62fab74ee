// The shape of the whole catalogue: order, completeness of every entry, every
// table registered and looked up, every source cited, and well-formedness of
// every interval table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <span>
#include <string>

#include "norms/catalogue.h"
#include "norms/parameters.h"
#include "norms/sources.h"

namespace normvals {
namespace {

const std::array<std::span<const TNamedTable>, ParameterCount> Registries = {
    AorticValveTables,    PulmonaryValveTables, MitralValveTables,
    TricuspidValveTables, HeartMassTables,      LvWallTables,
    RvWallTables,         AortaTables,          PulmonaryArteryTables,
};

std::string Where(std::size_t i) {
    return "entry " + std::to_string(i) + " (" + std::string(CalcRecs[i].DbName) + ")";
}

// Whether the rule of an entry looks Rows up (the same rows, not a copy).
bool UsesTable(const TCalcRec& e, const TNamedTable& t) {
    return e.Rule && e.Rule->Kind == TRuleKind::Table &&
           (e.Rule->MaleTable.data() == t.Rows.data() ||
            e.Rule->FemaleTable.data() == t.Rows.data());
}

TEST(Catalogue, EveryParameterHasEntries) {
    for (int p = 0; p < ParameterCount; ++p)
        EXPECT_TRUE(std::any_of(CalcRecs.begin(), CalcRecs.end(),
                                [&](const TCalcRec& e) { return e.ParamIndex == p; }))
            << "parameter " << p;
}

// A registered table that no entry looks up is dead data; one registered under
// another parameter is checked against the wrong entries.
TEST(Catalogue, EveryRegisteredTableIsLookedUpByAnEntryOfItsParameter) {
    for (int p = 0; p < ParameterCount; ++p)
        for (const TNamedTable& t : Registries[static_cast<std::size_t>(p)])
            EXPECT_TRUE(std::any_of(
                CalcRecs.begin(), CalcRecs.end(),
                [&](const TCalcRec& e) { return e.ParamIndex == p && UsesTable(e, t); }))
                << t.Name << " of parameter " << p;
}

// A table that an entry looks up but that is not registered escapes the checks
// of every registered table (well-formed, sorted, closed).
TEST(Catalogue, EveryTableAnEntryLooksUpIsRegistered) {
    for (std::size_t i = 0; i < CalcRecs.size(); ++i) {
        const TCalcRec& e = CalcRecs[i];
        ASSERT_NE(e.Rule, nullptr) << Where(i);
        if (e.Rule->Kind != TRuleKind::Table)
            continue;
        for (TNormTable rows : {e.Rule->MaleTable, e.Rule->FemaleTable})
            EXPECT_TRUE(
                std::any_of(AllTables().begin(), AllTables().end(),
                            [&](const TNamedTable& t) { return t.Rows.data() == rows.data(); }))
                << Where(i);
    }
}

// Every source is cited by an entry, once in the table of sources.
TEST(Catalogue, EverySourceIsCitedAndLabelledOnce) {
    std::set<std::string_view> labels;
    for (const TSourceRec& s : Sources) {
        EXPECT_TRUE(labels.insert(s.Label).second) << s.Label;
        EXPECT_TRUE(std::any_of(CalcRecs.begin(), CalcRecs.end(), [&](const TCalcRec& e) {
            return e.DbName == s.Label;
        })) << s.Label;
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
        EXPECT_FALSE(e.DbName.empty()) << "entry " << i;
    }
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
