// Procedures of the driver's test dialogs; each notification they get goes to the log.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

extern std::vector<std::string> dialogLog;

INT_PTR RunFirstDialog();
