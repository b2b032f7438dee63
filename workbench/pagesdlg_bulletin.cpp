// ZORL DATA sheet: the month table's grid and the month pickers.
#include "workbench/pagesdlg.h"

#include <QComboBox>
#include <QColor>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

void TPagesDlg::BuildZorlDataSheet()
{
    // 32 columns by 25 rows; row 0 and column 0 are the fixed cells.
    StringGrid1 = new QTableWidget(25, 32, TabSheet1);
    StringGrid1->setGeometry(4, 4, 784, 430);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setDefaultSectionSize(24);
    StringGrid1->verticalHeader()->setDefaultSectionSize(16);

    auto* caption = new QLabel("Please select Month and Year for this ZORL file", TabSheet1);
    caption->setGeometry(8, 444, 300, 20);
    ComboBox3 = new QComboBox(TabSheet1);
    ComboBox3->setGeometry(310, 442, 60, 22);
    ComboBox4 = new QComboBox(TabSheet1);
    ComboBox4->setGeometry(376, 442, 70, 22);
    Button3 = new QPushButton("Save in ZORL File", TabSheet1);
    Button3->setGeometry(460, 440, 140, 26);
    Button4 = new QPushButton("Clear", TabSheet1);
    Button4->setGeometry(610, 440, 80, 26);
}

void TPagesDlg::SetGridCell(int col, int row, const std::string& text)
{
    QTableWidgetItem* item = StringGrid1->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        if (row == 0 || col == 0) {
            item->setFlags(Qt::ItemIsEnabled);
            item->setBackground(QColor(212, 208, 200));
        }
        StringGrid1->setItem(row, col, item);
    }
    item->setText(QString::fromLatin1(text.c_str()));
}

std::string TPagesDlg::GridCell(int col, int row) const
{
    const QTableWidgetItem* item = StringGrid1->item(row, col);
    return item ? item->text().toStdString() : std::string();
}
