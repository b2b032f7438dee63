// The recorder window when its sound input is refused or fails while capturing: the
// user is told, the buttons say that nothing is captured, and capture comes back.
#include "tests/recorder/forms/form1_fixture.h"

#include "platform/png_io.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

using testing_support::ReadAll;

namespace {

const char* const kRefused = "Cannot open the sound input \"default\". No such file or directory.";
const char* const kFailed = "The sound input \"default\" failed. No such device.";

struct Saved {
    const char* stamp; // DDhhmm of the image name
    int columns;       // spectrogram columns from 20 on; 0: the whole slot, as without any failure
};

struct Case {
    const char* name;
    bool refusedAtStartUp;    // start-up's open is refused; a Start at 12:32:00 opens
    int refusedStarts;        // Starts refused before that one (12:31:30, ...)
    clk::LocalTime failAt;    // the device fails after the buffer at this time (hour 0: never)
    int refusedRetries;       // retries, five seconds apart, refused before one opens
    bool stopWhileRetrying;   // Stop after the first refused retry, then Start at 12:35:00
    std::vector<Saved> saved; // every image there at 13:00:00
};

clk::LocalTime At(int hour, int minute, int second, int msec = 0)
{
    return {2024, 3, 15, hour, minute, second, msec};
}

// Image rows 390 are gray in every column a completed second drew.
int DrawnColumns(const pic::Picture& p)
{
    int x = 20;
    while (x < p.Width() && p.Pixel(x, 390) == pic::kGray)
        ++x;
    return x - 20;
}

std::set<std::string> Images(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == ".png")
            names.insert(e.path().filename().string());
    return names;
}

} // namespace

class Form1DeviceTest : public Form1Test {
protected:
    std::vector<std::string> OpsSince(size_t from) const
    {
        std::vector<std::string> ops;
        for (size_t i = from; i < wave.calls.size(); ++i)
            ops.push_back(wave.calls[i].op);
        return ops;
    }
    int VisibleNotices() const
    {
        int n = 0;
        for (const QMessageBox* b : form->findChildren<QMessageBox*>())
            n += b->isVisible();
        return n;
    }
    void ExpectNotice(const char* text) const
    {
        ASSERT_NE(form->DeviceFailureNotice, nullptr);
        EXPECT_TRUE(form->DeviceFailureNotice->isVisible());
        EXPECT_FALSE(form->DeviceFailureNotice->isModal());
        EXPECT_EQ(form->DeviceFailureNotice->text().toStdString(), text);
        EXPECT_EQ(VisibleNotices(), 1);
        EXPECT_TRUE(tp.dialogs.boxes.empty()); // not the modal error box
    }
    // Start enabled: nothing is captured; Stop enabled: capture is wanted.
    void ExpectButtons(bool start, bool stop) const
    {
        EXPECT_EQ(form->Button1->isEnabled(), start);
        EXPECT_EQ(form->Button2->isEnabled(), stop);
    }
    void ExpectCapturing()
    {
        ExpectButtons(false, true);
        EXPECT_FALSE(form->ReopenTimer->isActive());
        EXPECT_TRUE(wave.open && wave.running);
        // The first buffer after the opening: full scale, so the meter shows whether
        // the window took the block the device filled.
        Buffer(Block(0));
        EXPECT_EQ(form->Edit1->text(), "1600");
    }
    void Run(const Case& c);

    std::map<std::string, std::string> reference_; // images of the run without failure
};

