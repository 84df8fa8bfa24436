// Resources of the help window, shared by tipward.rc and the code.
#pragma once

#define IDC_HELP_TITLE 100
#define IDC_HELP_TEXT 101

#define IDS_NO_HELP_TITLE 1
#define IDS_NO_HELP_TEXT 2
