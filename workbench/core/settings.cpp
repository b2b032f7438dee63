/*
 * Writes and reads the two settings files as pairs of lines, a key followed by its value. Reading
 * goes by position alone: the key line is read and dropped, so the order of the Pair calls in the
 * writers and of the Value calls in the readers has to stay the same. ReadOrvaneIni creates its
 * file when missing and then reads it like any other, while ReadObserverIni expects the file to
 * exist. The station name is turned into the file-name prefix, and the e-mail into its plain form,
 * as the record is read.
 */
#include "workbench/core/settings.h"

#include "platform/files.h"
#include "platform/text.h"

namespace settings_files {

namespace {

const char* ConnectionWord(ConnectionType c)
{
    switch (c) {
    case ConnectionType::Modem: return "MODEM";
    case ConnectionType::Dsl: return "DSL";
    case ConnectionType::NoInternet: break;
    }
    return "NO INTERNET";
}

const char* TimeStepWord(TimeStep t)
{
    switch (t) {
    case TimeStep::Every10Min: return "10MN";
    case TimeStep::Hourly: return "HOURLY";
    case TimeStep::Daily: return "DAILY";
    case TimeStep::Every12h: return "12H";
    case TimeStep::Every6h: return "6H";
    }
    return "DAILY";
}

void Pair(files::TextWriter& w, const char* key, const std::string& value)
{
    w.WriteLine(key);
    w.WriteLine(value);
}

// Items 1..23 of OBSERVER.INI, shared by the default and the saved file.
void WriteObserverItems(files::TextWriter& w, const StationRecord& r)
{
    // Adding, removing or moving an item here shifts the values that ReadObserverIni takes from
    // the file, so both change together.
    Pair(w, "[FIRST NAME]", r.firstName);
    Pair(w, "[NAME]", text::Trim(r.name));
    Pair(w, "[COUNTRY]", r.country);
    Pair(w, "[CITY]", r.city);
    Pair(w, "[LONGITUDE Deg]", r.longDeg);
    Pair(w, "[LONGITUDE MN]", r.longMin);
    Pair(w, "[LONGITUDE Sec]", r.longSec);
    Pair(w, "[LONGITUDE +/-]", r.longSign);
    Pair(w, "[LATITUDE Deg]", r.latDeg);
    Pair(w, "[LATITUDE MN]", r.latMin);
    Pair(w, "[LATITUDE Sec]", r.latSec);
    Pair(w, "[LATITUDE +/-]", r.latSign);
    Pair(w, "[LONGITUDE GMAP]", r.longitudeMap);
    Pair(w, "[LATITUDE GMAP]", r.latitudeMap);
    Pair(w, "[FREQUENCY]", r.frequency);
    Pair(w, "[ANTENNA]", r.antenna);
    Pair(w, "[AZIMUT Deg]", r.azimuth);
    Pair(w, "[ELEVATION Deg]", r.elevation);
    Pair(w, "[PRE-AMPLIFIER]", r.preAmplifier);
    Pair(w, "[RECEIVER]", r.receiver);
    Pair(w, "[OBSERVING METHOD]", r.method);
    Pair(w, "[REMARKS]", r.remarks);
    Pair(w, "[E]", r.emailScrambled);
}

// Reads one key line (ignored) and returns its value line.
std::string Value(files::TextReader& r)
{
    r.ReadLine();
    return r.ReadLine();
}

std::string TrimControls(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    // The unsigned cast matters where char is signed: bytes from 0x80 up would otherwise be
    // negative and be stripped as controls. A blank is 0x20 and stays.
    while (b < e && static_cast<unsigned char>(s[b]) < ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) < ' ')
        --e;
    return s.substr(b, e - b);
}

} // namespace

std::string OrvaneIniPath(const std::string& programDir) { return programDir + "\\ORVANE.INI"; }
std::string ObserverIniPath(const std::string& programDir) { return programDir + "\\OBSERVER.INI"; }

