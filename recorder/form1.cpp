// The window: building its controls, start-up, Start, Stop and exit.
#include "recorder/form1.h"

#include "platform/qt/guard.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/text.h"
#include "recorder/core/recorder_files.h"
#include "recorder/core/slot_image.h"
#include "recorder/widgets.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <algorithm>

namespace {

// Larger than the 4096 bytes offered to the device through bufferLength; the rest of each block is
// spare.
constexpr int kSampleBlockBytes = 5000;

QLabel* MakeLabel(QWidget* parent, const char* caption, int left, int top)
{
    auto* l = new QLabel(caption, parent);
    l->move(left, top);
    // Gives the label its real width at once, which BuildControls relies on when it places Label4.
    l->adjustSize();
    return l;
}

SpinEdit* MakeSpinEdit(QWidget* parent, int minimum, int maximum, int value, int left, int top)
{
    auto* s = new SpinEdit(minimum, maximum, value, parent);
    s->setGeometry(left, top, 57, 22);
    return s;
}

} // namespace

TForm1::TForm1(Platform& p, wave::WaveInput& waveIn, QWidget* parent)
    : QWidget(parent), platform(p), WaveIn(waveIn), WaveFormat(wave::MonoPcm8(8192))
{
    // The controls must exist before FormCreate, which writes the loaded settings into them and
    // switches the buttons.
    BuildControls();
    Guard([this] { FormCreate(); });
}

TForm1::~TForm1()
{
    Guard([this] { FormDestroy(); });
}

void TForm1::BuildControls()
{
    setWindowTitle("Tarnek  Ver 1.0.0f");
    Label1 = MakeLabel(this, "Signal", 19, 9);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(19, 29, 128, 12);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(149, 23, 35, 21);
    Label4 = MakeLabel(this, "Signal Level", 233, 8);
    SpinEdit3 = MakeSpinEdit(this, rec::kSignalLevelMin, rec::kSignalLevelMax, 15, 309, 4);
    // Where the platform's font makes the caption longer, it keeps its usual spacing
    // from its box by standing further left.
    const int spacing = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    Label4->move(std::min(Label4->x(), SpinEdit3->x() - spacing - Label4->width()), Label4->y());
    Label5 = MakeLabel(this, "f1(high)", 431, 8);
    SpinEdit4 = MakeSpinEdit(this, rec::kBandEdgeMin, rec::kBandEdgeMax, 1000, 487, 4);
    Label7 = MakeLabel(this, "Hz", 547, 16);
    Label6 = MakeLabel(this, "f2(Low)", 431, 37);
    SpinEdit5 = MakeSpinEdit(this, rec::kBandEdgeMin, rec::kBandEdgeMax, 800, 487, 35);
    Label8 = MakeLabel(this, "Hz", 547, 47);
    Button1 = new QPushButton("Start", this);
    Button1->setGeometry(580, 4, 75, 25);
    Button2 = new QPushButton("Stop", this);
    Button2->setGeometry(580, 35, 75, 25);
    Image1 = new PictureView(state.Image, this);
    Image1->move(35, 70);
    ReopenTimer = new QTimer(this);
    ReopenTimer->setInterval(kReopenIntervalMs);
    connect(ReopenTimer, &QTimer::timeout, this, [this] { Guard([this] { ReopenTimerTimer(); }); });
    for (SpinEdit* s : {SpinEdit4, SpinEdit5})
        s->onEditingEnd = [this] { Guard([this] { BandEdgeEditingEnd(); }); };
    connect(Button1, &QPushButton::clicked, this, [this] { Guard([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { Guard([this] { Button2Click(); }); });
}

void TForm1::Guard(const std::function<void()>& handler)
{
    Guarded(*platform.dialogs, kProgramName, handler);
}

// Copies the edits into the state, which is what the drawing and file routines read; call it
// before a step that must see what the user entered.
void TForm1::ControlsToState()
{
    state.SignalLevel = SpinEdit3->Value();
    state.F1 = SpinEdit4->Value();
    state.F2 = SpinEdit5->Value();
}

void TForm1::StateToControls()
{
    SpinEdit3->SetValue(state.SignalLevel);
    SpinEdit4->SetValue(state.F1);
    SpinEdit5->SetValue(state.F2);
}

void TForm1::FormCreate()
{
    resize(690, 515);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Image1->resize(rec::kImageWidth, rec::kImageHeight);

    rec::ReadCreateTxt(state);
    StateToControls();
    rec::DrawFrame(state, rec::kHeaderFile);
    Image1->update();

    state.PeakPower.fill(0.0);
    state.ColumnX = rec::kFirstColumn;
    state.ColumnPhase = 0;
    state.MeteorCount = 0;
    state.MinuteStart = false;
    state.SaveArmed = true;
    state.TickArmed = true;
    state.BelowThreshold = true;

    for (auto& block : SampleBuffer)
        block.assign(kSampleBlockBytes, 0);
    CopyBlock.assign(rec::kBufferSamples, 0);
    BuffersAllocated = true;

    // Start opens the device, queues header 0 and then header 1, and starts capture.
    Button1Click();
}

void TForm1::Button1Click()
{
    // Start opens the device where start-up could not, or after it went away.
    if (BuffersAllocated && !DeviceOpen && !OpenDevice()) {
        ShowNotice(DeviceFailureNotice,
                   "Cannot open the sound input \"" + WaveIn.Name() + "\". " + WaveIn.ErrorText());
        Button1->setEnabled(true);
        Button2->setEnabled(ReopenTimer->isActive());
        return;
    }
    state.ImageFileName = rec::MakeImageFileName(state, *platform.clock);
    rec::DrawSlotTexts(state, *platform.clock);
    Image1->update();
    StartCapture();
}

void TForm1::Button2Click()
{
    SetCapturing(false);
    // The buffer being filled comes back at once and is handled like any other.
    if (DeviceOpen)
        WaveIn.Stop();
}

void TForm1::ShowNotice(QMessageBox*& notice, const std::string& message)
{
    // Not the modal error box: a modal box runs its own event loop, in which the next
    // buffers would be handled inside this one, and capture waits on nobody.
    if (notice && notice->isVisible())
        return;
    if (!notice) {
        notice = new QMessageBox(QMessageBox::Critical, kProgramName, QString(), QMessageBox::Ok, this);
        notice->setWindowModality(Qt::NonModal);
    }
    notice->setText(Q(dlg::ErrorBoxText(message)));
    notice->show();
}

void TForm1::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A notice of start-up went up before this window existed on screen, and a window
    // manager may then keep it under the window. Once the window is up, it goes up
    // again, over the window it belongs to. (A show the window system sends, as when
    // the window is restored, needs nothing of this.)
    if (e->spontaneous())
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            for (QMessageBox* notice : {SaveFailureNotice, DeviceFailureNotice})
                if (notice && notice->isVisible()) {
                    notice->hide();
                    notice->show();
                }
        },
        Qt::QueuedConnection);
}

void TForm1::FormDestroy()
{
    ReopenTimer->stop();
    if (DeviceOpen)
        CloseDevice();
    // Nothing is saved at exit: the slot in progress is not written.
    ControlsToState();
    rec::WriteCreateTxt(state);
}
