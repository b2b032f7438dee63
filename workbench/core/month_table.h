#pragma once
// The month table: 31 days by 24 UT hours of signed 32-bit echo counts; -1 means
// no data for that hour.
#include <array>
#include <cstdint>

namespace month_table {

struct MonthTable {
    static constexpr int kDays = 31;
    static constexpr int kHours = 24;
    static constexpr int32_t kNoData = -1;

    // Day 1..31, hour 0..23. Out-of-range cells are not reachable through InTable.
    int32_t& at(int day, int hour) { return cells[day - 1][hour]; }
    int32_t at(int day, int hour) const { return cells[day - 1][hour]; }
    static bool InTable(int day, int hour) { return day >= 1 && day <= kDays && hour >= 0 && hour < kHours; }

    void Fill(int32_t v)
    {
        for (auto& row : cells)
            row.fill(v);
    }
    bool operator==(const MonthTable&) const = default;

    // At program start every cell holds 0 until the first clear, import or bulletin.
    std::array<std::array<int32_t, kHours>, kDays> cells{};
};

} // namespace month_table
