// Observer sheet: editing, saving and judging the station record.
#include "workbench/pagesdlg.h"

#include "platform/qt/qt_dialogs.h"
#include "platform/text.h"
#include "workbench/core/observer.h"
#include "workbench/core/settings.h"
#include "workbench/widgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

using namespace observer;
using namespace settings_files;
using namespace startup;

namespace {

// Many entries end in a space, and the choice is stored in station.country untrimmed, so "France "
// is kept with its space. Editing an entry changes what later choices store.
const char* const kCountries[] = {
    "Aden ", "Albania ", "Alderney ", "Algeria ", "Andorra ", "Angola ", "Argentina ", "Armenia ", "Australia ",
    "Austria ", "Azerbaijan ", "Bahrain ", "Bangladesh ", "Barbados ", "Belarus ", "Belgium ", "Benin ", "Beorgia ",
    "Bhutan", "Bosnia-Herzegovina", "Botswana ", "Brazil ", "Brunei ", "Bulgaria ", "Burkina Faso ", "Burundi ",
    "Cameroon ", "Canada ", "Cape Verde ", "Central Africa ", "Chad ", "Chile ", "China ", "Columbia", "Croatia",
    "Czech Republic ", "Denmark ", "Digibouti ", "Dubai ", "Egypt ", "Equatorial Guinea", "Eritrea ", "Estonia ",
    "Ethiopia ", "Faroe Island ", "Fiji ", "Finland ", "France ", "French Guiana", "French Polynesia ", "Gabon ",
    "Gambia ", "Germany ", "Ghana ", "Gibraltar ", "Great Britain ", "Greece ", "Guadeloupe ", "Guam ", "Guernsey ",
    "Guinea ", "Guinea-Bissau ", "Hong Kong ", "Hungary ", "Iceland ", "India ", "Indonesia ", "Iran", "Iraq ",
    "Ireland ", "Isleofman ", "Israel ", "Italy ", "Ivory Coast ", "Japan ", "Jersey ", "Jordan ", "Kazakhstan ",
    "Kenya ", "Kiribati ", "Korea ", "Kuwait ", "Kyrgyzstan ", "Latvian Republic", "Lebanon ", "Lesotho ", "Liberia ",
    "Liechtenstein ", "Lithuania ", "Luxembourg", "Macedonia Republic", "Madagascar ", "Malawi ", "Malaysia ",
    "Maldives ", "Mali republic ", "Malta ", "Martinique ", "Mauritania ", "Mauritius ", "Mexico ",
    "Moldova Republic ", "Monaco ", "Mongolia ", "Morocco ", "Mozambique ", "Myanmar ", "Namibia ", "Nepal ",
    "Netherlands ", "New Caledon ", "New Zealand ", "Niger ", "Nigeria Republic ", "Norway ", "Oman ", "Pakistan ",
    "Panama ", "Papuanewguinea ", "Paraguay ", "Philippines ", "Poland ", "Portugal ", "Puerto Rico ", "Qatar ",
    "Reunion Island ", "Romania ", "Russian Federation", "Rwanda ", "San Marino ", "Saotome ", "Saudi Arabia",
    "Senegal Republic", "Seychellesis Islands", "Sierra Leon ", "Singapore ", "Slovakia ", "Slovenia ",
    "Solomon Islands ", "Somalia ", "South Africa ", "Spain ", "Sri Lanka ", "Sudan ", "Swaziland ", "Sweden ",
    "Switzerland ", "Tahiti ", "Tapei ", "Taiwan ", "Tajikstan ", "Tanzania ", "Thailand ", "Togo ", "Tonga Island ",
    "Tunisia ", "Turkey ", "Turkmenistan ", "Tuvalu ", "Ouganda ", "Ukraine ", "United Arab Emirates",
    "United Kingdom ", "United States of America ", "Uruguay ", "Uzbekistan ", "Vatican City ", "Vanuatu ",
    "Venezuela ", "Vietnam ", "Western Samoa ", "Yemen ", "Zaire ", "Zambia ", "Zimbabwe",
};
// Pins the number of entries; adding or removing a country means changing the 175 as well.
static_assert(sizeof kCountries / sizeof kCountries[0] == 175);

// A small map pin for the coordinates link.
void DrawMapPin(pic::Picture& p)
{
    p.brush = pic::kWhite;
    p.FillRect(0, 0, p.Width(), p.Height());
    const pic::Colour pin{200, 30, 30};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The head is a disc of radius 9 around (16, 11), since 81 is 9 squared, with a white
            // hole of radius 3. The point narrows from the disc's width towards y = 30: at y = 20
            // the test is |dx| * 19 <= 90, so |dx| reaches 4, and at y = 29 only the middle column
            // is left. Integer products avoid rounding.
            const int dx = x - 16, dy = y - 11;
            const bool head = dx * dx + dy * dy <= 81;
            const bool point = y > 11 && y < 30 && std::abs(dx) * 19 <= (30 - y) * 9;
            if (head || point)
                p.SetPixel(x, y, dx * dx + dy * dy <= 9 ? pic::kWhite : pin);
        }
}

} // namespace

