// The recorder window driven with synthetic buffers through the scripted wave input,
// under the fake clock.
#include "tests/recorder/forms/form1_fixture.h"

#include "tests/common/caption_fit.h"

#include "platform/png_io.h"
#include "recorder/widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <vector>

using testing_support::ReadAll;

namespace {

std::vector<std::string> Ops(const wave::ScriptedWaveInput& w, size_t from = 0)
{
    std::vector<std::string> ops;
    for (size_t i = from; i < w.calls.size(); ++i)
        ops.push_back(w.calls[i].op);
    return ops;
}

} // namespace

TEST_F(Form1Test, StartUpBuildsTheWindowReadsTheFilesAndStartsCapture)
{
    WriteFiles("20\r\n900\r\n700\r\n");
    TForm1& f = Create();
    EXPECT_EQ(f.windowTitle(), "Tarnek  Ver 1.0.0f");
    EXPECT_EQ(f.size(), QSize(690, 515));
    const struct {
        QWidget* w;
        int x, y;
        const char* caption;
    } controls[] = {
        {f.Label1, 19, 9, "Signal"},        {f.ProgressBar1, 19, 29, nullptr}, {f.Edit1, 149, 23, ""},
        {f.Label4, -1, 8, "Signal Level"},  {f.SpinEdit3, 309, 4, nullptr},    {f.Label5, 431, 8, "f1(high)"},
        {f.SpinEdit4, 487, 4, nullptr},     {f.Label7, 547, 16, "Hz"},         {f.Label6, 431, 37, "f2(Low)"},
        {f.SpinEdit5, 487, 35, nullptr},    {f.Label8, 547, 47, "Hz"},         {f.Button1, 580, 4, "Start"},
        {f.Button2, 580, 35, "Stop"},       {f.Image1, 35, 70, nullptr},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.w->metaObject()->className() + std::string(" at ") + std::to_string(c.x));
        if (c.x >= 0) {
            EXPECT_EQ(c.w->pos(), QPoint(c.x, c.y));
        }
        if (!c.caption)
            continue;
        if (auto* l = qobject_cast<QLabel*>(c.w)) {
            EXPECT_EQ(l->text(), c.caption);
        } else if (auto* b = qobject_cast<QPushButton*>(c.w)) {
            EXPECT_EQ(b->text(), c.caption);
        } else if (auto* e = qobject_cast<QLineEdit*>(c.w)) {
            EXPECT_EQ(e->text(), c.caption);
        }
    }
    // "Signal Level" at 233 unless the font needs it further left to keep the
    // platform's spacing from its box.
    EXPECT_LE(f.Label4->x(), 233);
    EXPECT_EQ(f.Label4->y(), 8);
    EXPECT_GE(f.SpinEdit3->x() - f.Label4->geometry().right() - 1,
              f.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
    EXPECT_EQ(f.ProgressBar1->size(), QSize(128, 12));
    EXPECT_EQ(f.Edit1->width(), 35);
    EXPECT_EQ(f.Image1->size(), QSize(629, 400));
    EXPECT_EQ(f.ProgressBar1->minimum(), 0);
    EXPECT_EQ(f.ProgressBar1->maximum(), 100);
    const struct {
        SpinEdit* s;
        int lo, hi, value;
    } spins[] = {{f.SpinEdit3, 1, 100, 20}, {f.SpinEdit4, 565, 1200, 900}, {f.SpinEdit5, 565, 1200, 700}};
    for (const auto& s : spins) {
        EXPECT_EQ(s.s->minimum(), s.lo);
        EXPECT_EQ(s.s->maximum(), s.hi);
        EXPECT_EQ(s.s->Value(), s.value);
    }
    EXPECT_FALSE(f.Button1->isEnabled());
    EXPECT_TRUE(f.Button2->isEnabled());
    EXPECT_TRUE(tp.dialogs.boxes.empty());

    // The device: PCM mono 8192 per second, 8 bits; header 0 then 1 queued, then started.
    EXPECT_EQ(Ops(wave), (std::vector<std::string>{"Open", "Prepare", "Add", "Prepare", "Add", "Start"}));
    EXPECT_EQ(wave.calls[1].header, &f.WaveHeader[0]);
    EXPECT_EQ(wave.calls[3].header, &f.WaveHeader[1]);
    EXPECT_EQ(wave.format.formatTag, 1);
    EXPECT_EQ(wave.format.channels, 1);
    EXPECT_EQ(wave.format.samplesPerSec, 8192u);
    EXPECT_EQ(wave.format.avgBytesPerSec, 8192u);
    EXPECT_EQ(wave.format.blockAlign, 1);
    EXPECT_EQ(wave.format.bitsPerSample, 8);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(f.WaveHeader[i].bufferLength, 4096u);
        EXPECT_EQ(f.WaveHeader[i].data, f.SampleBuffer[i].data());
        EXPECT_EQ(f.SampleBuffer[i].size(), 5000u);
    }

    // The frame, the header texts and the slot's name, made by the start-up's Start.
    EXPECT_EQ(f.state.ImageFileName, "AB2403151234.png");
    EXPECT_EQ(f.state.HeaderTexts[0], "Station one");
    EXPECT_EQ(f.state.Image.Pixel(626, 380), pic::kYellow);
    EXPECT_EQ(f.state.Image.Pixel(400, 300), pic::kBlack);
    EXPECT_EQ(f.state.ColumnX, 20);
    EXPECT_TRUE(f.state.SaveArmed && f.state.TickArmed && f.state.BelowThreshold);
}

