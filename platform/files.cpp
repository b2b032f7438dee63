#include "platform/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace files {

// Takes the error number as a value, so a caller can save errno before cleanup calls that may
// change it, and raise afterwards.
void RaiseIoError(int err)
{
    throw EInOutError(std::strerror(err));
}

std::string Slashed(const std::string& path)
{
    std::string r = path;
    for (char& c : r)
        if (c == '\\')
            c = '/';
    // Collapse doubled separators that joining "\" and "/" produces.
    std::string out;
    out.reserve(r.size());
    for (char c : r)
        if (!(c == '/' && !out.empty() && out.back() == '/'))
            out.push_back(c);
    return out;
}

std::string ShownPath(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    char previous = 0;
    for (char c : text) {
        const bool separator = c == '\\' || c == '/';
        const bool previousSeparator = previous == '\\' || previous == '/';
        if (!(separator && previousSeparator && (c == '\\' || previous == '\\')))
            out.push_back(c == '\\' ? '/' : c);
        previous = c;
    }
    return out;
}

namespace {

bool HasNul(const std::string& p)
{
    return p.find('\0') != std::string::npos;
}

// stat follows links, so a link whose target is missing counts as absent here.
bool ExistsExact(const std::string& p)
{
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

// Looks `name` up case-insensitively in folder `dir`; empty when nothing matches.
std::string FindInFolder(const std::string& dir, const std::string& name)
{
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return {};
    std::string found;
    while (dirent* e = ::readdir(d)) {
        // The first match in readdir order wins, and that order is not sorted, so names differing
        // only in case have no fixed preference.
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

} // namespace

// An exact hit returns at once; otherwise the path is rebuilt from the left, each component
// searched in the folder resolved so far. With "Data/log.txt" on disk, "data\LOG.txt" first
// becomes "Data", then "Data/log.txt". After a component without a match, the later ones find no
// folder to search and stay as written.
std::string Resolve(const std::string& path)
{
    if (HasNul(path))
        RaiseIoError(EINVAL);
    const std::string p = Slashed(path);
    if (p.empty() || ExistsExact(p))
        return p;
    std::string out;
    std::size_t pos = 0;
    if (p[0] == '/') {
        out = "/";
        pos = 1;
    }
    while (pos <= p.size()) {
        std::size_t next = p.find('/', pos);
        if (next == std::string::npos)
            next = p.size();
        std::string comp = p.substr(pos, next - pos);
        if (!comp.empty()) {
            std::string candidate = out.empty() || out.back() == '/' ? out + comp : out + "/" + comp;
            if (!ExistsExact(candidate) && comp != "." && comp != "..") {
                const std::string folder = out.empty() ? "." : out;
                const std::string match = FindInFolder(folder, comp);
                if (!match.empty())
                    candidate = out.empty() || out.back() == '/' ? out + match : out + "/" + match;
            }
            out = candidate;
        }
        pos = next + 1;
    }
    // The loop skips empty components, so a trailing separator has to be put back here.
    if (!p.empty() && p.back() == '/' && (out.empty() || out.back() != '/'))
        out += "/";
    return out;
}

bool FileExists(const std::string& path)
{
    if (HasNul(path))
        return false;
    struct stat st;
    return ::stat(Resolve(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path)
{
    if (HasNul(path))
        return false;
    struct stat st;
    return ::stat(Resolve(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDir(const std::string& path)
{
    if (HasNul(path))
        return false;
    const std::string p = Slashed(path);
    if (::mkdir(p.c_str(), 0777) == 0)
        return true;
    // EEXIST also comes up when a plain file has the name, so only a real folder counts as
    // success.
    return errno == EEXIST && DirectoryExists(p);
}

std::string CurrentDir()
{
    char buf[4096];
    if (!::getcwd(buf, sizeof buf))
        return ".";
    return buf;
}

bool SetCurrentDir(const std::string& path)
{
    if (HasNul(path))
        return false;
    return ::chdir(Resolve(path).c_str()) == 0;
}

bool DeleteFile(const std::string& path)
{
    if (HasNul(path))
        return false;
    return ::unlink(Resolve(path).c_str()) == 0;
}

std::string ExtractFileDir(const std::string& path)
{
    const std::string p = Slashed(path);
    const std::size_t k = p.rfind('/');
    if (k == std::string::npos)
        return {};
    // A separator at index 0 is the root itself and is kept: "/x" gives "/", while "a/x" gives
    // "a".
    return k == 0 ? "/" : p.substr(0, k);
}

std::string ExtractFileName(const std::string& path)
{
    const std::string p = Slashed(path);
    const std::size_t k = p.rfind('/');
    return k == std::string::npos ? p : p.substr(k + 1);
}

// ---- TextReader

TextReader::TextReader(const std::string& path)
    : path_(Resolve(path))
{
    f_ = std::fopen(path_.c_str(), "rb");
    if (!f_)
        RaiseIoError(errno);
    // A folder opens for reading here but is no file to read.
    struct stat st;
    if (::fstat(fileno(f_), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f_);
        f_ = nullptr;
        RaiseIoError(EISDIR);
    }
}

TextReader::~TextReader()
{
    if (f_)
        std::fclose(f_);
}

std::string TextReader::ReadLine()
{
    std::string line;
    if (!f_)
        return line;
    for (;;) {
        const int c = std::fgetc(f_);
        if (c == EOF) {
            // EOF from fgetc means either end of file or a read error; only ferror tells them
            // apart.
            if (std::ferror(f_))
                RaiseIoError(errno ? errno : EIO);
            break;
        }
        if (c == '\n')
            break;
        if (c == '\r') {
            // A CR may be half of a CR LF pair, so one character is read ahead and pushed back
            // unless it is the LF. Both "a\r\nb" and "a\rb" give "a", then "b".
            const int d = std::fgetc(f_);
            if (d != '\n' && d != EOF)
                std::ungetc(d, f_);
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    return line;
}

// Peeks one character and pushes it back, so the next ReadLine still sees it. Ask this before
// ReadLine, whose empty result can be a blank line or the end.
bool TextReader::Eof()
{
    if (!f_)
        return true;
    const int c = std::fgetc(f_);
    if (c == EOF) {
        if (std::ferror(f_))
            RaiseIoError(errno ? errno : EIO);
        return true;
    }
    std::ungetc(c, f_);
    return false;
}

void TextReader::Close()
{
    if (f_) {
        std::fclose(f_);
        f_ = nullptr;
    }
}

// ---- TextWriter

namespace {

// The file a write replaces: a symbolic link is followed to the file it leads to
// (which need not exist yet), so the link itself stays.
std::string FollowLinks(std::string p)
{
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;
        // Stops links that lead back to each other: 40 are followed, and one more raises ELOOP.
        if (hops == 40)
            RaiseIoError(ELOOP);
        std::string to(PATH_MAX, '\0');
        const ssize_t n = ::readlink(p.c_str(), to.data(), to.size());
        if (n < 0)
            RaiseIoError(errno);
        // readlink neither terminates the text nor reports truncation, so a completely filled
        // buffer may hold a cut-off target and is refused.
        if (n == 0 || static_cast<std::size_t>(n) == to.size())
            RaiseIoError(ENAMETOOLONG);
        to.resize(static_cast<std::size_t>(n));
        const std::size_t k = p.rfind('/');
        // A relative target counts from the folder of the link, not the current one: "d/link"
        // pointing to "x.txt" becomes "d/x.txt".
        p = to.front() == '/' || k == std::string::npos ? to : p.substr(0, k + 1) + to;
    }
}

// Flushes the folder's entry list, so a rename in it survives a power cut.
void SyncFolder(const std::string& dir)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        RaiseIoError(errno);
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL; // EINVAL: the file system cannot
    const int err = errno;
    ::close(fd);
    if (!ok)
        RaiseIoError(err);
}

std::string FolderOf(const std::string& path)
{
    const std::size_t k = path.rfind('/');
    return k == std::string::npos ? "." : k == 0 ? "/" : path.substr(0, k);
}

// A writer's new file is named target + "." + kTokenDigits hex digits + ".new", so
// writers of one file never share it. Earlier versions used target + ".new".
constexpr std::size_t kTokenDigits = 12;

std::string Token()
{
    static std::atomic<unsigned> counter{0};
    unsigned char b[kTokenDigits / 2];
    if (::getrandom(b, sizeof b, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof b)) {
        // No entropy yet: the process and a count still differ; O_EXCL settles the rest.
        const uint64_t v = (uint64_t(::getpid()) << 24) ^ counter.fetch_add(1) ^ uint64_t(::time(nullptr)) << 32;
        for (std::size_t i = 0; i < sizeof b; ++i)
            b[i] = static_cast<unsigned char>(v >> (8 * i));
    }
    static const char kHex[] = "0123456789abcdef";
    std::string t;
    for (unsigned char c : b) {
        t.push_back(kHex[c >> 4]);
        t.push_back(kHex[c & 15]);
    }
    return t;
}

bool IsNewFileOf(const std::string& entry, const std::string& name)
{
    if (entry.size() < name.size() + 4 || entry.compare(0, name.size(), name) != 0 ||
        entry.compare(entry.size() - 4, 4, ".new") != 0)
        return false;
    const std::string middle = entry.substr(name.size(), entry.size() - name.size() - 4);
    return middle.empty() || (middle.size() == 1 + kTokenDigits && middle[0] == '.' &&
                              middle.find_first_not_of("0123456789abcdef", 1) == std::string::npos);
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the new files of `target` that killed writes left behind. A running writer
// holds its new file locked and is passed by; anything else under such a name but a
// folder goes, a link never followed.
void RemoveLeftovers(const std::string& target)
{
    const std::string dir = FolderOf(target);
    const std::string name = target.substr(target.rfind('/') + 1);
    std::vector<std::string> found;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (IsNewFileOf(e->d_name, name))
                found.push_back(dir + "/" + e->d_name);
        ::closedir(d);
    }
    for (const std::string& p : found) {
        struct stat named;
        if (::lstat(p.c_str(), &named) != 0 || S_ISDIR(named.st_mode))
            continue;
        if (!S_ISREG(named.st_mode)) {
            ::unlink(p.c_str());
            continue;
        }
        const int fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held, still;
        if (::fstat(fd, &held) == 0 && SameFile(held, named) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(p.c_str(), &still) == 0 && SameFile(still, held))
            ::unlink(p.c_str());
        ::close(fd);
    }
}

// Creates this writer's new file beside `target` and locks it for as long as it is
// open. A leftover cleaner that took the file before the lock removes it: the name then
// no longer leads to it, and another name is tried.
int CreateNewFile(const std::string& target, mode_t mode, std::string& name)
{
    for (int attempt = 0;; ++attempt) {
        name = target + "." + Token() + ".new";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST && attempt < 16)
                continue;
            RaiseIoError(errno);
        }
        // A file system without locks has no cleaner that could lock it either.
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
        struct stat mine, named;
        if (locked && ::fstat(fd, &mine) == 0 && ::lstat(name.c_str(), &named) == 0 && SameFile(mine, named))
            return fd;
        ::close(fd);
        if (attempt == 16)
            RaiseIoError(EEXIST);
    }
}

// The new file takes the replaced one's owner and group where the process may set
// them (the group alone where only that is allowed; else it stays the process's own),
// then its permission bits whole: a change of owner clears the set-id bits, and the
// creation mode passed through the umask.
void TakeOwnerAndMode(int fd, const struct stat& old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0);
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        RaiseIoError(errno);
}

// Whether the regular file at `path` already holds exactly `bytes`.
bool Holds(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) == bytes.size();
    char buf[65536];
    for (std::size_t at = 0; same && at < bytes.size();) {
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, bytes.size() - at));
        if (n < 0 && errno == EINTR)
            continue;
        same = n > 0 && std::memcmp(buf, bytes.data() + at, std::size_t(n)) == 0;
        at += n > 0 ? std::size_t(n) : 0;
    }
    ::close(fd);
    return same;
}

void WriteAllTo(int fd, const std::string& bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            RaiseIoError(n < 0 ? errno : EIO);
        at += std::size_t(n);
    }
}

void Step(const char* step)
{
    if (CloseStepHook)
        CloseStepHook(step);
}

} // namespace

TextWriter::TextWriter(const std::string& path, Durability durability)
    : durability_(durability), target_(FollowLinks(Resolve(path)))
{
    struct stat st;
    const bool replacing = ::stat(target_.c_str(), &st) == 0;
    // Only a regular file is replaced: a rename over a FIFO, a device node, a socket or
    // a folder would put a plain file in its place.
    if (replacing && !S_ISREG(st.st_mode))
        throw EInOutError("\"" + target_ + "\" is not a regular file");
    // A file its owner may not write is not replaced, even by a user the system would
    // let write into it.
    if (replacing && (st.st_mode & S_IWUSR) == 0)
        RaiseIoError(EACCES);
    RemoveLeftovers(target_);
    fd_ = CreateNewFile(target_, replacing ? st.st_mode & 0777 : 0666, writing_);
    try {
        if (replacing)
            TakeOwnerAndMode(fd_, st);
    } catch (...) {
        Abandon();
        throw;
    }
}

TextWriter::~TextWriter()
{
    Abandon();
}

void TextWriter::Abandon()
{
    if (fd_ < 0)
        return;
    ::unlink(writing_.c_str()); // still locked: no cleaner has taken it meanwhile
    ::close(fd_);
    fd_ = -1;
}

void TextWriter::Write(const std::string& s)
{
    text_ += s;
}

void TextWriter::WriteLine(const std::string& s)
{
    text_ += s;
    text_ += "\r\n";
}

void TextWriter::Close()
{
    if (fd_ < 0)
        return;
    // A text the file already holds leaves it untouched: no new version, no flush.
    if (Holds(target_, text_)) {
        Abandon();
        return;
    }
    try {
        // The data reach the disk before the name does.
        WriteAllTo(fd_, text_);
        if (durability_ == Durability::kDurable && ::fdatasync(fd_) != 0)
            RaiseIoError(errno);
        Step("written");
        if (::rename(writing_.c_str(), target_.c_str()) != 0)
            RaiseIoError(errno);
    } catch (...) {
        Abandon();
        throw;
    }
    ::close(fd_);
    fd_ = -1;
    Step("renamed");
    if (durability_ == Durability::kDurable)
        SyncFolder(FolderOf(target_));
}

std::optional<std::string> ReadFileBytes(const std::string& path)
{
    std::FILE* f = std::fopen(Resolve(path).c_str(), "rb");
    if (!f)
        return std::nullopt;
    std::string bytes;
    char buf[8192];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        bytes.append(buf, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok ? std::optional<std::string>(std::move(bytes)) : std::nullopt;
}

bool FileHolds(const std::string& path, const std::string& bytes)
{
    return Holds(Resolve(path), bytes);
}

void WriteFileReplacing(const std::string& path, const std::string& bytes, Durability durability)
{
    TextWriter w(path, durability);
    w.Write(bytes);
    w.Close();
}

} // namespace files
