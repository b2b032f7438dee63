#pragma once
// A workbench in a fresh program folder with the recorder's images folder beside it:
// images drawn and saved with the recorder's own code, ticks under the fake clock.
#include "platform/text.h"
#include "recorder/core/slot_image.h"
#include "tests/workbench/forms/workbench_fixture.h"

#include <QMenuBar>
#include <QRadioButton>
#include <QTimer>
#include <initializer_list>
#include <vector>

class LiveTest : public WorkbenchTest {
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        png_io::WritePng(pic::Picture(630, 400, pic::Colour{200, 200, 200}), dir.file("process.png"));
        ASSERT_TRUE(files::CreateDir(rec()));
        testing_support::WriteAll(dir.file("rec/Header.txt"), rec() + "/AB\r\nStation\r\n\r\n\r\n\r\n\r\n");
    }

    std::string rec() const { return dir.file("rec"); }

    // Creates the window with no internet connection, so starts and uploads make no
    // network call.
    TPagesDlg& CreateOffline()
    {
        TPagesDlg& f = Create(false);
        f.no_internet->setChecked(true);
        return f;
    }

    // The recorder's image of the slot starting at `start`, with one two-second echo
    // at each column of `echoes` reaching `level` pixels (35: all three level rows).
    // The name is the recorder's, taken at the slot's start; gives the path.
    std::string RecorderImage(const clk::LocalTime& start, const std::vector<int>& echoes, int level = 35)
    {
        rec::RecorderState st;
        rec::DrawFrame(st, dir.file("rec/Header.txt"));
        clk::FakeClock recorderClock(start);
        st.ImageFileName = rec::MakeImageFileName(st, recorderClock);
        rec::DrawSlotTexts(st, recorderClock);
        for (int x = rec::kFirstColumn; x < rec::kImageWidth - 10; ++x) {
            st.ColumnX = x;
            bool echo = false;
            for (int e : echoes)
                echo = echo || x == e || x == e + 1;
            rec::DrawColumnMarks(st, echo ? level : 0);
        }
        rec::SaveImageAsPng(st, st.ImageFileName);
        return st.ImageFileName;
    }

    // One tick at the given clock time; the timers it arms are noted and stopped, so
    // no real-time firing runs into the next step.
    void Tick(TPagesDlg& f, const clk::LocalTime& t)
    {
        tp.clock.Set(t);
        f.Timer_live_tarnekTimer();
        transferArmed = transferArmed || f.Timer_transfer->isActive();
        StopTimers(f);
    }

    void StopTimers(TPagesDlg& f)
    {
        liveTickOn = f.Timer_live_tarnek->isActive();
        for (QTimer* t : {f.Timer_transfer, f.Timer_live_tarnek})
            t->stop();
    }

    // Starts the mode at `now` by picking `image` (nothing picked: Cancel).
    void Start(TPagesDlg& f, const clk::LocalTime& now, const std::optional<std::string>& image)
    {
        tp.clock.Set(now);
        tp.dialogs.openAnswers.push_back(image);
        f.Tarnek1->trigger();
        StopTimers(f);
    }

    std::vector<std::string> MenuCaptions(TPagesDlg& f)
    {
        std::vector<std::string> out;
        for (QAction* a : f.menuBar()->actions())
            out.push_back(a->text().toStdString());
        return out;
    }

    std::string DayFile(TPagesDlg& f, const char* monthDayYear)
    {
        return testing_support::ReadAll(dir.file("data/" + f.station.fileName + "_" + monthDayYear + ".dat"));
    }

    std::string Bulletin(TPagesDlg& f, const char* mmyyyy)
    {
        return dir.file("zorl/" + f.station.fileName + "_" + mmyyyy + "zorl.TXT");
    }

    bool transferArmed = false;
    bool liveTickOn = false;
};