// A sound input that is refused: form1_device_test.cpp.
TEST_F(Form1Test, FailedStartUpStillOpensTheWindowWithWorkingButtonsAndExit)
{
    const struct {
        const char* name;
        bool createTxt, headerTxt;
        wave::Result open;
        bool error; // the I/O error shown in the error box
        std::vector<std::string> deviceCalls;
    } cases[] = {
        {"no Create.txt", false, true, wave::Result::Ok, true, {}},
        {"no Header.txt", true, false, wave::Result::Ok, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wave = wave::ScriptedWaveInput();
        wave.openResult = c.open;
        tp.dialogs.boxes.clear();
        files::DeleteFile(dir.file("Create.txt"));
        files::DeleteFile(dir.file("Header.txt"));
        WriteFiles("40\r\n1100\r\n900\r\n");
        if (!c.createTxt)
            files::DeleteFile(dir.file("Create.txt"));
        if (!c.headerTxt)
            files::DeleteFile(dir.file("Header.txt"));

        TForm1& f = Create();
        if (c.error) {
            ASSERT_EQ(tp.dialogs.boxes.size(), 1u);
            EXPECT_EQ(tp.dialogs.boxes[0].kind, dlg::BoxKind::Error);
            EXPECT_EQ(tp.dialogs.boxes[0].title, "Tarnek100f");
            EXPECT_EQ(tp.dialogs.boxes[0].text, "No such file or directory.");
            // Start-up ended there: Start did not run.
            EXPECT_TRUE(f.Button1->isEnabled());
            EXPECT_TRUE(f.Button2->isEnabled());
        } else {
            EXPECT_TRUE(tp.dialogs.boxes.empty());
            EXPECT_FALSE(f.Button1->isEnabled());
        }
        EXPECT_EQ(Ops(wave), c.deviceCalls);

        f.Button2->click();
        EXPECT_TRUE(f.Button1->isEnabled());
        EXPECT_FALSE(f.Button2->isEnabled());
        tp.clock.Set(Time(12, 36, 0));
        f.Button1->click();
        EXPECT_FALSE(f.Button1->isEnabled());
        EXPECT_TRUE(f.Button2->isEnabled());
        EXPECT_NE(f.state.ImageFileName.find("2403151236.png"), std::string::npos);
        EXPECT_EQ(Ops(wave), c.deviceCalls); // nothing touches a device that is not open

        form.reset();
        EXPECT_EQ(Ops(wave), c.deviceCalls);
        // Exit writes the controls: a missing file comes back with the values shown.
        EXPECT_EQ(ReadAll(dir.file("Create.txt")), c.createTxt ? "40\r\n1100\r\n900\r\n" : "15\r\n1000\r\n800\r\n");
        tp.clock.Set(Time(12, 34, 20));
    }
}

TEST_F(Form1Test, SpinEditsKeepTheirNumbersUnderALocaleWithOtherDigits)
{
    // The spin edits hold the numbers of Create.txt; a locale whose digits are not
    // ASCII must not turn them into the minimum, nor the file written at exit.
    struct LocaleScope {
        QLocale old;
        explicit LocaleScope(const QLocale& l) { QLocale::setDefault(l); }
        ~LocaleScope() { QLocale::setDefault(old); }
    } arabic(QLocale(QLocale::Arabic, QLocale::Egypt));
    WriteFiles("20\r\n900\r\n700\r\n");
    TForm1& f = Create();
    EXPECT_EQ(f.SpinEdit3->Value(), 20);
    EXPECT_EQ(f.SpinEdit4->Value(), 900);
    EXPECT_EQ(f.SpinEdit5->Value(), 700);
    Buffer(Block(128));
    Buffer(Block(128)); // a column completes: the band edges stand as they were
    EXPECT_EQ(f.SpinEdit4->Value(), 900);
    EXPECT_EQ(f.SpinEdit5->Value(), 700);
    form.reset();
    EXPECT_EQ(ReadAll(dir.file("Create.txt")), "20\r\n900\r\n700\r\n");
}

TEST_F(Form1Test, SilentAndFullScaleBuffersOnTheMeterAndThePicture)
{
    WriteFiles();
    TForm1& f = Create();
    const size_t before = wave.calls.size();
    Buffer(Block(128));
    // The buffer went back to the device at once: the same header, re-queued.
    EXPECT_EQ(Ops(wave, before), (std::vector<std::string>{"Unprepare", "Prepare", "Add"}));
    EXPECT_EQ(wave.calls[before].header, &f.WaveHeader[0]);
    EXPECT_EQ(wave.queue.size(), 2u);
    EXPECT_EQ(f.Edit1->text(), "0");
    EXPECT_EQ(f.ProgressBar1->value(), 0);
    EXPECT_EQ(f.state.ColumnPhase, 1);

    Buffer(Block(128)); // the second buffer is header 1 and completes column 20
    EXPECT_EQ(wave.calls[before + 3].header, &f.WaveHeader[1]);
    EXPECT_EQ(f.state.ColumnX, 21);
    EXPECT_EQ(f.state.Image.Pixel(20, 399), pic::kAqua); // band peak 0: 1.0 dB
    EXPECT_EQ(f.state.Image.Pixel(20, 398), pic::kBlack);
    EXPECT_EQ(f.state.Image.Pixel(20, 390), pic::kGray);
    EXPECT_TRUE(f.state.BelowThreshold);
    EXPECT_EQ(f.state.MeteorCount, 0);

    const struct {
        uint8_t b;
        const char* level;
    } full[] = {{0, "1600"}, {255, "1587"}};
    for (const auto& c : full) {
        Buffer(Block(c.b));
        EXPECT_EQ(f.Edit1->text(), c.level);
        EXPECT_EQ(f.ProgressBar1->value(), 100);
    }
}

TEST_F(Form1Test, ColumnCompletionCorrectsTheBandEdgesInTheControls)
{
    WriteFiles();
    TForm1& f = Create();
    const struct {
        const char *f1, *f2; // as typed
        int wantF1, wantF2;
        int grayTop, grayBottom; // rows of column 19, 0 for none
    } cases[] = {
        {"1000", "800", 1000, 800, 181, 280},
        {"800", "1000", 1000, 1000, 0, 0},
        {"1000", "565", 1000, 600, 181, 380},
        {"580", "580", 580, 580, 0, 0},
        {"5", "800", 800, 800, 0, 0}, // still being typed: below the range
        {"7", "800", 800, 800, 0, 0}, // the correction gives the value the box last held
    };
    auto type = [](SpinEdit* s, const char* text) {
        s->selectAll();
        QTest::keyClicks(s, text);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.f1) + "/" + c.f2);
        type(f.SpinEdit4, c.f1);
        type(f.SpinEdit5, c.f2);
        ASSERT_EQ(f.SpinEdit4->Value(), atoi(c.f1));
        Buffer(Block(128));
        Buffer(Block(128));
        EXPECT_EQ(f.SpinEdit4->Value(), c.wantF1);
        EXPECT_EQ(f.SpinEdit5->Value(), c.wantF2);
        EXPECT_EQ(f.SpinEdit4->text(), QString::number(c.wantF1));
        int gray = 0, top = 0, bottom = 0;
        for (int y = 80; y < 400; ++y)
            if (f.state.Image.Pixel(19, y) == pic::kGray) {
                ++gray;
                top = top ? top : y;
                bottom = y;
            }
        EXPECT_EQ(top, c.grayTop);
        EXPECT_EQ(bottom, c.grayBottom);
        EXPECT_EQ(gray, c.grayTop ? c.grayBottom - c.grayTop + 1 : 0);
    }
}

