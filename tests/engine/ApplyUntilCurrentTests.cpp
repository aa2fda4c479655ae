// Two writers of one parameter in the order that used to leave a derived
// setting behind its value: writer A derives from the value it has, writer B
// stores a newer value and applies it completely, then A's derivation lands
// last. Afterwards the derived setting must be the stored value's.

#include "ApplyUntilCurrent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

namespace
{
struct InterleavingCase
{
    const char* name;
    float first;  // what writer A stored and applies
    float second; // what writer B stores while A is between derivation and check
};

void PrintTo (const InterleavingCase& c, std::ostream* os)
{
    *os << c.name;
}

bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}

class ApplyUntilCurrent : public ::testing::TestWithParam<InterleavingCase>
{
};

TEST_P (ApplyUntilCurrent, TheDerivedSettingEndsAsTheStoredValues)
{
    const auto c = GetParam();
    std::atomic<float> stored { c.first };
    double derived = 0.0;
    int appliesByA = 0;

    engine::applyUntilCurrent (stored, c.first,
                               [&] (double value)
                               {
                                   if (appliesByA++ == 0)
                                   {
                                       stored.store (c.second);
                                       engine::applyUntilCurrent (stored, c.second,
                                                                  [&] (double latest) { derived = latest; });
                                   }
                                   derived = value; // A's store comes after B's
                               });

    EXPECT_TRUE (sameBits (static_cast<float> (derived), stored.load())) << derived;
    EXPECT_TRUE (sameBits (stored.load(), c.second));
    EXPECT_EQ (appliesByA, sameBits (c.first, c.second) ? 1 : 2);
}

const float nan = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P (Table, ApplyUntilCurrent,
                          ::testing::Values (InterleavingCase { "NewerValue", 0.2f, 0.9f },
                                             InterleavingCase { "SameValue", 0.4f, 0.4f },
                                             InterleavingCase { "NewerValueIsNaN", 0.2f, nan },
                                             InterleavingCase { "OlderValueIsNaN", nan, 0.5f },
                                             InterleavingCase { "BothNaN", nan, nan }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (ApplyUntilCurrentAlone, AppliesOnceWhenNobodyElseWrites)
{
    std::atomic<float> stored { 0.3f };
    int applies = 0;
    double derived = 0.0;
    engine::applyUntilCurrent (stored, 0.3f,
                               [&] (double value)
                               {
                                   ++applies;
                                   derived = value;
                               });
    EXPECT_EQ (applies, 1);
    EXPECT_EQ (derived, (double) 0.3f);
}
} // namespace
