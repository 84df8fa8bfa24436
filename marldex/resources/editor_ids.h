// Control ids of the record editor's templates: EDIT, NEW, EDITCGA and NEWCGA.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC -1
#endif

#define IDC_ED_RECORD_ID 100
#define IDC_ED_COMPANY 101
#define IDC_ED_COMMENTS 102
#define IDC_ED_NUMBER 103
#define IDC_ED_TYPE 104
#define IDC_ED_LOCATION 105
#define IDC_ED_ADD_PHONE 106
#define IDC_ED_REMOVE_PHONE 107
#define IDC_ED_BAUD 108
#define IDC_ED_PARITY 109
#define IDC_ED_FLOW 110
#define IDC_ED_DATA_BITS 111
#define IDC_ED_STOP_BITS 112
#define IDC_ED_CHECK_PARITY 113
#define IDC_ED_TERMINAL 114
#define IDC_ED_FILE_TRANSFERS 115
#define IDC_ED_STARTUP 116
#define IDC_ED_FUNCTION_KEYS 117
#define IDC_ED_LAST_NAME 118
#define IDC_ED_FIRST_NAME 119
#define IDC_ED_DIRECT 120 /* 120..122: Direct, Call, Answer, in defaultConnect's order */
#define IDC_ED_CALL 121
#define IDC_ED_ANSWER 122
#define IDC_ED_UPDATE_PHONE 201
#define IDC_ED_ADD_NEXT 202
