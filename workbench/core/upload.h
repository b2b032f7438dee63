#pragma once
// The upload below the upload sheet: whether a trigger calls for an upload, which
// transport sends the files, starting the command-line uploader, and the texts of
// the report.
#include "platform/clock.h"
#include "platform/shell.h"
#include "workbench/core/settings.h"
#include "workbench/core/site_settings.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace upload {

// ---- Schedule

struct UploadScheduleInput {
    settings_files::ConnectionType connection = settings_files::ConnectionType::NoInternet;
    settings_files::TimeStep timeStep = settings_files::TimeStep::Daily;
    int curHour = 0; // CurHour and CurMin as the arming tick left them
    int curMin = 0;
    int32_t lastSlotHour = 0;      // LastSlotHour
    int32_t dailyTransferHour = 0; // DailyTransferHour
};

// The decision of Timer_transferTimer: never without a connection; otherwise every
// trigger for "Every 10mn", minute 5 for "Hourly", the hours 0, 6, 12 and 18 for
// "Every 6h", 0 and 12 for "Every 12h", and LastSlotHour = DailyTransferHour for
// "Daily".
bool UploadDue(const UploadScheduleInput& in);

// ---- Transport

enum class UploadTransport { InProcess, CommandLine };

// By OsName, compared exactly. The command-line uploader serves the Windows versions
// from 2000 on; every other name, including the "Unknown (Windows m.n)" names that
// this platform reports, an empty one and any text from ORVANE.INI, uses the
// in-process client, which sends both files before the report.
UploadTransport TransportFor(const std::string& osName);

// ---- Live timer restarted after an upload or a refused one, by ClientAppli (exact)

enum class LiveTimer { None, ZorlFileLive, MAnalyzer, Msd, SpectrumLab, Tarnek };
LiveTimer RestartTimerFor(const std::string& clientAppli);

// ---- Starting a program hidden

// The error RunHidden raises; its message is "Error #<n>: <text>".
class RunHiddenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The shell's result code for a start that failed with an errno-style code; 0 when
// no code of the shell corresponds (reported under the errno, without a text).
int ShellResultCode(int startError);

// The text of a shell result code for `file`; empty when the code has no text.
std::string ShellResultText(int code, const std::string& file);

// Starts `file` hidden with `args` in `folder`, without waiting and without a shell,
// handing `stdinText` to its standard input. When it cannot start: raises
// RunHiddenError "Error #<code>: <text>"; for a code without a text of its own the
// text is "no text" and `transferAbortCount` grows by 1.
void RunHidden(shell::Shell& shell, const std::string& file, const std::vector<std::string>& args,
               const std::string& folder, const std::string& stdinText, int32_t& transferAbortCount);

// ---- Command-line uploader (the system's curl)

inline constexpr const char* kCurlProgram = "curl";

// Arguments for one file: the login comes from the config on standard input, the
// file (relative to the working folder) goes to the server's URL under its own name.
std::vector<std::string> CurlUploadArgs(const std::string& localFile, const std::string& server);

// The config handed to curl on its standard input, so the password never appears on
// a command line: `user = "account:password"`, quoted and escaped.
std::string CurlConfig(const std::string& account, const std::string& password);

// False when the server, the account or the password holds a CR, LF or NUL: the
// in-process client refuses such a login, and curl would send a line break on.
bool CommandLineLoginFits(const site_settings::SiteSettings& site);

// Step of the command-line transport for one file: `subFolder` ("zorl" or "img") and
// `fileName` under `programDir`, which is the working folder. Raises RunHiddenError.
// Starts nothing and returns false when the login does not fit (above) or the file's
// path holds a CR, LF or NUL.
bool CommandLineSend(shell::Shell& shell, const std::string& programDir, const std::string& subFolder,
                     const std::string& fileName, const site_settings::SiteSettings& site, int32_t& transferAbortCount,
                     const std::string& program = kCurlProgram);

// ---- Report texts

std::string LastTransferText(const clk::LocalTime& t);    // "Last Transfer : 2016-5-3@7:5"
std::string TransferDoneText(int32_t transferCount);      // "Transfer done : 1"
std::string TransferAbortedText(int32_t abortCount);      // "Transfer aborted :  : 1"
std::string FilesUploadedText(const std::string& bulletinName, const std::string& pictureName);

} // namespace upload
