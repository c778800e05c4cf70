/*
 * Checks the uniform generator and the two distributions built on it against tables, literals and
 * twin generators. DataLines reads a table, the tests group its rows by seed, and each seed's rows
 * are replayed in file order against a freshly seeded generator. Comparing the internal state as
 * well as the values shows the draw at which two sequences part. Uniform results are compared
 * exactly, so even a reordered calculation that rounds differently fails.
 */
#include "simulation/RandomGenerator.h"
#include "simulation/NormalRandom.h"
#include "simulation/UniformRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One line of the known-answer table that tests/data/random/make_known_answers.py computes
// from the generator's written rules.
struct KnownDraw
{
    // Row 0 of a seed holds the state right after seeding; later rows hold the state, index and
    // value after that draw.
    int64_t seed = 0;
    int draw = 0;
    int32_t ix1 = 0, ix2 = 0, ix3 = 0;
    int j = 0;
    double value = 0.0;
};

std::vector<std::string> DataLines(const char* name)
{
    // A file that cannot be opened yields no lines, which the callers' checks on the number of
    // seeds turn into a failure.
    std::ifstream in(std::string(QS_TEST_DATA_DIR) + "/random/" + name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}

std::map<int64_t, std::vector<KnownDraw>> KnownAnswers()
{
    std::map<int64_t, std::vector<KnownDraw>> bySeed;
    for (const std::string& line : DataLines("ran1_known_answers.txt")) {
        std::istringstream fields(line);
        KnownDraw d;
        std::string value;
        fields >> d.seed >> d.draw >> d.ix1 >> d.ix2 >> d.ix3 >> d.j >> value;
        // The value is read as text because strtod accepts decimal and hexadecimal floats alike,
        // while stream extraction of a double is not dependable for the latter.
        d.value = std::strtod(value.c_str(), nullptr);
        bySeed[d.seed].push_back(d);
    }
    return bySeed;
}

TEST(RandomGenerator, MatchesTheKnownAnswersBitForBit)
{
    const auto table = KnownAnswers();
    ASSERT_EQ(table.size(), 7u) << "known-answer file missing or short";
    for (const auto& [seed, draws] : table) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        CRandomGenerator generator;
        generator.Seed(static_cast<int32_t>(seed));
        ASSERT_EQ(draws.front().draw, 0);
        EXPECT_EQ(generator.GetState().ix1, draws.front().ix1);
        EXPECT_EQ(generator.GetState().ix2, draws.front().ix2);
        EXPECT_EQ(generator.GetState().ix3, draws.front().ix3);
        for (size_t n = 1; n < draws.size(); ++n) {
            const KnownDraw& d = draws[n];
            // The draw comes first, since GetLastIndex and GetState describe the latest draw.
            const double value = generator.NextUniform();
            EXPECT_EQ(value, d.value) << "draw " << d.draw; // exact, not near
            EXPECT_EQ(generator.GetLastIndex(), d.j) << "draw " << d.draw;
            EXPECT_EQ(generator.GetState().ix1, d.ix1);
            EXPECT_EQ(generator.GetState().ix2, d.ix2);
            EXPECT_EQ(generator.GetState().ix3, d.ix3);
        }
    }
}

TEST(RandomGenerator, CrossCheckOfTheFirstValuesAndTheirIndices)
{
    CRandomGenerator g777;
    g777.Seed(777);
    // These literals do not depend on the data file, so they still check the sequence if the table
    // is regenerated.
    EXPECT_EQ(g777.NextUniform(), 0.5901214104784015);
    EXPECT_EQ(g777.GetLastIndex(), 10);
    EXPECT_EQ(g777.NextUniform(), 0.04166608120275429);
    EXPECT_EQ(g777.GetLastIndex(), 90);
    EXPECT_EQ(g777.NextUniform(), 0.34924448146031706);
    EXPECT_EQ(g777.GetLastIndex(), 15);
    CRandomGenerator g1;
    g1.Seed(1);
    EXPECT_EQ(g1.NextUniform(), 0.3900425101203423);
    EXPECT_EQ(g1.GetLastIndex(), 22);
    EXPECT_EQ(g1.NextUniform(), 0.17114841363267583);
    EXPECT_EQ(g1.GetLastIndex(), 96);
}

