// A live start that is cancelled, refused or fails in its first pass leaves what runs
// as it was. Each case runs twice in the same folder, with and without the tried
// start, then takes the running mode through its next ticks (the hourly pass, an
// upload, the ten-minute reload, the month change at 00:01): the program folder's
// files and the window must be the same, byte for byte, at every step.
#include "tests/workbench/forms/live_fixture.h"

#include "workbench/core/bulletin.h"
#include "workbench/widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>

#include <filesystem>
#include <map>
#include <sstream>

using testing_support::ReadAll;
using testing_support::WriteAll;

namespace {

namespace fs = std::filesystem;

enum class Running { Nothing, MeteorV8, Recorder, MAnalyzer };
enum class Tried { Recorder, MAnalyzer, Msd, SpectrumLab, MeteorV8, ZorlFile };
enum class Outcome { Cancelled, Refused, FailedRead, DamagedImage, BadImageTime, OtherMonthImage };

struct TriedCase {
    Running running;
    Tried tried;
    Outcome outcome;
};

// The names of the cases, in the order of the enumerations.
const char* const kRunningNames[] = {"Nothing", "MeteorV8", "Recorder", "MAnalyzer"};
const char* const kTriedNames[] = {"Recorder", "MAnalyzer", "Msd", "SpectrumLab", "MeteorV8", "ZorlFile"};
const char* const kOutcomeNames[] = {"Cancelled",    "Refused",      "FailedRead",
                                     "DamagedImage", "BadImageTime", "OtherMonthImage"};

void PrintTo(const TriedCase& c, std::ostream* os)
{
    *os << kRunningNames[static_cast<int>(c.running)] << "_" << kTriedNames[static_cast<int>(c.tried)] << "_"
        << kOutcomeNames[static_cast<int>(c.outcome)];
}

// Every combination that can happen. A recorder or MAnalyzer mode swaps the Live menu
// away, so with those the start is tried before the mode is started; a Meteor v 8 mode
// keeps the menu, so the start is tried while it runs. Another month's image fails
// only while the clock's month has no bulletin yet (none with Meteor v 8 running). The
// Meteor MSD importer passes over a missing day file, so its first read cannot fail.
std::vector<TriedCase> AllCases()
{
    std::vector<TriedCase> out;
    for (Running r : {Running::Nothing, Running::MeteorV8, Running::Recorder, Running::MAnalyzer}) {
        for (Outcome o : {Outcome::Cancelled, Outcome::Refused, Outcome::DamagedImage, Outcome::BadImageTime,
                          Outcome::OtherMonthImage})
            if (!(o == Outcome::OtherMonthImage && r == Running::MeteorV8))
                out.push_back({r, Tried::Recorder, o});
        for (Tried t : {Tried::MAnalyzer, Tried::Msd, Tried::SpectrumLab, Tried::MeteorV8, Tried::ZorlFile})
            for (Outcome o : {Outcome::Cancelled, Outcome::Refused, Outcome::FailedRead})
                if (!(o == Outcome::FailedRead && t == Tried::Msd))
                    out.push_back({r, t, o});
    }
    return out;
}

clk::LocalTime At(int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    return clk::LocalTime{2024, mo, d, h, mi, s, ms};
}

// What one step leaves: the program folder's files and what the window shows.
struct Seen {
    std::map<std::string, std::string> files;
    std::map<std::string, std::string> window;
};

std::string Hash(const pic::Picture& p)
{
    return std::to_string(p.Width()) + "x" + std::to_string(p.Height()) + ":" +
           std::to_string(std::hash<std::string>{}(std::string(p.Data().begin(), p.Data().end())));
}

} // namespace

class TriedStartTest : public LiveTest, public ::testing::WithParamInterface<TriedCase> {
protected:
    std::string src() const { return dir.file("src"); }

    // The outside programs' files and the recorder's images, the same in both runs.
    void WriteSources(const TriedCase& c)
    {
        files::CreateDir(src());
        WriteAll(src() + "/30062024.sta", "14;5\r\n");
        WriteAll(src() + "/mhdata.DAT", "2024063014,x,5\r\n2024063017,x,42\r\n");
        WriteAll(src() + "/30-6-24.hor", "a|3\r\n");
        WriteAll(src() + "/ZORL-202406.dat", "2024063017,42\r\n");
        WriteAll(src() + "/obs_062024.TXT", "");
        for (const clk::LocalTime& t : {At(6, 30, 13, 50), At(6, 30, 14, 0), At(6, 30, 14, 10), At(6, 30, 14, 50),
                                        At(6, 30, 23, 50), At(5, 20, 13, 50)})
            RecorderImage(t, {100, 200});
        if (c.outcome == Outcome::DamagedImage)
            WriteAll(rec() + "/AB2405201340.png", "not a picture");
    }

