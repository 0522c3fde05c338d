// Turns the dialog templates of resources/dialogs.inc into dialog resources
// for the resource compiler. Each control kind maps to a system class and
// style; a kind with no row here stays an unknown name, which the build's
// check (dialogs.cmake) reports before the resource compiler runs.
#pragma once
#define DIALOG(id, caption, font, points, width, height) \
    id DIALOGEX 0, 0, width, height \
    STYLE DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU \
    CAPTION caption \
    FONT points, font \
    BEGIN
#define CONTROL(id, kind, x, y, width, height, text) TAMRIKOV_KIND_##kind(id, x, y, width, height, text)
#define END_DIALOG() END

#define TAMRIKOV_CHILD WS_CHILD | WS_VISIBLE
#define TAMRIKOV_KIND_DLG_STATIC(id, x, y, w, h, text) \
    CONTROL text, id, "Static", TAMRIKOV_CHILD | SS_LEFT, x, y, w, h
#define TAMRIKOV_KIND_DLG_BUTTON(id, x, y, w, h, text) \
    CONTROL text, id, "Button", TAMRIKOV_CHILD | WS_TABSTOP | BS_PUSHBUTTON, x, y, w, h
// The database window's texts: read-only, several lines, scrolled.
#define TAMRIKOV_KIND_DLG_INFO_EDIT(id, x, y, w, h, text) \
    CONTROL text, id, "Edit", TAMRIKOV_CHILD | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, x, y, w, h
// A path on one line, typed or filled in by a file chooser.
#define TAMRIKOV_KIND_DLG_PATH_EDIT(id, x, y, w, h, text) \
    CONTROL text, id, "Edit", TAMRIKOV_CHILD | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, x, y, w, h
