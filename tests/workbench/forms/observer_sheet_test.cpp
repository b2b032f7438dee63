/*
 * Checks how the observer's record travels between the sheet's widgets, the station fields and
 * OBSERVER.INI. Each test builds a form with Create, changes widgets or calls handlers directly,
 * then reads the station, the INI file, the timers or the recorded message boxes. Typed text
 * reaches the station at once, while the hemisphere signs wait for save_obsClick or a change of
 * page. A test that needs an existing record writes the INI before Create, because the edits
 * already show it when Create returns. The list of boxes is cleared before the steps whose
 * messages are counted.
 */
#include "tests/workbench/forms/workbench_fixture.h"

#include "workbench/widgets.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace settings_files;

using testing_support::ReadAll;

class ObserverSheetTest : public WorkbenchTest {};

TEST_F(ObserverSheetTest, CountryListAndPlaceholder)
{
    TPagesDlg& f = Create();
    ASSERT_EQ(f.countryselect->count(), 175);
    EXPECT_EQ(f.countryselect->itemText(0), "Aden ");
    EXPECT_EQ(f.countryselect->itemText(18), "Bhutan");
    EXPECT_EQ(f.countryselect->itemText(174), "Zimbabwe");
    EXPECT_EQ(f.countryselect->currentText(), "-- Select your Country --");
    // Code setting the text runs nothing; the user's choice stores the entry.
    f.station.country = "unchanged";
    f.countryselect->setEditText("Spain ");
    EXPECT_EQ(f.station.country, "unchanged");
    f.countryselect->setCurrentIndex(47);
    // In Qt, setCurrentIndex does not emit activated, which is kept for a choice made by the user,
    // so the test emits it by hand to get the entry stored.
    f.countryselect->activated(47);
    EXPECT_EQ(f.station.country, "France ");
}

TEST_F(ObserverSheetTest, TypedCountryIsStoredAsShownWhateverTheCompletion)
{
    TPagesDlg& f = Create();
    // Qt gives the keyboard focus only to a widget in the active window, and the cases below
    // depend on it.
    Activate();
    const struct {
        const char* keys;
        Qt::Key last;
        const char* shown;
    } cases[] = {
        // The inline completion of the first entry, taken by Tab and by Enter.
        {"Ade", Qt::Key_Tab, "Aden "},
        {"fra", Qt::Key_Return, "France "},
        // The same entry again: the list's current entry already is the shown one.
        {"Fra", Qt::Key_Tab, "France "},
        // Backspace takes the completed part away again.
        {"Ade", Qt::Key_Backspace, "Ade"},
        {"Xyz", Qt::Key_Tab, "Xyz"},
        {"Spa", Qt::Key_Tab, "Spain "},
    };
    // The cases share one form and their order matters: "Fra" must come right after "fra", so that
    // "France " is already the current entry when it is typed again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        TypeInto(f.countryselect, c.keys, c.last);
        EXPECT_EQ(f.countryselect->currentText(), c.shown);
        EXPECT_EQ(f.station.country, c.shown);
    }
    // Down in the box picks the next entry of the list.
    f.countryselect->setFocus(Qt::MouseFocusReason);
    // This relies on the last case having left "Spain " in the box, as "Sri Lanka " is the entry
    // after it.
    QTest::keyClick(f.countryselect, Qt::Key_Down);
    EXPECT_EQ(f.countryselect->currentText(), "Sri Lanka ");
    EXPECT_EQ(f.station.country, "Sri Lanka ");

    TypeInto(f.countryselect, "Ade", Qt::Key_Tab);
    f.Page_control->setCurrentIndex(1);
    EXPECT_NE(ReadAll(dir.file("OBSERVER.INI")).find("[COUNTRY]\r\nAden \r\n"), std::string::npos);
}

TEST_F(ObserverSheetTest, ShowingFormatsThePositionFieldsAndPutsTheSigns)
{
    WriteCompleteObserverIni();
    TPagesDlg& f = Create();
    EXPECT_EQ(f.long_dedit->text(), "004");
    EXPECT_EQ(f.long_sedit->text(), "00");
    EXPECT_EQ(f.lat_dedit->text(), "45");
    // The station holds the same padded text as the edit: three digits for longitude degrees, two
    // for latitude degrees.
    EXPECT_EQ(f.station.longDeg, "004");
    EXPECT_TRUE(f.east_rbt->isChecked());
    EXPECT_TRUE(f.north_rbt->isChecked());
    EXPECT_EQ(f.name_edit->text(), "North_Hill");
    EXPECT_EQ(f.email_edit->text(), "jean@example.org");
    EXPECT_TRUE(f.timer_go->isActive());
}

