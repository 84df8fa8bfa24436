// Control ids of the FUNCTIONKEYS template.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC -1
#endif

// Row r (0..5) of the page shown: its button number, key name, label, command and colour.
#define IDC_FK_NUMBER_FIRST 100
#define IDC_FK_NUMBER1 100
#define IDC_FK_NUMBER2 101
#define IDC_FK_NUMBER3 102
#define IDC_FK_NUMBER4 103
#define IDC_FK_NUMBER5 104
#define IDC_FK_NUMBER6 105
#define IDC_FK_KEY_FIRST 106
#define IDC_FK_KEY1 106
#define IDC_FK_KEY2 107
#define IDC_FK_KEY3 108
#define IDC_FK_KEY4 109
#define IDC_FK_KEY5 110
#define IDC_FK_KEY6 111
#define IDC_FK_LABEL_FIRST 112
#define IDC_FK_LABEL1 112
#define IDC_FK_LABEL2 113
#define IDC_FK_LABEL3 114
#define IDC_FK_LABEL4 115
#define IDC_FK_LABEL5 116
#define IDC_FK_LABEL6 117
#define IDC_FK_COMMAND_FIRST 118
#define IDC_FK_COMMAND1 118
#define IDC_FK_COMMAND2 119
#define IDC_FK_COMMAND3 120
#define IDC_FK_COMMAND4 121
#define IDC_FK_COMMAND5 122
#define IDC_FK_COMMAND6 123
#define IDC_FK_COLOUR_FIRST 127
#define IDC_FK_COLOUR1 127
#define IDC_FK_COLOUR2 128
#define IDC_FK_COLOUR3 129
#define IDC_FK_COLOUR4 130
#define IDC_FK_COLOUR5 131
#define IDC_FK_COLOUR6 132

// Pages: buttons 1-6 and 7-12.
#define IDC_FK_PAGE_FIRST 124
#define IDC_FK_PAGE_SECOND 125

#define IDC_FK_FILE_NAME 126
#define IDC_FK_OPEN 133
#define IDC_FK_SAVE 134
