// The open dialog the programs show: Qt's own widget dialog, with the masks of the
// live starts and the bulletin menu, on a folder of names in both letter cases.
#include "platform/qt/qt_dialogs.h"
#include "tests/common/temp_dir.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The names the dialog lists in its folder, sorted; files only.
std::vector<std::string> ListedFiles(QFileDialog& dialog, size_t expected)
{
    auto* view = dialog.findChild<QListView*>("listView");
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!view || !model)
        return {};
    std::vector<std::string> names;
    // The folder is read by the model's own thread; the names come as it reports them.
    auto collect = [&] {
        names.clear();
        const QModelIndex root = view->rootIndex();
        for (int r = 0; r < view->model()->rowCount(root); ++r) {
            const QModelIndex i = view->model()->index(r, 0, root);
            if (!model->isDir(i))
                names.push_back(i.data().toString().toStdString());
        }
        return names.size() >= expected;
    };
    static_cast<void>(QTest::qWaitFor(collect, 10000)); // a shortfall shows in the comparison
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(OpenDialog, MasksListNamesOfBothCasesAndCaptionsStaySingle)
{
    testing_support::TempDir dir;
    for (const char* name : {"AB2406150000.png", "AB2406150010.PNG", "AB2405310050.png", "NORTH_062024zorl.TXT",
                             "north_052024zorl.txt", "mhdata-2024-06.dat", "MHDATA-2024-05.DAT", "notes.doc"})
        testing_support::WriteAll(dir.file(name), "x");
    const struct {
        const char* filter;
        const char* shownFilter;
        std::vector<std::string> listed;
    } cases[] = {
        {"*2406*.PNG|*2406*.PNG", "*2406*.PNG", {"AB2406150000.png", "AB2406150010.PNG"}},
        {"ZORL files (*.TXT)|*.TXT", "ZORL files (*.TXT)", {"NORTH_062024zorl.TXT", "north_052024zorl.txt"}},
        {"mhdata files (*.DAT)|*.DAT", "mhdata files (*.DAT)", {"MHDATA-2024-05.DAT", "mhdata-2024-06.dat"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        const auto dialog = dlg::MakeOpenDialog(c.filter, dir.path());
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog->nameFilters(), QStringList{c.shownFilter});
        dialog->show();
        EXPECT_EQ(ListedFiles(*dialog, c.listed.size()), c.listed);
    }
}

TEST(OpenDialog, FilterCaptions)
{
    EXPECT_EQ(dlg::QtFilter("ZORL files (*.TXT)|*.TXT"), "ZORL files (*.TXT)");
    EXPECT_EQ(dlg::QtFilter("*2406*.PNG|*2406*.PNG"), "*2406*.PNG");
    EXPECT_EQ(dlg::QtFilter("Pictures|*.png;*.jpg|Texts|*.txt"), "Pictures (*.png *.jpg);;Texts (*.txt)");
}
