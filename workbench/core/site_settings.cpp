/*
 * Keeps the web addresses and the upload account in SITE.INI, found by key rather than by line
 * position. One table, Keys, pairs each key with its struct member, and both saving and loading
 * walk it, so a new setting needs only a member and a table row. Loading writes the defaults when
 * the file is missing, and narrows the permissions of an existing file before reading its lines.
 */
#include "workbench/core/site_settings.h"

#include "platform/files.h"
#include "platform/text.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace site_settings {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::vector<std::pair<const char*, std::string SiteSettings::*>> Keys()
{
    return {
        {"NetworkWebAddress", &SiteSettings::networkWebAddress},
        {"MeteorMsdPage", &SiteSettings::meteorMsdPage},
        {"SpectrumLabPage", &SiteSettings::spectrumLabPage},
        {"MAnalyzerPage", &SiteSettings::manalyzerPage},
        {"UploadServerAddress", &SiteSettings::uploadServerAddress},
        {"UploadAccountName", &SiteSettings::uploadAccountName},
        {"UploadAccountPassword", &SiteSettings::uploadAccountPassword},
    };
}

} // namespace

std::string SiteSettingsPath(const std::string& programDir)
{
    return programDir + "\\SITE.INI";
}

void SaveSiteSettings(const std::string& programDir, const SiteSettings& s)
{
    const std::string path = files::Resolve(SiteSettingsPath(programDir));
    // The new file is made owner-only before anything is written into it.
    const mode_t old = ::umask(077);
    // umask applies to the whole process, so the old mask has to come back on the failing path
    // too, before the exception goes on.
    try {
        files::TextWriter w(path);
        ::umask(old);
        for (const auto& [key, field] : Keys())
            w.WriteLine(std::string(key) + "=" + s.*field);
        w.Close();
    } catch (...) {
        ::umask(old);
        throw;
    }
    ::chmod(path.c_str(), 0600);
}

SiteSettings LoadSiteSettings(const std::string& programDir, std::string& warning)
{
    warning.clear();
    SiteSettings s;
    const std::string path = SiteSettingsPath(programDir);
    if (!files::FileExists(path)) {
        SaveSiteSettings(programDir, s);
        return s;
    }
    files::TextReader r(path);
    // The file holds the upload password: no one but its owner reads it.
    const std::string resolved = files::Resolve(path);
    struct stat st;
    // Group and other bits trigger the change, and the mask keeps the owner's: 0644 becomes 0600.
    if (::stat(resolved.c_str(), &st) == 0 && (st.st_mode & 077) != 0 &&
        ::chmod(resolved.c_str(), st.st_mode & 07700) != 0)
        warning = "\"" + resolved + "\" holds the upload password but others may read it: " + std::strerror(errno);
    for (bool first = true; !r.Eof(); first = false) {
        std::string line = r.ReadLine();
        if (first && line.starts_with(kUtf8Bom))
            line.erase(0, kUtf8Bom.size());
        // Splitting at the first = lets a value contain more of them: Key=a=b gives a=b.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = text::Trim(line.substr(0, eq));
        // A key with nothing after the = replaces the default with an empty text, and a repeated
        // key leaves its last value.
        for (const auto& [name, field] : Keys())
            if (key == name)
                s.*field = text::Trim(line.substr(eq + 1));
    }
    return s;
}

std::string HostOf(const std::string& address)
{
    std::string h = address;
    // The scheme has to go first, or the slash search would stop inside :// and return http: as
    // the host. A port stays in the result.
    const std::size_t scheme = h.find("://");
    if (scheme != std::string::npos)
        h = h.substr(scheme + 3);
    const std::size_t slash = h.find('/');
    if (slash != std::string::npos)
        h = h.substr(0, slash);
    return h;
}

} // namespace site_settings
