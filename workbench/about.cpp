/*
 * Builds a small about box from labels at fixed positions and hands clicks on the host name to a
 * callback its owner may set.
 */
#include "workbench/about.h"

#include "platform/qt/qt_dialogs.h"
#include "workbench/widgets.h"

#include <QLabel>

Tabout::Tabout(const std::string& networkHost, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle("About");
    // No layout manages the labels: 468 less 20 on each side gives their width, 428.
    setFixedSize(468, 155);
    auto* product = new QLabel("Orvane v 3.0", this);
    product->setGeometry(20, 14, 428, 28);
    product->setStyleSheet("font-weight: bold; font-size: 16px; color: teal;");
    auto* author = new QLabel("Written by the ZORL network observers' software team", this);
    author->setGeometry(20, 52, 428, 20);
    auto* rights = new QLabel("2008 - 2026, all rights reserved", this);
    rights->setGeometry(20, 74, 428, 20);
    Label4 = new ClickLabel(Q(networkHost), this);
    Label4->setGeometry(20, 110, 428, 22);
    Label4->setStyleSheet("font-weight: bold; color: blue;");
    // Label4Click is looked up at each click, so it can be set after construction; while empty,
    // clicks do nothing.
    Label4->onClick = [this] {
        if (Label4Click)
            Label4Click();
    };
}
