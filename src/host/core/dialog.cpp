// Modal dialogs on the layer's own records: a dialog is built from its
// template, its procedure gets WM_INITDIALOG and then every message posted to
// it until EndDialog. Control texts are kept as bytes (the system code page);
// drawing them is the backend's business.
#include "hostcore.h"
#include "win32dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

void (*HostDialogOpened)(HWND dialog, int templateId);

namespace {

struct ControlTemplate {
    int Dialog, Id, Kind;
    int X, Y, Width, Height;
    const char *Text;
};
struct DialogTemplate {
    int Id;
    const char *Caption, *Font;
    int Points, Width, Height;
};

#define DIALOG(id, caption, font, points, width, height) {id, caption, font, points, width, height},
#define CONTROL(id, kind, x, y, width, height, text)
#define END_DIALOG()
constexpr DialogTemplate kDialogs[] = {
#include "dialogs.inc"
};
#undef DIALOG
#undef CONTROL
#undef END_DIALOG

// Each control row names the dialog opened last before it.
constexpr int kNoDialog = 0;
struct ControlRows {
    ControlTemplate Rows[sizeof kDialogs / sizeof kDialogs[0] * 64];
    int Count;
};
constexpr ControlRows BuildControlRows() {
    ControlRows rows{};
    int dialog = kNoDialog;
    (void)dialog;
#define DIALOG(id, caption, font, points, width, height) dialog = id;
#define CONTROL(id, kind, x, y, width, height, text) rows.Rows[rows.Count++] = {dialog, id, kind, x, y, width, height, text};
#define END_DIALOG() dialog = kNoDialog;
#include "dialogs.inc"
#undef DIALOG
#undef CONTROL
#undef END_DIALOG
    return rows;
}
constexpr ControlRows kControls = BuildControlRows();

struct DialogControl {
    int Id, Kind;
    RECT Units;
    std::string Text;
};

struct HostDialog {
    HostDialog *Self;  // the handle points here; checked on every call
    int TemplateId;
    DLGPROC Proc;
    bool Ended;
    INT_PTR Result;
    std::vector<DialogControl> Controls;
};

std::vector<HostDialog *> OpenDialogs;

HostDialog *FromHandle(HWND handle) {
    for (HostDialog *d : OpenDialogs)
        if ((HWND)d == handle)
            return d;
    return nullptr;
}

DialogControl *Control(HWND handle, int id) {
    HostDialog *d = FromHandle(handle);
    if (!d)
        return nullptr;
    for (DialogControl &c : d->Controls)
        if (c.Id == id && id != -1)
            return &c;
    return nullptr;
}

}  // namespace

INT_PTR DialogBoxParamA(HINSTANCE, LPCSTR templateName, HWND, DLGPROC proc, LPARAM param) {
    const int id = (int)(uintptr_t)templateName;
    const DialogTemplate *t = nullptr;
    for (const DialogTemplate &d : kDialogs)
        if (d.Id == id)
            t = &d;
    if (!t || !proc)
        return -1;
    HostDialog *d = new HostDialog{};
    d->Self = d;
    d->TemplateId = id;
    d->Proc = proc;
    for (int i = 0; i < kControls.Count; i++) {
        const ControlTemplate &c = kControls.Rows[i];
        if (c.Dialog == id)
            d->Controls.push_back({c.Id, c.Kind, RECT{c.X, c.Y, c.X + c.Width, c.Y + c.Height}, c.Text});
    }
    OpenDialogs.push_back(d);
    const HWND handle = (HWND)d;
    proc(handle, WM_INITDIALOG, 0, param);
    if (HostDialogOpened)
        HostDialogOpened(handle, id);
    // The dialog's own loop: its messages go to its procedure, the others
    // are dispatched as usual; a quit request ends the dialog and stays for
    // the program's loop.
    MSG msg;
    while (!d->Ended) {
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            PostQuitMessage((int)msg.wParam);
            break;
        }
        if (msg.hwnd == handle) {
            const INT_PTR handled = proc(handle, msg.message, msg.wParam, msg.lParam);
            // Unhandled, the close box and Escape are the cancel command.
            if (!handled && msg.message == WM_CLOSE)
                proc(handle, WM_COMMAND, IDCANCEL, 0);
        } else {
            DispatchMessageA(&msg);
        }
    }
    const INT_PTR result = d->Result;
    std::erase(OpenDialogs, d);
    delete d;
    return result;
}

BOOL EndDialog(HWND handle, INT_PTR result) {
    HostDialog *d = FromHandle(handle);
    if (!d)
        return FALSE;
    d->Ended = true;
    d->Result = result;
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) { return (HWND)Control(dialog, id); }

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    DialogControl *c = Control(dialog, id);
    if (!c)
        return FALSE;
    c->Text = text ? text : "";
    return TRUE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size) {
    const DialogControl *c = Control(dialog, id);
    if (!text || size <= 0)
        return 0;
    const size_t n = c ? std::min(c->Text.size(), (size_t)size - 1) : 0;
    if (n)
        memcpy(text, c->Text.data(), n);
    text[n] = 0;
    return (UINT)n;
}
