#include "platform/files.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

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
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

} // namespace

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
            if (std::ferror(f_))
                RaiseIoError(errno ? errno : EIO);
            break;
        }
        if (c == '\n')
            break;
        if (c == '\r') {
            const int d = std::fgetc(f_);
            if (d != '\n' && d != EOF)
                std::ungetc(d, f_);
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    return line;
}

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
        if (hops == 40)
            RaiseIoError(ELOOP);
        std::string to(PATH_MAX, '\0');
        const ssize_t n = ::readlink(p.c_str(), to.data(), to.size());
        if (n < 0)
            RaiseIoError(errno);
        if (n == 0 || static_cast<std::size_t>(n) == to.size())
            RaiseIoError(ENAMETOOLONG);
        to.resize(static_cast<std::size_t>(n));
        const std::size_t k = p.rfind('/');
        p = to.front() == '/' || k == std::string::npos ? to : p.substr(0, k + 1) + to;
    }
}

// Flushes the folder's entry list, so a rename in it survives a power cut.
void SyncFolderOf(const std::string& path)
{
    const std::size_t k = path.rfind('/');
    const std::string dir = k == std::string::npos ? "." : k == 0 ? "/" : path.substr(0, k);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        RaiseIoError(errno);
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL; // EINVAL: the file system cannot
    const int err = errno;
    ::close(fd);
    if (!ok)
        RaiseIoError(err);
}

} // namespace

TextWriter::TextWriter(const std::string& path)
    : target_(FollowLinks(Resolve(path))), writing_(target_ + ".new")
{
    mode_t mode = 0666;
    bool replacing = false;
    struct stat st;
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    // Only a regular file is replaced: a rename over a FIFO, a device node, a socket or
    // a folder would put a plain file in its place.
    if (exists && !S_ISREG(st.st_mode))
        throw EInOutError("\"" + target_ + "\" is not a regular file");
    if (exists) {
        // A file its owner may not write is not replaced, even by a user the system
        // would let write into it.
        if ((st.st_mode & S_IWUSR) == 0)
            RaiseIoError(EACCES);
        mode = st.st_mode & 07777;
        replacing = true;
    }
    // A new file of an earlier write that was killed is stale: it goes, and the new
    // file is made afresh, never through a link someone left in its place.
    ::unlink(writing_.c_str());
    const int fd = ::open(writing_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        RaiseIoError(errno);
    // The new file takes the replaced one's owner and group where the process may set
    // them (the group alone where only that is allowed; else it stays the process's
    // own), then its permission bits whole: a change of owner clears the set-id bits,
    // and the creation mode passed through the umask.
    if (replacing && ::fchown(fd, st.st_uid, st.st_gid) != 0)
        static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), st.st_gid) == 0);
    if ((replacing && ::fchmod(fd, mode) != 0) || !(f_ = ::fdopen(fd, "wb"))) {
        const int e = errno;
        ::close(fd);
        ::unlink(writing_.c_str());
        RaiseIoError(e);
    }
}

TextWriter::~TextWriter()
{
    if (f_) {
        std::fclose(f_);
        ::unlink(writing_.c_str());
    }
}

void TextWriter::Write(const std::string& s)
{
    if (!s.empty() && std::fwrite(s.data(), 1, s.size(), f_) != s.size())
        RaiseIoError(errno ? errno : EIO);
}

void TextWriter::WriteLine(const std::string& s)
{
    Write(s);
    Write("\r\n");
}

void TextWriter::Close()
{
    if (!f_)
        return;
    FILE* f = f_;
    f_ = nullptr;
    // The data reach the disk before the name does.
    int err = 0;
    if (std::fflush(f) != 0 || ::fdatasync(fileno(f)) != 0)
        err = errno ? errno : EIO;
    if (std::fclose(f) != 0 && err == 0)
        err = errno ? errno : EIO;
    if (err != 0) {
        ::unlink(writing_.c_str());
        RaiseIoError(err);
    }
    if (::rename(writing_.c_str(), target_.c_str()) != 0) {
        const int e = errno;
        ::unlink(writing_.c_str());
        RaiseIoError(e);
    }
    SyncFolderOf(target_);
}

void WriteFileReplacing(const std::string& path, const std::string& bytes)
{
    TextWriter w(path);
    w.Write(bytes);
    w.Close();
}

} // namespace files