std::string EmailNoteText(const std::string& networkWebAddress)
{
    return "Please enter a valid email address: the network uses it to contact you and to show your data in its "
           "text bulletin (" + networkWebAddress + ").";
}

// Has to run before observerpShow and the change handlers, which use the widgets created here
// without checking them. The texts given here are placeholders until observerpShow fills in the
// stored record.
void TPagesDlg::BuildObserverSheet()
{
    auto* box = new QGroupBox(" Observer Parameters ", observerp);
    box->setGeometry(8, 6, 776, 496);

    auto label = [box](const char* text, int x, int y, int w = 110) {
        auto* l = new QLabel(Q(text), box);
        l->setGeometry(x, y, w, 20);
        return l;
    };
    // An edit at (x, y) that copies its text into `field` at every change.
    auto edit = [this, box](const char* design, int x, int y, int w, int maxLen, std::string* field) {
        auto* e = new Edit(box);
        e->setGeometry(x, y, w, 21);
        // A maxLen of 0 means that no limit is set.
        if (maxLen > 0)
            e->SetLongestInput(maxLen);
        // Set before onChange is attached, so the placeholder text does not overwrite the station
        // record while the sheet is being built.
        e->setText(design);
        // The handler keeps the raw pointer, so field must outlive the edit; the callers pass
        // members of station. With a null field the caller attaches its own handler or leaves the
        // edit without one.
        if (field)
            e->onChange = [this, e, field] { Guard([e, field] { *field = S(e->text()); }); };
        return e;
    };

    const int lx = 16, ex = 130;
    const int spacing = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    label("First Name", lx, 28);
    fname_edit = edit("First Name", ex, 28, 200, 0, nullptr);
    fname_edit->onChange = [this] { Guard([this] { fname_editChange(); }); };
    label("Name", lx, 56);
    name_edit = edit("Name", ex, 56, 200, 0, nullptr);
    name_edit->onChange = [this] { Guard([this] { name_editChange(); }); };

    label("Country", lx, 84);
    countryselect = new ComboBox(box);
    countryselect->setGeometry(ex, 84, 200, 22);
    for (const char* c : kCountries)
        countryselect->addItem(Q(c));
    // Filling an editable combo box can select its first entry. The placeholder replaces that
    // text, and onChange is attached only afterwards, so neither reaches station.country.
    countryselect->setEditText(Q(kCountryPlaceholder));
    countryselect->onChange = [this] { Guard([this] { station.country = S(countryselect->currentText()); }); };

    label("City", lx, 112);
    cityedit = edit("", ex, 112, 200, 0, &station.city);

    // Position rows: degrees, minutes, seconds in columns "D", "M", "S", then the two
    // hemisphere buttons of one group.
    struct PositionRow {
        // References to the class's own pointers: positionRow creates the widgets and through
        // these stores them in members such as long_dedit and east_rbt.
        Edit *&deg, *&min, *&sec;
        QRadioButton *&first, *&second;
    };
    // degLength is 3 for longitude, which runs to 180, and 2 for latitude, which runs to 90. The
    // fields array is read only during the call; the strings it points to are what the edits keep.
    auto positionRow = [&](const char* caption, int y, int degLength, std::string* fields[3], PositionRow row,
                           const char* firstCaption, const char* secondCaption) {
        label(caption, lx, y);
        row.deg = edit("", ex, y, 36, degLength, fields[0]);
        label("\xB0", ex + 38, y, 10);
        row.min = edit("", ex + 52, y, 28, 2, fields[1]);
        row.sec = edit("", ex + 84, y, 28, 2, fields[2]);
        // Radio buttons with one parent exclude each other by default, and both rows share the
        // box. Without a group for each row, choosing North would clear East.
        auto* group = new QButtonGroup(this);
        row.first = new QRadioButton(firstCaption, box);
        row.first->setGeometry(ex + 124, y, row.first->sizeHint().width(), 20);
        row.second = new QRadioButton(secondCaption, box);
        // The second button starts at ex + 184 = 314 unless a wide first caption needs more room.
        // The first starts at 254: if it is 50 wide with a spacing of 6 it asks for 310, so 314
        // stands; if it is 80 wide it asks for 340, which wins. The + 1 is there because
        // QRect::right() is the last pixel inside the button.
        row.second->setGeometry(std::max(ex + 184, row.first->geometry().right() + 1 + spacing), y,
                                row.second->sizeHint().width(), 20);
        group->addButton(row.first);
        group->addButton(row.second);
    };
    std::string* longFields[3] = {&station.longDeg, &station.longMin, &station.longSec};
    positionRow("Longitude", 148, 3, longFields, {long_dedit, long_mnedit, long_sedit, east_rbt, west_rbt}, "East",
                "West");
    std::string* latFields[3] = {&station.latDeg, &station.latMin, &station.latSec};
    positionRow("Latitude", 176, 2, latFields, {lat_dedit, lat_mnedit, lat_sedit, north_rbt, sud_rbt}, "North",
                "South");
    label("D", ex + 12, 198, 14);
    label("M", ex + 60, 198, 14);
    label("S", ex + 92, 198, 14);
    // The reminder hangs on the degrees field alone, so leaving minutes or seconds does not raise
    // it.
    long_dedit->onExit = [this] { Guard([this] { long_deditExit(); }); };
    lat_dedit->onExit = [this] { Guard([this] { lat_deditExit(); }); };

    label("Longitude (decimal)", lx, 224, 124);
    longmapedit = edit("", ex + 14, 224, 106, 0, nullptr);
    longmapedit->onChange = [this] { Guard([this] { longmapeditChange(); }); };
    label("Latitude (decimal)", lx, 252, 124);
    latgmapedit = edit("", ex + 14, 252, 106, 0, nullptr);
    latgmapedit->onChange = [this] { Guard([this] { latgmapeditChange(); }); };
    label("Google Map Location", ex + 162, 252, 128);
    gmaplabellink = new ClickLabel("Cut/Paste from this web site", box);
    gmaplabellink->setGeometry(ex + 162, 272, 170, 20);
    gmaplabellink->setStyleSheet("color: blue; text-decoration: underline;");
    gmaplabellink->onClick = [this] { Guard([this] { gmaplabellinkClick(); }); };
    Image3 = new PictureBox(32, 32, box);
    Image3->move(ex + 126, 254);
    DrawMapPin(Image3->picture());
    Image3->setCursor(Qt::PointingHandCursor);
    Image3->onClick = [this] { Guard([this] { gmaplabellinkClick(); }); };

    const int rx = 422, rex = 544;
    label("Frequency", rx, 28, 100);
    frequencyedit = edit("", rex, 28, 220, 0, &station.frequency);
    label("Antenna", rx, 56, 100);
    antennaedit = edit("", rex, 56, 220, 0, &station.antenna);
    label("Azimut", rx, 84, 100);
    azdeg = edit("", rex, 84, 36, 3, &station.azimuth);
    label("\xB0", rex + 38, 84, 10);
    label("Elevation", rx, 112, 100);
    eld = edit("", rex, 112, 28, 2, &station.elevation);
    label("\xB0", rex + 30, 112, 10);
    label("Pre-Amplifier", rx, 140, 100);
    preampliedit = edit("", rex, 140, 220, 0, &station.preAmplifier);
    label("Receiver", rx, 168, 100);
    receiveredit = edit("", rex, 168, 220, 0, &station.receiver);
    label("Observing Method", rx, 196, 112);
    // The live starts write their source's label into the same station.method, so what is typed
    // here lasts until the next start.
    Edit1 = edit("", rex, 196, 220, 0, &station.method);
    label("Computer Type", rx, 224, 100);
    // The computer type is kept in station.remarks.
    computer = edit("", rex, 224, 220, 0, &station.remarks);

    label("Your email", lx, 300, 100);
    email_edit = edit("", ex, 300, 300, 0, nullptr);
    email_edit->onChange = [this] { Guard([this] { email_editChange(); }); };
    emailNote = new QLabel(Q(EmailNoteText(site.networkWebAddress)), box);
    // Room for three lines: the address is a setting.
    emailNote->setGeometry(ex, 326, 620, 3 * emailNote->fontMetrics().lineSpacing() + 2);
    emailNote->setWordWrap(true);
    emailNote->setStyleSheet("color: red;");
    auto* note2 = new QLabel("This email is encoded by the soft to avoid spams from our web site", box);
    // Placed from the bottom of emailNote, whose height depends on the font, so the two notes do
    // not overlap.
    note2->setGeometry(ex, emailNote->geometry().bottom() + 3, 620, 20);
    note2->setStyleSheet("color: red;");

    save_obs = new QPushButton("Save", box);
    save_obs->setGeometry(ex, 410, 90, 28);
    OnSignal(save_obs, &QPushButton::clicked, &TPagesDlg::save_obsClick);
    auto* hint = new QLabel("Please Save here, before quit these form !", box);
    hint->setGeometry(ex + 100, 414, 300, 20);
    hint->setStyleSheet("color: maroon;");

    Button6 = new QPushButton("Clear ZORL", box);
    Button6->setGeometry(660, 460, 90, 24);
    // Stays hidden; the recorder start and the month change call Button6Click directly.
    Button6->setVisible(false);
}