TEST_F(Form1Test, SlotsAcrossStopStartAndExit)
{
    WriteFiles();
    tp.clock.Set(Time(12, 29, 50));
    TForm1& f = Create();
    // The first save minute after the start saves the short slot under the start name.
    BuffersUntil(Time(12, 30, 0));
    EXPECT_TRUE(files::FileExists(Image("151229")));
    EXPECT_EQ(f.state.ImageFileName, "AB2403151230.png");
    EXPECT_FALSE(f.state.SaveArmed);
    BuffersUntil(Time(12, 31, 0));
    EXPECT_TRUE(f.state.SaveArmed);

    BuffersUntil(Time(12, 35, 0));
    f.Button2->click();
    EXPECT_EQ(wave.calls.back().op, "Stop");
    // No buffers while stopped, so no save at 12:40; Start names a new slot.
    tp.clock.Set(Time(12, 47, 0));
    f.Button1->click();
    EXPECT_EQ(wave.calls.back().op, "Start");
    EXPECT_EQ(f.state.ImageFileName, "AB2403151247.png");
    BuffersUntil(Time(12, 50, 0));
    EXPECT_FALSE(files::FileExists(Image("151230")));
    EXPECT_FALSE(files::FileExists(Image("151240")));
    ASSERT_TRUE(files::FileExists(Image("151247")));
    // It holds 12:30..12:35 (columns 20..319) and then 12:47..12:50 (320..499).
    const pic::Picture saved = png_io::ReadPng(Image("151247"));
    for (int x : {20, 319, 320, 499})
        EXPECT_EQ(saved.Pixel(x, 390), pic::kGray) << x;
    EXPECT_EQ(saved.Pixel(500, 390), pic::kBlack);

    // Exit at 12:55 writes no image of the slot begun at 12:50.
    BuffersUntil(Time(12, 55, 0));
    const size_t before = wave.calls.size();
    form.reset();
    EXPECT_EQ(Ops(wave, before), (std::vector<std::string>{"Reset", "Unprepare", "Unprepare", "Close"}));
    EXPECT_FALSE(files::FileExists(Image("151250")));
    EXPECT_EQ(ReadAll(dir.file("Create.txt")), "15\r\n1000\r\n800\r\n");
}