TEST_F(ObserverSheetTest, NameRulesBeforeAndAfterASave)
{
    TPagesDlg& f = Create();
    f.name_edit->setText("North Hill");
    EXPECT_EQ(f.station.name, "North_Hill");
    EXPECT_EQ(f.station.fileName, "North_Hill");
    f.name_edit->setText("A. B-C");
    EXPECT_EQ(f.station.name, "A._B-C");
    // Typing replaces only the space, so "A. B-C" becomes "A._B-C"; the save also turns the dot
    // and the dash into underscores, giving "A__B_C".
    f.save_obsClick();
    EXPECT_EQ(f.station.name, "A__B_C");
    EXPECT_EQ(f.station.fileName, "A__B_C");
    // A typed folder separator never reaches the file-name prefix.
    f.name_edit->setText("../x");
    EXPECT_EQ(f.station.fileName, ".._x");
}

TEST_F(ObserverSheetTest, TwoDotMessagesRepeatPerKeystroke)
{
    TPagesDlg& f = Create();
    tp.dialogs.boxes.clear();
    f.longmapedit->setText("4.8");
    f.longmapedit->setText("4.8.");
    f.longmapedit->setText("4.8.1");
    f.longmapedit->setText("4.81");
    f.latgmapedit->setText("45..");
    // "4.8." and "4.8.1" each raise a box, "4.8" and "4.81" raise none, and "45.." raises the
    // third. The message does not block the text, so the station still ends up with "45..".
    ASSERT_EQ(tp.dialogs.boxes.size(), 3u);
    EXPECT_EQ(tp.dialogs.boxes[0].text, "Error in area : Longitude decimal -> 2 dot ?");
    EXPECT_EQ(tp.dialogs.boxes[0].kind, dlg::BoxKind::Information);
    EXPECT_EQ(tp.dialogs.boxes[1].text, "Error in area : Longitude decimal -> 2 dot ?");
    EXPECT_EQ(tp.dialogs.boxes[2].text, "Error in area : Latitude decimal -> 2 dot ?");
    EXPECT_EQ(f.station.longitudeMap, "4.81");
    EXPECT_EQ(f.station.latitudeMap, "45..");
}

TEST_F(ObserverSheetTest, HemisphereMessagesAndSignsStoredOnlyOnSave)
{
    TPagesDlg& f = Create();
    tp.dialogs.boxes.clear();
    f.long_deditExit();
    f.lat_deditExit();
    ASSERT_EQ(tp.dialogs.boxes.size(), 2u);
    EXPECT_EQ(tp.dialogs.boxes[0].text, "Please Check Longitude East or West ?");
    EXPECT_EQ(tp.dialogs.boxes[1].text, "Please Check Latitude North or South ?");
    f.east_rbt->setChecked(true);
    f.sud_rbt->setChecked(true);
    EXPECT_EQ(f.station.longSign, "");
    tp.dialogs.boxes.clear();
    f.long_deditExit();
    EXPECT_TRUE(tp.dialogs.boxes.empty());
    f.save_obsClick();
    // East is stored as "-", as is south; west is stored as "+". Swapping them would put a saved
    // station on the wrong side of the meridian.
    EXPECT_EQ(f.station.longSign, "-");
    EXPECT_EQ(f.station.latSign, "-");
    EXPECT_NE(ReadAll(dir.file("OBSERVER.INI")).find("[LONGITUDE +/-]\r\n-\r\n"), std::string::npos);
}

TEST_F(ObserverSheetTest, HemisphereMessageOnlyWhenTheFocusMovesToAnotherControl)
{
    TPagesDlg& f = Create();
    const struct {
        Qt::FocusReason reason;
        bool message;
    } cases[] = {
        {Qt::TabFocusReason, true},
        {Qt::MouseFocusReason, true},
        // Another window taking the focus (a message box, another program) or a
        // popup opening is no leaving of the edit.
        {Qt::ActiveWindowFocusReason, false},
        {Qt::PopupFocusReason, false},
    };
    // No hemisphere is chosen on this form, so the reason for the focus change alone decides. Each
    // of the two edits adds one box, hence two or none.
    for (const auto& c : cases) {
        tp.dialogs.boxes.clear();
        QFocusEvent out(QEvent::FocusOut, c.reason);
        QCoreApplication::sendEvent(f.long_dedit, &out);
        QCoreApplication::sendEvent(f.lat_dedit, &out);
        EXPECT_EQ(tp.dialogs.boxes.size(), c.message ? 2u : 0u) << "focus reason " << c.reason;
    }
}

