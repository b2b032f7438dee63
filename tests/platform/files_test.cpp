/*
 * Runs the text reader, the text writer and the path helpers against real files in a fresh
 * temporary folder for each case. Most tests concern replacement: a writer keeps its text apart
 * from the target until Close, which puts it in place whole, so the tests look at the target
 * before, between and after those steps. Replace drives one complete write and turns its outcome
 * into text, while ModeOf, IsLink, TypeOf and Names read back what the disk holds. Writes cut
 * short are played out in forked children that kill themselves, and the parent then inspects what
 * they left.
 */
#include "platform/files.h"
#include "tests/common/temp_dir.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WriteAll;

TEST(TextFiles, WritesCrLfAndReadsAllLineEnds)
{
    TempDir d;
    {
        files::TextWriter w(d.file("a.txt"));
        w.WriteLine("one");
        w.WriteLine("");
        w.WriteLine("three");
        // Close is what publishes the text; leaving the block without it would give no a.txt to
        // read back.
        w.Close();
    }
    EXPECT_EQ(ReadAll(d.file("a.txt")), "one\r\n\r\nthree\r\n");

    // One file with all three line ends: CR LF counts as a single end after "a", then a lone LF
    // after "b" and a lone CR after "c". The final "d" has no line end at all.
    WriteAll(d.file("b.txt"), "a\r\nb\nc\rd");
    files::TextReader r(d.file("b.txt"));
    EXPECT_EQ(r.ReadLine(), "a");
    EXPECT_EQ(r.ReadLine(), "b");
    EXPECT_EQ(r.ReadLine(), "c");
    // "d" is still unread here, so a last line without a line end must not count as the end of the
    // file.
    EXPECT_FALSE(r.Eof());
    EXPECT_EQ(r.ReadLine(), "d");
    EXPECT_TRUE(r.Eof());
    // Past the end: empty lines, no error.
    EXPECT_EQ(r.ReadLine(), "");
    EXPECT_EQ(r.ReadLine(), "");
}

TEST(TextFiles, MissingFileRaisesTheSystemMessage)
{
    TempDir d;
    try {
        files::TextReader r(d.file("none.txt"));
        FAIL();
    } catch (const files::EInOutError& e) {
        EXPECT_STREQ(e.what(), "No such file or directory");
    }
    // The writer needs its folder to exist: it fails in the constructor, before any text is given
    // to it, and does not create "missing".
    EXPECT_THROW(files::TextWriter(d.file("missing/x.txt")), files::EInOutError);
    EXPECT_THROW(files::TextReader(d.path()), files::EInOutError); // a folder is no file
}

TEST(TextFiles, ReplaceKeepsTheOldFileUntilClose)
{
    TempDir d;
    WriteAll(d.file("s.ini"), "old\r\n");
    {
        files::TextWriter w(d.file("s.ini"));
        w.WriteLine("new");
        EXPECT_EQ(ReadAll(d.file("s.ini")), "old\r\n");
        // Abandoned without Close: the old file stays whole and no temporary is left.
    }
    EXPECT_EQ(ReadAll(d.file("s.ini")), "old\r\n");
    EXPECT_FALSE(testing_support::Exists(d.file("s.ini.new")));
    // A second writer on the same path shows that the abandoned one does not stand in the way of a
    // later write.
    files::TextWriter w(d.file("s.ini"));
    w.WriteLine("new");
    w.Close();
    EXPECT_EQ(ReadAll(d.file("s.ini")), "new\r\n");
}

TEST(Paths, BothSeparatorsAndCaseInsensitiveNames)
{
    TempDir d;
    ASSERT_TRUE(files::CreateDir(d.path() + "\\Img"));
    WriteAll(d.path() + "/Img/AB2401031210.png", "x");
    EXPECT_TRUE(files::FileExists(d.path() + "\\img\\AB2401031210.PNG"));
    // Resolve gives each part as it is spelled on the disk: "\img\ab2401031210.PNG" comes back as
    // "/Img/AB2401031210.png".
    EXPECT_EQ(files::Resolve(d.path() + "\\img\\ab2401031210.PNG"), d.path() + "/Img/AB2401031210.png");
    EXPECT_TRUE(files::DirectoryExists(d.path() + "/IMG"));
    EXPECT_FALSE(files::FileExists(d.path() + "/img/other.png"));
    EXPECT_TRUE(files::CreateDir(d.path() + "/Img")); // already there
    // Works on the text alone, since no such folder exists here; backslashes come back as slashes
    // and the drive letter is kept.
    EXPECT_EQ(files::ExtractFileDir("C:\\a\\b.txt"), "C:/a");
    EXPECT_EQ(files::ExtractFileName("C:\\a\\b.txt"), "b.txt");
    files::TextReader r(d.path() + "/IMG/ab2401031210.png");
    EXPECT_EQ(r.ReadLine(), "x");
}

