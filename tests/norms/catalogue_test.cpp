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
#include "norms/levels.h"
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

// Identifiers are published: outputs and studies refer to them, so each one
// must keep naming the same dataset. A changed identifier fails here.
TEST(Catalogue, DatasetIdentifiersNameTheirDatasets) {
    struct TCase {
        std::string_view Id;
        std::string_view DbName;
        TLevel Level;
        bool Fixed;
    };
    const TCase Cases[] = {
        {"aortic-valve/capps-2000", "S.B.Capps et al., 2000", TLevel::None, false},
        {"aortic-valve/kirklin-1993-fixed", "J.W.Kirklin et al., 1993", TLevel::None, true},
        {"heart-mass/rowlatt-1963-fixed", "U.F.Rowlatt et al., 1963", TLevel::None, true},
        {"lv-wall/mitrofanov-sternby-1974-riga",
         "M.P.Mitrofanov, N.Sternby, 1974 (Population of Riga)", TLevel::None, false},
        {"lv-wall/mitrofanov-sternby-1974-riga-fixed",
         "M.P.Mitrofanov, N.Sternby, 1974 (Population of Riga)", TLevel::None, true},
        {"aorta/wright-1969-subclavian-60mm", "N.L.Wright, 1969", TLevel::Aorta60mmSubclavian,
         false},
        {"aorta/sairanen-louhimo-1992-diaphragm", "H.Sairanen, I.Louhimo, 1992",
         TLevel::AortaDiaphragm, false},
        {"pulmonary-artery/hurwitt-1947-trunk-fixed", "E.Hurwitt, 1947", TLevel::PulmonaryTrunk,
         true},
        {"pulmonary-artery/van-meurs-kredit-1982-left", "H.Van Meurs-Van Woezik, P.Kredit, 1982",
         TLevel::LeftPulmonaryArtery, false},
    };
    for (const TCase& c : Cases) {
        const auto e = std::find_if(CalcRecs.begin(), CalcRecs.end(),
                                    [&](const TCalcRec& r) { return r.Id == c.Id; });
        ASSERT_NE(e, CalcRecs.end()) << c.Id;
        EXPECT_EQ(e->DbName, c.DbName) << c.Id;
        EXPECT_EQ(e->Level, c.Level) << c.Id;
        EXPECT_EQ(e->Fixed, c.Fixed) << c.Id;
        EXPECT_EQ(DatasetId(static_cast<std::int32_t>(e - CalcRecs.begin())), c.Id);
    }
}

// The vessels, and only they, have levels; every level of the table is used.
TEST(Catalogue, LevelsBelongToTheVessels) {
    std::set<TLevel> used;
    for (std::size_t i = 0; i < CalcRecs.size(); ++i) {
        const TParam p = static_cast<TParam>(CalcRecs[i].ParamIndex);
        const bool vessel = p == TParam::Aorta || p == TParam::PulmonaryArtery;
        EXPECT_EQ(CalcRecs[i].Level != TLevel::None, vessel) << Where(i);
        used.insert(CalcRecs[i].Level);
    }
    EXPECT_EQ(used.size(), Levels.size());
}

} // namespace
} // namespace normvals
