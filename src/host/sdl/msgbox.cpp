// Message boxes as modal windows of the interface, each a window of its own
// sized to its text. The box runs its own loop (as the system's does): the
// interface keeps drawing, messages sent from other threads are answered,
// the owner hears no input until it is closed.
#include "gui.h"
#include "hostcore.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The captions in the system's language, as its own boxes have them.
struct BoxButton {
    const char *Label, *Japanese;
    int Result;
    SDL_Scancode Key;  // its mnemonic letter, or SDL_SCANCODE_UNKNOWN
};

constexpr BoxButton OK{"OK", "OK", IDOK, SDL_SCANCODE_UNKNOWN};
constexpr BoxButton CANCEL{"Cancel", "キャンセル", IDCANCEL, SDL_SCANCODE_UNKNOWN};
constexpr BoxButton YES{"Yes", "はい(Y)", IDYES, SDL_SCANCODE_Y};
constexpr BoxButton NO{"No", "いいえ(N)", IDNO, SDL_SCANCODE_N};
constexpr BoxButton RETRY{"Retry", "再試行(R)", IDRETRY, SDL_SCANCODE_R};
constexpr BoxButton ABORT{"Abort", "中止(A)", IDABORT, SDL_SCANCODE_A};
constexpr BoxButton IGNORE{"Ignore", "無視(I)", IDIGNORE, SDL_SCANCODE_I};

// The buttons of each type, in the system's order.
struct BoxKind {
    BoxButton Buttons[3];
    int Count;
    int Escape;  // the answer Escape gives, 0 when it gives none
};
constexpr BoxKind KINDS[] = {
    {{OK}, 1, IDOK},                          // MB_OK
    {{OK, CANCEL}, 2, IDCANCEL},              // MB_OKCANCEL
    {{ABORT, RETRY, IGNORE}, 3, 0},           // MB_ABORTRETRYIGNORE
    {{YES, NO, CANCEL}, 3, IDCANCEL},         // MB_YESNOCANCEL
    {{YES, NO}, 2, 0},                        // MB_YESNO
    {{RETRY, CANCEL}, 2, IDCANCEL},           // MB_RETRYCANCEL
};

struct Box {
    std::string Text, Caption;
    const BoxKind *Kind;
    int Focus;
    int Result = 0;
    GuiPopup *Popup = nullptr;
    bool Reported = false;
};

// The box's measures in pixels: the margin around the text, the gap above
// the buttons, a button's size and the gap between buttons.
constexpr float kMargin = 12, kGap = 14, kButtonWidth = 80, kButtonGap = 8, kWrap = 480;

const char *ButtonLabel(const BoxButton &b) { return GetSystemDefaultLangID() == 0x411 ? b.Japanese : b.Label; }


void DrawBox(void *user)
{
    Box &box = *(Box *)user;
    const BoxKind &kind = *box.Kind;
    // The close button answers as Escape does; a box without that answer
    // keeps it greyed, as the system's does.
    if (GuiPopupCloseAsked(box.Popup) && kind.Escape)
        box.Result = kind.Escape;
    const ImGuiIO &io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
    ImGui::SetNextWindowSize(io.DisplaySize, ImGuiCond_Always);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(kMargin, kMargin));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin("##message box", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PushTextWrapPos(kMargin + kWrap);
    // With TAMRIKOV_DIALOG_LAYOUT set, where the text starts and the font it
    // is drawn with go to the debug output once, for the window tests.
    if (!box.Reported && GuiReportsLayout()) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        char line[1200];
        snprintf(line, sizeof line, "box %s\n", box.Caption.c_str());
        OutputDebugStringA(line);
        GuiReportFont(box.Popup);
        snprintf(line, sizeof line, "text %d %d %s\nend\n", (int)at.x, (int)at.y, box.Text.c_str());
        OutputDebugStringA(line);
        box.Reported = true;
    }
    ImGui::TextUnformatted(box.Text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(1, kGap - ImGui::GetStyle().ItemSpacing.y * 2));
    // The keyboard: Tab and the arrows move the focus, Enter and Space press
    // the focused button, Escape cancels, the letters press their button.
    const int count = kind.Count;
    for (const SDL_Keysym &key : GuiPopupTakeKeys(box.Popup)) {
        if (box.Result)
            break;
        const SDL_Scancode s = key.scancode;
        if (s == SDL_SCANCODE_TAB || s == SDL_SCANCODE_RIGHT)
            box.Focus = (box.Focus + ((key.mod & KMOD_SHIFT) && s == SDL_SCANCODE_TAB ? count - 1 : 1)) % count;
        else if (s == SDL_SCANCODE_LEFT)
            box.Focus = (box.Focus + count - 1) % count;
        else if (s == SDL_SCANCODE_RETURN || s == SDL_SCANCODE_KP_ENTER || s == SDL_SCANCODE_SPACE)
            box.Result = kind.Buttons[box.Focus].Result;
        else if (s == SDL_SCANCODE_ESCAPE && kind.Escape)
            box.Result = kind.Escape;
        for (int i = 0; i < count; i++)
            if (kind.Buttons[i].Key != SDL_SCANCODE_UNKNOWN && s == kind.Buttons[i].Key)
                box.Result = kind.Buttons[i].Result;
    }
    const float row = count * kButtonWidth + (count - 1) * kButtonGap;
    ImGui::SetCursorPosX(std::max(kMargin, (io.DisplaySize.x - row) * 0.5f));
    for (int i = 0; i < count; i++) {
        if (i)
            ImGui::SameLine(0, kButtonGap);
        const bool focused = i == box.Focus;
        if (focused)
            ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
        const BoxButton &b = kind.Buttons[i];
        if (ImGui::Button(ButtonLabel(b), ImVec2(kButtonWidth, 0)))
            box.Result = kind.Buttons[i].Result;
        if (focused)
            ImGui::PopStyleVar();
    }
    ImGui::End();
    ImGui::PopStyleVar(2);
}

}  // namespace

