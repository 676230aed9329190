#pragma once

// Identifiers shared by the resource script and the code.
#define IDS_SAVER_NAME 1  // the name Windows lists the saver under
#define IDI_KIVSAVER 1
#define IDD_SETTINGS 100
#define IDC_LBL1 101
#define IDC_LINE_WIDTH 102
#define IDC_DRAW_MODE 103
#define IDC_NORMAL_DRAW 104
#define IDC_ABNORMAL_DRAW 105