// ---------------------------------------------------------------- change handlers

void TPagesDlg::fname_editChange()
{
    station.firstName = text::Trim(S(fname_edit->text()));
}

void TPagesDlg::name_editChange()
{
    // Trimming comes first, so outer spaces do not turn into underscores: " Van Dam " becomes
    // "Van_Dam". The edit keeps what was typed until observerpShow puts the stored form into it.
    // The file name is derived from the same text, so a changed name also changes the bulletin
    // path that the live ticks build from station.fileName.
    const std::string t = text::ReplaceAll(text::Trim(S(name_edit->text())), " ", "_");
    station.name = t;
    station.fileName = ObsFileNameFrom(t);
}

void TPagesDlg::longmapeditChange()
{
    // Stored before the check, so a text with two dots is still kept; the box only informs, and
    // comes again at each change while the second dot remains.
    station.longitudeMap = S(longmapedit->text());
    if (CountChar(station.longitudeMap, '.') >= 2)
        ShowBox(dlg::BoxKind::Information, "Information", "Error in area : Longitude decimal -> 2 dot ?");
}

void TPagesDlg::latgmapeditChange()
{
    station.latitudeMap = S(latgmapedit->text());
    if (CountChar(station.latitudeMap, '.') >= 2)
        ShowBox(dlg::BoxKind::Information, "Information", "Error in area : Latitude decimal -> 2 dot ?");
}

