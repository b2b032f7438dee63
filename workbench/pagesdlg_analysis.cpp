// Tarnek sheet: the last spectrogram image, the day strip and the month scan.
#include "workbench/pagesdlg.h"

#include "platform/files.h"
#include "platform/qt/qt_dialogs.h"
#include "workbench/core/analysis.h"
#include "workbench/widgets.h"

#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

namespace {

// The scan's progress on the sheet's controls.
class SheetScanView : public analysis::ScanView {
public:
    explicit SheetScanView(TPagesDlg& f) : f_(f) {}
    void Processbar(int position) override { SetProgress(f_.processbar, position); }
    // BuildTarnekSheet gives pb1 the range 0 to 30, so a position of 31 is passed on as 30.
    // QProgressBar ignores a value beyond its maximum, which would leave the bar at its earlier
    // reading.
    void Pb1(int position) override { SetProgress(f_.pb1, std::min(position, f_.pb1->maximum())); }
    void EditF(const std::string& text) override { f_.Edit_f->setText(Q(files::ShownPath(text))); }
    // Handed out by reference: what is drawn through it lands in Image2's own picture, and
    // Button1Click does the repaint.
    pic::Picture& Strip() override { return f_.Image2->picture(); }

private:
    TPagesDlg& f_;
};

} // namespace

void TPagesDlg::BuildTarnekSheet()
{
    Image1 = new PictureBox(630, 400, Tarnek_tab);
    Image1->move(8, 8);
    Image2 = new PictureBox(629, 6, Tarnek_tab);
    Image2->move(8, 412);
    led1 = new Lamp(Tarnek_tab);
    led1->move(650, 12);

    Edit_f = new Edit(Tarnek_tab);
    Edit_f->setGeometry(8, 424, 630, 21);
    pb1 = new QProgressBar(Tarnek_tab);
    pb1->setGeometry(8, 452, 630, 12);
    pb1->setRange(0, 30);
    pb1->setValue(0);
    pb1->setTextVisible(false);
    Button1 = new QPushButton("Button1", Tarnek_tab);
    Button1->setGeometry(650, 40, 75, 25);
    // Hidden but still connected, so a programmatic click runs the month scan.
    Button1->setVisible(false);
    OnSignal(Button1, &QPushButton::clicked, &TPagesDlg::Button1Click);
}

void TPagesDlg::Button1Click()
{
    SheetScanView view(*this);
    // The destructor repaints the strip on every way out of the scan, so the part drawn before an
    // exception is shown too.
    struct Repaint {
        PictureBox* strip;
        ~Repaint() { strip->Refresh(); }
    } repaint{Image2};
    // The cache is lent by address; as a member of the dialog it outlives the call.
    analysis::ScanMonth({MonthScanSource, settings.programDir, station.fileName, &decodeCache}, date, ImageYear, view);
}