    // The file the tried start is given, or nothing for Cancel.
    std::optional<std::string> Chosen(const TriedCase& c) const
    {
        if (c.outcome == Outcome::Cancelled)
            return std::nullopt;
        const bool gone = c.outcome == Outcome::FailedRead;
        switch (c.tried) {
        case Tried::Recorder:
            if (c.outcome == Outcome::BadImageTime)
                return rec() + "/AB24053013x0.png";
            if (c.outcome == Outcome::DamagedImage || c.outcome == Outcome::OtherMonthImage)
                return rec() + "/AB2405201350.png";
            return rec() + "/AB2406301410.png";
        case Tried::MAnalyzer: return gone ? dir.file("other/gone.DAT") : src() + "/mhdata.DAT";
        case Tried::Msd: return src() + "/30-6-24.hor";
        case Tried::SpectrumLab: return gone ? dir.file("other/ZORL-202406.dat") : src() + "/ZORL-202406.dat";
        case Tried::MeteorV8: return gone ? dir.file("other/30062024.sta") : src() + "/30062024.sta";
        case Tried::ZorlFile: return gone ? dir.file("other/obs_062024.TXT") : src() + "/obs_062024.TXT";
        }
        return std::nullopt;
    }

    QAction* StartAction(TPagesDlg& f, Tried t) const
    {
        switch (t) {
        case Tried::Recorder: return f.Tarnek1;
        case Tried::MAnalyzer: return f.MAnalyzerfile1;
        case Tried::Msd: return f.MSD1;
        case Tried::SpectrumLab: return f.SpectrumLab1;
        case Tried::MeteorV8: return f.Meteorv801;
        case Tried::ZorlFile: return f.AllZORLfiles1;
        }
        return nullptr;
    }

    // The user picks `file` from the Live menu item `item` at `now`.
    void MenuStart(TPagesDlg& f, QAction* item, const clk::LocalTime& now, const std::optional<std::string>& file)
    {
        tp.clock.Set(now);
        tp.dialogs.openAnswers.push_back(file);
        item->trigger();
        files::SetCurrentDir(dir.path()); // the open dialog entered the file's folder
    }

    void TryStart(TPagesDlg& f, const TriedCase& c, const clk::LocalTime& now)
    {
        // Refused: the first picture save meets a folder where its bitmap goes.
        const std::string blocked = dir.file("tempo.bmp");
        if (c.outcome == Outcome::Refused) {
            ASSERT_FALSE(fs::exists(blocked));
            fs::create_directory(blocked);
        }
        MenuStart(f, StartAction(f, c.tried), now, Chosen(c));
        if (c.outcome == Outcome::Refused)
            fs::remove(blocked);
        const bool errorShown = !tp.dialogs.boxes.empty() && tp.dialogs.boxes.back().kind == dlg::BoxKind::Error;
        EXPECT_EQ(errorShown, c.outcome != Outcome::Cancelled)
            << (tp.dialogs.boxes.empty() ? std::string("no box") : tp.dialogs.boxes.back().text);
    }

    // One tick of the running mode.
    void ModeTick(TPagesDlg& f, Running r, const clk::LocalTime& now)
    {
        tp.clock.Set(now);
        switch (r) {
        case Running::Nothing: break;
        case Running::MeteorV8: f.Guard([&f] { f.Timer_update_meteorv8Timer(); }); break;
        case Running::MAnalyzer: f.Guard([&f] { f.timer_update_manalyzerTimer(); }); break;
        case Running::Recorder: f.Guard([&f] { f.Timer_live_tarnekTimer(); }); break;
        }
    }

    // The upload, through the command-line uploader whose runs the scripted shell keeps.
    void Upload(TPagesDlg& f, const clk::LocalTime& now)
    {
        tp.clock.Set(now);
        f.site.uploadAccountPassword = "pw";
        f.ftp_dsl->setChecked(true);
        f.settings.osName = "Windows XP";
        f.Guard([&f] { f.ftp_startClick(); });
        f.no_internet->setChecked(true);
    }

