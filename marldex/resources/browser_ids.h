// Control ids of the phone book browser's templates: PHONEBOOK, SEARCH, SORTBY and
// RESTOREDELETED.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC -1
#endif

// PHONEBOOK
#define IDC_PB_ADD 101
#define IDC_PB_EDIT 102
#define IDC_PB_SEARCH 103
#define IDC_PB_DELETE 104
#define IDC_PB_SORT 105
#define IDC_PB_DIAL 106
#define IDC_PB_TAB_FIRST 201 /* card tabs 201..208, "A-D" to "X-Z" */
#define IDC_PB_TAB_AD 201
#define IDC_PB_TAB_EH 202
#define IDC_PB_TAB_IL 203
#define IDC_PB_TAB_MO 204
#define IDC_PB_TAB_PR 205
#define IDC_PB_TAB_ST 206
#define IDC_PB_TAB_UW 207
#define IDC_PB_TAB_XZ 208
#define IDC_PB_TAB_LAST 208
#define IDC_PB_LIST 209
#define IDC_PB_RECORD_ID 210
#define IDC_PB_SORT_LABEL 211
#define IDC_PB_NAME_LABEL 212
#define IDC_PB_NAME 213
#define IDC_PB_COMPANY_LABEL 214
#define IDC_PB_COMPANY 215
#define IDC_PB_PHONE_LABEL 216
#define IDC_PB_PHONE 217
#define IDC_PB_PARAMETERS_LABEL 218
#define IDC_PB_PARAMETERS 219
#define IDC_PB_COMMENTS_LABEL 220
#define IDC_PB_COMMENTS 221
#define IDC_PB_RECORD_ID_FRAME 222
#define IDC_PB_CURRENT_LABEL 223
#define IDC_PB_LIST_FRAME 224
#define IDC_PB_PANEL_FRAME 225
#define IDC_PB_OUTER_FRAME 226
// The Phone Book's system menu command that opens RESTOREDELETED: below 0xF000, with the
// low four bits clear, which WM_SYSCOMMAND keeps for itself.
#define IDM_PB_RESTORE_DELETED 0x0110

// SEARCH
#define IDC_SEARCH_TEXT 100
#define IDC_SEARCH_LABEL 201

// SORTBY
#define IDC_SORTBY_LIST 100

// RESTOREDELETED
#define IDC_RD_LIST 100
#define IDC_RD_RESTORE 101
// The list's tab stops, in dialog units from its left edge: the columns after the record
// ID, which the headings above the list line up with.
#define RD_TAB_NAME 44
#define RD_TAB_WHEN 136
#define RD_TAB_WHO 208

// The card tab window class.
#define CARD_TAB_CLASS "ctitle"
