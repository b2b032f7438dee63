// Tintgrid sheet: the chart, its pickers and scale.
#include "workbench/pagesdlg.h"

#include "platform/text.h"
#include "workbench/widgets.h"

#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>

void TPagesDlg::BuildTintgridSheet()
{
    colorimg = new PictureBox(371, 251, tintgrid);
    colorimg->move(16, 16);
    ScrollBar1 = new QScrollBar(Qt::Vertical, tintgrid);
    ScrollBar1->setGeometry(16 + 371 + 4, 16, 17, 251);
    ScrollBar1->setRange(0, 100);
    ScrollBar1->setValue(0);
    ComboBox1 = new QComboBox(tintgrid);
    ComboBox1->setGeometry(440, 20, 60, 22);
    ComboBox2 = new QComboBox(tintgrid);
    ComboBox2->setGeometry(506, 20, 70, 22);
    savezorlbt = new QPushButton("Save in ZORL File  and  PNG image File", tintgrid);
    savezorlbt->setGeometry(440, 60, 260, 26);
    Button5 = new QPushButton("Clear", tintgrid);
    Button5->setGeometry(440, 96, 80, 26);
    led2 = new Lamp(tintgrid);
    led2->move(440, 140);
}

void TPagesDlg::DrawChartLabels()
{
    pic::Picture& p = colorimg->picture();
    p.font.size = 8;
    p.brush = pic::kWhite;
    p.FillRect(0, 0, p.Width(), p.Height());
    const struct {
        const char* text;
        int x, y;
    } labels[] = {
        {"1   Days --->", 17, -2}, {"15", 154, -2}, {"31", 314, -2}, {"UT", -1, 40}, {"0h", 1, 10},
        {"6h", 1, 68},           {"12", 1, 128},  {"18", 1, 188},  {"23", 1, 238}, {"0", 340, 10},
    };
    for (const auto& l : labels)
        p.TextOut(l.x, l.y, l.text);
    p.TextOut(340, 128, text::IntToStr(text::RoundHalfEven(ScaleMax / 2.0)));
    p.TextOut(340, 238, text::IntToStr(ScaleMax));
    colorimg->Refresh();
}