void Form1DeviceTest::Run(const Case& c)
{
    wave = wave::ScriptedWaveInput();
    tp.dialogs.boxes.clear();
    for (const std::string& name : Images(dir.path()))
        files::DeleteFile(dir.file(name));
    WriteFiles("40\r\n1100\r\n900\r\n");
    tp.clock.Set(At(12, 31, 0));

    wave.openResult = c.refusedAtStartUp ? wave::Result::NoDevice : wave::Result::Ok;
    TForm1& f = Create();
    if (c.refusedAtStartUp) {
        ExpectNotice(kRefused);
        ExpectButtons(true, false);
        EXPECT_FALSE(f.ReopenTimer->isActive()); // Start is the way to try again
        EXPECT_EQ(wave.calls.size(), 1u);
        for (int i = 0; i < c.refusedStarts; ++i) {
            tp.clock.Set(At(12, 31, 30 + i));
            f.Button1->click();
            ExpectNotice(kRefused);
            ExpectButtons(true, false);
        }
        EXPECT_EQ(wave.calls.size(), size_t(1 + c.refusedStarts));
        tp.clock.Set(At(12, 32, 0));
        wave.openResult = wave::Result::Ok;
        f.Button1->click();
        ExpectCapturing();
    } else {
        EXPECT_EQ(VisibleNotices(), 0);
        ExpectButtons(false, true);
    }

    if (c.failAt.hour) {
        BuffersUntil(c.failAt);
        const size_t before = wave.calls.size();
        wave.Fail("No such device");
        ExpectNotice(kFailed);
        ExpectButtons(true, true);
        EXPECT_EQ(OpsSince(before), (std::vector<std::string>{"Reset", "Unprepare", "Unprepare", "Close"}));
        ASSERT_TRUE(f.ReopenTimer->isActive());
        EXPECT_EQ(f.ReopenTimer->interval(), 5000);

        wave.openResult = wave::Result::NoDevice;
        for (int i = 0; i < c.refusedRetries; ++i) {
            tp.clock.AdvanceMs(5000);
            f.ReopenTimerTimer();
            EXPECT_TRUE(f.ReopenTimer->isActive());
            ExpectNotice(kFailed); // the refusals add nothing
            ExpectButtons(true, true);
            if (c.stopWhileRetrying) {
                f.Button2->click();
                EXPECT_FALSE(f.ReopenTimer->isActive());
                ExpectButtons(true, false);
                break;
            }
        }
        wave.openResult = wave::Result::Ok;
        if (c.stopWhileRetrying) {
            tp.clock.Set(At(12, 35, 0));
            f.Button1->click();
        } else {
            tp.clock.AdvanceMs(5000);
            f.ReopenTimerTimer();
        }
        ExpectCapturing();
        EXPECT_EQ(f.DeviceFailureNotice->text().toStdString(), kFailed); // left for the user to read
    }

    BuffersUntil(At(13, 0, 0));
    std::set<std::string> want;
    for (const Saved& s : c.saved)
        want.insert("AB2403" + std::string(s.stamp) + ".png");
    EXPECT_EQ(Images(dir.path()), want);
    std::map<std::string, std::string> images;
    for (const Saved& s : c.saved) {
        SCOPED_TRACE(s.stamp);
        const std::string path = Image(s.stamp);
        if (!files::FileExists(path))
            continue;
        images[s.stamp] = ReadAll(path);
        if (s.columns) {
            EXPECT_EQ(DrawnColumns(png_io::ReadPng(path)), s.columns);
        } else if (reference_.count(s.stamp)) {
            EXPECT_TRUE(images[s.stamp] == reference_[s.stamp]) << "differs from the slot without failure";
        }
    }
    if (reference_.empty())
        reference_ = images;

    // Exit writes Create.txt from the controls and leaves every saved image as it was.
    form.reset();
    EXPECT_EQ(ReadAll(dir.file("Create.txt")), "40\r\n1100\r\n900\r\n");
    for (const auto& [stamp, bytes] : images)
        EXPECT_TRUE(ReadAll(Image(stamp)) == bytes) << stamp;
}