// ---- Replacing a file: every writer goes through TextWriter.

namespace {

// Writes one line through a whole open, write and close, and returns the error's text, or an empty
// string on success. The writer is already destroyed when the handler runs, so its clean-up is
// done before the caller looks at the folder. Other exception types pass through and fail the
// test.
std::string Replace(const std::string& path, const std::string& line)
{
    try {
        files::TextWriter w(path);
        w.WriteLine(line);
        w.Close();
        return {};
    } catch (const files::EInOutError& e) {
        return e.what();
    }
}

// Permission bits with setuid, setgid and sticky. Follows links, so a link gives its target's
// mode; a failed stat gives 0, the same as a file with no bits set.
mode_t ModeOf(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Uses lstat, so a link counts even when what it points to is missing.
bool IsLink(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

TEST(Paths, ShownWithThisPlatformsSeparator)
{
    // Backslashes turn into slashes, also inside a longer message, and a slash followed by a
    // backslash becomes one slash: "orvane/\zorl" gives "orvane/zorl". A double slash that was
    // there already, as in the FTP address, stays.
    const struct {
        const char *text, *shown;
    } cases[] = {
        {"/home/obs/orvane\\img\\North_Hill_122026.png", "/home/obs/orvane/img/North_Hill_122026.png"},
        {"/home/obs/orvane/\\zorl\\x.TXT", "/home/obs/orvane/zorl/x.TXT"},
        {"Cannot create file \"/tmp/a\\img\\b.png\". No such file or directory",
         "Cannot create file \"/tmp/a/img/b.png\". No such file or directory"},
        {"ftp://server/zorl//x", "ftp://server/zorl//x"},
        {"no path at all", "no path at all"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(files::ShownPath(c.text), c.shown) << c.text;
}

TEST(ReplacingWriter, KeepsPermissionBitsAndRefusesWhatItsOwnerMayNotWrite)
{
    struct Case {
        mode_t mode;
        const char* error; // empty: replaced, keeping the mode
    };
    // Only the owner's write bit decides: 0200 is replaced although its owner cannot read it, and
    // 0077 is refused although everyone else may write. Renaming over a file asks for rights on
    // the folder, not on the file, so the refusal needs a check of its own. The same results are
    // expected when the superuser runs the test, whom a plain access check would let through.
    const Case cases[] = {
        {0644, ""}, {0600, ""}, {0640, ""}, {0755, ""}, {0666, ""}, {0200, ""},
        {0444, "Permission denied"}, {0400, "Permission denied"}, {0077, "Permission denied"},
    };
    for (const Case& c : cases) {
        // The trace prints the mode in decimal, so 0644 shows as 420.
        SCOPED_TRACE(c.mode);
        TempDir d;
        const std::string path = d.file("s.ini");
        WriteAll(path, "old\r\n");
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        EXPECT_EQ(Replace(path, "new"), c.error);
        // Must come before the chmod below, which opens the file up so that ReadAll can read even
        // the 0200 and 0077 cases.
        EXPECT_EQ(ModeOf(path), c.mode);
        ::chmod(path.c_str(), 0600);
        EXPECT_EQ(ReadAll(path), *c.error ? "old\r\n" : "new\r\n");
        EXPECT_FALSE(testing_support::Exists(path + ".new"));
    }
    // A new file takes the usual mode of the umask.
    TempDir d;
    // The umask belongs to the whole process, so it is fixed for this one write and then put back.
    // With 022 the usual 0666 becomes 0644.
    const mode_t old = ::umask(022);
    EXPECT_EQ(Replace(d.file("fresh.txt"), "x"), "");
    ::umask(old);
    EXPECT_EQ(ModeOf(d.file("fresh.txt")), 0644u);
}

TEST(ReplacingWriter, SymbolicLinkStaysALinkAndItsTargetIsReplaced)
{
    TempDir d;
    ASSERT_TRUE(files::CreateDir(d.file("real")));
    WriteAll(d.file("real/target.txt"), "old\r\n");
    ASSERT_EQ(::chmod(d.file("real/target.txt").c_str(), 0640), 0);
    // A relative link, a link to it, an absolute link, and one to a file not there yet.
    ASSERT_EQ(::symlink("real/target.txt", d.file("link").c_str()), 0);
    ASSERT_EQ(::symlink("link", d.file("link2").c_str()), 0);
    ASSERT_EQ(::symlink(d.file("real/target.txt").c_str(), d.file("real/abs").c_str()), 0);
    // A relative link is read from the folder that holds it, so this one means real/later.txt; a
    // writer resolving it from anywhere else would create the file in the wrong place.
    ASSERT_EQ(::symlink("later.txt", d.file("real/dangling").c_str()), 0);
    for (const char* name : {"link", "link2", "real/abs"}) {
        SCOPED_TRACE(name);
        // Each round writes the link's own name, so the text found in the target proves that this
        // round's write arrived and not an earlier one.
        EXPECT_EQ(Replace(d.file(name), name), "");
        EXPECT_TRUE(IsLink(d.file(name)));
        EXPECT_EQ(ReadAll(d.file("real/target.txt")), std::string(name) + "\r\n");
        EXPECT_EQ(ModeOf(d.file("real/target.txt")), 0640u);
        EXPECT_FALSE(testing_support::Exists(d.file("real/target.txt.new")));
        EXPECT_FALSE(testing_support::Exists(d.file(std::string(name) + ".new")));
    }
    EXPECT_EQ(Replace(d.file("real/dangling"), "made"), "");
    EXPECT_TRUE(IsLink(d.file("real/dangling")));
    EXPECT_EQ(ReadAll(d.file("real/later.txt")), "made\r\n");

    // A link leading to a read-only file refuses as the file does; a loop of links fails.
    ASSERT_EQ(::chmod(d.file("real/target.txt").c_str(), 0444), 0);
    // Two hops, link2 to link to the target: the mode that counts is the one at the end of the
    // chain.
    EXPECT_EQ(Replace(d.file("link2"), "x"), "Permission denied");
    ASSERT_EQ(::symlink("loop", d.file("loop").c_str()), 0);
    EXPECT_EQ(Replace(d.file("loop"), "x"), "Too many levels of symbolic links");
}

TEST(ReplacingWriter, LeftoverNewFileOfAKilledWriteIsNeverTakenUp)
{
    TempDir d;
    const std::string path = d.file("day.dat");
    WriteAll(path, "old\r\n");
    // Stands in for an unrelated file: a writer that opened the ".new" name through the link made
    // below would overwrite it.
    WriteAll(d.file("victim"), "keep\r\n");
    // A half-written file of a killed write, then a link left where the new file goes.
    WriteAll(path + ".new", "half a fi");
    EXPECT_EQ(Replace(path, "one"), "");
    EXPECT_EQ(ReadAll(path), "one\r\n");
    EXPECT_FALSE(testing_support::Exists(path + ".new"));
    ASSERT_EQ(::symlink(d.file("victim").c_str(), (path + ".new").c_str()), 0);
    EXPECT_EQ(Replace(path, "two"), "");
    EXPECT_EQ(ReadAll(path), "two\r\n");
    EXPECT_EQ(ReadAll(d.file("victim")), "keep\r\n");
    EXPECT_FALSE(IsLink(path + ".new") || testing_support::Exists(path + ".new"));
    // Writes killed part-way leave at most the one name behind, which the next write clears.
    for (int i = 0; i < 3; ++i) {
        // SIGKILL ends the child without running destructors, so neither its writer nor its copy
        // of the TempDir cleans anything up, and the folder stays as the write left it.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            files::TextWriter w(path);
            w.WriteLine("killed part-way");
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d.path()), {}), 3); // day.dat, its .new, victim
    EXPECT_EQ(ReadAll(path), "two\r\n");
    EXPECT_EQ(Replace(path, "three"), "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d.path()), {}), 2);
    EXPECT_EQ(ReadAll(path), "three\r\n");
}

TEST(ReplacingWriter, PathWithANulByteIsRefusedWhole)
{
    TempDir d;
    const std::string cut = d.file("Obs");
    // The length is given because a string built from the bare literal would stop at the NUL.
    // Handed to a system call as a C string, this path would name the file "Obs".
    const std::string withNul = cut + std::string("\0x", 2);
    EXPECT_EQ(Replace(withNul, "x"), "Invalid argument");
    EXPECT_FALSE(testing_support::Exists(cut));
    EXPECT_FALSE(testing_support::Exists(cut + ".new"));
    // With "Obs" now present, a function that cut the path at the NUL would find, delete or read
    // this file, and the checks below would show it.
    WriteAll(cut, "other\r\n");
    EXPECT_FALSE(files::FileExists(withNul));
    EXPECT_FALSE(files::DeleteFile(withNul));
    EXPECT_FALSE(files::CreateDir(withNul));
    EXPECT_THROW(files::TextReader{withNul}, files::EInOutError);
    EXPECT_EQ(ReadAll(cut), "other\r\n");
}

// ---- What a write may not replace, and writers meeting at one file.

namespace {

// Sorted, because a folder is listed in no set order. Comparing whole lists catches a leftover
// under any name, not just ".new".
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

enum class Special { Fifo, CharDevice, Socket, Folder };

// Makes a special file of kind `k` at `path`; false where the process cannot.
bool MakeSpecial(Special k, const std::string& path)
{
    switch (k) {
    case Special::Fifo:
        return ::mkfifo(path.c_str(), 0666) == 0;
    case Special::CharDevice: // the null device's numbers, under a name of the test's own
        return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    case Special::Socket: {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // The path and its closing NUL must both fit in sun_path, hence "less than" and the size +
        // 1 in the copy below.
        const int s = path.size() < sizeof a.sun_path ? ::socket(AF_UNIX, SOCK_STREAM, 0) : -1;
        if (s < 0)
            return false;
        std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
        // It is bind that creates the socket's file; closing the descriptor afterwards leaves the
        // file in place.
        const bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        return ok;
    }
    case Special::Folder:
        return ::mkdir(path.c_str(), 0755) == 0;
    }
    return false;
}

// File type bits of the name itself, links not followed; 0 when there is nothing there, which
// equals no real type.
mode_t TypeOf(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

} // namespace

TEST(ReplacingWriter, RefusesATargetThatIsNoRegularFile)
{
    const struct {
        Special kind;
        const char* name;
    } kinds[] = {
        {Special::Fifo, "fifo"}, {Special::CharDevice, "null"}, {Special::Socket, "sock"}, {Special::Folder, "dir"}};
    for (const auto& k : kinds) {
        for (const bool throughLink : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (throughLink ? " through a link" : ""));
            TempDir d;
            const std::string special = d.file(k.name);
            if (!MakeSpecial(k.kind, special)) {
                // Only a device node needs a privilege (CAP_MKNOD) a test process may lack.
                if (k.kind == Special::CharDevice && errno == EPERM)
                    continue;
                ADD_FAILURE() << "cannot make " << special << ": " << std::strerror(errno);
                continue;
            }
            // The link is made in both rounds, before the folder is listed, so the before and
            // after lists are comparable whichever name is written to.
            ASSERT_EQ(::symlink(k.name, d.file("tempo.bmp").c_str()), 0);
            const mode_t type = TypeOf(special);
            const auto before = Names(d.path());
            // The message names the file the link leads to, even when the link was given. The type
            // has to be found out without an ordinary open for writing, which on a FIFO would wait
            // for a reader that never comes.
            EXPECT_EQ(Replace(throughLink ? d.file("tempo.bmp") : special, "x"),
                      "\"" + special + "\" is not a regular file");
            EXPECT_EQ(TypeOf(special), type);
            EXPECT_TRUE(IsLink(d.file("tempo.bmp")));
            EXPECT_EQ(Names(d.path()), before);
            // A folder as target could also go wrong by receiving the new file inside it, which
            // the list of its parent would not show.
            if (k.kind == Special::Folder) {
                EXPECT_TRUE(Names(special).empty());
            }
        }
    }
}

namespace {

// A writer's three steps; `texts[i]` is writer i's whole text, each of its own length.
enum Step { kOpen, kWrite, kClose };

// Runs one interleaving: `order` names the writer taking its next step. Each close
// that succeeds leaves the target holding that writer's whole text; between steps
// the target holds one whole text (the old one or a writer's), never less.
void RunInterleaving(const std::vector<int>& order, const std::vector<std::string>& texts)
{
    TempDir d;
    const std::string path = d.file("data.txt");
    WriteAll(path, "old\r\n");
    std::vector<std::unique_ptr<files::TextWriter>> writers(texts.size());
    std::vector<int> next(texts.size(), kOpen);
    int lastClosed = -1;
    for (const int w : order) {
        const std::size_t i = std::size_t(w);
        // Each writer advances through its own steps, so `order` must hold every writer's index
        // exactly three times.
        switch (next[i]++) {
        case kOpen:
            writers[i] = std::make_unique<files::TextWriter>(path);
            break;
        case kWrite:
            // Two calls, so that a text is also put together from parts. Texts must have at least
            // 7 characters, or substr throws; the shortest used here has 42.
            writers[i]->Write(texts[i].substr(0, 7));
            writers[i]->Write(texts[i].substr(7));
            break;
        case kClose:
            ASSERT_NO_THROW(writers[i]->Close());
            lastClosed = w;
            break;
        }
        // For the order A B A B B A the target reads old four times, then B's text, then A's: the
        // last to close wins, not the last to open. A failed assertion only leaves this function,
        // so the caller has to ask for it.
        ASSERT_EQ(ReadAll(path), lastClosed >= 0 ? texts[std::size_t(lastClosed)] : "old\r\n");
    }
    EXPECT_EQ(Names(d.path()), std::vector<std::string>{"data.txt"});
}

} // namespace

TEST(ReplacingWriter, WritersOfOneFileInEveryOrderEachPublishTheirWholeText)
{
    for (const int n : {2, 3}) {
        // Texts of 42, 67 and 92 bytes, each of one letter: a mix of two writers, or the tail of a
        // longer text under a shorter one, cannot pass for a whole text.
        std::vector<std::string> texts;
        for (int i = 0; i < n; ++i)
            texts.push_back(std::string(std::size_t(40 + 25 * i), char('A' + i)) + "\r\n");
        std::vector<int> order;
        for (int i = 0; i < n; ++i)
            order.insert(order.end(), 3, i);
        // next_permutation reaches every order only from the sorted one, which the loop above
        // builds as 0 0 0 1 1 1. That makes 20 orders for two writers and 1680 for three.
        do {
            std::string trace;
            for (const int w : order)
                trace += char('A' + w);
            SCOPED_TRACE(trace);
            RunInterleaving(order, texts);
            if (::testing::Test::HasFatalFailure())
                return;
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

namespace {

// Set only in a forked child, so in the test process itself it stays null and KillAtStep does
// nothing.
const char* g_killAt = nullptr;

// Ends the process on the spot when the step matches. The test calls it directly for "opened" and
// "wrote"; the steps inside Close reach it through the hook.
void KillAtStep(const char* step)
{
    if (g_killAt && std::strcmp(step, g_killAt) == 0)
        ::kill(::getpid(), SIGKILL);
}

} // namespace

TEST(ReplacingWriter, KilledWriteIsNeverTakenUpAndARunningOneIsLeftAlone)
{
    // Where the killed writer stops: after opening, after writing, with its new file on
    // the disk, and once that replaced the target (the folder not yet flushed).
    const struct {
        const char* step;
        const char* after; // what the target holds after the kill
    } steps[] = {
        {"opened", "old\r\n"}, {"wrote", "old\r\n"}, {"written", "old\r\n"}, {"renamed", "killed\r\n"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        TempDir d;
        const std::string path = d.file("data.txt");
        WriteAll(path, "old\r\n");
        // Opened before the fork and kept open until the end, so both the killed writer and the
        // next one work while this one is unfinished.
        files::TextWriter running(path);
        running.WriteLine("running");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            g_killAt = s.step;
            files::CloseStepHook = KillAtStep;
            files::TextWriter w(path);
            KillAtStep("opened");
            w.WriteLine("killed");
            KillAtStep("wrote");
            w.Close();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // If no step matched, the child would get through Close and exit normally; this check then
        // fails instead of letting the case pass untested.
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(ReadAll(path), s.after);

        // The next writer clears what the killed one left and publishes its own text;
        // the writer that was running all along still succeeds, and nothing remains.
        EXPECT_EQ(Replace(path, "next"), "");
        EXPECT_EQ(ReadAll(path), "next\r\n");
        // This writer opened first but closes last, so its text replaces "next".
        ASSERT_NO_THROW(running.Close());
        EXPECT_EQ(ReadAll(path), "running\r\n");
        EXPECT_EQ(Names(d.path()), std::vector<std::string>{"data.txt"});
    }
}

TEST(ReplacingWriter, KeepsTheOwnerAndGroupWhereItMaySetThem)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to make files of other users";
    const struct {
        uid_t uid;
        gid_t gid;
        mode_t mode;
    } cases[] = {
        {12345, 12345, 0644}, {0, 12345, 0640}, {12345, 0, 0600}, {12345, 12345, 04755}, {12345, 12345, 02750}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.uid) + ":" + std::to_string(c.gid));
        TempDir d;
        const std::string path = d.file("s.ini");
        WriteAll(path, "old\r\n");
        ASSERT_EQ(::chown(path.c_str(), c.uid, c.gid), 0);
        // Comes after chown, because a change of owner or group clears the setuid and setgid bits
        // of an executable file, as in the 04755 and 02750 cases.
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        EXPECT_EQ(Replace(path, "new"), "");
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, c.uid);
        EXPECT_EQ(st.st_gid, c.gid);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(ReadAll(path), "new\r\n");
    }

    // A user who may not give the file its group still replaces it, keeping what it may.
    TempDir d;
    // The folder belongs to the superuser, and the child's user must be able to create and rename
    // files in it.
    ASSERT_EQ(::chmod(d.path().c_str(), 0777), 0);
    const std::string path = d.file("s.ini");
    WriteAll(path, "old\r\n");
    ASSERT_EQ(::chown(path.c_str(), 12345, 0), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The order matters: once setuid has given up the superuser's rights, the other two calls
        // would be refused. Emptying the supplementary groups ensures the child is no member of
        // group 0, since a member could give the file that group. A process cannot take these
        // rights back, hence the child.
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(12345) == 0 && ::setuid(12345) == 0;
        ::_exit(dropped && Replace(path, "new").empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 12345u);
    // The file had group 0; the replacement has the group of the process that wrote it.
    EXPECT_EQ(st.st_gid, 12345u);
    EXPECT_EQ(ReadAll(path), "new\r\n");
}

TEST(ReplacingWriter, UnchangedBytesLeaveTheFileAsItIs)
{
    // Equal pairs first, then a change of the same length, a shorter text, a longer one, and to
    // and from empty. Where one text is the start of the other, comparing only the shorter length
    // would wrongly find them equal.
    const struct {
        std::string held, written;
    } cases[] = {
        {"a\r\nb\r\n", "a\r\nb\r\n"}, {"", ""},           {"a\r\nb\r\n", "a\r\nc\r\n"},
        {"a\r\nb\r\n", "a\r\n"},      {"a\r\n", "a\r\nb\r\n"}, {"", "a"}, {"a", ""},
    };
    for (const auto& c : cases) {
        const bool same = c.held == c.written;
        SCOPED_TRACE("\"" + c.held + "\" -> \"" + c.written + "\"");
        TempDir d;
        const std::string path = d.file("month.jpg");
        WriteAll(path, c.held);
        // An old time stamp, so a replace shows in the time as well as in the inode.
        const timespec old[2] = {{978307200, 0}, {978307200, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
        struct stat before, after;
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        ASSERT_NO_THROW(files::WriteFileReplacing(path, c.written));
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        // Checked both ways: equal bytes must keep the inode, and different bytes must bring a new
        // one. The old file still exists while the new one is made, so the two cannot share a
        // number.
        EXPECT_EQ(after.st_ino == before.st_ino, same);
        EXPECT_EQ(after.st_mtim.tv_sec == old[1].tv_sec, same);
        EXPECT_EQ(ReadAll(path), c.written); // byte for byte what a replace gives
        EXPECT_EQ(Names(d.path()), std::vector<std::string>{"month.jpg"});
    }
}
