/*
 * Checks how two small text files are read into a RecorderState and how one of them is written
 * back. Numbers are parsed leniently and clamped, whereas texts are taken over unchanged. A file
 * that cannot be opened raises EInOutError.
 */
#include "recorder/core/recorder_files.h"

#include "platform/files.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

using rec::RecorderState;
using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WriteAll;

// dir must stay declared before the two paths, because members are initialised in declaration
// order and both paths are built from it.
class RecorderFilesTest : public ::testing::Test {
protected:
    TempDir dir;
    RecorderState st;
    std::string create = dir.file("Create.txt");
    std::string header = dir.file("Header.txt");
};

TEST_F(RecorderFilesTest, CreateTxtNumbersByTheFilesOwnRuleClampedByTheControls)
{
    // The level is clamped to 1..100 and both frequencies to 565..1200. Digits before a foreign
    // character count, so "1300x" is 1300 and becomes 1200; text without a leading number falls to
    // the lower limit, and a number too large for the type ends at the upper one.
    const struct {
        const char* file;
        int level, f1, f2;
    } cases[] = {
        {"  900\r\n1300x\r\nabc\r\n", 100, 1200, 565},
        {"15\r\n1000\r\n800\r\n", 15, 1000, 800},
        {"0\r\n564\r\n1201", 1, 565, 1200},
        {"-7\r\n$3E8\r\n99999999999999999999\r\n", 1, 1000, 1200},
        // The sign holds before other characters; no prefix but "$" reads hexadecimal.
        {"-50x\r\n900x\r\n-700abc\r\n", 1, 900, 565},
        {"x50\r\n0x3E8\r\nX400\r\n", 1, 565, 565},
        {"+60\r\n $4B0\r\n1000 Hz\r\n", 60, 1200, 1000},
        {"50\n", 50, 565, 565}, // missing lines read as empty
        {"", 1, 565, 565},
    };
    // All cases share one state, so a field that a read failed to set would show the previous
    // case's value.
    for (const auto& c : cases) {
        WriteAll(create, c.file);
        rec::ReadCreateTxt(st, create);
        EXPECT_EQ(st.SignalLevel, c.level) << c.file;
        EXPECT_EQ(st.F1, c.f1) << c.file;
        EXPECT_EQ(st.F2, c.f2) << c.file;
    }
}

TEST_F(RecorderFilesTest, MissingCreateTxtRaisesAndChangesNothing)
{
    EXPECT_THROW(rec::ReadCreateTxt(st, create), files::EInOutError);
    EXPECT_EQ(st.SignalLevel, 15);
    EXPECT_EQ(st.F1, 1000);
    EXPECT_EQ(st.F2, 800);
}

TEST_F(RecorderFilesTest, CreateTxtIsWrittenWholeAndReadsBack)
{
    // The old content is longer than the 15 new bytes, so a write that did not truncate would
    // leave a tail behind.
    WriteAll(create, "an older and much longer Create.txt\r\n\r\n\r\n\r\n");
    st.SignalLevel = 42;
    st.F1 = 1150;
    st.F2 = 600;
    rec::WriteCreateTxt(st, create);
    EXPECT_EQ(ReadAll(create), "42\r\n1150\r\n600\r\n");
    RecorderState back;
    rec::ReadCreateTxt(back, create);
    EXPECT_EQ(back.SignalLevel, 42);
    EXPECT_EQ(back.F1, 1150);
    EXPECT_EQ(back.F2, 600);
    // The missing folder is not created; the write raises instead.
    EXPECT_THROW(rec::WriteCreateTxt(st, dir.file("gone/Create.txt")), files::EInOutError);
}

TEST_F(RecorderFilesTest, HeaderTxtWithTwoLines)
{
    WriteAll(header, "C:\\Tarnek\\img\\AB \r\nStation JN18\r\n");
    rec::ReadHeaderTxt(st, header);
    EXPECT_EQ(st.ImageFolder, "C:\\Tarnek\\img\\AB "); // exactly as written
    EXPECT_EQ(st.HeaderTexts[0], "Station JN18");
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(st.HeaderTexts[std::size_t(i)], "") << i;
}

TEST_F(RecorderFilesTest, HeaderTxtLinesAfterTheSixthAreNotRead)
{
    WriteAll(header, "XY01\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
    rec::ReadHeaderTxt(st, header);
    EXPECT_EQ(st.ImageFolder, "XY01");
    EXPECT_EQ(st.HeaderTexts[0], "1");
    EXPECT_EQ(st.HeaderTexts[4], "5");
    EXPECT_THROW(rec::ReadHeaderTxt(st, dir.file("missing.txt")), files::EInOutError);
}
