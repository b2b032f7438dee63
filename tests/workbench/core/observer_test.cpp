/*
 * Checks the text functions for the observer's data: padding of position fields, character search,
 * and a validation that answers "ok" or "no". The validation test starts from a complete record
 * and spoils one field at a time.
 */
#include "workbench/core/observer.h"

#include <gtest/gtest.h>

using namespace observer;

// Zeros fill the number up to three digits when longDeg is set and to two otherwise; text after
// the number is dropped and text without a number counts as 0. The zeros go in front of a sign, so
// "-5" gets as many as "5" and becomes "00-5".
TEST(Observer, PositionFieldsGetTheirDigits)
{
    const struct {
        const char* in;
        bool longDeg;
        const char* out;
    } cases[] = {
        {"5", true, "005"},  {"5", false, "05"},  {"45", true, "045"}, {"123", true, "123"}, {"12x", true, "012"},
        {"-5", true, "00-5"}, {"", true, "000"},  {"", false, "00"},   {"7", false, "07"},   {"abc", false, "00"},
        {" 30", false, "30"}, {"-5", false, "0-5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatPositionField(c.in, c.longDeg), c.out) << c.in << " " << c.longDeg;
}

namespace {

// Has to pass the whole validation, or the spoiled cases would prove nothing.
ObserverTexts Complete()
{
    ObserverTexts t;
    t.city = "Lyon";
    t.latSign = "+";
    t.longSign = "-";
    t.cityEdit = "Lyon";
    t.fnameEdit = "Jean";
    t.countryText = "France ";
    t.frequencyEdit = "143.050";
    t.receiverEdit = "FT-817";
    t.email = "jean@example.org";
    return t;
}

} // namespace

TEST(Observer, EachOfTheNineTestsFailsAlone)
{
    EXPECT_EQ(ValidateObserver(Complete()), "ok");
    const struct {
        const char* what;
        void (*spoil)(ObserverTexts&);
    } cases[] = {
        {"short city", [](ObserverTexts& t) { t.city = "Ly"; }},
        {"latitude sign", [](ObserverTexts& t) { t.latSign = ""; }},
        {"longitude sign", [](ObserverTexts& t) { t.longSign = "E"; }},
        {"city placeholder", [](ObserverTexts& t) { t.cityEdit = "city"; }},
        {"city one blank", [](ObserverTexts& t) { t.cityEdit = " "; }},
        {"first name placeholder", [](ObserverTexts& t) { t.fnameEdit = "First Name"; }},
        {"first name of two letters", [](ObserverTexts& t) { t.fnameEdit = "Al"; }},
        {"country placeholder", [](ObserverTexts& t) { t.countryText = "-- Select your Country --"; }},
        {"short frequency", [](ObserverTexts& t) { t.frequencyEdit = "14"; }},
        {"short receiver", [](ObserverTexts& t) { t.receiverEdit = "R"; }},
        {"no @", [](ObserverTexts& t) { t.email = "jean.example.org"; }},
        {"@ second", [](ObserverTexts& t) { t.email = "j@example.org"; }},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps earlier spoiled fields from causing the "no".
        ObserverTexts t = Complete();
        c.spoil(t);
        EXPECT_EQ(ValidateObserver(t), "no") << c.what;
    }
    // The placeholder comparison is exact; "@" third passes.
    ObserverTexts t = Complete();
    t.countryText = "-- select your country --";
    t.email = "jo@x";
    EXPECT_EQ(ValidateObserver(t), "ok");
}

// AtPosition counts from 1, so "ab@c" gives 3, and 0 means there is no "@".
TEST(Observer, CountCharCountsAll)
{
    EXPECT_EQ(CountChar("1.2.3", '.'), 2);
    EXPECT_EQ(CountChar("", '.'), 0);
    EXPECT_EQ(AtPosition("ab@c"), 3);
    EXPECT_EQ(AtPosition("abc"), 0);
}
