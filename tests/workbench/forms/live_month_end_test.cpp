// The recorder's live mode across the end of a month: the last image of the old
// month, the month change, and the hourly upload in the new month's first minutes,
// sent to a real FTP server on loopback.
#include "tests/workbench/forms/live_fixture.h"

#include "tests/common/ftp_server.h"
#include "workbench/core/bulletin.h"

#include <QImage>

using namespace month_table;

using testing_support::Exists;
using testing_support::FtpServer;
using testing_support::FtpServerOptions;
using testing_support::ReadAll;
using testing_support::TempDir;

namespace {

// Whether the upload picture in the JPEG at `path` shows data in the chart cell of
// `day` and `hour` (a cell without data is black).
bool CellHasData(const std::string& path, int day, int hour)
{
    const QImage img(QString::fromStdString(path));
    if (img.isNull())
        return false;
    const QColor c = img.pixelColor(407 + 8 * (day - 1) + 4, 15 + 8 * hour + 4);
    return c.red() + c.green() + c.blue() > 120;
}

} // namespace

class LiveMonthEndTest : public LiveTest {
protected:
    // The recorder's mode with a connection chosen and the hourly time step, the
    // uploads going to a server on loopback.
    TPagesDlg& Online()
    {
        TPagesDlg& f = Create(false);
        f.ftp_dsl->setChecked(true);
        f.ftp_hourly->setChecked(true);
        server = std::make_unique<FtpServer>(FtpServerOptions{remote.path(), "obs", "pw"});
        tp.ftpClient.port = static_cast<uint16_t>(server->port());
        f.site.uploadServerAddress = "127.0.0.1";
        f.site.uploadAccountName = "obs";
        f.site.uploadAccountPassword = "pw";
        return f;
    }

    std::string Picture(TPagesDlg& f, const std::string& mmyyyy)
    {
        return dir.file("img/" + f.station.fileName + "_" + mmyyyy + ".jpg");
    }

    TempDir remote;
    std::unique_ptr<FtpServer> server;
};

// The month's last image is processed at 00:01 of the 1st; the hourly upload at
// 00:05 sends the old month's bulletin with a picture drawn from it, and no file of
// the old month takes the new month's data.
TEST_F(LiveMonthEndTest, FirstUploadOfAMonthSendsTheOldMonthWithItsOwnPicture)
{
    struct Case {
        clk::LocalTime lastSlot; // the old month's 23:50 image
        clk::LocalTime newMonth; // 00:00 of the 1st
        const char* oldMonth;    // MMYYYY
        const char* nextMonth;
    };
    const Case cases[] = {
        {{2024, 6, 30, 23, 50}, {2024, 7, 1, 0, 0}, "062024", "072024"},
        {{2024, 12, 31, 23, 50}, {2025, 1, 1, 0, 0}, "122024", "012025"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oldMonth);
        files::SetCurrentDir(dir.path());
        TPagesDlg& f = Online();
        // Started at 23:05 on the image of 22:50: the table on show holds hour 22 only.
        clk::LocalTime start = c.lastSlot;
        start.minute = 5;
        clk::LocalTime earlier = c.lastSlot;
        earlier.hour = 22;
        Start(f, start, RecorderImage(earlier, {100}));
        RecorderImage(c.lastSlot, {100, 200, 300});
        const int lastDay = c.lastSlot.day;

        clk::LocalTime t = c.newMonth;
        t.minute = 1;
        Tick(f, t);
        ASSERT_EQ(f.LastProcessedMonth, c.newMonth.month);
        MonthTable old;
        zorl::ReadBulletin(Bulletin(f, c.oldMonth), old);
        ASSERT_EQ(old.at(lastDay, 23), 3);
        // The pass of the last image wrote the old month's picture from the old month's
        // bulletin as that pass left it, its last hour included.
        EXPECT_TRUE(CellHasData(Picture(f, c.oldMonth), lastDay, 22));
        EXPECT_TRUE(CellHasData(Picture(f, c.oldMonth), lastDay, 23));
        EXPECT_FALSE(CellHasData(Picture(f, c.nextMonth), lastDay, 23));

        transferArmed = false;
        for (int m = 2; m <= 5; ++m) {
            t.minute = m;
            Tick(f, t);
        }
        ASSERT_TRUE(transferArmed);
        f.Timer_transferTimer();
        EXPECT_EQ(f.TransferCount, 2) << server->Log(); // the start uploaded too

        const std::string bulletinName = f.station.fileName + "_" + c.oldMonth + "zorl.TXT";
        const std::string pictureName = f.station.fileName + "_" + c.oldMonth + ".jpg";
        EXPECT_EQ(ReadAll(remote.file(bulletinName)), ReadAll(Bulletin(f, c.oldMonth))) << server->Log();
        ASSERT_TRUE(Exists(remote.file(pictureName))) << server->Log();
        EXPECT_TRUE(ReadAll(remote.file(pictureName)) == ReadAll(Picture(f, c.oldMonth)));
        EXPECT_TRUE(CellHasData(remote.file(pictureName), lastDay, 23));
        EXPECT_TRUE(CellHasData(Picture(f, c.oldMonth), lastDay, 23));
        EXPECT_TRUE(ReadAll(Picture(f, c.oldMonth)) != ReadAll(Picture(f, c.nextMonth)));
        MonthTable after;
        zorl::ReadBulletin(Bulletin(f, c.oldMonth), after);
        EXPECT_EQ(after.at(lastDay, 23), 3);
        form.reset();
        server.reset();
    }
}
