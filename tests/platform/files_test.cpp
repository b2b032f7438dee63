#include "platform/files.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
        w.Close();
    }
    EXPECT_EQ(ReadAll(d.file("a.txt")), "one\r\n\r\nthree\r\n");

    WriteAll(d.file("b.txt"), "a\r\nb\nc\rd");
    files::TextReader r(d.file("b.txt"));
    EXPECT_EQ(r.ReadLine(), "a");
    EXPECT_EQ(r.ReadLine(), "b");
    EXPECT_EQ(r.ReadLine(), "c");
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
    EXPECT_EQ(files::Resolve(d.path() + "\\img\\ab2401031210.PNG"), d.path() + "/Img/AB2401031210.png");
    EXPECT_TRUE(files::DirectoryExists(d.path() + "/IMG"));
    EXPECT_FALSE(files::FileExists(d.path() + "/img/other.png"));
    EXPECT_TRUE(files::CreateDir(d.path() + "/Img")); // already there
    EXPECT_EQ(files::ExtractFileDir("C:\\a\\b.txt"), "C:/a");
    EXPECT_EQ(files::ExtractFileName("C:\\a\\b.txt"), "b.txt");
    files::TextReader r(d.path() + "/IMG/ab2401031210.png");
    EXPECT_EQ(r.ReadLine(), "x");
}
