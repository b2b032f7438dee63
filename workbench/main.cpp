// WorkbenchMain: creates the main window and the about box, runs the message loop.
#include "platform/qt/system_platform.h"
#include "workbench/about.h"
#include "workbench/core/site_settings.h"
#include "workbench/pagesdlg.h"

#include <QApplication>

using namespace site_settings;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SystemPlatform system;
    TPagesDlg PagesDlg(system.get());
    Tabout about(HostOf(PagesDlg.site.networkWebAddress), &PagesDlg);
    about.Label4Click = [&PagesDlg] { PagesDlg.Guard([&PagesDlg] { PagesDlg.NetworkWebSite1Click(); }); };
    PagesDlg.about = &about;
    PagesDlg.show();
    return app.exec();
}