TEST(RandomGenerator, ExtremeSeedsStayInRangeAndNegativesMirrorPositives)
{
    // INT32_MIN has no positive counterpart in 32 bits, so it is the hard case for a generator
    // that treats a seed and its negative alike. Results must stay below 1.0 and indices inside
    // the table.
    for (int32_t seed : {INT32_MIN, INT32_MAX, 2147428874, 2147428875, -1}) {
        CRandomGenerator g;
        g.Seed(seed);
        for (int i = 0; i < 1000; ++i) {
            const double u = g.NextUniform();
            ASSERT_GE(u, 0.0);
            ASSERT_LT(u, 1.0);
            ASSERT_GE(g.GetLastIndex(), 0);
            ASSERT_LT(g.GetLastIndex(), CRandomGenerator::kTableSize);
        }
    }
    CRandomGenerator plus, minus;
    plus.Seed(5);
    minus.Seed(-5);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(plus.NextUniform(), minus.NextUniform());
}

TEST(RandomGenerator, SeedZeroTakesTheProcessorClock)
{
    // The clock seed is clock() % 65530: whatever it was, the sequence is the one of some seed in
    // that range, and it is not a fixed sequence of its own.
    CRandomGenerator zero;
    zero.Seed(0);
    const CRandomGenerator::State state = zero.GetState();
    bool matched = false;
    for (int32_t s = 0; s < 65530 && !matched; ++s) {
        CRandomGenerator candidate;
        // Init takes the seed as given, whereas Seed(0) would read the clock again, so candidate 0
        // could not be tested through Seed.
        candidate.Init(s);
        const auto c = candidate.GetState();
        matched = c.ix1 == state.ix1 && c.ix2 == state.ix2 && c.ix3 == state.ix3;
    }
    EXPECT_TRUE(matched);
}

TEST(UniformRandom, ScalesToItsIntervalAndFallsBackToZeroOneWhenReversed)
{
    CUniformRandom scaled(-2.0, 6.0, 777);
    CRandomGenerator plain;
    plain.Seed(777);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(scaled.Next(), -2.0 + plain.NextUniform() * 8.0);

    // With the minimum above the maximum, both limits are replaced, not swapped: the interval is 0
    // to 1, not 1 to 3.
    CUniformRandom reversed(3.0, 1.0, 42);
    EXPECT_EQ(reversed.GetMinimum(), 0.0);
    EXPECT_EQ(reversed.GetMaximum(), 1.0);
    for (int i = 0; i < 1000; ++i) {
        const double v = reversed.Next();
        ASSERT_GE(v, 0.0);
        ASSERT_LE(v, 1.0);
    }
}

TEST(NormalRandom, MatchesTheKnownDeviatesAndCachesTheSecondOfEachPair)
{
    std::map<int, std::vector<std::pair<int, double>>> bySeed; // seed -> (uniforms used, value)
    for (const std::string& line : DataLines("normal_known_answers.txt")) {
        std::istringstream fields(line);
        int seed = 0, call = 0, used = 0;
        std::string value;
        fields >> seed >> call >> used >> value;
        bySeed[seed].emplace_back(used, std::strtod(value.c_str(), nullptr));
    }
    ASSERT_EQ(bySeed.size(), 2u);
    for (const auto& [seed, calls] : bySeed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        CNormalRandom normal(0.0, 1.0, seed);
        // A twin source shows how many uniform values the deviates consumed so far.
        CRandomGenerator twin;
        twin.Seed(seed);
        int twinUsed = 0;
        for (const auto& [used, expected] : calls) {
            const double value = normal.Next();
            // The tolerance is absolute up to a magnitude of 1 and relative beyond it: an expected
            // 2.5 allows 2.5e-15.
            EXPECT_NEAR(value, expected, 1e-15 * std::max(1.0, std::fabs(expected)));
            // The used count is a running total. For the cached second deviate of a pair it does
            // not grow, so the twin stays put, and the state check fails if the normal source drew
            // more values.
            while (twinUsed < used) {
                twin.NextUniform();
                ++twinUsed;
            }
            EXPECT_EQ(normal.GetState().ix3, twin.GetState().ix3) << "after " << used << " uniforms";
        }
    }
}

} // namespace
