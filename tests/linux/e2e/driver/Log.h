#pragma once
// The driver's log, shared with the Windows program's end-to-end driver.
#include "DriverLog.h"
