/*
 * Checks the main window from its creation to its close: the folders and INI files it leaves on
 * disk, the settings it holds, the controls and timers it switches, and the boxes it raises. The
 * window reads its INI files while it is being created, so a test that needs certain contents
 * writes or removes files in the fixture's folder before it calls Create. Timer handlers are then
 * called directly instead of waiting for the timers to fire. Boxes and opened addresses are
 * collected by the fixture's fakes, which the checks read back.
 */
#include "tests/workbench/forms/workbench_fixture.h"

#include "workbench/widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <sys/stat.h>

using namespace settings_files;
using namespace site_settings;

using testing_support::Exists;
using testing_support::ReadAll;
using testing_support::WriteAll;

TEST_F(WorkbenchTest, FirstStartInAnEmptyFolder)
{
    TPagesDlg& f = Create();
    for (const char* d : {"data", "img", "zorl"})
        EXPECT_TRUE(files::DirectoryExists(dir.file(d))) << d;
    EXPECT_TRUE(Exists(dir.file("ORVANE.INI")));
    EXPECT_TRUE(Exists(dir.file("OBSERVER.INI")));
    EXPECT_EQ(tp.clock.slept_ms, 600);
    EXPECT_EQ(f.settings.programDir, dir.path());
    EXPECT_TRUE(f.no_internet->isChecked());
    EXPECT_TRUE(f.ftp_daily->isChecked());
    EXPECT_FALSE(f.jpgeveryday->isChecked());
    // The default is one space and not an empty string, so a test for "no source chosen" by
    // emptiness would miss it.
    EXPECT_EQ(f.settings.clientAppli, " ");
    // This name also decides the upload route: TransportFor gives the in-process client for it.
    EXPECT_EQ(f.settings.osName, "Unknown (Windows 0.0)");
    EXPECT_EQ(f.ScaleMax, -1);
    EXPECT_EQ(f.windowTitle().left(12), "Orvane v 3.0");
    EXPECT_EQ(f.size(), QSize(800, 570));
    ASSERT_EQ(f.Page_control->count(), 5);
    const char* captions[] = {"Observer", "ZORL DATA", "Tintgrid", "Tarnek", "Internet FTP Transfer"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(f.Page_control->tabText(i), captions[i]);
    // Column 0 and row 0 hold the headings, which leaves 31 by 24 cells for the days of a month
    // and the hours of a day. A column shows its own index, but a row shows its index less one, so
    // row 24 reads "23".
    EXPECT_EQ(f.StringGrid1->columnCount(), 32);
    EXPECT_EQ(f.StringGrid1->rowCount(), 25);
    EXPECT_EQ(f.GridCell(1, 0), "1");
    EXPECT_EQ(f.GridCell(31, 0), "31");
    EXPECT_EQ(f.GridCell(0, 24), "23");
    EXPECT_EQ(f.GridCell(0, 0), "");
    EXPECT_EQ(f.Image1->picture().Pixel(5, 5), (pic::Colour{10, 20, 30}));
    // Black proves that the start-up drew into Image2; it stays white when no_file.png cannot be
    // loaded.
    EXPECT_EQ(f.Image2->picture().Pixel(5, 3), pic::kBlack);
    // Stays off until timer_goTimer has run, which happens only with a complete station record.
    EXPECT_FALSE(f.AllZORLfiles1->isEnabled());

    // The default record is incomplete: 200 ms later the controls go off and the
    // observer is asked to fill in the form.
    EXPECT_TRUE(f.no_name_timer->isActive());
    EXPECT_FALSE(f.timer_go->isActive());
    EXPECT_EQ(f.no_name_timer->interval(), 200);
    EXPECT_TRUE(tp.dialogs.boxes.empty());
    // The handler is called by hand, so the stop checked next is its own work. If it left the
    // timer running, the box would come back every 200 ms.
    f.no_name_timerTimer();
    EXPECT_FALSE(f.no_name_timer->isActive());
    ASSERT_EQ(tp.dialogs.boxes.size(), 1u);
    EXPECT_EQ(tp.dialogs.boxes[0].kind, dlg::BoxKind::Confirmation);
    EXPECT_EQ(tp.dialogs.boxes[0].title, "Confirmation");
    EXPECT_EQ(tp.dialogs.boxes[0].text, "Fill OBSERVER form in first please !");
    EXPECT_FALSE(f.Live1Action->isEnabled());
    EXPECT_FALSE(f.OpenZORLFile1->isEnabled());
    for (QWidget* w : std::initializer_list<QWidget*>{f.save_jpg_ftp, f.Button3, f.Button4, f.Button5, f.savezorlbt,
                                                      f.ComboBox1, f.ComboBox2, f.ComboBox3, f.ComboBox4,
                                                      f.StringGrid1, f.ScrollBar1})
        EXPECT_FALSE(w->isEnabled());
}

TEST_F(WorkbenchTest, TimersExistSwitchedOffWithTheirIntervals)
{
    // The window must stay hidden here: showing it starts no_name_timer or timer_go, depending on
    // the station record, and the check for inactive timers would fail.
    TPagesDlg& f = Create(false);
    const std::pair<QTimer*, int> timers[] = {
        {f.timer_go, 1},           {f.no_name_timer, 200},         {f.Timer_transfer, 250},
        {f.Timer_live_tarnek, 500}, {f.timer_update_zorl_live, 1000}, {f.timer_update_manalyzer, 1000},
        {f.Timer_update_msd, 1000}, {f.Timer_update_spectrum_lab, 1000}, {f.Timer_update_meteorv8, 1000},
    };
    for (auto [t, ms] : timers) {
        EXPECT_EQ(t->interval(), ms);
        EXPECT_FALSE(t->isActive());
    }
}

TEST_F(WorkbenchTest, CompleteRecordEnablesTheWorkingControls)
{
    // Has to be on disk before Create, since the choice between timer_go and no_name_timer rests
    // on the record read at start-up.
    WriteCompleteObserverIni();
    // Month, day and minute have one digit, so the checks below can tell the padded texts "05" and
    // "03" from the plain number 5 in CurMin.
    tp.clock.Set({2016, 5, 3, 7, 5, 9, 0});
    TPagesDlg& f = Create();
    EXPECT_TRUE(tp.dialogs.boxes.empty());
    EXPECT_TRUE(f.timer_go->isActive());
    EXPECT_FALSE(f.no_name_timer->isActive());
    EXPECT_TRUE(f.Live1Action->isEnabled());
    // This handler enables the menu item and fills the date fields; it also stops its own timer,
    // so it runs once per start.
    f.timer_goTimer();
    EXPECT_FALSE(f.timer_go->isActive());
    EXPECT_TRUE(f.AllZORLfiles1->isEnabled());
    EXPECT_TRUE(f.ftp_start->isEnabled());
    EXPECT_TRUE(f.StringGrid1->isEnabled());
    EXPECT_EQ(f.date.CurDayText, "03");
    EXPECT_EQ(f.date.CurMonthText, "05");
    EXPECT_EQ(f.date.CurYearText, "2016");
    EXPECT_EQ(f.date.CurMin, 5);
}

TEST_F(WorkbenchTest, NoInternetDisablesTheNineUploadControls)
{
    Create(false);
    TPagesDlg& f = *form;
    for (QWidget* w : std::initializer_list<QWidget*>{f.save_jpg_ftp, f.jpgeveryday, f.ftp_start, f.ftp_hour,
                                                      f.ftp_daily, f.ftp_hourly, f.ftp_12h, f.ftp_6h, f.ftp_10mn})
        EXPECT_FALSE(w->isEnabled());
    // The connection choice has to stay usable, or the user could not get out of the no-Internet
    // state again.
    EXPECT_TRUE(f.ftp_dsl->isEnabled());
}

TEST_F(WorkbenchTest, DslSettingsAreMirroredIntoTheControls)
{
    // Each section name stands on its own line with its value on the next ones. [FTP TRANSFER] has
    // two values, the step and the daily hour; the bare 7 in the file appears as "7h" in the combo
    // box.
    WriteAll(dir.file("ORVANE.INI"), "[LANGUAGE]\r\nGB\r\n[Directory]\r\n" + dir.path() +
                                         "\r\n[Distant Directory]\r\nX\r\n[Distant]\r\n \r\n"
                                         "[INTERNET CONNEX. TYPE]\r\nDSL\r\n[FTP TRANSFER]\r\nDAILY\r\n7\r\n"
                                         "[Client Appli]\r\nTarnek\r\n[JPG EVERY DAY]\r\nYES\r\n[Os]\r\nX\r\n");
    TPagesDlg& f = Create(false);
    EXPECT_TRUE(f.ftp_dsl->isChecked());
    EXPECT_TRUE(f.ftp_daily->isChecked());
    EXPECT_EQ(f.ftp_hour->currentText(), "7h");
    EXPECT_TRUE(f.jpgeveryday->isChecked());
    EXPECT_TRUE(f.ftp_start->isEnabled());
    // OsName is refreshed at creation, before the file is read; then "[Os]" holds.
    EXPECT_EQ(f.settings.osName, "X");
}

TEST_F(WorkbenchTest, MissingNoFilePictureShowsTheErrorAndRunsOn)
{
    // The fixture provides this picture, so it has to be removed before Create to make the loading
    // step fail.
    files::DeleteFile(dir.file("no_file.png"));
    TPagesDlg& f = Create(false);
    ASSERT_EQ(tp.dialogs.boxes.size(), 1u);
    EXPECT_EQ(tp.dialogs.boxes[0].kind, dlg::BoxKind::Error);
    EXPECT_EQ(tp.dialogs.boxes[0].title, "Orvane");
    // Only the file name and the closing full stop are checked, which leaves the wording between
    // them free.
    EXPECT_NE(tp.dialogs.boxes[0].text.find("no_file.png"), std::string::npos);
    EXPECT_EQ(tp.dialogs.boxes[0].text.back(), '.');
    // Step 17 did not run: Image2 keeps its design white.
    EXPECT_EQ(f.Image2->picture().Pixel(3, 3), pic::kWhite);
    // Showing the window after the failed step still starts the check for an incomplete record.
    f.show();
    EXPECT_TRUE(f.no_name_timer->isActive());
}

TEST_F(WorkbenchTest, MissingNoFilePictureStillTakesTheSiteSettings)
{
    // The upload account and the web addresses must not fall back to the defaults
    // because a picture failed to load.
    SiteSettings site;
    site.networkWebAddress = "http://own.example";
    site.uploadServerAddress = "ftp.own.example";
    site.uploadAccountPassword = "secret";
    // Written before Create, because the checks below are about what the start-up itself reads.
    SaveSiteSettings(dir.path(), site);
    files::DeleteFile(dir.file("no_file.png"));
    TPagesDlg& f = Create(false);
    ASSERT_EQ(tp.dialogs.boxes.size(), 1u);
    EXPECT_EQ(f.site.uploadServerAddress, "ftp.own.example");
    EXPECT_EQ(f.site.uploadAccountPassword, "secret");
    EXPECT_EQ(f.NetworkWebSite1->text(), "own.example");
}

TEST_F(WorkbenchTest, SiteSettingsOthersMayReadAreNarrowedAtStartUpWithoutABox)
{
    // The file starts with the UTF-8 byte order mark. The first key must be recognised behind it,
    // or the password would be lost.
    WriteAll(dir.file("SITE.INI"), "\xEF\xBB\xBFUploadAccountPassword=secret\r\n");
    // 0644 lets group and others read the file; the start-up has to bring it down to 0600, which
    // is the owner alone.
    ASSERT_EQ(::chmod(dir.file("SITE.INI").c_str(), 0644), 0);
    TPagesDlg& f = Create(false);
    EXPECT_TRUE(tp.dialogs.boxes.empty());
    EXPECT_EQ(f.site.uploadAccountPassword, "secret");
    struct stat st;
    ASSERT_EQ(::stat(dir.file("SITE.INI").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(WorkbenchTest, SiteSettingsThatCannotBeNarrowedAreSaidSoOnce)
{
    WriteAll(dir.file("SITE.INI"), "UploadAccountPassword=secret\r\n");
    ASSERT_EQ(::chmod(dir.file("SITE.INI").c_str(), 0644), 0);
    // With the immutable flag set, chmod fails even for the file's owner. Setting the flag needs
    // privileges and a file system that knows it, hence the skip.
    if (!testing_support::SetImmutable(dir.file("SITE.INI"), true))
        GTEST_SKIP() << "no immutable flag here";
    TPagesDlg& f = Create(false);
    // The flag is taken off before the first ASSERT, which may leave the test at once; an
    // immutable file could not be deleted along with the folder.
    testing_support::SetImmutable(dir.file("SITE.INI"), false);
    ASSERT_EQ(tp.dialogs.boxes.size(), 1u);
    EXPECT_EQ(tp.dialogs.boxes[0].kind, dlg::BoxKind::Information);
    EXPECT_EQ(tp.dialogs.boxes[0].text,
              "\"" + dir.path() + "/SITE.INI\" holds the upload password but others may read it: Operation not permitted");
    // The warning does not keep the password from being used.
    EXPECT_EQ(f.site.uploadAccountPassword, "secret");
}

TEST_F(WorkbenchTest, UnwritableFolderReportsTheFolderError)
{
    // A plain file with the folder's name makes the creation fail for any user, also for root,
    // whom permission bits would not stop.
    WriteAll(dir.file("data"), "a file where the folder should be");
    TPagesDlg& f = Create(false);
    ASSERT_EQ(tp.dialogs.boxes.size(), 1u);
    EXPECT_EQ(tp.dialogs.boxes[0].text, "Unavailable to create /data/.");
    // The start-up breaks off at the folders, before it writes the INI file, but programDir is
    // already set by then.
    EXPECT_FALSE(Exists(dir.file("ORVANE.INI")));
    EXPECT_EQ(f.settings.programDir, dir.path());
}

TEST_F(WorkbenchTest, ExitAndCloseBothSaveBothFiles)
{
    TPagesDlg& f = Create();
    f.settings.connection = ConnectionType::Dsl;
    f.settings.clientAppli = "MSD";
    // Removed so that its presence after Exit1Click proves a new save. ORVANE.INI may stay, as the
    // changed connection type shows there whether it was rewritten.
    files::DeleteFile(dir.file("OBSERVER.INI"));
    f.Exit1Click();
    EXPECT_NE(ReadAll(dir.file("ORVANE.INI")).find("[INTERNET CONNEX. TYPE]\r\nDSL\r\n"), std::string::npos);
    // Both INI files have a [Client Appli] section; this one checks the copy in OBSERVER.INI.
    EXPECT_NE(ReadAll(dir.file("OBSERVER.INI")).find("[Client Appli]\r\nMSD\r\n"), std::string::npos);

    files::DeleteFile(dir.file("ORVANE.INI"));
    files::DeleteFile(dir.file("OBSERVER.INI"));
    // The second way out, closing the window, has to write both files again after they were
    // deleted.
    f.show();
    f.close();
    EXPECT_TRUE(Exists(dir.file("ORVANE.INI")));
    EXPECT_TRUE(Exists(dir.file("OBSERVER.INI")));
}

TEST_F(WorkbenchTest, CloseWithUnwritableFolderReportsAndStillCloses)
{
    TPagesDlg& f = Create();
    // Saving goes to programDir, so a folder that does not exist makes it fail.
    f.settings.programDir = dir.file("gone");
    tp.dialogs.boxes.clear();
    f.close();
    EXPECT_FALSE(f.isVisible());
    // The number of boxes is left open, since two files are to be saved and either may report.
    ASSERT_FALSE(tp.dialogs.boxes.empty());
    EXPECT_EQ(tp.dialogs.boxes[0].kind, dlg::BoxKind::Error);
}

TEST_F(WorkbenchTest, WebLinksOpenTheirAddresses)
{
    TPagesDlg& f = Create(false);
    // Changed after creation on purpose. The addresses are put together when a link is used, so
    // they follow the new value, while the menu text was set at creation and keeps the old one.
    f.site.networkWebAddress = "http://net.example";
    f.Quorvale1->trigger();
    f.NetworkWebSite1->trigger();
    f.Tarnek2->trigger();
    f.gmaplabellinkClick();
    f.MeteorMSDSoft1->trigger();
    const std::vector<std::string> want = {"http://net.example/livedata/main.php", "http://net.example",
                                           "http://net.example/download.php",
                                           "http://net.example/livedata/coordinates.php", f.site.meteorMsdPage};
    EXPECT_EQ(tp.shell.urls, want);
    EXPECT_EQ(f.NetworkWebSite1->text(), "www.zorl-network.example");
}

TEST_F(WorkbenchTest, MenuHoldsTheLiveAndWebLinkItemsInOrder)
{
    TPagesDlg& f = Create(false);
    QStringList live;
    for (QAction* a : f.Live1->actions())
        live << a->text();
    EXPECT_EQ(live, (QStringList{"Tarnek", "ZORL file", "MAnalyzer file", "Meteor MSD Soft", "Spectrum Lab",
                                 "Meteor v 8.0"}));
    QStringList links;
    // Separators are turned into "-" so that their places in the menu are compared too.
    for (QAction* a : f.WebLinks1->actions())
        links << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(links, (QStringList{"Quorvale", "www.zorl-network.example", "-", "SOFTWARES LINKS", "-",
                                  "Meteor MSD (Holmqvar)", "Spectrum Lab (Vendrik)", "MAnalyzer (Tessaly)",
                                  "Tarnek"}));
}

TEST_F(WorkbenchTest, DirectoryOfAMissingFolderFallsBackToTheStartFolder)
{
    WriteAll(dir.file("ORVANE.INI"), "[LANGUAGE]\r\nGB\r\n[Directory]\r\n/no/such/folder\r\n");
    TPagesDlg& f = Create();
    EXPECT_EQ(f.settings.programDir, dir.path());
    EXPECT_TRUE(tp.dialogs.boxes.empty());
    f.close();
    // The replacement folder is also what gets saved, so the bad entry is gone at the next start.
    EXPECT_NE(ReadAll(dir.file("ORVANE.INI")).find("[Directory]\r\n" + dir.path() + "\r\n"), std::string::npos);
}

TEST_F(WorkbenchTest, GarbledSettingsFilesStillStart)
{
    // The length is given because the text holds a zero byte, where the string would otherwise
    // end: 1 + 1 + 7 characters and two line ends of 2 make 13.
    WriteAll(dir.file("ORVANE.INI"), std::string("\xff\x00garbage\r\n\r\n", 13));
    // A section name with no value line after it: the fields fall back to their defaults, which
    // count as an incomplete record and start no_name_timer.
    WriteAll(dir.file("OBSERVER.INI"), "[FIRST NAME]\r\n");
    TPagesDlg& f = Create();
    EXPECT_EQ(f.settings.programDir, dir.path());
    EXPECT_EQ(f.station.name, "Name");
    EXPECT_EQ(f.station.country, "-- Select your Country --");
    EXPECT_TRUE(f.no_internet->isChecked());
    EXPECT_TRUE(f.no_name_timer->isActive());
}
