/*
 * Holds the decisions and texts of an upload, while the caller keeps the timers and counters.
 * UploadDue answers whether a trigger counts, and TransportFor picks the way to send. On the
 * command-line way, CommandLineSend checks the login and the path, builds curl's arguments and its
 * config, and hands both to RunHidden. A start that fails there goes through ShellResultCode and
 * ShellResultText into the message of the exception.
 */
#include "workbench/core/upload.h"

#include "platform/files.h"
#include "platform/ftp_client.h"

#include <cerrno>

using namespace settings_files;
using namespace site_settings;

namespace upload {

// Nothing here remembers an earlier upload. The 6h and 12h steps look at the hour alone, so every
// call within hour 6 gets true, and the spacing of the calls is up to the caller.
bool UploadDue(const UploadScheduleInput& in)
{
    if (in.connection == ConnectionType::NoInternet)
        return false;
    switch (in.timeStep) {
    case TimeStep::Every10Min: return true;
    case TimeStep::Hourly: return in.curMin == 5;
    case TimeStep::Every6h: return in.curHour == 0 || in.curHour == 6 || in.curHour == 12 || in.curHour == 18;
    case TimeStep::Every12h: return in.curHour == 0 || in.curHour == 12;
    case TimeStep::Daily: return in.dailyTransferHour == in.lastSlotHour;
    }
    return false;
}

UploadTransport TransportFor(const std::string& osName)
{
    static const char* const kCommandLine[] = {"Windows 2000", "Windows XP", "Windows Vista", "Windows 7",
                                               "Windows 8"};
    for (const char* name : kCommandLine)
        if (osName == name)
            return UploadTransport::CommandLine;
    return UploadTransport::InProcess;
}

LiveTimer RestartTimerFor(const std::string& clientAppli)
{
    if (clientAppli == "ZORL FILE")
        return LiveTimer::ZorlFileLive;
    if (clientAppli == "MAnalyzer")
        return LiveTimer::MAnalyzer;
    if (clientAppli == "MSD")
        return LiveTimer::Msd;
    if (clientAppli == "Spectrum Lab")
        return LiveTimer::SpectrumLab;
    if (clientAppli == "Tarnek")
        return LiveTimer::Tarnek;
    // Meteor v8 has no value in LiveTimer: its timer is left running during an upload, so there is
    // nothing to restart.
    return LiveTimer::None;
}

// Gives -1 when no shell code matches, because RunHidden takes every result from 0 up as a shell
// code.
int ShellResultCode(int startError)
{
    switch (startError) {
    case ENOENT: return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return 3;
    case EACCES:
    case EPERM: return 5;
    case ENOMEM:
    case EAGAIN:
    case ENFILE:
    case EMFILE: return 8;
    case ENOEXEC: return 11;
    case ETXTBSY: return 26;
    default: return -1;
    }
}

// Covers more codes than ShellResultCode gives. Each code that function does give has a text here,
// so within RunHidden the text is empty only for an unmapped error.
std::string ShellResultText(int code, const std::string& file)
{
    switch (code) {
    case 0:
    case 8: return "Out of memory/resources";
    case 2: return "File \"" + file + "\" not found";
    case 3: return "Path not found";
    case 5: return "Access denied";
    case 11: return "Damaged or invalid exe";
    case 26: return "Sharing violation";
    case 27:
    case 31: return "Filename association invalid";
    case 28:
    case 29:
    case 30: return "DDE error";
    default: return {};
    }
}

void RunHidden(shell::Shell& shell, const std::string& file, const std::vector<std::string>& args,
               const std::string& folder, const std::string& stdinText, int32_t& transferAbortCount)
{
    const shell::StartResult r = shell.StartHidden(file, args, folder, stdinText);
    if (r.started)
        return;
    // A failure the shell has no code for is reported under the system's own number.
    const int mapped = ShellResultCode(r.error);
    // ENOENT maps to 2 and reads "Error #2: File "curl" not found". An unmapped errno keeps its
    // own number, which may equal a shell code with another meaning, so the text is chosen by
    // mapped and not by code.
    const int code = mapped >= 0 ? mapped : r.error;
    std::string msg = mapped >= 0 ? ShellResultText(code, file) : std::string();
    if (msg.empty()) {
        // Counted before the throw, so the caller's counter is already up when the exception
        // arrives. Failures with a text leave it alone.
        ++transferAbortCount;
        msg = "no text";
    }
    throw RunHiddenError("Error #" + std::to_string(code) + ": " + msg);
}

std::vector<std::string> CurlUploadArgs(const std::string& localFile, const std::string& server)
{
    // --globoff: brackets and braces in a name are not curl patterns.
    return {"-K", "-", "--globoff", "-T", localFile, "ftp://" + server};
}

std::string CurlConfig(const std::string& account, const std::string& password)
{
    // The value stands in double quotes in curl's config, where a bare quote would end it early
    // and a backslash would start an escape. The password a"b\c is therefore written as a\"b\\c.
    // Bytes without a case pass unchanged.
    std::string quoted;
    for (char c : account + ":" + password) {
        switch (c) {
        case '\\': quoted += "\\\\"; break;
        case '"': quoted += "\\\""; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        case '\t': quoted += "\\t"; break;
        case '\v': quoted += "\\v"; break;
        default: quoted += c;
        }
    }
    return "user = \"" + quoted + "\"\n";
}

bool CommandLineLoginFits(const SiteSettings& site)
{
    return ftp::FitsOneCommand(site.uploadServerAddress) && ftp::FitsOneCommand(site.uploadAccountName) &&
           ftp::FitsOneCommand(site.uploadAccountPassword);
}

bool CommandLineSend(shell::Shell& shell, const std::string& programDir, const std::string& subFolder,
                     const std::string& fileName, const SiteSettings& site, int32_t& transferAbortCount,
                     const std::string& program)
{
    const std::string localFile = subFolder + "/" + fileName;
    // Checked before anything starts, so a refusal comes back as false with the abort count
    // untouched, while a failed start raises.
    if (!CommandLineLoginFits(site) || !ftp::FitsOneCommand(localFile))
        return false;
    // The file is named relative to the program folder, so that folder has to be the working
    // folder of the started program.
    RunHidden(shell, program, CurlUploadArgs(localFile, site.uploadServerAddress), files::Resolve(programDir),
              CurlConfig(site.uploadAccountName, site.uploadAccountPassword), transferAbortCount);
    // True means that the program was started. RunHidden does not wait, so the result of the
    // transfer is not known here.
    return true;
}

std::string LastTransferText(const clk::LocalTime& t)
{
    // The numbers are not padded, so the text varies in length and does not sort by time.
    return "Last Transfer : " + std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day) +
           "@" + std::to_string(t.hour) + ":" + std::to_string(t.minute);
}

std::string TransferDoneText(int32_t transferCount)
{
    return "Transfer done : " + std::to_string(transferCount);
}

std::string TransferAbortedText(int32_t abortCount)
{
    return "Transfer aborted :  : " + std::to_string(abortCount);
}

std::string FilesUploadedText(const std::string& bulletinName, const std::string& pictureName)
{
    return "Files uploaded on zorl server : " + bulletinName + " and " + pictureName;
}

} // namespace upload
