// Resource and control ids, shared by the C++ code and the Windows resource script.
#pragma once

#define IDD_ABOUT_DIALOG 100
#define IDS_ABOUT_MENU 101
#define IDD_MAIN_DIALOG 102
#define IDI_MAIN 128

#define IDC_BOARD_LIST 1000
#define IDC_MENU_LIST 1001
#define IDC_ITEM_LIST 1002
#define IDC_FOLDER_EDIT 1003
#define IDC_FOLDER_BUTTON 1004
#define IDC_FILTER_EDIT 1005
#define IDC_STATUS_TEXT 1006
// The labels, each before what it names, and the instruction shown while no file is loaded.
#define IDC_INSTRUCTION 1007
#define IDC_FILTER_LABEL 1008
#define IDC_BOARD_LABEL 1009
#define IDC_MENU_LABEL 1010
#define IDC_ITEM_LABEL 1011
#define IDC_FOLDER_LABEL 1012
// While no file is open, the installed packages stand in the lists' place.
#define IDC_START_LABEL 1013
#define IDC_START_LIST 1014
#define IDC_SAVE_BUTTON 3

// The control ids that the dialog manager gives the OK and Cancel buttons, and "no id".
#define IDC_OK 1
#define IDC_CANCEL 2
#define IDC_STATIC (-1)

// The command of the About item; system menu commands keep their low four bits clear.
#define IDM_ABOUT 0x0010
