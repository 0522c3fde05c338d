// Dialog boxes, their controls and property sheets, in the system's shapes:
// modal dialogs built from the templates of resources/, driven by the dialog
// procedure's messages; controls answer the messages of their classes.
#pragma once
#include "win32.h"

typedef intptr_t INT_PTR;
typedef INT_PTR(CALLBACK *DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef DWORD COLORREF;
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

// The control kinds the templates name: each one is a system control class
// with its styles (dialogs.inc lists them), so the Windows build makes the
// same template a DIALOG resource.
enum : int {
    DLG_STATIC,         // "Static", SS_LEFT
    DLG_BUTTON,         // "Button", BS_PUSHBUTTON | WS_TABSTOP
    DLG_INFO_EDIT,      // "Edit", multi-line, read-only, scrolled
    DLG_PATH_EDIT,      // "Edit", one line, read-only
    DLG_CENTER_STATIC,  // "Static", SS_CENTER
    DLG_GROUPBOX,       // "Button", BS_GROUPBOX
    DLG_CHECKBOX,       // "Button", BS_AUTOCHECKBOX | WS_TABSTOP
    DLG_CHECKBOX3,      // "Button", BS_AUTO3STATE | WS_TABSTOP
    DLG_RADIO,          // "Button", BS_AUTORADIOBUTTON
    DLG_RADIO_GROUP,    // "Button", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP: a group's first
    DLG_COMBO,          // "ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
    DLG_EDIT,           // "Edit", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP
    DLG_NUMBER_EDIT,    // "Edit", ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP
    DLG_KEY_EDIT,       // "Edit", ES_READONLY | ES_CENTER | WS_BORDER | WS_TABSTOP
    DLG_DEFBUTTON,      // "Button", BS_DEFPUSHBUTTON | WS_TABSTOP
    DLG_GROUP_STATIC,   // "Static", SS_LEFT | WS_GROUP: ends the radio group before it
    DLG_GROUP_CHECKBOX, // "Button", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP: the same
    DLG_CHECKBOX_MULTILINE,  // "Button", BS_AUTOCHECKBOX | BS_MULTILINE | WS_TABSTOP: a long text wrapped
};

enum : UINT {
    WM_SETTEXT = 0x000C, WM_GETTEXT = 0x000D, WM_GETTEXTLENGTH = 0x000E, WM_ENABLE = 0x000A,
    WM_NEXTDLGCTL = 0x0028, WM_NOTIFY = 0x004E, WM_GETDLGCODE = 0x0087,
    WM_INITDIALOG = 0x0110, WM_CTLCOLOREDIT = 0x0133, WM_CTLCOLORBTN = 0x0135, WM_CTLCOLORDLG = 0x0136,
    WM_CTLCOLORSTATIC = 0x0138,
    DM_GETDEFID = WM_USER + 0, DM_SETDEFID = WM_USER + 1,
    BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1, BM_GETSTATE = 0x00F2, BM_SETSTATE = 0x00F3,
    BM_SETSTYLE = 0x00F4, BM_CLICK = 0x00F5,
    EM_GETSEL = 0x00B0, EM_SETSEL = 0x00B1, EM_REPLACESEL = 0x00C2, EM_LIMITTEXT = 0x00C5,
    EM_SETLIMITTEXT = 0x00C5, EM_SETREADONLY = 0x00CF, EM_GETLIMITTEXT = 0x00D5,
    CB_GETEDITSEL = 0x0140, CB_ADDSTRING = 0x0143, CB_DELETESTRING = 0x0144, CB_GETCOUNT = 0x0146,
    CB_GETCURSEL = 0x0147, CB_GETLBTEXT = 0x0148, CB_GETLBTEXTLEN = 0x0149, CB_INSERTSTRING = 0x014A,
    CB_RESETCONTENT = 0x014B, CB_SETCURSEL = 0x014E, CB_SHOWDROPDOWN = 0x014F, CB_GETITEMDATA = 0x0150,
    CB_SETITEMDATA = 0x0151, CB_GETDROPPEDSTATE = 0x0157, CB_FINDSTRINGEXACT = 0x0158,
    IDCANCEL = 2, IDHELP = 9,
};
// Notification codes (the high word of WM_COMMAND's first value).
enum : UINT {
    BN_CLICKED = 0, EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300, EN_UPDATE = 0x0400,
    CBN_SELCHANGE = 1, CBN_SETFOCUS = 3, CBN_KILLFOCUS = 4, CBN_DROPDOWN = 7, CBN_CLOSEUP = 8,
    CBN_SELENDOK = 9, CBN_SELENDCANCEL = 10,
};
enum : DWORD {
    WS_CHILD = 0x40000000, WS_DISABLED = 0x08000000, WS_BORDER = 0x00800000, WS_VSCROLL = 0x00200000,
    WS_HSCROLL = 0x00100000, WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000, DS_SETFONT = 0x40,
    DS_MODALFRAME = 0x80,
    WS_EX_CONTEXTHELP = 0x00000400, WS_EX_CONTROLPARENT = 0x00010000,
    SS_LEFT = 0, SS_CENTER = 1, SS_RIGHT = 2, SS_NOTIFY = 0x100,
    BS_PUSHBUTTON = 0, BS_DEFPUSHBUTTON = 1, BS_CHECKBOX = 2, BS_AUTOCHECKBOX = 3, BS_RADIOBUTTON = 4,
    BS_3STATE = 5, BS_AUTO3STATE = 6, BS_GROUPBOX = 7, BS_AUTORADIOBUTTON = 9, BS_TYPEMASK = 0xF,
    BS_MULTILINE = 0x2000,
    ES_LEFT = 0, ES_CENTER = 1, ES_RIGHT = 2, ES_MULTILINE = 4, ES_AUTOVSCROLL = 0x40,
    ES_AUTOHSCROLL = 0x80, ES_READONLY = 0x800, ES_WANTRETURN = 0x1000, ES_NUMBER = 0x2000,
    CBS_DROPDOWN = 2, CBS_DROPDOWNLIST = 3,
};
enum : UINT { BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2, BST_FOCUS = 8 };
// What a control tells the dialog manager it wants of the keyboard.
enum : UINT {
    DLGC_WANTARROWS = 0x1, DLGC_WANTTAB = 0x2, DLGC_WANTALLKEYS = 0x4, DLGC_WANTMESSAGE = 0x4,
    DLGC_HASSETSEL = 0x8, DLGC_DEFPUSHBUTTON = 0x10, DLGC_UNDEFPUSHBUTTON = 0x20, DLGC_RADIOBUTTON = 0x40,
    DLGC_WANTCHARS = 0x80, DLGC_STATIC = 0x100, DLGC_BUTTON = 0x2000,
};
enum : int { CB_ERR = -1, CB_OKAY = 0, DC_HASDEFID = 0x534B };
// Window data: the procedure, the user's value, the control's id; a dialog's
// message result.
enum : int {
    GWLP_WNDPROC = -4, GWLP_HINSTANCE = -6, GWLP_ID = -12, GWL_EXSTYLE = -20, GWLP_USERDATA = -21,
    DWLP_MSGRESULT = 0,
};
enum : int { TRANSPARENT = 1, OPAQUE = 2, WHITE_BRUSH = 0, NULL_BRUSH = 5, HOLLOW_BRUSH = NULL_BRUSH };

struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
typedef NMHDR *LPNMHDR;

// Runs the dialog of template id (MAKEINTRESOURCEA) modally: WM_INITDIALOG
// with param, then the messages of it and its controls, until EndDialog;
// returns the value EndDialog was given, or -1 for an unknown template.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
HWND GetParent(HWND window);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size);
UINT GetDlgItemInt(HWND dialog, int id, BOOL *translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks check and clears the other buttons first..last.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
BOOL IsWindowVisible(HWND window);
HWND SetFocus(HWND window);
HWND GetFocus();
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The keyboard of a dialog: Tab and the arrows move the focus, Enter and
// Escape are the default button and Cancel; true when msg was taken.
BOOL IsDialogMessageA(HWND dialog, LPMSG msg);
LONG_PTR GetWindowLongPtrA(HWND window, int index);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL MapDialogRect(HWND dialog, LPRECT rect);
// The colours of a control's text, from WM_CTLCOLOR* answers.
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);
// Solid brushes, the background a WM_CTLCOLOR* answer gives a control.
HBRUSH CreateSolidBrush(COLORREF color);
BOOL DeleteObject(HGDIOBJ object);

