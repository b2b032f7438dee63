#include "platform/files.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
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

namespace {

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
    struct stat st;
    return ::stat(Resolve(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path)
{
    struct stat st;
    return ::stat(Resolve(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDir(const std::string& path)
{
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
    return ::chdir(Resolve(path).c_str()) == 0;
}

bool DeleteFile(const std::string& path)
{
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

TextWriter::TextWriter(const std::string& path, Mode mode)
    : target_(Resolve(path)), mode_(mode)
{
    writing_ = mode_ == Mode::Replace ? target_ + ".new" : target_;
    f_ = std::fopen(writing_.c_str(), "wb");
    if (!f_)
        RaiseIoError(errno);
}

TextWriter::~TextWriter()
{
    if (f_) {
        std::fclose(f_);
        if (mode_ == Mode::Replace)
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
    const bool ok = std::fflush(f) == 0 && (mode_ != Mode::Replace || ::fsync(fileno(f)) == 0);
    const int err = errno;
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) {
        if (mode_ == Mode::Replace)
            ::unlink(writing_.c_str());
        RaiseIoError(err ? err : EIO);
    }
    if (mode_ == Mode::Replace && ::rename(writing_.c_str(), target_.c_str()) != 0) {
        const int e = errno;
        ::unlink(writing_.c_str());
        RaiseIoError(e);
    }
}

void WriteFileReplacing(const std::string& path, const std::string& bytes)
{
    TextWriter w(path, TextWriter::Mode::Replace);
    w.Write(bytes);
    w.Close();
}

} // namespace files
