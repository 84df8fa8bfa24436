// Control ids of the help tests' own dialog templates.
#pragma once

#define IDC_TEST_FIELD 100
#define IDC_TEST_LABELLED 101
#define IDC_TEST_OPEN_INNER 102
