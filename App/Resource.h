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
    // A statistics window's Help menu: "&About the Statistics view".
    ID_HELP_ABOUT_STATISTICS = 33835,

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
    ID_MOVIE_PAUSE = 226,
    ID_MOVIE_REWIND = 227,
    ID_MOVIE_REAL_TIME = 229,
    ID_MOVIE_SINGLE_STEP = 250,
    ID_MOVIE_BACK_STEP = 33850,
    ID_MOVIE_GO_TO_FRAME = 33861,
    ID_MOVIE_PLAY_BACKWARDS = 33898,
    ID_MOVIE_PLAY = 33900,
    ID_MOVIE_GO_TO_END = 33901,

    // The playback bar's controls.
    IDC_PLAYBACK_FRAME_EDIT = 34556,
    IDC_PLAYBACK_FRAME_COUNT = 39123,
    IDC_PLAYBACK_SLIDER = 59567,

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
    IDC_CONNECT_AUTO_RECONNECT = 59544,

    // The snapshot dialog (template 296).
    IDD_SNAPSHOT = 296,
    IDC_SNAPSHOT_BROWSE = 59565,
    IDC_SNAPSHOT_DONT_SHOW = 59567,
    IDC_SNAPSHOT_FILE = 59580,

    // The display object dialog (template 243). The format radio buttons had negative ids, a range
    // the toolkit keeps for the ids it makes itself, so they take the free ids after the dialog's own.
    IDD_DISPLAY_OBJECT = 243,
    IDC_DISPOBJ_COLOR = 59545,
    IDC_DISPOBJ_ALPHA = 59546,
    IDC_DISPOBJ_INFO = 59547,
    IDC_DISPOBJ_SAVE_SELECTED = 59566,
    IDC_DISPOBJ_SAVE_ALL = 59567,
    IDC_DISPOBJ_SHOW_LOCAL_FRAME = 59568,
    IDC_DISPOBJ_SAVE_ALL_TO_ONE = 59569,
    IDC_DISPOBJ_MATERIAL_ONLY_SELECTED = 59570,
    IDC_DISPOBJ_FORMAT_TTK = 59571,
    IDC_DISPOBJ_FORMAT_TQX = 59572,
    IDC_DISPOBJ_FORMAT_XML = 59573
};