TEST_F(Form1Test, AFailedSaveIsReportedWithoutHoldingUpCaptureAndRetriedEveryBuffer)
{
    WriteFiles("15\r\n1000\r\n800\r\n", "missing\\AB\r\n");
    tp.clock.Set(Time(12, 39, 58));
    TForm1& f = Create();
    BuffersUntil(Time(12, 40, 0));
    ASSERT_NE(f.SaveFailureNotice, nullptr);
    EXPECT_TRUE(f.SaveFailureNotice->isVisible());
    EXPECT_FALSE(f.SaveFailureNotice->isModal());
    EXPECT_NE(f.SaveFailureNotice->text().indexOf("AB2403151239.png"), -1) << f.SaveFailureNotice->text().toStdString();
    EXPECT_TRUE(tp.dialogs.boxes.empty()); // not the modal error box
    EXPECT_EQ(f.state.ImageFileName, "missing\\AB2403151239.png");
    EXPECT_TRUE(f.state.SaveArmed);

    // Capture goes on; each buffer of the minute tries again; the open notice stays the only one.
    const int column = f.state.ColumnX;
    BuffersUntil(Time(12, 40, 3));
    EXPECT_EQ(f.state.ColumnX, column + 3);
    EXPECT_EQ(f.findChildren<QMessageBox*>().size(), 1);
    EXPECT_EQ(f.state.ImageFileName, "missing\\AB2403151239.png");

    f.SaveFailureNotice->button(QMessageBox::Ok)->click();
    EXPECT_FALSE(f.SaveFailureNotice->isVisible());
    Buffer(Block(128));
    EXPECT_TRUE(f.SaveFailureNotice->isVisible()); // a later failure is reported again
    f.SaveFailureNotice->close();

    ASSERT_TRUE(files::CreateDir(dir.file("missing")));
    Buffer(Block(128));
    EXPECT_TRUE(files::FileExists(dir.file("missing/AB2403151239.png")));
    EXPECT_EQ(f.state.ImageFileName, "missing\\AB2403151240.png");
    EXPECT_EQ(f.state.ColumnX, 20);
    EXPECT_FALSE(f.SaveFailureNotice->isVisible());
}

