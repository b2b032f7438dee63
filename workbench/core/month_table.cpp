#include "workbench/core/month_table.h"
