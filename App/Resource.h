#pragma once
// Command, bar and resource ids of the program. They are the numbers the saved layouts, the menus and
// the automation harness refer to, so each keeps the value it always had.

enum
{
    IDR_MAINFRAME = 128,
    IDR_TQMOVIETYPE = 129,

    ID_NETWORK_AUTO_RECONNECT = 242,
    ID_HELP_MANUAL = 255,

    // Menu "&Stats" of the statistics bars and the text bar.
    ID_STATS_CLEAR = 234,
    ID_STATS_OPTIONS = 238,
    ID_STATS_SELECT = 240,
    ID_STATS_LEGEND = 254,
    ID_STATS_SAVE = 33840,
    ID_STATS_PAUSE = 33849,

    ID_FILE_NEW = 57600,
    ID_FILE_MRU_FILE1 = 57616,
    ID_FILE_MRU_FILE10 = 57625,
    ID_APP_EXIT = 57665,
    ID_APP_ABOUT = 57664,

    ID_NETWORK_CONNECT = 32770,
    ID_NETWORK_DISCONNECT = 32771,
    ID_MOVIE_RECORD = 32772,
    ID_MOVIE_OPEN = 32773,
    ID_MOVIE_STOP = 32815,

    AFX_IDW_STATUS_BAR = 59393,
    ID_VIEW_MENUBAR = 59480,
    ID_VIEW_OBJECT_DATA = 59494,
    ID_VIEW_OBJECT_TREE = 59503,
    ID_VIEW_STANDARD_TOOLBAR = 59504,
    ID_VIEW_CONSOLE = 59506,
    ID_VIEW_PLAYBACK_BAR = 59514,
    ID_VIEW_DIALOG_BAR = 59567,
    ID_VIEW_STAT_BAR_FIRST = 59600, // "Mem Used"; the ten statistics bars are 59600 to 59609
    ID_VIEW_MEM_USED = 59600,
    ID_VIEW_PERF_CHANNEL_0 = 59602,
    ID_VIEW_STAT_BAR_LAST = 59609,
    ID_VIEW_STAT_TEXT_BAR = 59617,

    STAT_BAR_COUNT = 10,

    // The network connect dialog (template 192).
    IDD_NETWORK_CONNECT = 192,
    IDC_CONNECT_PORT = 59515,
    IDC_CONNECT_HOST = 59533,
    IDC_CONNECT_AUTO_RECONNECT = 59544
};