namespace {

const BoxKind &KindOf(UINT type)
{
    const UINT kind = type & MB_TYPEMASK;
    return KINDS[kind < std::size(KINDS) ? kind : 0];
}

// The answer of a box that could not be asked: its Escape's, or its last
// button's where it has none.
int Unanswered(const BoxKind &kind) { return kind.Escape ? kind.Escape : kind.Buttons[kind.Count - 1].Result; }

// A box put off until the frame it was asked in is done.
struct LaterBox {
    std::string Text, Caption;
    UINT Type;
};

void ShowLater(void *user)
{
    LaterBox *later = (LaterBox *)user;
    GuiMessageBox(later->Text.c_str(), later->Caption.c_str(), later->Type);
    delete later;
}

}  // namespace

int GuiMessageBoxAfterFrame(const char *text, const char *caption, UINT type)
{
    const BoxKind &kind = KindOf(type);
    if (kind.Count == 1) {
        GuiAfterFrame(ShowLater, new LaterBox{text ? text : "", caption ? caption : "", type});
        return kind.Buttons[0].Result;
    }
    return Unanswered(kind);
}

int GuiMessageBox(const char *text, const char *caption, UINT type)
{
    // A box asked once the program is to close, or open when that comes,
    // is not answered.
    const int unanswered = Unanswered(KindOf(type));
    if (HostCloseRequested())
        return unanswered;
    Box box;
    box.Text = text ? text : "";
    box.Caption = caption ? caption : "";
    box.Kind = &KindOf(type);
    // The default button (MB_DEFBUTTON2, 3) starts with the focus; one past
    // the buttons falls back to the first, as the system does.
    const int defaultButton = (int)((type & MB_DEFMASK) >> 8);
    box.Focus = defaultButton < box.Kind->Count ? defaultButton : 0;
    // The system's message font: 8 points, the Japanese face on a Japanese
    // system.
    box.Popup = GuiOpenPopup(box.Caption.c_str(), 8, GetSystemDefaultLangID() == 0x411, DrawBox, &box);
    if (!box.Popup)
        return box.Kind->Escape ? box.Kind->Escape : (int)IDOK;
    float textWidth = 0, textHeight = 0, buttonWidth = 0, buttonHeight = 0;
    GuiPopupTextSize(box.Popup, box.Text.c_str(), kWrap, &textWidth, &textHeight);
    GuiPopupTextSize(box.Popup, "Ag", 0, &buttonWidth, &buttonHeight);
    const int count = box.Kind->Count;
    const float row = count * kButtonWidth + (count - 1) * kButtonGap;
    GuiShowPopup(box.Popup, (int)(std::max(textWidth, row) + 2 * kMargin + 0.5f),
                 (int)(textHeight + kGap + buttonHeight + 6 + 2 * kMargin + 0.5f));
    while (!box.Result && GuiActive() && !HostCloseRequested()) {
        MSG m;
        PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);  // messages sent from other threads
        GuiPumpOnce();
    }
    GuiClosePopup(box.Popup);
    return box.Result ? box.Result : unanswered;
}
