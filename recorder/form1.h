#pragma once
// The recorder's window: level meter, gain and band-edge spin edits, Start and Stop,
// and the spectrogram picture. Capture runs from the end of start-up; every buffer
// the wave input hands back runs MMWimData, which drives everything else.
// Handler groups: form1.cpp (building, start-up, Start, Stop, exit),
// form1_capture.cpp (the buffer handler) and form1_device.cpp (opening the sound
// input, its failure and the retries).
#include "platform/platform.h"
#include "platform/wave_in.h"
#include "recorder/core/echo_analysis.h"
#include "recorder/core/fourier.h"
#include "recorder/core/recorder_state.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QMessageBox;
class QProgressBar;
class QPushButton;
class QTimer;
class PictureView;
class SpinEdit;

class TForm1 : public QWidget {
public:
    // Runs TForm1.FormCreate; an error in it is shown in the error box and the window
    // is still created, without device or capture.
    TForm1(Platform& platform, wave::WaveInput& waveIn, QWidget* parent = nullptr);
    // Runs TForm1.FormDestroy.
    ~TForm1() override;

    static constexpr const char* kProgramName = "Tarnek100f"; // title of its boxes

    Platform& platform;
    wave::WaveInput& WaveIn;

    QLabel* Label1 = nullptr;             // "Signal"
    QProgressBar* ProgressBar1 = nullptr; // level meter 0..100
    QLineEdit* Edit1 = nullptr;           // level as a number, up to 1600
    QLabel* Label4 = nullptr;             // "Signal Level"
    SpinEdit* SpinEdit3 = nullptr;        // input gain L, 1..100
    QLabel* Label5 = nullptr;             // "f1(high)"
    SpinEdit* SpinEdit4 = nullptr;        // upper band edge f1, 565..1200 Hz
    QLabel* Label7 = nullptr;             // "Hz"
    QLabel* Label6 = nullptr;             // "f2(Low)"
    SpinEdit* SpinEdit5 = nullptr;        // lower band edge f2, 565..1200 Hz
    QLabel* Label8 = nullptr;             // "Hz"
    QPushButton* Button1 = nullptr;       // "Start"
    QPushButton* Button2 = nullptr;       // "Stop"
    PictureView* Image1 = nullptr;        // shows state.Image
    // Reports of a failed image save and of a sound input refused or failed; see
    // ShowNotice. Each is null until its first report.
    QMessageBox* SaveFailureNotice = nullptr;
    QMessageBox* DeviceFailureNotice = nullptr;
    // Runs while the sound input is away after failing in capture: opens it again.
    QTimer* ReopenTimer = nullptr;
    static constexpr int kReopenIntervalMs = 5000;

    rec::TFastFourier FFT1{4096, rec::TFastFourierWgtWin::fwRectangle};
    rec::RecorderState state;

    // Capture format: PCM, mono, 8192 samples per second, 8 bits.
    const wave::Format WaveFormat;
    bool BuffersAllocated = false; // start-up got as far as the device; only then is it opened
    bool DeviceOpen = false;       // the device is open; only then is it used
    bool Capturing = false;        // Start ran and no Stop since: a failed device is retried
    std::array<std::vector<uint8_t>, 2> SampleBuffer; // 5000 bytes each, 4096 used
    std::array<wave::Header, 2> WaveHeader{};
    std::vector<uint8_t> CopyBlock; // the returned buffer's samples, analysed after it went back

    void FormCreate();
    void FormDestroy();
    void Button1Click();
    void Button2Click();
    // One returned buffer. Buffers come back in the order they were queued, so the
    // header passed is not looked at: NextBuffer says which one it is.
    void MMWimData(wave::Header* header);
    // The band-edge correction applied to the controls when the user ends typing in
    // one of the two band-edge spin edits.
    void BandEdgeEditingEnd();
    // The failed sound input is tried again; once it opens, capture goes on in the
    // slot being drawn.
    void ReopenTimerTimer();
    // The open sound input failed: it is closed, the user told, and retried.
    void DeviceFailed();

    void Guard(const std::function<void()>& handler);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void BuildControls();
    // Shows `message` in the notice, made on first use: non-modal, so capture goes on
    // while it is open, and a report that comes while it is open adds none.
    void ShowNotice(QMessageBox*& notice, const std::string& message);
    // Opens the sound input and queues both buffers; false when it is refused.
    bool OpenDevice();
    // Ends a run of the open device: reset, both headers unprepared, closed.
    void CloseDevice();
    // Buttons, retries and the device as capture begins or goes on.
    void StartCapture();
    // Capture on or off as the user asked it: the buttons say which, and no retry
    // runs any more.
    void SetCapturing(bool on);
    // Control values into the state's copies (before they are written or drawn).
    void ControlsToState();
    void StateToControls();
};
