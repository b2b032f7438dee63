#pragma once
// The month scan taken one image at a time: each image read whole, analysed, and its
// day file rewritten at once. Tests and benches hold the parallel scan against it.
#include "workbench/core/analysis.h"

#include <cstdint>

namespace analysis {

// Same contract as ScanMonth: the same files, values and view, the same error at an
// image that cannot be read.
void ScanMonthSequential(const ScanInput& in, dates::DateWorkingSet& date, int32_t& imageYear, ScanView& view);

} // namespace analysis
