#pragma once
// The workbench's two settings files, ORVANE.INI (program settings) and
// OBSERVER.INI (station record), and the state they hold.
#include <cstdint>
#include <string>

namespace settings_files {

// Station record, all text, stored as typed.
struct StationRecord {
    std::string firstName;     // ObsFirstName
    std::string name;          // ObsName
    std::string country;
    std::string city;
    std::string longDeg, longMin, longSec, longSign; // sign "-" East, "+" West
    std::string latDeg, latMin, latSec, latSign;     // sign "+" North, "-" South
    std::string longitudeMap;  // ObsLongitudeMap, decimal as typed
    std::string latitudeMap;   // ObsLatitudeMap
    std::string frequency;
    std::string antenna;
    std::string azimuth;
    std::string elevation;
    std::string preAmplifier;
    std::string receiver;
    std::string method;        // observing method
    std::string remarks;       // the computer type
    std::string emailScrambled; // ObsEmailScrambled: the only form written to files
    std::string email;          // ObsEmail: plain, memory only
    std::string fileName;       // ObsFileName, the prefix of every data, bulletin and picture file
};

enum class ConnectionType { Modem, Dsl, NoInternet };               // ftp_modem, ftp_dsl, no_internet
enum class TimeStep { Every10Min, Hourly, Daily, Every12h, Every6h }; // ftp_10mn .. ftp_6h

// Program settings. The connection type, the time step and the daily-picture switch
// are mirrored by the upload sheet's radio buttons and check box.
struct ProgramSettings {
    std::string programDir;   // ProgramDir
    std::string distantDir;   // DistantDir
    std::string languageCode = "GB";
    bool distantFlag = false; // DistantFlag
    ConnectionType connection = ConnectionType::NoInternet;
    TimeStep timeStep = TimeStep::Daily;
    int32_t dailyTransferHour = 0; // DailyTransferHour, 0..23
    std::string ftpHourText = "0h"; // text of the combo box ftp_hour
    std::string clientAppli;  // ClientAppli
    std::string jpgEveryDay;  // JpgEveryDay: "YES", "NO" or empty
    std::string osName;       // OsName
};

// Texts shared by the settings files and the Observer sheet.
inline constexpr const char* kCountryPlaceholder = "-- Select your Country --";

// Reversible e-mail scramble: each byte XORed with EmailScrambleKey. The key maps
// no character that an e-mail address can hold to CR, LF or NUL.
inline constexpr unsigned char EmailScrambleKey = 0xA5;
std::string ScrambleEmail(const std::string& s);

// ObsName and ObsFileName from a name line: blanks, dots and hyphens become "_",
// empty gives "Name"; the file-name prefix loses its leading and trailing control
// bytes, and folder separators and control bytes inside become "_" too, so the
// prefix can never name another folder nor be cut short at a NUL.
std::string ObsNameFromLine(const std::string& line);
std::string ObsFileNameFrom(const std::string& obsName);

// The six routines. Paths: dir + "\ORVANE.INI" and dir + "\OBSERVER.INI". Each raises
// files::EInOutError on a failure. The writers replace the file whole (a new file
// renamed over the old), so a failure never leaves a truncated settings file.
void WriteDefaultOrvaneIni(const ProgramSettings& s);
void SaveOrvaneIni(const ProgramSettings& s);
// Writes the defaults first when the file is missing, then reads it into `s`.
// Settings that a value line does not name (connection, time step, daily picture)
// stay as they are; the caller mirrors them into its controls.
void ReadOrvaneIni(ProgramSettings& s);

void WriteDefaultObserverIni(const ProgramSettings& s);
void SaveObserverIni(const ProgramSettings& s, const StationRecord& r);
void ReadObserverIni(const ProgramSettings& s, StationRecord& r);

std::string OrvaneIniPath(const std::string& programDir);
std::string ObserverIniPath(const std::string& programDir);

} // namespace settings_files