TEST_F(ObserverSheetTest, LeavingTheSheetSavesBeforeTheNextSheetShows)
{
    TPagesDlg& f = Create();
    f.cityedit->setText("Lyon");
    f.west_rbt->setChecked(true);
    f.Page_control->setCurrentIndex(1);
    const std::string saved = ReadAll(dir.file("OBSERVER.INI"));
    EXPECT_NE(saved.find("[CITY]\r\nLyon\r\n"), std::string::npos);
    EXPECT_NE(saved.find("[LONGITUDE +/-]\r\n+\r\n"), std::string::npos);
    // The test clock adds up the requested pauses, so a pause added, dropped or changed on the way
    // to the next sheet fails here.
    EXPECT_EQ(tp.clock.slept_ms, 600 + 100);
}

TEST_F(ObserverSheetTest, BadEmailDisablesTheZorlFileLiveItem)
{
    WriteCompleteObserverIni();
    TPagesDlg& f = Create();
    f.timer_goTimer();
    // Without this check the test could pass on an item that was never enabled, and the bad
    // address would prove nothing.
    ASSERT_TRUE(f.AllZORLfiles1->isEnabled());
    f.timer_update_zorl_live->start();
    f.email_edit->setText("j@example.org");
    EXPECT_FALSE(f.AllZORLfiles1->isEnabled());
    EXPECT_FALSE(f.timer_update_zorl_live->isActive());
    f.email_edit->setText("jo@example.org"); // nothing is enabled again here
    EXPECT_FALSE(f.AllZORLfiles1->isEnabled());
    // The address is still stored, in scrambled form, while the menu item stays off.
    EXPECT_EQ(f.station.emailScrambled, ScrambleEmail("jo@example.org"));
}

TEST_F(ObserverSheetTest, LongAddressAndFirstNameTrim)
{
    TPagesDlg& f = Create();
    // 290 letters plus the 10 characters of "@example.o" make 300; scrambling must keep that
    // length without cutting the end.
    const std::string address = std::string(290, 'a') + "@example.o";
    ASSERT_EQ(address.size(), 300u);
    f.email_edit->setText(QString::fromStdString(address));
    EXPECT_EQ(f.station.emailScrambled.size(), 300u);
    f.fname_edit->setText("  Jean  ");
    EXPECT_EQ(f.station.firstName, "Jean");
}

TEST_F(ObserverSheetTest, KeyboardRespectsTheLongestInputOnly)
{
    TPagesDlg& f = Create();
    f.lat_dedit->setText("");
    f.lat_dedit->setFocus();
    QTest::keyClicks(f.lat_dedit, "1234");
    EXPECT_EQ(f.lat_dedit->text(), "12");
    // QLineEdit's own maxLength would also cut text set by code, so the limit has to act on key
    // input alone for all five digits to reach the station.
    f.lat_dedit->setText("12345");
    EXPECT_EQ(f.station.latDeg, "12345");
}

TEST_F(ObserverSheetTest, CompletedRecordIsJudgedCompleteAfterRestart)
{
    TPagesDlg& f = Create();
    f.fname_edit->setText("Jean");
    f.cityedit->setText("Lyon");
    f.countryselect->setCurrentIndex(47);
    f.countryselect->activated(47);
    f.frequencyedit->setText("143.050");
    f.receiveredit->setText("FT-817");
    f.email_edit->setText("jean@example.org");
    f.east_rbt->setChecked(true);
    f.north_rbt->setChecked(true);
    f.save_obsClick();
    EXPECT_TRUE(f.timer_go->isActive());
    f.close();
    // The first form is destroyed here and f must not be used afterwards. The second form works in
    // the same folder, so what it shows comes from the saved files.
    form.reset();

    tp.dialogs.boxes.clear();
    TPagesDlg& g = Create();
    EXPECT_TRUE(g.timer_go->isActive());
    EXPECT_FALSE(g.no_name_timer->isActive());
    EXPECT_EQ(g.email_edit->text(), "jean@example.org");
    // The edit shows the address again although the file does not contain it in plain text.
    EXPECT_EQ(ReadAll(dir.file("OBSERVER.INI")).find("jean@example.org"), std::string::npos);
}
