// The libcurl FTP client against a real FTP server on loopback.
#include "platform/ftp_client.h"

#include "tests/common/ftp_server.h"
#include "tests/common/temp_dir.h"
#include "tests/support/test_ftp_client.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

using testing_support::FtpServer;
using testing_support::FtpServerOptions;
using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WriteAll;

namespace {

// Every byte value, CR LF and NUL included: a text-mode transfer would change it.
std::string AllBytes()
{
    std::string s;
    for (int r = 0; r < 64; ++r)
        for (int b = 0; b < 256; ++b)
            s += static_cast<char>(b);
    return s + "\r\n\n\r";
}

class FtpClientTest : public ::testing::Test {
protected:
    FtpClientTest() { std::filesystem::create_directory(root.file("sub")); }
    TempDir root, local;
    FtpServer server{FtpServerOptions{root.path()}};
    ftp::TestFtpClient client{static_cast<uint16_t>(server.port())};

    bool Login() { return client.Connect("127.0.0.1", "obs", "s3cret pass", 21); }
};

} // namespace

TEST_F(FtpClientTest, PutsFilesBinaryInActiveModeIntoTheCurrentFolder)
{
    const std::string bytes = AllBytes();
    WriteAll(local.file("a b.TXT"), bytes);
    ASSERT_TRUE(Login()) << server.Log();
    EXPECT_TRUE(client.Connected());
    EXPECT_EQ(client.CurrentDir(), "/");

    ASSERT_TRUE(client.ChangeDir("/sub"));
    EXPECT_EQ(client.CurrentDir(), "/sub");
    EXPECT_TRUE(client.PutFile(local.file("a b.TXT"), "a b.TXT"));
    EXPECT_EQ(ReadAll(root.file("sub/a b.TXT")), bytes);

    // A refused folder and a missing local file leave the session where it was.
    EXPECT_FALSE(client.ChangeDir("/missing"));
    EXPECT_FALSE(client.PutFile(local.file("none.jpg"), "none.jpg"));
    EXPECT_EQ(client.CurrentDir(), "/sub");
    EXPECT_TRUE(client.PutFile(local.file("a b.TXT"), "second.TXT"));
    EXPECT_EQ(ReadAll(root.file("sub/second.TXT")), bytes);

    EXPECT_TRUE(client.ChangeDir(".."));
    EXPECT_EQ(client.CurrentDir(), "/");
    client.Close();
    EXPECT_FALSE(client.Connected());
    EXPECT_FALSE(client.PutFile(local.file("a b.TXT"), "after.TXT"));

    // Active mode: the client names its port, the server connects to it.
    const std::string log = server.Log();
    EXPECT_TRUE(log.find("EPRT") != std::string::npos || log.find("PORT") != std::string::npos) << log;
    EXPECT_EQ(log.find("PASV"), std::string::npos) << log;
    EXPECT_EQ(log.find("EPSV"), std::string::npos) << log;
}

TEST_F(FtpClientTest, FailedConnectionsReturnFalseWithoutHanging)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.Connect("127.0.0.1", "obs", "wrong", 21));
    EXPECT_FALSE(client.Connected());
    EXPECT_FALSE(client.Connect("127.0.0.1", "nobody", "s3cret pass", 21));

    client.port = static_cast<uint16_t>(testing_support::ClosedLoopbackPort());
    EXPECT_FALSE(Login());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(client.CurrentDir(), "");
    EXPECT_FALSE(client.ChangeDir("/"));
}

TEST_F(FtpClientTest, SettingsTextCannotChangeTheRequest)
{
    // A host that would carry a path or a login into the URL is refused as a host.
    EXPECT_FALSE(client.Connect("127.0.0.1/sub", "obs", "s3cret pass", 21));
    EXPECT_FALSE(client.Connect("x@127.0.0.1", "obs", "s3cret pass", 21));
    // A line break would end the FTP command and start another.
    ASSERT_TRUE(Login());
    EXPECT_FALSE(client.ChangeDir("/sub\r\nDELE x"));
    EXPECT_EQ(client.CurrentDir(), "/");
}

TEST(FtpPwdReply, ReadsTheQuotedFolder)
{
    EXPECT_EQ(ftp::ParsePwdReply("257 \"/pub/data\" is the current directory."), "/pub/data");
    EXPECT_EQ(ftp::ParsePwdReply("257 \"/a \"\"b\"\"\" is current"), "/a \"b\"");
    EXPECT_EQ(ftp::ParsePwdReply("257 /plain"), "/plain");
}
