// Importers of the outside detection programs' count files into the month table.
// The live starts and ticks call them directly; they show nothing but progress.
#include "workbench/pagesdlg.h"

#include "workbench/core/importers.h"
#include "workbench/widgets.h"

#include <QProgressBar>
#include <QPushButton>

namespace {

importers::Hooks ProgressHooks(TPagesDlg& f)
{
    importers::Hooks h;
    // The hooks hold a reference to the dialog, not a copy, so they must not be kept beyond its
    // life. The importers below get them as a temporary for one call.
    h.pump = [&f] { f.ProcessMessages(); };
    // Reads the bar back, so an import can go on from the position already shown.
    h.position = [&f] { return f.processbar->value(); };
    h.progress = [&f](int p) { SetProgress(f.processbar, p); };
    return h;
}

} // namespace

void TPagesDlg::BuildImporters()
{
    // The buttons do not exist yet, so the table holds the addresses of the member pointers, and
    // the loop stores each new button through them.
    const std::pair<QPushButton**, void (TPagesDlg::*)()> buttons[] = {
        {&mhdata_factory, &TPagesDlg::mhdata_factoryClick},
        {&msd_factory, &TPagesDlg::msd_factoryClick},
        {&spectrum_lab_factory, &TPagesDlg::spectrum_lab_factoryClick},
        {&meteorv8_factory, &TPagesDlg::meteorv8_factoryClick},
    };
    for (auto [button, handler] : buttons) {
        *button = new QPushButton(TabSheet1);
        (*button)->setVisible(false);
        OnSignal(*button, &QPushButton::clicked, handler);
    }
}

void TPagesDlg::mhdata_factoryClick()
{
    // Fills the table for the clock's month as last taken into date. Grid and chart are not
    // refreshed here, so the caller has to do that.
    importers::ImportMhdata(SourcePath, date.CurYear, date.CurMonth, monthTable, ProgressHooks(*this));
}

void TPagesDlg::msd_factoryClick()
{
    // Starts from a folder, unlike the other importers, and the returned path becomes the new
    // SourcePath.
    SourcePath = importers::ImportMsd(settings.distantDir, date.CurYear, date.CurMonth, monthTable,
                                      ProgressHooks(*this));
}

void TPagesDlg::spectrum_lab_factoryClick()
{
    importers::ImportSpectrumLab(SourcePath, date.CurYear, date.CurMonth, monthTable, ProgressHooks(*this));
}

void TPagesDlg::meteorv8_factoryClick()
{
    importers::ImportMeteorV8(SourcePath, MeteorDayStamp, date.CurYear, date.CurMonth, monthTable,
                              ProgressHooks(*this));
}
