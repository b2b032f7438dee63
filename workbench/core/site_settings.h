#pragma once
// Settings that ORVANE.INI cannot hold, since that file is read by line position:
// the web addresses and the upload account. Kept in SITE.INI in the program folder
// as "key=value" lines, written with defaults when missing and readable by its owner
// only, as it holds the upload password. Nothing here is ever shown or logged.
#include <string>

namespace site_settings {

struct SiteSettings {
    std::string networkWebAddress = "http://www.zorl-network.example"; // NetworkWebAddress
    std::string meteorMsdPage = "http://www.zorl-network.example/software/msd.php";
    std::string spectrumLabPage = "http://www.zorl-network.example/software/spectrumlab.php";
    std::string manalyzerPage = "http://www.zorl-network.example/software/manalyzer.php";
    std::string uploadServerAddress = "ftp.zorl-network.example"; // UploadServerAddress
    std::string uploadAccountName = "zorl";                     // UploadAccountName
    std::string uploadAccountPassword;                          // UploadAccountPassword
};

std::string SiteSettingsPath(const std::string& programDir);

// Reads SITE.INI from the program folder, writing it with the defaults first when
// it is missing. Unknown keys are ignored; missing keys keep their defaults; a UTF-8
// byte-order mark in front of the first key, as some editors save one, is skipped.
// A file that others may read (made by hand) is narrowed to its owner; where that
// fails, `warning` says so for the caller to show, else it is left empty.
// Raises files::EInOutError when the file cannot be written or read.
SiteSettings LoadSiteSettings(const std::string& programDir, std::string& warning);
void SaveSiteSettings(const std::string& programDir, const SiteSettings& s);

// The host part of an address ("http://host/path" -> "host").
std::string HostOf(const std::string& address);

} // namespace site_settings
