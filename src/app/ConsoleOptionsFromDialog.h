#pragma once

#include "console/ConsoleOptions.h"

class frmOption;

// The options the console reads, as they stand in the options dialog's controls.
ConsoleOptions consoleOptionsFrom(const frmOption& dialog);
