// The buffer handler: every buffer the device hands back, twice a second.
#include "recorder/form1.h"

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/text.h"
#include "recorder/widgets.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// The analysis reads and writes the spin edits themselves, so a band edge it corrects
// shows in its control at once; but a control the user is typing in keeps its text,
// and the buffer goes on with the corrected value (clamped as the control would).
class FormControls : public rec::AnalysisControls {
public:
    explicit FormControls(TForm1& f) : f_(f) {}
    int32_t SignalLevel() override { return f_.SpinEdit3->Value(); }
    int32_t F1() override { return Read(f_.SpinEdit4, f1_); }
    int32_t F2() override { return Read(f_.SpinEdit5, f2_); }
    void SetF1(int32_t hz) override { Write(f_.SpinEdit4, f1_, hz); }
    void SetF2(int32_t hz) override { Write(f_.SpinEdit5, f2_, hz); }
    void ShowLevel(int32_t level) override
    {
        f_.ProgressBar1->setValue(std::min(level, f_.ProgressBar1->maximum()));
        f_.Edit1->setText(QString::number(level));
    }

private:
    static int32_t Read(const SpinEdit* s, const std::optional<int32_t>& held)
    {
        return held ? *held : s->Value();
    }
    static void Write(SpinEdit* s, std::optional<int32_t>& held, int32_t hz)
    {
        if (s->Editing())
            held = std::clamp(hz, s->minimum(), s->maximum());
        else
            s->SetValue(hz);
    }
    TForm1& f_;
    std::optional<int32_t> f1_, f2_; // corrections held back from a control being edited
};

} // namespace

void TForm1::MMWimData(wave::Header*)
{
    const int i = state.NextBuffer;
    state.NextBuffer = (i + 1) % 2;
    // Copy out, then hand the buffer back before the analysis, so that a slow buffer
    // delays only the screen and the device never writes into samples being read.
    // All 4096 samples are taken, whatever the device reports as recorded.
    wave::Header& h = WaveHeader[std::size_t(i)];
    std::memcpy(CopyBlock.data(), SampleBuffer[std::size_t(i)].data(), rec::kBufferSamples);
    WaveIn.UnprepareHeader(&h);
    WaveIn.PrepareHeader(&h);
    WaveIn.AddBuffer(&h);

    FormControls controls(*this);
    try {
        rec::AnalyseBuffer(state, FFT1, CopyBlock.data(), controls, *platform.clock);
    } catch (const rec::ImageSaveFailure& e) {
        ShowNotice(SaveFailureNotice, files::ShownPath(e.what()));
    }
    Image1->update();
}

void TForm1::BandEdgeEditingEnd()
{
    // What the buffers held back while the user typed now goes into the controls.
    FormControls controls(*this);
    rec::CorrectBandEdges(controls);
}
