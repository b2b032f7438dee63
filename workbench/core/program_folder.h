#pragma once
// Names and paths in the workbench's program folder, all built here. <Name> is
// ObsFileName, MM two digits, YYYY four; "\" separates folders as everywhere in the
// workbench (the file-system boundary normalises it).
#include <string>

namespace program_folder {

// <Name>_<MM><YYYY>: what every file of one month is named after.
std::string MonthFileStem(const std::string& obsFileName, const std::string& mm, const std::string& yyyy);
std::string BulletinFileName(const std::string& obsFileName, const std::string& mm, const std::string& yyyy); // <stem>zorl.TXT
std::string ChartFileName(const std::string& obsFileName, const std::string& mm, const std::string& yyyy);    // <stem>.png
std::string PictureFileName(const std::string& obsFileName, const std::string& mm, const std::string& yyyy);  // <stem>.jpg, the month JPEG

// programDir\zorl\fileName: where bulletins are saved and read.
std::string BulletinPath(const std::string& programDir, const std::string& fileName);
// programDir\img\fileName: where the chart PNG and the JPEGs go.
std::string ImagePath(const std::string& programDir, const std::string& fileName);
// The chart PNG of the month: programDir\img\<stem>.png.
std::string ChartPath(const std::string& programDir, const std::string& obsFileName, const std::string& mm,
                      const std::string& yyyy);
// The month JPEG: programDir\img\<stem>.jpg.
std::string MonthPicturePath(const std::string& programDir, const std::string& obsFileName, const std::string& mm,
                             const std::string& yyyy);
// The daily JPEG: programDir\img\<Name>_<YYYYMMDD>.jpg, from the date's numbers.
std::string DailyPicturePath(const std::string& programDir, const std::string& obsFileName, int year, int month,
                             int day);
// The bitmap the picture saves pass through: programDir\tempo.bmp.
std::string TempBitmapPath(const std::string& programDir);

} // namespace program_folder
