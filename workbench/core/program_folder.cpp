/*
 * Builds file names and then full paths by plain concatenation, without touching the disk. The
 * month names share one stem, and the folder functions put programDir and a fixed subfolder in
 * front, so a name or folder changed here changes for every caller that goes through these
 * functions.
 */
#include "workbench/core/program_folder.h"

#include <cstdio>

namespace program_folder {

std::string MonthFileStem(const std::string& obsFileName, const std::string& mm, const std::string& yyyy)
{
    // Both date parts are joined as given, so the caller pads them: Name, 06 and 2024 give
    // Name_062024.
    return obsFileName + "_" + mm + yyyy;
}

std::string BulletinFileName(const std::string& obsFileName, const std::string& mm, const std::string& yyyy)
{
    return MonthFileStem(obsFileName, mm, yyyy) + "zorl.TXT";
}

std::string ChartFileName(const std::string& obsFileName, const std::string& mm, const std::string& yyyy)
{
    return MonthFileStem(obsFileName, mm, yyyy) + ".png";
}

std::string PictureFileName(const std::string& obsFileName, const std::string& mm, const std::string& yyyy)
{
    return MonthFileStem(obsFileName, mm, yyyy) + ".jpg";
}

std::string BulletinPath(const std::string& programDir, const std::string& fileName)
{
    return programDir + "\\zorl\\" + fileName;
}

std::string ImagePath(const std::string& programDir, const std::string& fileName)
{
    return programDir + "\\img\\" + fileName;
}

std::string ChartPath(const std::string& programDir, const std::string& obsFileName, const std::string& mm,
                      const std::string& yyyy)
{
    return ImagePath(programDir, ChartFileName(obsFileName, mm, yyyy));
}

std::string MonthPicturePath(const std::string& programDir, const std::string& obsFileName, const std::string& mm,
                             const std::string& yyyy)
{
    return ImagePath(programDir, PictureFileName(obsFileName, mm, yyyy));
}

std::string DailyPicturePath(const std::string& programDir, const std::string& obsFileName, int year, int month,
                             int day)
{
    char stamp[32];
    // Zero padding keeps the stamps in date order when sorted by name: 2024, 6, 3 gives 20240603.
    // The size argument cuts a longer result to fit stamp.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d", year, month, day);
    return ImagePath(programDir, obsFileName + "_" + stamp + ".jpg");
}

std::string TempBitmapPath(const std::string& programDir)
{
    return programDir + "\\tempo.bmp";
}

} // namespace program_folder