void TPagesDlg::email_editChange()
{
    station.email = S(email_edit->text());
    station.emailScrambled = ScrambleEmail(station.email);
    // This handler can only switch the live bulletin mode off; correcting the address does not
    // enable the action again here. The name counts too, through station.fileName, but it is
    // tested only when the email text changes.
    if (station.fileName.size() < 3 || AtPosition(station.email) < 3) {
        AllZORLfiles1->setEnabled(false);
        SetTimerEnabled(timer_update_zorl_live, false);
    }
}

void TPagesDlg::long_deditExit()
{
    // Leaving the field is not prevented, and no hemisphere is assumed.
    if (!east_rbt->isChecked() && !west_rbt->isChecked())
        ShowBox(dlg::BoxKind::Information, "Information", "Please Check Longitude East or West ?");
}

void TPagesDlg::lat_deditExit()
{
    if (!north_rbt->isChecked() && !sud_rbt->isChecked())
        ShowBox(dlg::BoxKind::Information, "Information", "Please Check Latitude North or South ?");
}

// ---------------------------------------------------------------- save, leave, show

void TPagesDlg::StoreSignsSaveAndReread()
{
    // The signs are the record's own convention: east is "-" and west is "+", the reverse of the
    // usual one, while north is "+" and south is "-". observerpShow decodes them the same way, so
    // both places must change together. With neither button of a pair checked, the earlier sign
    // stays.
    if (east_rbt->isChecked())
        station.longSign = "-";
    if (west_rbt->isChecked())
        station.longSign = "+";
    if (north_rbt->isChecked())
        station.latSign = "+";
    if (sud_rbt->isChecked())
        station.latSign = "-";
    SaveObserverIni(settings, station);
    platform.clock->Sleep(100);
    // Reading back makes station hold what the file returns, not what was typed.
    ReadObserverIni(settings, station);
}