TEST_F(Form1DeviceTest, RefusedOrFailedInputIsReportedAndCaptureComesBack)
{
    const Case cases[] = {
        // The reference run: its later slots are what each interrupted run must give.
        {"no failure", false, 0, {}, 0, false, {{"151231", 540}, {"151240", 0}, {"151250", 0}}},
        {"refused at start-up, opened at a Start", true, 0, {}, 0, false,
         {{"151232", 480}, {"151240", 0}, {"151250", 0}}},
        {"refused at start-up and at a Start", true, 2, {}, 0, false, {{"151232", 480}, {"151240", 0}, {"151250", 0}}},
        // 12:31..12:33 and 12:33:15..12:40: 120 + 405 columns under the slot's own name.
        {"fails in a slot, refused twice, then opens", false, 0, At(12, 33, 0), 2, false,
         {{"151231", 525}, {"151240", 0}, {"151250", 0}}},
        // Stop ends the retries; Start begins a slot of its own, as always.
        {"fails, Stop while retrying, Start", false, 0, At(12, 33, 0), 1, true,
         {{"151235", 420}, {"151240", 0}, {"151250", 0}}},
        // Half a column in hand at the failure; no buffers at 12:40, so no save there,
        // and the slot runs on past the picture's edge until 12:50.
        {"fails before a save minute, opens after it", false, 0, At(12, 39, 0, 500), 24, false,
         {{"151231", 609}, {"151250", 600}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c);
    }
}

// Exit, whatever the input's state: only an open device is closed, the retries end,
// and Create.txt is written from the controls.
TEST_F(Form1DeviceTest, ExitClosesOnlyWhatIsOpenWhateverTheInputsState)
{
    const auto fail = [this](TForm1&) { wave.Fail("No such device"); };
    const struct {
        const char* name;
        bool refusedAtStartUp;
        std::function<void(TForm1&)> reach; // after one buffer, unless refused
        bool retrying;
        std::vector<std::string> exitCalls;
    } cases[] = {
        {"refused at start-up", true, [](TForm1&) {}, false, {}},
        {"failed, retrying", false, fail, true, {}},
        // A read that was already failing when Stop came: told, but not retried.
        {"failed after a Stop", false,
         [&](TForm1& f) {
             f.Button2->click();
             fail(f);
             ExpectNotice(kFailed);
             ExpectButtons(true, false);
         },
         false, {}},
        {"opened again by a retry", false,
         [&](TForm1& f) {
             fail(f);
             f.ReopenTimerTimer();
         },
         false, {"Reset", "Unprepare", "Unprepare", "Close"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wave = wave::ScriptedWaveInput();
        wave.openResult = c.refusedAtStartUp ? wave::Result::NoDevice : wave::Result::Ok;
        WriteFiles("40\r\n1100\r\n900\r\n");
        TForm1& f = Create();
        if (!c.refusedAtStartUp)
            Buffer(Block(128));
        c.reach(f);
        EXPECT_EQ(f.ReopenTimer->isActive(), c.retrying);
        const size_t before = wave.calls.size();
        files::DeleteFile(dir.file("Create.txt"));
        form.reset();
        EXPECT_EQ(OpsSince(before), c.exitCalls);
        EXPECT_EQ(ReadAll(dir.file("Create.txt")), "40\r\n1100\r\n900\r\n");
    }
}

// The start-up's notice goes up before the window is on screen, where a window manager
// may keep it under the window; once the window is up, the notice goes up again over it.
TEST_F(Form1DeviceTest, ANoticeOfStartUpGoesUpAgainOverTheWindow)
{
    struct ShowOrder : QObject {
        std::vector<QObject*> shown;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show)
                shown.push_back(o);
            return false;
        }
    } order;
    wave.openResult = wave::Result::NoDevice;
    WriteFiles();
    TForm1& f = Create();
    ExpectNotice(kRefused);
    f.installEventFilter(&order);
    f.DeviceFailureNotice->installEventFilter(&order);
    f.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(order.shown.size(), 2u);
    EXPECT_EQ(order.shown[0], &f);
    EXPECT_EQ(order.shown[1], f.DeviceFailureNotice);
    ExpectNotice(kRefused);
}
