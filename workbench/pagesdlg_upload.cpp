// Internet FTP Transfer sheet: connection, time step and the upload picture.
#include "workbench/pagesdlg.h"

#include "workbench/widgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

void TPagesDlg::BuildInternetSheet()
{
    auto* connection = new QGroupBox(" Internet Connection ", internet_sheet);
    connection->setGeometry(8, 8, 250, 100);
    ftp_modem = new QRadioButton("Modem", connection);
    ftp_modem->setGeometry(10, 20, 220, 20);
    ftp_dsl = new QRadioButton("DSL permanent high rate", connection);
    ftp_dsl->setGeometry(10, 44, 220, 20);
    no_internet = new QRadioButton("No Internet Connection", connection);
    no_internet->setGeometry(10, 68, 220, 20);
    auto* connectionGroup = new QButtonGroup(this);
    for (QRadioButton* b : {ftp_modem, ftp_dsl, no_internet})
        connectionGroup->addButton(b);
    no_internet->setChecked(true);

    auto* step = new QGroupBox(" Time Step ", internet_sheet);
    step->setGeometry(270, 8, 250, 150);
    ftp_10mn = new QRadioButton("Every 10mn", step);
    ftp_10mn->setGeometry(10, 20, 110, 20);
    ftp_hourly = new QRadioButton("Hourly", step);
    ftp_hourly->setGeometry(10, 44, 110, 20);
    ftp_daily = new QRadioButton("Daily", step);
    ftp_daily->setGeometry(10, 68, 110, 20);
    ftp_12h = new QRadioButton("Every 12h", step);
    ftp_12h->setGeometry(10, 92, 110, 20);
    ftp_6h = new QRadioButton("Every 6h", step);
    ftp_6h->setGeometry(10, 116, 110, 20);
    auto* stepGroup = new QButtonGroup(this);
    for (QRadioButton* b : {ftp_10mn, ftp_hourly, ftp_daily, ftp_12h, ftp_6h})
        stepGroup->addButton(b);
    ftp_daily->setChecked(true);
    ftp_hour = new QComboBox(step);
    ftp_hour->setGeometry(130, 66, 70, 22);
    ftp_hour->setEditable(true);
    for (int h = 0; h < 24; ++h)
        ftp_hour->addItem(QString::number(h) + "h");
    ftp_hour->setEditText("0h");

    jpgeveryday = new QCheckBox("JPG every day", internet_sheet);
    jpgeveryday->setGeometry(540, 20, 150, 20);
    jpgeveryday->setVisible(false);
    save_jpg_ftp = new QPushButton("Save JPG", internet_sheet);
    save_jpg_ftp->setGeometry(540, 50, 100, 26);
    save_jpg_ftp->setVisible(false);
    ftp_start = new QPushButton("Start", internet_sheet);
    ftp_start->setGeometry(540, 90, 80, 26);

    ftp_img = new PictureBox(700, 220, internet_sheet);
    ftp_img->move(40, 270);
    ftp_no_live = new QLabel(" No data ! ", internet_sheet);
    ftp_no_live->setGeometry(40, 240, 120, 22);
    ftp_no_live->setStyleSheet("color: red; font-weight: bold;");
    ftp_file = new QLabel(internet_sheet);
    ftp_file->setGeometry(170, 240, 570, 22);
    connect(save_jpg_ftp, &QPushButton::clicked, this, [this] { Guard([this] { save_jpg_ftpClick(); }); });
}