TEST_F(Form1Test, TypingABandEdgeIsLeftAloneUntilTheEditingEnds)
{
    WriteFiles();
    TForm1& f = Create();
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    auto column = [this] {
        Buffer(Block(128));
        Buffer(Block(128));
    };
    auto startTyping = [](SpinEdit* s) {
        s->setFocus(Qt::MouseFocusReason);
        s->selectAll();
    };

    // 950 into f1 digit by digit: "9" and "95" lie below f2, yet stay as typed.
    startTyping(f.SpinEdit4);
    for (const char* digit : {"9", "5", "0"}) {
        QTest::keyClicks(f.SpinEdit4, digit);
        const QString typed = f.SpinEdit4->text();
        column();
        EXPECT_EQ(f.SpinEdit4->text(), typed);
        EXPECT_EQ(f.SpinEdit5->Value(), 800);
    }
    QTest::keyClick(f.SpinEdit4, Qt::Key_Tab);
    EXPECT_EQ(f.SpinEdit4->Value(), 950);

    // f2 cleared and typed again: the empty text would read as the minimum.
    startTyping(f.SpinEdit5);
    QTest::keyClick(f.SpinEdit5, Qt::Key_Backspace);
    column();
    EXPECT_EQ(f.SpinEdit5->text(), "");
    QTest::keyClicks(f.SpinEdit5, "80");
    column();
    // Meanwhile the column takes the corrected band: f2 raised to 600.
    int gray = 0;
    for (int y = 80; y < 400; ++y)
        gray += f.state.Image.Pixel(19, y) == pic::kGray;
    EXPECT_EQ(gray, (950 - 600) / 2);
    QTest::keyClicks(f.SpinEdit5, "0");
    QTest::keyClick(f.SpinEdit5, Qt::Key_Return);
    EXPECT_EQ(f.SpinEdit5->Value(), 800);
    column();
    EXPECT_EQ(f.SpinEdit4->Value(), 950);
    EXPECT_EQ(f.SpinEdit5->Value(), 800);

    // Ending the editing applies the correction at once, by Enter, Tab or a click
    // elsewhere.
    const struct {
        SpinEdit* box;
        const char* typed;
        Qt::Key end; // Key_unknown: the focus moves to the Start button
        int wantF1, wantF2;
    } ends[] = {
        {f.SpinEdit4, "7", Qt::Key_Tab, 800, 800},
        {f.SpinEdit5, "1100", Qt::Key_Return, 1100, 1100},
        {f.SpinEdit5, "", Qt::Key_unknown, 1100, 600},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.typed);
        startTyping(e.box);
        QTest::keyClick(e.box, Qt::Key_Backspace);
        QTest::keyClicks(e.box, e.typed);
        if (e.end == Qt::Key_unknown)
            f.Button2->setFocus(Qt::MouseFocusReason);
        else
            QTest::keyClick(e.box, e.end);
        EXPECT_EQ(f.SpinEdit4->Value(), e.wantF1);
        EXPECT_EQ(f.SpinEdit5->Value(), e.wantF2);
        EXPECT_EQ(f.SpinEdit4->text(), QString::number(e.wantF1));
        EXPECT_EQ(f.SpinEdit5->text(), QString::number(e.wantF2));
    }

    // The arrows are no typing: the next column corrects f1 stepped below f2.
    f.SpinEdit5->SetValue(1100);
    f.SpinEdit4->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(f.SpinEdit4, Qt::Key_Down);
    EXPECT_EQ(f.SpinEdit4->Value(), 1099);
    column();
    EXPECT_EQ(f.SpinEdit4->text(), "1100");
}

TEST_F(Form1Test, CaptionsShowWhole)
{
    WriteFiles();
    TForm1& f = Create();
    f.show();
    for (const std::string& p : testing_support::CaptionProblems(&f))
        ADD_FAILURE() << p;
}