// ---------------------------------------------------------------------------
// Property sheets
// ---------------------------------------------------------------------------
struct PROPSHEETPAGEA;
struct _PSP;
typedef _PSP *HPROPSHEETPAGE;
typedef UINT(CALLBACK *LPFNPSPCALLBACKA)(HWND, UINT, PROPSHEETPAGEA *);
typedef int(CALLBACK *PFNPROPSHEETCALLBACK)(HWND, UINT, LPARAM);

struct PROPSHEETPAGEA {
    DWORD dwSize;
    DWORD dwFlags;
    HINSTANCE hInstance;
    union {
        LPCSTR pszTemplate;
        const void *pResource;
    };
    union {
        HICON hIcon;
        LPCSTR pszIcon;
    };
    LPCSTR pszTitle;
    DLGPROC pfnDlgProc;
    LPARAM lParam;
    LPFNPSPCALLBACKA pfnCallback;
    UINT *pcRefParent;
};
typedef PROPSHEETPAGEA *LPPROPSHEETPAGEA;
typedef const PROPSHEETPAGEA *LPCPROPSHEETPAGEA;

struct PROPSHEETHEADERA {
    DWORD dwSize;
    DWORD dwFlags;
    HWND hwndParent;
    HINSTANCE hInstance;
    union {
        HICON hIcon;
        LPCSTR pszIcon;
    };
    LPCSTR pszCaption;
    UINT nPages;
    union {
        UINT nStartPage;
        LPCSTR pStartPage;
    };
    union {
        LPCPROPSHEETPAGEA ppsp;
        HPROPSHEETPAGE *phpage;
    };
    PFNPROPSHEETCALLBACK pfnCallback;
};
typedef PROPSHEETHEADERA *LPPROPSHEETHEADERA;
typedef const PROPSHEETHEADERA *LPCPROPSHEETHEADERA;

