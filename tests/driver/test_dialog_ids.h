// Control ids of the driver's own test templates.
#pragma once

#define IDC_FIRST_NAME 100
#define IDC_FIRST_OTHER 101
#define IDC_FIRST_LIST 102
#define IDC_FIRST_COMBO 103
#define IDC_FIRST_CHECK 104
#define IDC_FIRST_OPEN 105
#define IDC_FIRST_DISABLED 106
#define IDC_FIRST_NARROW 107

#define IDC_SECOND_ASK 200
#define IDC_SECOND_ANSWER 201
