// Templates and control ids of the module core's test dialogs.
#pragma once

#define IDC_NUMBERS_FIELD 100
#define IDC_GENERIC_OTHER 300
