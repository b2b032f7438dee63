#pragma once
// Files and folders. Paths may use "\" and "/" side by side; both mean the folder
// separator and are normalised here, at the file-system boundary. File names are
// matched exactly first, then without regard to letter case.
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace files {

// The I/O error raised by every failing file operation; its message is the
// system's text for the failure.
class EInOutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "\" -> "/" (no case resolution).
std::string Slashed(const std::string& path);

// A text shown to the user (a path, or a message naming one) with this platform's
// folder separator: each "\" becomes "/", and a separator doubled by joining "\" and
// "/" is shown once. Other doubled "/", as in "ftp://", stay. In this system's paths
// and messages "\" only ever separates folders.
std::string ShownPath(const std::string& text);

// The path as it exists on disk: separators normalised, then each component that
// does not exist under its exact name looked up case-insensitively in its folder.
// A component that matches nothing is kept as written. A path holding a NUL byte,
// which the system would take as its end, raises EInOutError; the tests of
// existence below answer false for it.
std::string Resolve(const std::string& path);

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Creates one folder; false when it cannot (already existing counts as success).
bool CreateDir(const std::string& path);
std::string CurrentDir();
bool SetCurrentDir(const std::string& path);
// Removes a file; false when it was not there or cannot be removed.
bool DeleteFile(const std::string& path);

// Folder part of a path (up to, without, the last separator) and the name after it.
std::string ExtractFileDir(const std::string& path);
std::string ExtractFileName(const std::string& path);

// Reads a text file line by line. Lines end at CR LF, LF or CR. A read past the
// last line gives an empty line without error.
class TextReader {
public:
    explicit TextReader(const std::string& path); // raises EInOutError
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    std::string ReadLine();
    bool Eof();
    void Close();

private:
    FILE* f_ = nullptr;
    std::string path_;
};

// Writes a text file whole: lines end with CR LF. The one way a file is written:
// on Close the text goes to a new file of this writer's own beside the target (its
// name + "." + 12 hex digits + ".new"), which is flushed to the disk and renamed over
// the target, and the folder is flushed after, so a failure, a kill or a power cut
// leaves the previous version or the new one, whole. Writers of one file at once each
// publish their own whole text; the last rename wins. A new file a killed write left
// is removed by the next writer of that file, never read; one a running writer holds
// (locked while it is open) is left alone.
// A text equal to what the file holds leaves the file as it is (no rename, no flush).
// The replaced file keeps its permission bits, and its owner and group where the
// process may set them; one its owner may not write is refused as writing into it
// would be. A symbolic link stays: the file it leads to is the one replaced. A target
// that is no regular file (FIFO, device, socket, folder) is refused, naming it.
// A scratch file (one nothing reads back, deleted again soon) is replaced the same
// way but without the two flushes: it need not outlive a power cut, and a file
// deleted before the system writes it back never reaches the disk at all.
enum class Durability { kDurable, kScratch };

class TextWriter {
public:
    explicit TextWriter(const std::string& path, Durability durability = Durability::kDurable); // raises EInOutError
    ~TextWriter(); // abandons an unclosed file: the target stays as it was
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    void Write(const std::string& s);
    void WriteLine(const std::string& s);
    void Close(); // raises EInOutError

private:
    void Abandon();

    int fd_ = -1;
    Durability durability_;
    std::string target_;
    std::string writing_;
    std::string text_;
};

// For tests: when set, Close calls it with "written" once the new file is on the
// disk and with "renamed" once that has replaced the target, so a test can stop a
// writer at either step.
inline void (*CloseStepHook)(const char* step) = nullptr;

// The whole file as it stands; nothing when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::string& path);
// Whether `path` is a regular file that holds exactly `bytes` (read without waiting
// on a FIFO or a device).
bool FileHolds(const std::string& path, const std::string& bytes);

// Writes bytes whole as TextWriter does.
void WriteFileReplacing(const std::string& path, const std::string& bytes,
                        Durability durability = Durability::kDurable);

// Raises EInOutError with the system's message for errno and the file named.
[[noreturn]] void RaiseIoError(int err);

} // namespace files
