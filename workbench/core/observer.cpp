/*
 * Pads the position fields and judges whether a station record is filled in, on plain texts handed
 * over by the caller.
 */
#include "workbench/core/observer.h"

#include "platform/text.h"
#include "workbench/core/settings.h"

using namespace settings_files;

namespace observer {

int CountChar(const std::string& s, char c)
{
    int n = 0;
    for (char x : s)
        n += x == c;
    return n;
}

std::string FormatPositionField(const std::string& field, bool longitudeDegrees)
{
    const int32_t n = text::LenientInt(field);
    std::string s = text::IntToStr(n);
    // Both tests look at the number, not the text length, and they stack: longitude 5 becomes 05
    // here and 005 below.
    if (longitudeDegrees && n < 100)
        s = "0" + s;
    if (n < 10)
        s = "0" + s;
    return s;
}

int AtPosition(const std::string& email)
{
    const std::size_t p = email.find('@');
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

std::string ValidateObserver(const ObserverTexts& t)
{
    const bool bad = t.city.size() < 3 ||
                     (t.latSign != "-" && t.latSign != "+") ||
                     (t.longSign != "-" && t.longSign != "+") ||
                     text::UpperAZ(t.cityEdit) == "CITY" || t.cityEdit == " " ||
                     text::UpperAZ(t.fnameEdit) == "FIRST NAME" || t.fnameEdit.size() < 3 ||
                     t.countryText == kCountryPlaceholder ||
                     t.frequencyEdit.size() < 3 ||
                     t.receiverEdit.size() < 3 ||
                     AtPosition(t.email) < 3;
    return bad ? "no" : "ok";
}

} // namespace observer
