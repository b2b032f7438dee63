#pragma once
// Station record checks of the Observer sheet that need no widget.
#include <string>

namespace observer {

// Number of occurrences of `c` in `s`, all of the text counted.
int CountChar(const std::string& s, char c);

// A position field brought to its digits: read leniently, written in decimal, "0"
// put in front below 100 (longitude degrees only) and below 10 (all six), so 5 gives
// 005 or 05, 12x gives 012, -5 gives 00-5 and an empty field 000 or 00.
std::string FormatPositionField(const std::string& field, bool longitudeDegrees);

// What the judgement looks at: the texts of the controls and the record's signs.
struct ObserverTexts {
    std::string city;          // record field
    std::string latSign, longSign;
    std::string cityEdit;      // text of cityedit
    std::string fnameEdit;     // text of fname_edit
    std::string countryText;   // text of countryselect
    std::string frequencyEdit;
    std::string receiverEdit;
    std::string email;         // ObsEmail
};

// "ok" or "no" after the nine tests.
std::string ValidateObserver(const ObserverTexts& t);

// Position (from 1) of the first "@", 0 when there is none.
int AtPosition(const std::string& email);

} // namespace observer
