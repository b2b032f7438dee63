#include "workbench/core/month_table.h"

namespace month_table {



} // namespace month_table
