/*
 * Runs through a month's ten-minute image names in time order, finishing each picture that exists
 * before looking for the next. The counts pass through one table into the day's file, while the
 * view shows progress and the tick strip of a single day.
 */
#include "tests/support/reference_scan.h"

#include "platform/files.h"
#include "platform/png_io.h"
#include "platform/text.h"

#include <string>

using namespace dates;

namespace analysis {

void ScanMonthSequential(const ScanInput& in, DateWorkingSet& date, int32_t& imageYear, ScanView& view)
{
    pic::Picture& strip = view.Strip();
    int processbar = 0;
    view.Processbar(processbar);
    ClearStrip(strip);
    DaySlotTable table;
    processbar = 25;
    view.Processbar(processbar);
    view.EditF("");
    const MonthScanName name = ParseMonthScanSource(in.monthScanSource);
    date.CurMonthText = name.monthText;
    date.CurYearText = name.yearText;
    imageYear = name.imageYear;

    view.Pb1(0);
    // Every month has 31 days here, whatever its length.
    for (int day = 1; day <= 31; ++day) {
        const std::string dd = text::TwoDigits(day);
        date.CurDayText = dd;
        view.Pb1(day);
        for (int hour = 0; hour < 24; ++hour) {
            for (int minute = 0; minute < 60; minute += 10) {
                const std::string candidate = CandidateName(name.stem, day, hour, minute);
                // Missing slots are skipped, so a day without images costs 144 lookups and no
                // rewrite.
                if (!files::FileExists(candidate))
                    continue;
                // Starting from 25, the first picture found shows 50.
                processbar = (processbar + 25) % 100; // 25, 50, 75, 0, ...
                view.Processbar(processbar);
                // Emptied for each picture, so the strip ends with the ticks of CurDay's last
                // image.
                if (day == date.CurDay)
                    ClearStrip(strip);
                const pic::Picture picture = png_io::ReadPng(candidate);
                view.EditF(candidate);
                const ImageAnalysis a = AnalyseImage(picture);
                if (day == date.CurDay)
                    for (int x : a.ticks)
                        TickStrip(strip, x);
                // Must precede the rewrite, which takes the table; 12:40 is stored under hour 12,
                // slot 4.
                table.Store(hour, minute / 10, a.counts);
                RewriteDayFile(DayFilePath(in.programDir, in.obsFileName, date.CurMonthText, dd, date.CurYearText),
                               hour, minute / 10, table);
            }
        }
    }
    view.Processbar(0);
}

} // namespace analysis
