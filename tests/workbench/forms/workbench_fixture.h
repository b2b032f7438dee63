#pragma once
// A workbench main window in a fresh program folder, on the scripted platform.
#include "platform/files.h"
#include "platform/png_io.h"
#include "tests/common/temp_dir.h"
#include "tests/support/test_platform.h"
#include "workbench/pagesdlg.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

class WorkbenchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldDir_ = files::CurrentDir();
        ASSERT_TRUE(files::SetCurrentDir(dir.path()));
        png_io::WritePng(pic::Picture(630, 400, pic::Colour{10, 20, 30}), dir.file("no_file.png"));
    }
    void TearDown() override
    {
        form.reset();
        files::SetCurrentDir(oldDir_);
    }

    // Creates the window (FormCreate runs) and, with `show`, shows it (observerpShow runs).
    TPagesDlg& Create(bool show = true)
    {
        form = std::make_unique<TPagesDlg>(tp.platform);
        if (show)
            form->show();
        return *form;
    }

    // Makes the window the active one, so that focus moves send their events (Tab,
    // leaving a control) as on a desktop.
    void Activate()
    {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // The user clicks into `box`, selects its text and types `keys`, then presses `last`
    // (Tab, Enter, Backspace...).
    static void TypeInto(QComboBox* box, const char* keys, Qt::Key last)
    {
        box->setFocus(Qt::MouseFocusReason);
        box->lineEdit()->selectAll();
        QTest::keyClicks(box, keys);
        QTest::keyClick(QApplication::focusWidget(), last);
    }

    // A complete station record in OBSERVER.INI.
    void WriteCompleteObserverIni()
    {
        settings_files::ProgramSettings s;
        s.programDir = dir.path();
        settings_files::StationRecord r;
        r.firstName = "Jean";
        r.name = "North Hill";
        r.country = "France ";
        r.city = "Lyon";
        r.longDeg = "4";
        r.longMin = "50";
        r.longSec = "0";
        r.longSign = "-";
        r.latDeg = "45";
        r.latMin = "45";
        r.latSec = "0";
        r.latSign = "+";
        r.frequency = "143.050";
        r.receiver = "FT-817";
        r.email = "jean@example.org";
        r.emailScrambled = settings_files::ScrambleEmail(r.email);
        SaveObserverIni(s, r);
    }

    bool HasBox(const std::string& text) const
    {
        for (const auto& b : tp.dialogs.boxes)
            if (b.text == text)
                return true;
        return false;
    }

    testing_support::TempDir dir;
    TestPlatform tp;
    std::unique_ptr<TPagesDlg> form;

private:
    std::string oldDir_;
};