// Leaving the sheet saves without validating. The widgets are not refreshed here, unlike with the
// Save button, because the next show fills them again.
void TPagesDlg::observerpExit()
{
    StoreSignsSaveAndReread();
}

void TPagesDlg::save_obsClick()
{
    StoreSignsSaveAndReread();
    observerpShow();
}

void TPagesDlg::observerpShow()
{
    // Values in station that have not been saved are replaced by those in the file, so a caller
    // that wants to keep edits saves first, as save_obsClick does.
    ReadObserverIni(settings, station);

    // Setting an edit's text runs its change handler when the text differs.
    Edit1->setText(Q(station.method));
    fname_edit->setText(Q(station.firstName));
    // Comes before the email below: name_editChange sets station.fileName, which email_editChange
    // then tests.
    name_edit->setText(Q(text::Trim(station.name)));
    countryselect->setEditText(Q(station.country));
    cityedit->setText(Q(station.city));
    frequencyedit->setText(Q(station.frequency));
    antennaedit->setText(Q(station.antenna));
    azdeg->setText(Q(station.azimuth));
    eld->setText(Q(station.elevation));
    longmapedit->setText(Q(station.longitudeMap));
    latgmapedit->setText(Q(station.latitudeMap));
    preampliedit->setText(Q(station.preAmplifier));
    receiveredit->setText(Q(station.receiver));
    computer->setText(Q(station.remarks));
    email_edit->setText(Q(station.email));

    // The order matters: the three longitude fields come first, and the loop picks the east or
    // west button at index 2. The flag marks the longitude degrees, which FormatPositionField
    // treats differently from the other five.
    const struct {
        std::string* field;
        Edit* edit;
        bool longDeg;
    } fields[] = {
        {&station.longDeg, long_dedit, true},  {&station.longMin, long_mnedit, false},
        {&station.longSec, long_sedit, false}, {&station.latDeg, lat_dedit, false},
        {&station.latMin, lat_mnedit, false},  {&station.latSec, lat_sedit, false},
    };
    for (int i = 0; i < 6; ++i) {
        const std::string formatted = FormatPositionField(*fields[i].field, fields[i].longDeg);
        *fields[i].field = formatted;
        fields[i].edit->setText(Q(formatted));
        if (i == 2) {
            // A sign that is neither "-" nor "+" leaves both buttons as they were, so a record
            // without a sign does not select a hemisphere.
            if (station.longSign == "-")
                east_rbt->setChecked(true);
            else if (station.longSign == "+")
                west_rbt->setChecked(true);
        }
    }
    if (station.latSign == "-")
        sud_rbt->setChecked(true);
    else if (station.latSign == "+")
        north_rbt->setChecked(true);

    // Collected after the edits are filled, because the check uses both the stored values and the
    // texts now shown in the widgets.
    ObserverTexts t;
    t.city = station.city;
    t.latSign = station.latSign;
    t.longSign = station.longSign;
    t.cityEdit = S(cityedit->text());
    t.fnameEdit = S(fname_edit->text());
    t.countryText = S(countryselect->currentText());
    t.frequencyEdit = S(frequencyedit->text());
    t.receiverEdit = S(receiveredit->text());
    t.email = station.email;
    // Only the exact answer "ok" unlocks live mode and the opening of bulletins. Any other answer
    // starts no_name_timer and leaves the actions in their present state.
    if (ValidateObserver(t) == "ok") {
        Live1Action->setEnabled(true);
        OpenZORLFile1->setEnabled(true);
        SetTimerEnabled(timer_go, true);
    } else {
        SetTimerEnabled(no_name_timer, true);
        settings.osName = GetWindowsName(platform.osMajor, platform.osMinor);
    }
}
