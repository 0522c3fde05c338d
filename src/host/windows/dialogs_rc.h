// Turns the dialog templates of resources/dialogs.inc into dialog resources
// for the resource compiler. Each control kind maps to a system class and
// style; a kind with no row here stays an unknown name, which the build's
// check (dialogs.cmake) reports before the resource compiler runs.
#pragma once
#define DIALOG(id, caption, font, points, width, height) \
    id DIALOGEX 0, 0, width, height \
    TAMRIKOV_HEAD(id)(caption) \
    FONT points, font \
    BEGIN
// A dialog is a popup with a caption, unless its id is listed as a child
// template (the open dialog's load options sit inside the system's dialog,
// which wants them a control-parent child without a caption).
#define TAMRIKOV_HEAD_POPUP(caption) STYLE DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU CAPTION caption
#define TAMRIKOV_HEAD_CHILD(caption) STYLE DS_CONTROL | DS_3DLOOK | WS_CHILD | WS_CLIPSIBLINGS
#define TAMRIKOV_SECOND(first, second, ...) second
#define TAMRIKOV_PICK(...) TAMRIKOV_SECOND(__VA_ARGS__, TAMRIKOV_HEAD_POPUP, ~)
#define TAMRIKOV_HEAD(id) TAMRIKOV_PICK(TAMRIKOV_CHILD_TEMPLATE_##id)
#define TAMRIKOV_CHILD_TEMPLATE_120 ~, TAMRIKOV_HEAD_CHILD
#define TAMRIKOV_CHILD_TEMPLATE_121 ~, TAMRIKOV_HEAD_CHILD
#define CONTROL(id, kind, x, y, width, height, text) TAMRIKOV_KIND_##kind(id, x, y, width, height, text)
#define END_DIALOG() END

// The classes and styles of the kinds, as resources/dialogs.inc lists them.
#define TAMRIKOV_CHILD WS_CHILD | WS_VISIBLE
#define TAMRIKOV_ROW(text, id, class, style, x, y, w, h) CONTROL text, id, class, TAMRIKOV_CHILD | style, x, y, w, h
#define TAMRIKOV_KIND_DLG_STATIC(id, x, y, w, h, text) TAMRIKOV_ROW(text, id, "Static", SS_LEFT, x, y, w, h)
#define TAMRIKOV_KIND_DLG_CENTER_STATIC(id, x, y, w, h, text) TAMRIKOV_ROW(text, id, "Static", SS_CENTER, x, y, w, h)
#define TAMRIKOV_KIND_DLG_GROUP_STATIC(id, x, y, w, h, text) \
    TAMRIKOV_ROW(text, id, "Static", SS_LEFT | WS_GROUP, x, y, w, h)
#define TAMRIKOV_KIND_DLG_BUTTON(id, x, y, w, h, text) \
    TAMRIKOV_ROW(text, id, "Button", BS_PUSHBUTTON | WS_TABSTOP, x, y, w, h)
#define TAMRIKOV_KIND_DLG_DEFBUTTON(id, x, y, w, h, text) \
    TAMRIKOV_ROW(text, id, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, x, y, w, h)
#define TAMRIKOV_KIND_DLG_GROUPBOX(id, x, y, w, h, text) TAMRIKOV_ROW(text, id, "Button", BS_GROUPBOX, x, y, w, h)
#define TAMRIKOV_KIND_DLG_CHECKBOX(id, x, y, w, h, text) \
    TAMRIKOV_ROW(text, id, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, x, y, w, h)
#define TAMRIKOV_KIND_DLG_GROUP_CHECKBOX(id, x, y, w, h, text) \
    TAMRIKOV_ROW(text, id, "Button", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, x, y, w, h)
#define TAMRIKOV_KIND_DLG_CHECKBOX3(id, x, y, w, h, text) \
    TAMRIKOV_ROW(text, id, "Button", BS_AUTO3STATE | WS_TABSTOP, x, y, w, h)
#define TAMRIKOV_KIND_DLG_RADIO_GROUP(id, x, y, w, h, text) \
    TAMRIKOV_ROW(text, id, "Button", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, x, y, w, h)
#define TAMRIKOV_KIND_DLG_RADIO(id, x, y, w, h, text) TAMRIKOV_ROW(text, id, "Button", BS_AUTORADIOBUTTON, x, y, w, h)
// The height is the open list's.
#define TAMRIKOV_KIND_DLG_COMBO(id, x, y, w, h, text) \
    TAMRIKOV_ROW(text, id, "ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, x, y, w, h)
#define TAMRIKOV_KIND_DLG_EDIT(id, x, y, w, h, text) \
    TAMRIKOV_ROW(text, id, "Edit", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, x, y, w, h)
#define TAMRIKOV_KIND_DLG_NUMBER_EDIT(id, x, y, w, h, text) \
    TAMRIKOV_ROW(text, id, "Edit", ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, x, y, w, h)
#define TAMRIKOV_KIND_DLG_KEY_EDIT(id, x, y, w, h, text) \
    TAMRIKOV_ROW(text, id, "Edit", ES_READONLY | ES_CENTER | WS_BORDER | WS_TABSTOP, x, y, w, h)
// A path on one line, filled in by a file or folder chooser.
#define TAMRIKOV_KIND_DLG_PATH_EDIT(id, x, y, w, h, text) \
    TAMRIKOV_ROW(text, id, "Edit", ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP, x, y, w, h)
// The database window's texts: several lines, scrolled.
#define TAMRIKOV_KIND_DLG_INFO_EDIT(id, x, y, w, h, text) \
    TAMRIKOV_ROW(text, id, "Edit", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP, x, y, w, h)
// A check box whose long text wraps onto its second line.
#define TAMRIKOV_KIND_DLG_CHECKBOX_MULTILINE(id, x, y, w, h, text) \
    TAMRIKOV_ROW(text, id, "Button", BS_AUTOCHECKBOX | BS_MULTILINE | WS_TABSTOP, x, y, w, h)
