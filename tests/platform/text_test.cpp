/*
 * Pins down the text helpers by tables of input and expected output: two integer readers with
 * different rules, trimming, upper-casing, rounding and conversion between Windows-1252 and
 * Unicode. The integer readers return a value for any text in the tables, 0 where no number is
 * found and the nearest limit on overflow.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct LenientCase {
    const char* in;
    int64_t out;
};

class LenientIntTest : public ::testing::TestWithParam<LenientCase> {};

TEST_P(LenientIntTest, ReadsByTheLenientRule)
{
    EXPECT_EQ(text::LenientInt64(GetParam().in), GetParam().out) << "text: '" << GetParam().in << "'";
}

// Trailing text is ignored but costs a decimal number its minus sign: "-3" gives -3, "-3x" gives
// 3. Case matters after a zero: "0x1f" is 31, "0X10" is 0, yet "X10" alone is 16. Only blanks may
// lead, so a tab gives 0.
INSTANTIATE_TEST_SUITE_P(Cases, LenientIntTest,
    ::testing::Values(LenientCase{"12", 12}, LenientCase{"  12", 12}, LenientCase{"12  ", 12},
                      LenientCase{"12abc", 12}, LenientCase{"abc", 0}, LenientCase{"", 0},
                      LenientCase{"-3", -3}, LenientCase{"-3x", 3}, LenientCase{"+7", 7},
                      LenientCase{"-", 0}, LenientCase{"$1F", 31}, LenientCase{"x10", 16},
                      LenientCase{"0x1f", 31}, LenientCase{"-0x10", -16}, LenientCase{"0x", 0},
                      LenientCase{"0X10", 0}, LenientCase{"-0X10", 0}, LenientCase{"X10", 16},
                      LenientCase{"$ff", 255}, LenientCase{"0x1G", 1}, LenientCase{"00x10", 0},
                      LenientCase{"\t5", 0}, LenientCase{"007", 7}, LenientCase{"1 2", 1},
                      LenientCase{"99999999999999999999999", INT64_MAX},
                      LenientCase{"-99999999999999999999999", INT64_MIN}));

// Unlike the lenient rule, the sign survives trailing text, as in "-50x", and only a dollar starts
// hexadecimal, so "0x3E8" stops after its 0.
TEST(LeadingInt, SignAndDecimalDigitsOrADollarForHexadecimal)
{
    const LenientCase cases[] = {
        {"-50x", -50},   {"900x", 900},   {"-700abc", -700}, {"x50", 0},      {"0x3E8", 0},
        {"X400", 0},     {"$3E8", 1000},  {"-$10", -16},     {"  +7 ", 7},    {"12", 12},
        {"", 0},         {"-", 0},        {"abc", 0},        {"\t5", 0},      {"1 2", 1},
        {"0X10", 0},     {"-99999999999999999999x", INT64_MIN}, {"99999999999999999999", INT64_MAX},
    };
    for (const LenientCase& c : cases)
        EXPECT_EQ(text::LeadingInt64(c.in), c.out) << "text: '" << c.in << "'";
    EXPECT_EQ(text::LeadingInt("1234567890"), 1234567890);
    EXPECT_EQ(text::LeadingInt("12345678901"), INT_MAX);
    EXPECT_EQ(text::LeadingInt("-12345678901h"), INT_MIN);
}

TEST(LenientInt, SaturatesAt32Bits)
{
    EXPECT_EQ(text::LenientInt("2147483647"), INT_MAX);
    EXPECT_EQ(text::LenientInt("2147483648"), INT_MAX);
    EXPECT_EQ(text::LenientInt("-2147483649"), INT_MIN);
    // 4294967296 is 2 to the power 32; cutting it to 32 bits would give 0 instead of the limit.
    EXPECT_EQ(text::LenientInt("4294967296x"), INT_MAX);
}

TEST(Text, TrimRemovesBlanksAndControlsAtBothEnds)
{
    EXPECT_EQ(text::Trim(" \t\r\n a b \x01"), "a b");
    EXPECT_EQ(text::Trim("   "), "");
    // 0xB0 is negative where char is signed, so a signed comparison with the blank would wrongly
    // trim it.
    EXPECT_EQ(text::Trim("\xB0x\xB0"), "\xB0x\xB0");
}

TEST(Text, UpperCasesOnlyAToZ)
{
    EXPECT_EQ(text::UpperAZ("daily \xE9t\xE9"), "DAILY \xE9T\xE9");
    EXPECT_EQ(text::Normalised("  daily  "), "DAILY");
}

TEST(Text, RoundsHalvesToEven)
{
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; other values go to the
    // nearest.
    const std::pair<double, int64_t> cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-0.5, 0}, {0.5, 0},
                                                {1.5, 2}, {2.4999, 2}, {2.5001, 3}, {-1.5, -2}, {-0.6, -1}};
    for (auto [v, r] : cases)
        EXPECT_EQ(text::RoundHalfEven(v), r) << v;
}

TEST(Text, TwoDigitsAndReplace)
{
    EXPECT_EQ(text::TwoDigits(7), "07");
    EXPECT_EQ(text::TwoDigits(12), "12");
    EXPECT_EQ(text::ReplaceAll("A. B-C", " ", "_"), "A._B-C");
}

TEST(Text, Windows1252RoundTrip)
{
    std::string all;
    // Leaves out zero and the five codes that Windows-1252 does not assign, so 250 bytes make the
    // round trip.
    for (int c = 1; c < 256; ++c)
        if (c < 0x80 || c >= 0xA0 || (c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D))
            all.push_back(static_cast<char>(c));
    EXPECT_EQ(text::FromUnicode(text::ToUnicode(all)), all);
    EXPECT_EQ(text::ToUnicode("\xB0")[0], u'\u00B0');
    EXPECT_EQ(text::ToUnicode("\x80")[0], u'\u20AC');
}

} // namespace