struct PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam;
};
typedef PSHNOTIFY *LPPSHNOTIFY;

enum : DWORD {
    PSP_DEFAULT = 0, PSP_DLGINDIRECT = 0x1, PSP_USEHICON = 0x2, PSP_USEICONID = 0x4, PSP_USETITLE = 0x8,
    PSP_HASHELP = 0x20, PSP_USECALLBACK = 0x80,
    PSH_DEFAULT = 0, PSH_PROPTITLE = 0x1, PSH_USEHICON = 0x2, PSH_USEICONID = 0x4, PSH_PROPSHEETPAGE = 0x8,
    PSH_USEPSTARTPAGE = 0x40, PSH_NOAPPLYNOW = 0x80, PSH_USECALLBACK = 0x100, PSH_HASHELP = 0x200,
};
enum : UINT { PSCB_INITIALIZED = 1, PSCB_PRECREATE = 2 };
constexpr UINT PSN_FIRST = 0u - 200u;
enum : UINT {
    PSN_SETACTIVE = PSN_FIRST - 0, PSN_KILLACTIVE = PSN_FIRST - 1, PSN_APPLY = PSN_FIRST - 2,
    PSN_RESET = PSN_FIRST - 3, PSN_HELP = PSN_FIRST - 5, PSN_QUERYCANCEL = PSN_FIRST - 9,
};
enum : UINT {
    PSM_SETCURSEL = WM_USER + 101, PSM_CHANGED = WM_USER + 104, PSM_CANCELTOCLOSE = WM_USER + 107,
    PSM_UNCHANGED = WM_USER + 109, PSM_APPLY = WM_USER + 110, PSM_PRESSBUTTON = WM_USER + 113,
    PSM_GETCURRENTPAGEHWND = WM_USER + 118,
};
enum : int { PSBTN_APPLYNOW = 4, PSBTN_OK = 5, PSBTN_CANCEL = 6, PSBTN_HELP = 7 };
enum : int { PSNRET_NOERROR = 0, PSNRET_INVALID = 1, PSNRET_INVALID_NOCHANGEPAGE = 2 };
// The sheet's own controls.
enum : int { IDC_PROPSHEET_TABS = 0x3020, ID_APPLY_NOW = 0x3021 };
#define PropSheet_Changed(sheet, page) SendMessageA(sheet, PSM_CHANGED, (WPARAM)(page), 0)
#define PropSheet_UnChanged(sheet, page) SendMessageA(sheet, PSM_UNCHANGED, (WPARAM)(page), 0)
#define PropSheet_SetCurSel(sheet, page, index) SendMessageA(sheet, PSM_SETCURSEL, (WPARAM)(index), (LPARAM)(page))
#define PropSheet_PressButton(sheet, button) PostMessageA(sheet, PSM_PRESSBUTTON, (WPARAM)(button), 0)
#define PropSheet_GetCurrentPageHwnd(sheet) ((HWND)SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0))

HPROPSHEETPAGE CreatePropertySheetPageA(LPCPROPSHEETPAGEA page);
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page);
// Runs the sheet modally; pages are made the first time they are shown.
// Returns 1 after OK, 0 after Cancel, -1 when it cannot be built.
INT_PTR PropertySheetA(LPCPROPSHEETHEADERA header);
