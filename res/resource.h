// Resource ids of Tappadoo.rc, shared by the resource script and the Windows front end.
#pragma once

#define IDR_MAINFRAME 128

#define IDD_MAIN 102
#define IDD_PROGRESS 130

#define IDC_RECORD 1000
#define IDC_LOAD 1001
#define IDC_SAVE 1002
#define IDC_PLAY 1003
#define IDC_REPEAT 1005
#define IDC_INTERVAL 1006
#define IDC_EVENT_LIST 1007
#define IDC_MESSAGE 1008
#define IDC_STOP 1009
#define IDC_LABEL 1010
#define IDC_PLAY_COUNT 1014

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