    // June's bulletin at 30 June 14, 15 and 17 h ("-" for no bulletin).
    std::string JuneCounts(TPagesDlg& f) const
    {
        const std::string path = dir.file("zorl/" + f.station.fileName + "_062024zorl.TXT");
        if (!fs::exists(path))
            return "-";
        month_table::MonthTable t;
        zorl::ReadBulletin(path, t);
        return std::to_string(t.at(30, 14)) + " " + std::to_string(t.at(30, 15)) + " " + std::to_string(t.at(30, 17));
    }

    Seen Look(TPagesDlg& f)
    {
        Seen s;
        for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
            const std::string rel = fs::relative(e.path(), dir.path()).string();
            if (e.is_regular_file() && rel.rfind("rec/", 0) != 0 && rel.rfind("src/", 0) != 0)
                s.files[rel] = ReadAll(e.path().string());
        }
        auto& w = s.window;
        const std::pair<const char*, QComboBox*> pickers[] = {
            {"ComboBox1", f.ComboBox1}, {"ComboBox2", f.ComboBox2}, {"ComboBox3", f.ComboBox3}, {"ComboBox4", f.ComboBox4}};
        for (const auto& [name, b] : pickers)
            w[name] = b->currentText().toStdString() + (b->isEnabled() ? "" : " (disabled)");
        std::string grid;
        for (int r = 0; r < f.StringGrid1->rowCount(); ++r)
            for (int col = 0; col < f.StringGrid1->columnCount(); ++col)
                grid += f.GridCell(col, r) + "|";
        w["grid"] = grid;
        w["zorlname"] = f.zorlname->text().toStdString();
        w["ftp_file"] = f.ftp_file->text().toStdString();
        w["Label20"] = f.Label20->text().toStdString();
        w["Label11"] = f.Label11->isHidden() ? "hidden" : "shown";
        w["ftp_no_live"] = f.ftp_no_live->isHidden() ? "hidden" : "shown";
        w["upload buttons"] = std::string(f.save_jpg_ftp->isEnabled() ? "1" : "0") + (f.ftp_start->isEnabled() ? "1" : "0") +
                              (f.jpgeveryday->isEnabled() ? "1" : "0");
        w["sheet"] = std::to_string(f.Page_control->currentIndex());
        w["June's bulletin"] = JuneCounts(f);
        w["Edit_f"] = f.Edit_f->text().toStdString();
        std::string menus;
        for (QAction* a : f.menuBar()->actions())
            menus += a->text().toStdString() + "|";
        w["menus"] = menus + (f.Live1Action->isChecked() ? "Live checked" : "");
        w["chart"] = Hash(f.colorimg->picture());
        w["upload picture"] = Hash(f.ftp_img->picture());
        w["Image1"] = Hash(f.Image1->picture());
        w["Image2"] = Hash(f.Image2->picture());
        w["scale"] = std::to_string(f.ScrollBar1->value()) + "/" + std::to_string(f.ScrollBar1->maximum());
        std::string timers;
        for (QTimer* t : {f.timer_update_zorl_live, f.timer_update_manalyzer, f.Timer_update_msd,
                          f.Timer_update_spectrum_lab, f.Timer_update_meteorv8, f.Timer_live_tarnek, f.Timer_transfer})
            timers += t->isActive() ? "1" : "0";
        w["timers"] = timers;
        w["transfers"] = std::to_string(f.TransferCount) + "/" + std::to_string(f.TransferAbortCount);
        std::string uploads;
        for (const auto& run : tp.shell.started)
            for (const auto& a : run.args)
                uploads += a + " ";
        w["uploads"] = uploads;
        std::string boxes;
        for (const auto& b : tp.dialogs.boxes)
            boxes += b.text + "|";
        w["boxes"] = boxes;
        // Stopped between steps, so none fires on its own inside the next one.
        for (QTimer* t : {f.timer_update_zorl_live, f.timer_update_manalyzer, f.Timer_update_msd,
                          f.Timer_update_spectrum_lab, f.Timer_update_meteorv8, f.Timer_live_tarnek, f.Timer_transfer})
            t->stop();
        return s;
    }

    // The whole run; `tried` says whether the start is tried in it.
    std::vector<Seen> Run(const TriedCase& c, bool tried)
    {
        std::vector<Seen> seen;
        tp.clock.Set(At(6, 30, 14, 0));
        WriteCompleteObserverIni();
        TPagesDlg& f = CreateOffline();
        f.timer_goTimer(); // the station record is complete: every start can be chosen
        WriteSources(c);
        // The chart sheet in front, where every start ends, so the start's last step
        // shows nothing new by itself.
        f.Page_control->setCurrentIndex(2);
        if (c.running == Running::MeteorV8) {
            MenuStart(f, f.Meteorv801, At(6, 30, 14, 20), src() + "/30062024.sta");
            Look(f);
        }
        // With a Meteor v 8 mode the start opens just before its tick of 15:00:01.
        const clk::LocalTime triedAt = c.running == Running::MeteorV8 ? At(6, 30, 15, 0, 0, 400) : At(6, 30, 14, 10, 0, 400);
        if (tried)
            TryStart(f, c, triedAt);
        tp.dialogs.boxes.clear();
        tp.shell.started.clear();
        if (c.running == Running::Recorder)
            MenuStart(f, f.Tarnek1, At(6, 30, 14, 20), rec() + "/AB2406301410.png");
        if (c.running == Running::MAnalyzer)
            MenuStart(f, f.MAnalyzerfile1, At(6, 30, 14, 20), src() + "/mhdata.DAT");
        seen.push_back(Look(f));

        // By 15:00 the outside programs have counted more.
        WriteAll(src() + "/30062024.sta", "14;55\r\n15;7\r\n");
        WriteAll(src() + "/mhdata.DAT", "2024063014,x,55\r\n2024063015,x,7\r\n2024063017,x,42\r\n");
        ModeTick(f, c.running, c.running == Running::Recorder ? At(6, 30, 15, 1) : At(6, 30, 15, 0, 1));
        seen.push_back(Look(f));
        Upload(f, At(6, 30, 15, 5));
        seen.push_back(Look(f));
        ModeTick(f, c.running, c.running == Running::Recorder ? At(6, 30, 15, 11) : At(6, 30, 15, 10));
        seen.push_back(Look(f));
        WriteAll(src() + "/01072024.sta", "0;3\r\n");
        ModeTick(f, c.running, At(7, 1, 0, 1));
        seen.push_back(Look(f));
        Upload(f, At(7, 1, 0, 5));
        seen.push_back(Look(f));

        form.reset();
        return seen;
    }

    // Empties the temporary folder for the second run, which must see the same paths.
    void Fresh()
    {
        TearDown();
        for (const auto& e : fs::directory_iterator(dir.path()))
            fs::remove_all(e.path());
        tp.dialogs.boxes.clear();
        tp.dialogs.openCalls.clear();
        tp.dialogs.openAnswers.clear();
        tp.shell.started.clear();
        SetUp();
    }
};

