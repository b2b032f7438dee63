// Tarnek sheet: the last spectrogram image and the day strip.
#include "workbench/pagesdlg.h"

#include "workbench/widgets.h"

void TPagesDlg::BuildTarnekSheet()
{
    Image1 = new PictureBox(630, 400, Tarnek_tab);
    Image1->move(8, 8);
    Image2 = new PictureBox(629, 6, Tarnek_tab);
    Image2->move(8, 412);
    led1 = new Lamp(Tarnek_tab);
    led1->move(650, 12);
}