std::string ScrambleEmail(const std::string& s)
{
    std::string r = s;
    // XOR with the same key undoes itself, so this one routine scrambles and restores: 0x41
    // becomes 0xE4, and 0xE4 becomes 0x41.
    for (char& c : r)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ EmailScrambleKey);
    return r;
}

std::string ObsNameFromLine(const std::string& line)
{
    // Each mark is replaced on its own and runs are not merged, so J. Doe gives J__Doe. A single
    // blank gives _, not Name.
    std::string n = text::ReplaceAll(line, " ", "_");
    n = text::ReplaceAll(n, ".", "_");
    n = text::ReplaceAll(n, "-", "_");
    return n.empty() ? "Name" : n;
}

std::string ObsFileNameFrom(const std::string& obsName)
{
    // A separator or a control byte inside would change the path or, a NUL, cut it
    // short, so that the files of a month fall together under one name.
    std::string f = TrimControls(obsName);
    // The ends were trimmed first, so only inner bytes are replaced: a tab followed by A/B gives
    // A_B.
    for (char& c : f)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < ' ')
            c = '_';
    return f;
}

void WriteDefaultOrvaneIni(const ProgramSettings& s)
{
    files::TextWriter w(OrvaneIniPath(s.programDir));
    Pair(w, "[LANGUAGE]", "GB");
    Pair(w, "[Directory]", s.programDir);
    Pair(w, "[Distant Directory]", s.distantDir);
    Pair(w, "[Distant]", " ");
    Pair(w, "[INTERNET CONNEX. TYPE]", " ");
    Pair(w, "[FTP TRANSFER]", " ");
    Pair(w, "[Client Appli]", " ");
    Pair(w, "[JPG EVERY DAY]", " ");
    Pair(w, "[Os]", s.osName);
    w.Close();
}

void SaveOrvaneIni(const ProgramSettings& s)
{
    files::TextWriter w(OrvaneIniPath(s.programDir));
    Pair(w, "[LANGUAGE]", s.languageCode);
    Pair(w, "[Directory]", s.programDir);
    Pair(w, "[Distant Directory]", s.distantDir);
    Pair(w, "[Distant]", s.distantFlag ? "TRUE" : " ");
    Pair(w, "[INTERNET CONNEX. TYPE]", ConnectionWord(s.connection));
    // Without a connection the time step and hour are not written, and reading the file back
    // leaves those in memory unchanged.
    if (s.connection == ConnectionType::NoInternet) {
        Pair(w, "[FTP TRANSFER]", "NO INTERNET");
    } else {
        Pair(w, "[FTP TRANSFER]", TimeStepWord(s.timeStep));
        // The hour is a lone line without a key, present for DAILY only. ReadOrvaneIni takes it
        // under the same condition; a mismatch would shift the values after it by one line.
        if (s.timeStep == TimeStep::Daily)
            w.WriteLine(text::IntToStr(s.dailyTransferHour));
    }
    Pair(w, "[Client Appli]", s.clientAppli);
    Pair(w, "[JPG EVERY DAY]", s.jpgEveryDay);
    Pair(w, "[Os]", s.osName);
    w.Close();
}