TEST_P(TriedStartTest, RunningModeGoesOnAsIfTheStartWasNeverTried)
{
    const TriedCase& c = GetParam();
    const std::vector<Seen> without = Run(c, false);
    Fresh();
    const std::vector<Seen> with = Run(c, true);
    const char* steps[] = {"after the start", "15:00 tick", "15:05 upload", "15:10 tick", "00:01 tick",
                           "00:05 upload"};
    ASSERT_EQ(with.size(), without.size());
    for (size_t i = 0; i < with.size(); ++i) {
        SCOPED_TRACE(steps[i]);
        for (const auto& [name, bytes] : without[i].files) {
            const auto it = with[i].files.find(name);
            if (it == with[i].files.end())
                ADD_FAILURE() << name << " is missing";
            else
                EXPECT_TRUE(it->second == bytes) << name << " differs";
        }
        for (const auto& [name, bytes] : with[i].files)
            EXPECT_TRUE(without[i].files.count(name)) << name << " is there only with the tried start";
        for (const auto& [name, shown] : without[i].window)
            EXPECT_EQ(with[i].window.at(name), shown) << name;
    }
    // The counts the running mode reaches: the 15:00 pass takes the Meteor v 8 day
    // file's 55 and 7; the MAnalyzer mode's June keeps its 42 through the month change.
    if (c.running == Running::MeteorV8) {
        EXPECT_EQ(with[1].window.at("June's bulletin"), "55 7 -1");
    }
    if (c.running == Running::MAnalyzer) {
        EXPECT_EQ(with[4].window.at("June's bulletin"), "55 7 42");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TriedStartTest, ::testing::ValuesIn(AllCases()), [](const auto& info) {
    std::ostringstream os;
    PrintTo(info.param, &os);
    return os.str();
});
