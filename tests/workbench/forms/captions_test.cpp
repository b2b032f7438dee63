// Every caption of the five sheets shows whole, at the platform's font (DejaVu Sans at
// 96 dpi here) and with its usual spacing to the controls beside it.
#include "tests/common/caption_fit.h"
#include "tests/workbench/forms/workbench_fixture.h"

#include <QTabWidget>

class CaptionsTest : public WorkbenchTest {};

TEST_F(CaptionsTest, EverySheetShowsItsCaptionsWhole)
{
    TPagesDlg& f = Create();
    for (int i = 0; i < f.Page_control->count(); ++i) {
        f.Page_control->setCurrentIndex(i);
        QWidget* sheet = f.Page_control->widget(i);
        SCOPED_TRACE(f.Page_control->tabText(i).toStdString());
        for (const std::string& p : testing_support::CaptionProblems(sheet))
            ADD_FAILURE() << p;
    }
}
