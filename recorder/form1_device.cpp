// The sound input: opening it, its failure while capturing, and the retries.
#include "recorder/form1.h"

#include <QPushButton>
#include <QTimer>

bool TForm1::OpenDevice()
{
    DeviceOpen = WaveIn.Open(
                     WaveFormat, [this](wave::Header* h) { Guard([this, h] { MMWimData(h); }); },
                     [this] { Guard([this] { DeviceFailed(); }); }) == wave::Result::Ok;
    if (!DeviceOpen)
        return false;
    state.NextBuffer = 0;
    for (int i = 0; i < 2; ++i) {
        wave::Header& h = WaveHeader[std::size_t(i)];
        h.data = SampleBuffer[std::size_t(i)].data();
        h.bufferLength = rec::kBufferSamples;
        h.bytesRecorded = rec::kBufferSamples;
        h.flags = 0;
        WaveIn.PrepareHeader(&h);
        WaveIn.AddBuffer(&h);
    }
    return true;
}

void TForm1::CloseDevice()
{
    WaveIn.Reset();
    WaveIn.UnprepareHeader(&WaveHeader[0]);
    WaveIn.UnprepareHeader(&WaveHeader[1]);
    WaveIn.Close();
    DeviceOpen = false;
}

void TForm1::SetCapturing(bool on)
{
    Button1->setEnabled(!on);
    Button2->setEnabled(on);
    Capturing = on;
    ReopenTimer->stop();
}

void TForm1::StartCapture()
{
    SetCapturing(true);
    if (DeviceOpen)
        WaveIn.Start();
}

void TForm1::DeviceFailed()
{
    if (!DeviceOpen)
        return;
    const std::string message = "The sound input \"" + WaveIn.Name() + "\" failed. " + WaveIn.ErrorText();
    // The blocks it still holds are dropped: their samples stop somewhere in the middle.
    CloseDevice();
    ShowNotice(DeviceFailureNotice, message);
    // Start tries at once; Stop gives up the retries.
    Button1->setEnabled(true);
    Button2->setEnabled(Capturing);
    if (Capturing)
        ReopenTimer->start();
}

void TForm1::ReopenTimerTimer()
{
    // Refused again: the notice has said so once; the next tick tries again.
    if (!OpenDevice())
        return;
    // The slot goes on under its name; the time without buffers has no columns.
    StartCapture();
}