void ReadOrvaneIni(ProgramSettings& s)
{
    if (!files::FileExists(OrvaneIniPath(s.programDir)))
        WriteDefaultOrvaneIni(s);
    files::TextReader r(OrvaneIniPath(s.programDir));
    s.languageCode = Value(r);
    // From here s.programDir is the folder named in the file, which may differ from the one the
    // file was opened in; r is already open and is not affected.
    s.programDir = Value(r);
    s.distantDir = Value(r);
    s.distantFlag = text::Normalised(Value(r)) == "TRUE";

    const std::string connection = text::Normalised(Value(r));
    if (connection == "NO INTERNET")
        s.connection = ConnectionType::NoInternet;
    else if (connection == "MODEM")
        s.connection = ConnectionType::Modem;
    else if (connection == "DSL")
        s.connection = ConnectionType::Dsl;

    const std::string schedule = text::Normalised(Value(r));
    // This line can overrule the connection read just above: MODEM followed by NO INTERNET ends as
    // NoInternet. The time step then keeps its old value.
    if (schedule.empty() || schedule == "NO INTERNET") {
        s.connection = ConnectionType::NoInternet;
    } else if (schedule == "10MN") {
        s.timeStep = TimeStep::Every10Min;
    } else if (schedule == "HOURLY") {
        s.timeStep = TimeStep::Hourly;
    } else if (schedule == "6H") {
        s.timeStep = TimeStep::Every6h;
    } else if (schedule == "12H") {
        s.timeStep = TimeStep::Every12h;
    } else if (schedule == "DAILY") {
        s.timeStep = TimeStep::Daily;
        const std::string hourLine = r.ReadLine();
        // All its leading decimal digits (no sign, no prefix); 0 when there are none.
        const std::string n = text::Normalised(hourLine);
        // The digit test comes before LeadingInt so that a signed text such as -3 gives 0.
        s.dailyTransferHour = !n.empty() && n[0] >= '0' && n[0] <= '9' ? text::LeadingInt(n) : 0;
        s.ftpHourText = hourLine + "h";
    }

    s.clientAppli = Value(r);
    if (text::Normalised(Value(r)) == "YES")
        s.jpgEveryDay = "YES";
    s.osName = Value(r);
    r.Close();
}

void WriteDefaultObserverIni(const ProgramSettings& s)
{
    StationRecord d;
    d.firstName = "FIRST NAME";
    d.name = "NAME";
    d.country = kCountryPlaceholder;
    d.city = "CITY";
    d.antenna = "ANTENNA TYPE";
    d.preAmplifier = "PRE-AMPLIFIER TYPE";
    d.receiver = "RECEIVER";
    d.method = "OBSERVING METHOD";
    d.remarks = "Computer type ?";
    files::TextWriter w(ObserverIniPath(s.programDir));
    // Fields not set above are empty but still get their value lines, which keeps the positions
    // right.
    WriteObserverItems(w, d);
    Pair(w, "[Os]", "Computer Os ?");
    w.Close();
}

void SaveObserverIni(const ProgramSettings& s, const StationRecord& r)
{
    files::TextWriter w(ObserverIniPath(s.programDir));
    WriteObserverItems(w, r);
    // These two pairs come after the 23 shared items and ReadObserverIni stops before them, so
    // this tail may differ from the default file's.
    Pair(w, "[Client Appli]", s.clientAppli);
    Pair(w, "[Os]", s.osName);
    w.Close();
}

void ReadObserverIni(const ProgramSettings& s, StationRecord& rec)
{
    files::TextReader r(ObserverIniPath(s.programDir));
    rec.firstName = Value(r);
    if (rec.firstName == " ")
        rec.firstName = "First Name";
    rec.name = ObsNameFromLine(Value(r));
    rec.fileName = ObsFileNameFrom(rec.name);
    rec.country = Value(r);
    if (rec.country.empty())
        rec.country = kCountryPlaceholder;
    rec.city = Value(r);
    rec.longDeg = Value(r);
    rec.longMin = Value(r);
    rec.longSec = Value(r);
    rec.longSign = Value(r);
    rec.latDeg = Value(r);
    rec.latMin = Value(r);
    rec.latSec = Value(r);
    rec.latSign = Value(r);
    rec.longitudeMap = Value(r);
    rec.latitudeMap = Value(r);
    rec.frequency = Value(r);
    rec.antenna = Value(r);
    rec.azimuth = Value(r);
    rec.elevation = Value(r);
    rec.preAmplifier = Value(r);
    rec.receiver = Value(r);
    rec.method = Value(r);
    rec.remarks = Value(r);
    // SaveObserverIni writes this form and not rec.email, so code that changes the plain address
    // has to refresh the scrambled one with ScrambleEmail before saving.
    rec.emailScrambled = Value(r);
    rec.email = ScrambleEmail(rec.emailScrambled);
    r.Close();
}

} // namespace settings_files
