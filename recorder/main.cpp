// RecorderMain: creates the window (its start-up starts the capture from the default
// input device) and runs the message loop until the window closes.
#include "platform/qt/system_platform.h"
#include "platform/wave_in.h"
#include "recorder/form1.h"

#include <QApplication>

namespace {

int RecorderMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    SystemPlatform system;
    // Declared before the window, so the device outlives its exit handling.
    wave::AlsaWaveInput waveIn("default");
    TForm1 Form1(system.get(), waveIn);
    Form1.show();
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    return RecorderMain(argc, argv);
}
