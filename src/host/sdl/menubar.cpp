// The window's menu bar and its popups, as the system's menus: the bar drawn
// over the main window by its interface, each open popup in a borderless
// popup-menu window of its own on the screen. What stands where, which row
// is highlighted and what was chosen is the menu loop's (menuloop.h); this
// file feeds it the keys, the pointer and time, measures the popups with the
// interface's font, and draws what it says.
#include "backend.h"
#include "gui.h"
#include "hostcore.h"
#include "menu.h"
#include "menuloop.h"
#include "xerrors.h"

#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One popup's window: its own renderer and interface context, which draws
// with the main context's font atlas (its own copy of the atlas's texture).
struct PopupView {
    SDL_Window *Window = nullptr;
    SDL_Renderer *Renderer = nullptr;
    ImGuiContext *Context = nullptr;
    ImTextureID FontTexture = nullptr;
    bool Shown = false;
    MenuRect Rect;      // where it stands
    std::string Drawn;  // what it showed when last drawn: drawn again when that changes
};

struct MenuBarState {
    HostWindow *Window = nullptr;
    HWND LoopWindow = nullptr;  // the window the loop's messages go to
    ImGuiContext *Main = nullptr;
    MenuLoop Loop;
    std::vector<PopupView> Views;  // one for each depth, kept for the next popup of that depth
    int Modal = 0;
    // A press the loop took: its release is the loop's too, when the press
    // ended the loop.
    bool PressTaken = false;
    int PointerX = 0, PointerY = 0;  // where the pointer was last seen, on the screen
    bool Captured = false;
    bool Refreshing = false, RefreshAgain = false;
    SDL_TimerID Wake = 0;
    uint32_t WakeAt = 0;
};

MenuBarState Bar;

// The window tests find the items by their captions: with
// TAMRIKOV_GUI_LAYOUT naming a file, the drawn items go there as
// "x y width height checked enabled opens hot captionWidth shortcutWidth
// caption" lines (the main window's pixels, so a popup beyond the window
// has places beyond it; opens is 1 for an item that opens a popup, hot for
// the highlighted one, the widths are what the caption and the shortcut
// text need), written whole whenever they change. Each popup's items stand
// between a "##popup CAPTION" line (its place, and the caption of the item
// that opened it) and a "##end" line.
struct LayoutTrace {
    const char *Path = getenv("TAMRIKOV_GUI_LAYOUT");
    std::string Written;
};
LayoutTrace Layout;

void WriteLayout(const std::string &frame)
{
    if (!Layout.Path || frame == Layout.Written)
        return;
    const std::string temporary = std::string(Layout.Path) + ".new";
    if (FILE *f = fopen(temporary.c_str(), "wb")) {
        const bool ok = fwrite(frame.data(), 1, frame.size(), f) == frame.size();
        if (fclose(f) == 0 && ok && rename(temporary.c_str(), Layout.Path) == 0)
            Layout.Written = frame;
    }
}

void NoteLine(std::string &out, const MenuRect &r, int originX, int originY, bool checked, bool enabled, bool opens,
              bool hot, int captionWidth, int shortcutWidth, const std::string &label)
{
    char line[96];
    snprintf(line, sizeof line, "%d %d %d %d %d %d %d %d %d %d ", r.Left - originX, r.Top - originY, r.Width(),
             r.Height(), checked ? 1 : 0, enabled ? 1 : 0, opens ? 1 : 0, hot ? 1 : 0, captionWidth, shortcutWidth);
    out += line + label + "\n";
}

HostMenu *AttachedMenu()
{
    HostWindow *w = Bar.Window;
    if (!w || !w->HasMenu || w->Fullscreen)
        return nullptr;
    return HostMenuFromHandle(w->Menu);
}

bool Enabled(const HostMenuItem &item) { return !(item.Flags & (MF_GRAYED | MF_DISABLED)); }

ImFont *MenuFont() { return Bar.Main->IO.Fonts->Fonts[0]; }
const ImGuiStyle &MenuStyle() { return Bar.Main->Style; }

int TextWidth(const std::string &text)
{
    ImFont *font = MenuFont();
    return (int)std::ceil(font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, text.c_str()).x);
}

// A popup's parts, from the interface's font and style: the mark column
// left of the captions (a tick for a check, a dot for a radio item), the
// captions, the shortcut texts, the arrow of an item that opens a popup.
struct PopupParts {
    int Font, PadX, PadRight, PadY, Mark, Gap, ShortcutGap, Arrow, Row, Separator, Scrollbar;
};

PopupParts Parts()
{
    const ImGuiStyle &style = MenuStyle();
    PopupParts p;
    p.Font = (int)MenuFont()->FontSize;
    p.PadX = (int)style.WindowPadding.x;
    p.Scrollbar = std::max(p.Font * 3 / 4, 8);
    p.PadRight = std::max(p.PadX, p.Scrollbar + 2);  // the scroll bar stands there when one is needed
    p.PadY = std::max((int)style.WindowPadding.y / 2, 2);
    p.Mark = p.Font + 2;
    p.Gap = (int)style.ItemSpacing.x / 2;
    p.ShortcutGap = p.Font * 3 / 2;
    p.Arrow = p.Font;
    p.Row = p.Font + 2 * (int)style.FramePadding.y;
    p.Separator = (int)style.ItemSpacing.y + 3;
    return p;
}

// The widest caption and shortcut text of a popup.
void Columns(const HostMenu *menu, int *caption, int *shortcut)
{
    *caption = *shortcut = 0;
    for (const HostMenuItem &item : menu->Items) {
        if (item.Flags & MF_SEPARATOR)
            continue;
        const HostMenuCaption c = HostSplitMenuCaption(item.Text);
        *caption = std::max(*caption, TextWidth(c.Label));
        if (!item.Popup && !c.Shortcut.empty())
            *shortcut = std::max(*shortcut, TextWidth(c.Shortcut));
    }
}

MenuPopupMeasure Measure(const HostMenu *menu)
{
    const PopupParts p = Parts();
    int caption, shortcut;
    Columns(menu, &caption, &shortcut);
    // The arrows' column only where a row opens a child.
    const bool arrows = std::any_of(menu->Items.begin(), menu->Items.end(), [](const HostMenuItem &item) {
        return !(item.Flags & MF_SEPARATOR) && item.Popup;
    });
    MenuPopupMeasure m;
    m.Width = p.PadX + p.Mark + p.Gap + caption + (shortcut ? p.ShortcutGap + shortcut : 0) +
              (arrows ? p.Gap + p.Arrow : 0) + p.PadRight;
    m.Padding = p.PadY;
    for (const HostMenuItem &item : menu->Items)
        m.RowHeights.push_back(item.Flags & MF_SEPARATOR ? p.Separator : p.Row);
    return m;
}

// The bar's titles laid out from the window's left, each its caption with
// room either side.
constexpr int BAR_START = 4;

int TitleWidth(const HostMenuItem &item)
{
    if (item.Flags & MF_SEPARATOR)
        return 0;
    return TextWidth(HostSplitMenuCaption(item.Text).Label) + 2 * (int)MenuStyle().ItemSpacing.x;
}

void MainWindowOrigin(int *x, int *y)
{
    *x = *y = 0;
    if (SDL_Window *main = GuiWindow())
        SDL_GetWindowPosition(main, x, y);
}

// The bar, its titles and the screen's bounds to the loop, and the menu as
// it stands now (the front end may have made it anew). A loop whose bar
// went away (full screen, the bar detached) ends.
void UpdateGeometry()
{
    HostMenu *menu = Bar.Main ? AttachedMenu() : nullptr;
    std::vector<MenuRect> titles;
    MenuRect bar, screen;
    if (SDL_Window *main = GuiWindow(); menu && main) {
        int x, y, width, height;
        SDL_GetWindowPosition(main, &x, &y);
        SDL_GetWindowSize(main, &width, &height);
        bar = MenuRect{x, y, x + width, y + GuiBarHeight};
        int left = x + BAR_START;
        for (const HostMenuItem &item : menu->Items) {
            const int w = TitleWidth(item);
            titles.push_back(MenuRect{left, bar.Top, left + w, bar.Bottom});
            left += w;
        }
        SDL_Rect display{0, 0, 1024, 768};
        SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(main)), &display);
        screen = MenuRect{display.x, display.y, display.x + display.w, display.y + display.h};
    }
    if (!menu && Bar.Loop.Running)
        MenuLoopCancel(&Bar.Loop);
    MenuLoopSetBar(&Bar.Loop, menu, titles, bar, screen);
}

// ---------------------------------------------------------------------------
// The popups' windows.
// ---------------------------------------------------------------------------

ImFontAtlas *Atlas() { return Bar.Main->IO.Fonts; }

// Runs with a view's context current and the atlas holding the view's own
// texture; both put back after.
struct InView {
    ImGuiContext *Before;
    ImTextureID MainTexture;
    explicit InView(PopupView &v) : Before(ImGui::GetCurrentContext()), MainTexture(Atlas()->TexID)
    {
        ImGui::SetCurrentContext(v.Context);
        if (v.FontTexture)
            Atlas()->SetTexID(v.FontTexture);
    }
    ~InView()
    {
        Atlas()->SetTexID(MainTexture);
        ImGui::SetCurrentContext(Before);
    }
};

PopupView *View(size_t depth)
{
    if (Bar.Views.size() <= depth)
        Bar.Views.resize(depth + 1);
    PopupView &v = Bar.Views[depth];
    if (v.Window)
        return &v;
    // A popup-menu window stands where it is put, with or without a window
    // manager (override-redirect on X11), and takes no focus from one.
    v.Window = SdlCreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU |
                                   SDL_WINDOW_SKIP_TASKBAR,
                               &v.Renderer);
    if (!v.Window)
        return nullptr;
    ImGuiContext *before = ImGui::GetCurrentContext();
    v.Context = ImGui::CreateContext(Atlas());
    ImGui::SetCurrentContext(v.Context);
    ImGuiIO &io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::GetStyle() = MenuStyle();
    ImGui_ImplSDLRenderer_Init(v.Renderer);
    ImGui::SetCurrentContext(before);
    return &v;
}

void DestroyView(PopupView &v)
{
    if (!v.Window)
        return;
    {
        InView in(v);
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui::DestroyContext(v.Context);
        in.Before = in.Before == v.Context ? nullptr : in.Before;
    }
    SDL_DestroyRenderer(v.Renderer);
    SDL_DestroyWindow(v.Window);
    v = PopupView{};
}

bool IsViewWindow(Uint32 id, const PopupView **view = nullptr)
{
    for (const PopupView &v : Bar.Views)
        if (v.Window && SDL_GetWindowID(v.Window) == id) {
            if (view)
                *view = &v;
            return true;
        }
    return false;
}

// The keyboard stays the main window's: with no window manager SDL gives
// the focus to every window it shows (where it is not shown without).
void KeepKeyboard()
{
    if (SDL_Window *main = GuiWindow(); main && SDL_GetKeyboardFocus() != main)
        SDL_SetWindowInputFocus(main);
}

void HideView(PopupView &v)
{
    if (!v.Shown)
        return;
    if (!SdlShowWithoutFocus(v.Window, false))
        SDL_HideWindow(v.Window);
    v.Shown = false;
    v.Drawn.clear();
    KeepKeyboard();
}

ImU32 Colour(ImGuiCol which) { return ImGui::ColorConvertFloat4ToU32(MenuStyle().Colors[which]); }

// A popup's items into the layout trace, in the main window's pixels.
std::string PopupTrace(size_t index, const std::string &opener)
{
    const MenuLoopPopup &popup = Bar.Loop.Popups[index];
    const HostMenu *menu = MenuLoopPopupMenu(&Bar.Loop, index);
    int ox, oy;
    MainWindowOrigin(&ox, &oy);
    std::string out;
    NoteLine(out, popup.Rect, ox, oy, false, false, false, false, 0, 0, "##popup " + opener);
    for (size_t i = 0; i < menu->Items.size(); i++) {
        const HostMenuItem &item = menu->Items[i];
        if (item.Flags & MF_SEPARATOR)
            continue;
        const HostMenuCaption c = HostSplitMenuCaption(item.Text);
        NoteLine(out, MenuLoopRowRect(&Bar.Loop, index, (int)i), ox, oy, (item.Flags & MF_CHECKED) != 0,
                 Enabled(item), item.Popup != nullptr, popup.Hot == (int)i, TextWidth(c.Label),
                 item.Popup || c.Shortcut.empty() ? 0 : TextWidth(c.Shortcut), c.Label);
    }
    NoteLine(out, popup.Rect, ox, oy, false, false, false, false, 0, 0, "##end");
    return out;
}

std::string Opener(size_t index)
{
    const MenuLoopPopup &popup = Bar.Loop.Popups[index];
    const HostMenu *parent = index == 0 ? Bar.Loop.Bar : MenuLoopPopupMenu(&Bar.Loop, index - 1);
    const int item = popup.Path.empty() ? -1 : popup.Path.back();
    if (!parent || item < 0 || (size_t)item >= parent->Items.size())
        return "";
    return HostSplitMenuCaption(parent->Items[(size_t)item].Text).Label;
}

// A popup's rows as the system's menus draw them: the highlighted row, the
// greyed ones, the marks, the arrows of the rows that open popups, the
// separators, and a scroll bar when the popup is shorter than its rows.
void DrawPopup(size_t index, ImDrawList *draw)
{
    const MenuLoopPopup &popup = Bar.Loop.Popups[index];
    const HostMenu *menu = MenuLoopPopupMenu(&Bar.Loop, index);
    const PopupParts p = Parts();
    ImFont *font = MenuFont();
    const float width = (float)popup.Rect.Width(), height = (float)popup.Rect.Height();
    int caption, shortcut;
    Columns(menu, &caption, &shortcut);
    const bool scrolls = popup.ContentHeight > popup.Rect.Height();
    draw->PushClipRect(ImVec2(1, (float)p.PadY), ImVec2(width - 1, height - (float)p.PadY));
    for (size_t i = 0; i < menu->Items.size(); i++) {
        const HostMenuItem &item = menu->Items[i];
        const MenuRect row = MenuLoopRowRect(&Bar.Loop, index, (int)i);
        const float top = (float)(row.Top - popup.Rect.Top), bottom = (float)(row.Bottom - popup.Rect.Top);
        if (bottom <= 0 || top >= height)
            continue;
        if (item.Flags & MF_SEPARATOR) {
            const float y = std::floor((top + bottom) / 2);
            draw->AddLine(ImVec2((float)p.PadX / 2, y), ImVec2(width - (float)p.PadX / 2, y), Colour(ImGuiCol_Separator));
            continue;
        }
        if (popup.Hot == (int)i)
            draw->AddRectFilled(ImVec2((float)p.PadX / 2, top), ImVec2(width - (float)p.PadX / 2, bottom),
                                Colour(ImGuiCol_HeaderHovered));
        const ImU32 ink = Colour(Enabled(item) ? ImGuiCol_Text : ImGuiCol_TextDisabled);
        const float textTop = top + std::floor((bottom - top - font->FontSize) / 2);
        const float markLeft = (float)p.PadX;
        if (item.Flags & MF_CHECKED) {
            const float size = font->FontSize;
            if (item.Radio)
                draw->AddCircleFilled(ImVec2(markLeft + (float)p.Mark / 2, textTop + size / 2), size * 0.2f, ink);
            else
                ImGui::RenderCheckMark(draw, ImVec2(markLeft + size * 0.15f + 1, textTop + size * 0.15f), ink,
                                       size * 0.7f);
        }
        const HostMenuCaption c = HostSplitMenuCaption(item.Text);
        const float captionLeft = markLeft + (float)(p.Mark + p.Gap);
        draw->AddText(font, font->FontSize, ImVec2(captionLeft, textTop), ink, c.Label.c_str());
        if (!item.Popup && !c.Shortcut.empty())
            draw->AddText(font, font->FontSize, ImVec2(captionLeft + (float)(caption + p.ShortcutGap), textTop), ink,
                          c.Shortcut.c_str());
        if (item.Popup)
            ImGui::RenderArrow(draw, ImVec2(width - (float)(p.PadRight + p.Arrow), textTop), ink, ImGuiDir_Right,
                               0.8f);
    }
    draw->PopClipRect();
    if (scrolls) {
        const float left = width - 1 - (float)p.Scrollbar, track = height - 2;
        draw->AddRectFilled(ImVec2(left, 1), ImVec2(width - 1, height - 1), Colour(ImGuiCol_ScrollbarBg));
        const float content = (float)popup.ContentHeight;
        const float grab = std::max(track * height / content, (float)p.Font);
        const float at = 1 + (track - grab) * (float)popup.Scroll / std::max(content - height, 1.0f);
        draw->AddRectFilled(ImVec2(left + 2, at), ImVec2(width - 3, at + grab), Colour(ImGuiCol_ScrollbarGrab),
                            MenuStyle().ScrollbarRounding);
    }
    draw->AddRect(ImVec2(0, 0), ImVec2(width, height), Colour(ImGuiCol_Border));
}

void RenderView(PopupView &v, size_t index)
{
    InView in(v);
    ImGui_ImplSDLRenderer_NewFrame();  // the first one copies the atlas's texture into this renderer
    v.FontTexture = Atlas()->TexID;
    ImGuiIO &io = ImGui::GetIO();
    io.DisplaySize = ImVec2((float)v.Rect.Width(), (float)v.Rect.Height());
    io.DeltaTime = 1.0f / 60;
    ImGui::NewFrame();
    DrawPopup(index, ImGui::GetBackgroundDrawList());
    ImGui::Render();
    const ImVec4 back = MenuStyle().Colors[ImGuiCol_PopupBg];
    SDL_SetRenderDrawColor(v.Renderer, (Uint8)(back.x * 255), (Uint8)(back.y * 255), (Uint8)(back.z * 255), 255);
    SDL_RenderClear(v.Renderer);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    SDL_RenderPresent(v.Renderer);
}

// Each measured popup in its window, placed where the loop says, drawn,
// shown; the windows of popups that closed hidden. Their lines of the
// layout trace in out.
void SyncViews(std::string &out)
{
    bool shown = false;
    const size_t count = std::max(Bar.Views.size(), Bar.Loop.Popups.size());
    for (size_t i = 0; i < count; i++) {
        const bool wanted = i < Bar.Loop.Popups.size() && Bar.Loop.Popups[i].Measured &&
                            Bar.Loop.Popups[i].Rect.Width() > 0 && Bar.Loop.Popups[i].Rect.Height() > 0 &&
                            MenuLoopPopupMenu(&Bar.Loop, i);
        if (!wanted) {
            if (i < Bar.Views.size())
                HideView(Bar.Views[i]);
            continue;
        }
        PopupView *v = View(i);
        if (!v)
            continue;
        const MenuLoopPopup &popup = Bar.Loop.Popups[i];
        const std::string trace = PopupTrace(i, Opener(i));
        const MenuRect &r = popup.Rect;
        if (!v->Shown || r.Left != v->Rect.Left || r.Top != v->Rect.Top)
            SDL_SetWindowPosition(v->Window, r.Left, r.Top);
        if (!v->Shown || r.Width() != v->Rect.Width() || r.Height() != v->Rect.Height())
            SDL_SetWindowSize(v->Window, r.Width(), r.Height());
        v->Rect = r;
        // What it shows: its rows as traced, with the scroll bar's place.
        const std::string drawn = trace + std::to_string(popup.Scroll) + " " + std::to_string(popup.ContentHeight);
        if (!v->Shown) {
            if (!SdlShowWithoutFocus(v->Window, true))
                SDL_ShowWindow(v->Window);
            v->Shown = true;
            v->Drawn.clear();
            shown = true;
        }
        if (v->Drawn != drawn) {
            RenderView(*v, i);
            v->Drawn = drawn;
        }
        out += trace;
    }
    if (shown)
        KeepKeyboard();
}

void HideViews()
{
    for (PopupView &v : Bar.Views)
        HideView(v);
}

// The bar's titles into the layout trace.
std::string BarTrace()
{
    std::string out;
    const HostMenu *menu = Bar.Loop.Bar;
    if (!menu)
        return out;
    int ox, oy;
    MainWindowOrigin(&ox, &oy);
    for (size_t i = 0; i < menu->Items.size() && i < Bar.Loop.Titles.size(); i++) {
        const HostMenuItem &item = menu->Items[i];
        if (item.Flags & MF_SEPARATOR)
            continue;
        const std::string label = HostSplitMenuCaption(item.Text).Label;
        NoteLine(out, Bar.Loop.Titles[i], ox, oy, (item.Flags & MF_CHECKED) != 0, Enabled(item),
                 item.Popup != nullptr, Bar.Loop.Running && Bar.Loop.BarHot == (int)i, TextWidth(label), 0, label);
    }
    return out;
}

// ---------------------------------------------------------------------------
// The loop's messages, the pointer's capture and the wake-up for its time.
// ---------------------------------------------------------------------------

void Refresh();

// While the loop runs it hears the pointer wherever it goes (a press
// outside every popup ends it), so the pointer is captured.
void FollowCapture()
{
    SDL_Window *main = GuiWindow();
    const bool want = Bar.Loop.Running && main;
    const bool held = main && (SDL_GetWindowFlags(main) & SDL_WINDOW_MOUSE_CAPTURE);
    if (want && !held)
        Bar.Captured = SDL_CaptureMouse(SDL_TRUE) == 0;
    else if (!want && Bar.Captured) {
        SDL_CaptureMouse(SDL_FALSE);
        Bar.Captured = false;
    }
}

void SendNotices()
{
    for (std::vector<MenuLoopNotice> notices; !(notices = MenuLoopTakeNotices(&Bar.Loop)).empty();)
        for (const MenuLoopNotice &n : notices) {
            switch (n.Kind) {
            case MENU_NOTICE_ENTER:
                // The front end makes parts of the menu anew here (the CPU
                // core's popup): read again before any popup is measured.
                Bar.LoopWindow = Bar.Window ? Bar.Window->Handle : nullptr;
                if (HostWindowFromHandle(Bar.LoopWindow))
                    SendMessageA(Bar.LoopWindow, WM_ENTERMENULOOP, FALSE, 0);
                UpdateGeometry();
                break;
            case MENU_NOTICE_EXIT:
                HideViews();
                FollowCapture();
                if (HostWindowFromHandle(Bar.LoopWindow))
                    SendMessageA(Bar.LoopWindow, WM_EXITMENULOOP, FALSE, 0);
                break;
            case MENU_NOTICE_COMMAND:
                if (HostWindowFromHandle(Bar.LoopWindow))
                    PostMessageA(Bar.LoopWindow, WM_COMMAND, MAKEWPARAM(n.Command, 0), 0);
                break;
            }
        }
}

void MeasurePopups()
{
    for (size_t i = 0; i < Bar.Loop.Popups.size(); i++)
        if (!Bar.Loop.Popups[i].Measured)
            if (const HostMenu *menu = MenuLoopPopupMenu(&Bar.Loop, i))
                MenuLoopMeasured(&Bar.Loop, i, Measure(menu));
}

Uint32 SDLCALL WakeUp(Uint32, void *)
{
    BackendWake();
    return 0;
}

// The loop's next moment of its own (a rest's delay) comes with no event:
// the wait for events ends then.
void FollowTime()
{
    const uint32_t next = Bar.Loop.Running ? MenuLoopNextTick(&Bar.Loop) : 0;
    if (next == Bar.WakeAt)
        return;
    if (Bar.Wake)
        SDL_RemoveTimer(Bar.Wake);
    Bar.Wake = 0;
    Bar.WakeAt = next;
    if (next) {
        const uint32_t now = SDL_GetTicks();
        Bar.Wake = SDL_AddTimer(next > now ? next - now : 1, WakeUp, nullptr);
    }
}

void RefreshAfterFrame(void *) { Refresh(); }

// After the loop took an event or time passed: its messages, the popups it
// opened measured, the windows following what it shows, the trace.
void Refresh()
{
    if (!Bar.Main)
        return;
    if (GuiInFrame()) {
        GuiAfterFrame(RefreshAfterFrame, nullptr);
        return;
    }
    // The messages may draw, and a frame asks for this again.
    if (Bar.Refreshing) {
        Bar.RefreshAgain = true;
        return;
    }
    Bar.Refreshing = true;
    do {
        Bar.RefreshAgain = false;
        UpdateGeometry();
        SendNotices();
        MeasurePopups();
        FollowCapture();
        // The bar's lines only for the trace: its frames need none of it.
        std::string trace = Layout.Path ? BarTrace() : std::string();
        SyncViews(trace);
        FollowTime();
        WriteLayout(trace);
    } while (Bar.RefreshAgain);
    Bar.Refreshing = false;
}

// ---------------------------------------------------------------------------
// Events.
// ---------------------------------------------------------------------------

// A point of one of the program's windows on the screen.
bool OnScreen(Uint32 window, int x, int y, int *sx, int *sy)
{
    SDL_Window *main = GuiWindow();
    const PopupView *view = nullptr;
    if (main && window == SDL_GetWindowID(main)) {
        int wx, wy;
        SDL_GetWindowPosition(main, &wx, &wy);
        *sx = wx + x;
        *sy = wy + y;
        return true;
    }
    if (IsViewWindow(window, &view) && view->Shown) {
        *sx = view->Rect.Left + x;
        *sy = view->Rect.Top + y;
        return true;
    }
    return false;
}

bool PointerEvent(const SDL_Event &e)
{
    const uint32_t now = SDL_GetTicks();
    bool taken = Bar.Loop.Running;
    int x = Bar.PointerX, y = Bar.PointerY;
    switch (e.type) {
    case SDL_MOUSEMOTION:
        if (!OnScreen(e.motion.windowID, e.motion.x, e.motion.y, &x, &y))
            return taken;
        Bar.PointerX = x;
        Bar.PointerY = y;
        UpdateGeometry();
        MenuLoopPointer(&Bar.Loop, x, y, now);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (OnScreen(e.button.windowID, e.button.x, e.button.y, &x, &y)) {
            Bar.PointerX = x;
            Bar.PointerY = y;
        } else if (!Bar.Loop.Running) {
            return false;
        }
        if (e.button.button != SDL_BUTTON_LEFT) {
            // The other buttons do nothing in the menus.
            break;
        }
        UpdateGeometry();
        const bool running = Bar.Loop.Running;
        taken = MenuLoopButton(&Bar.Loop, down, x, y, now) || running || Bar.Loop.Running;
        if (down)
            Bar.PressTaken = taken;
        else {
            taken |= Bar.PressTaken;
            Bar.PressTaken = false;
        }
        break;
    }
    case SDL_MOUSEWHEEL:
        if (!Bar.Loop.Running)
            return false;
        UpdateGeometry();
        MenuLoopWheel(&Bar.Loop, x, y, e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
        break;
    default:
        return false;
    }
    Refresh();
    return taken;
}

bool KeyEvent(const SDL_KeyboardEvent &key)
{
    const uint32_t now = SDL_GetTicks();
    const UINT vk = (UINT)SdlVirtualKey(key.keysym.scancode);
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    if (!vk)
        return Bar.Loop.Running;
    // Alt+F4 closes the window from the menus too: they end first.
    if (key.type == SDL_KEYDOWN && vk == VK_F4 && alt && Bar.Loop.Running) {
        MenuLoopCancel(&Bar.Loop);
        Refresh();
        return false;
    }
    UpdateGeometry();
    // A Ctrl released while a dialog had the keyboard never reached the
    // loop: the key's own modifiers say whether Ctrl is down.
    if (key.type == SDL_KEYDOWN && vk != VK_CONTROL && vk != VK_LCONTROL && vk != VK_RCONTROL)
        Bar.Loop.CtrlHeld = (key.keysym.mod & KMOD_CTRL) != 0;
    const bool taken = key.type == SDL_KEYDOWN ? MenuLoopKeyDown(&Bar.Loop, vk, alt, now)
                                               : MenuLoopKeyUp(&Bar.Loop, vk, now);
    Refresh();
    return taken;
}

bool WindowEvent(const SDL_WindowEvent &e)
{
    const PopupView *view = nullptr;
    if (IsViewWindow(e.windowID, &view)) {
        // Drawn again once SDL knows it is shown (it draws into no hidden
        // window) and whenever the server lost its picture.
        const bool redraw = e.event == SDL_WINDOWEVENT_EXPOSED || e.event == SDL_WINDOWEVENT_SHOWN;
        for (PopupView &v : Bar.Views)
            if (&v == view && redraw)
                v.Drawn.clear();
        if (redraw || e.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            Refresh();
        return true;
    }
    SDL_Window *main = GuiWindow();
    if (!main || e.windowID != SDL_GetWindowID(main) || !Bar.Loop.Running)
        return false;
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        // A close request ends the menus first, then closes as always.
        MenuLoopCancel(&Bar.Loop);
        Refresh();
        return false;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // To a popup of the menus (SDL gives one the focus when it shows
        // it): the main window keeps it. To anything else the menus end.
        if (SDL_Window *now = SDL_GetKeyboardFocus(); now == main || (now && IsViewWindow(SDL_GetWindowID(now)))) {
            KeepKeyboard();
            return true;
        }
        MenuLoopCancel(&Bar.Loop);
        Refresh();
        return false;
    default:
        return false;
    }
}

void ReleaseKeyboard()
{
    // The interface gives the keyboard to a window on its first frame (its
    // own implicit window in the very first one); with no window of it open
    // the keyboard is the game's.
    if (GImGui->NavWindow)
        ImGui::FocusWindow(nullptr);
}

void DrawBar(ImDrawList *draw)
{
    const HostMenu *menu = Bar.Loop.Bar;
    if (!menu)
        return;
    int ox, oy;
    MainWindowOrigin(&ox, &oy);
    ImFont *font = MenuFont();
    const MenuRect &bar = Bar.Loop.BarRect;
    draw->AddRectFilled(ImVec2(0, 0), ImVec2((float)bar.Width(), (float)bar.Height()), Colour(ImGuiCol_MenuBarBg));
    const bool open = !Bar.Loop.Popups.empty();
    for (size_t i = 0; i < menu->Items.size() && i < Bar.Loop.Titles.size(); i++) {
        const HostMenuItem &item = menu->Items[i];
        if (item.Flags & MF_SEPARATOR)
            continue;
        const MenuRect &t = Bar.Loop.Titles[i];
        const ImVec2 a((float)(t.Left - ox), (float)(t.Top - oy)), b((float)(t.Right - ox), (float)(t.Bottom - oy));
        if (Bar.Loop.Running && Bar.Loop.BarHot == (int)i)
            draw->AddRectFilled(a, b, Colour(open ? ImGuiCol_Header : ImGuiCol_HeaderHovered));
        const ImU32 ink = Colour(Enabled(item) && !Bar.Modal ? ImGuiCol_Text : ImGuiCol_TextDisabled);
        const std::string label = HostSplitMenuCaption(item.Text).Label;
        draw->AddText(font, font->FontSize,
                      ImVec2(a.x + MenuStyle().ItemSpacing.x, a.y + std::floor((b.y - a.y - font->FontSize) / 2)),
                      ink, label.c_str());
    }
}

}  // namespace

void GuiSetMenuWindow(HostWindow *window)
{
    if (Bar.Main) {
        for (PopupView &v : Bar.Views)
            DestroyView(v);
        if (Bar.Captured)
            SDL_CaptureMouse(SDL_FALSE);
        if (Bar.Wake)
            SDL_RemoveTimer(Bar.Wake);
    }
    Bar = MenuBarState{};
    Bar.Window = window;
    Bar.Main = window ? ImGui::GetCurrentContext() : nullptr;
}

void GuiBeginModal()
{
    Bar.Modal++;
    // A modal window ends the menus (none is asked from them while they run).
    if (Bar.Loop.Running) {
        MenuLoopCancel(&Bar.Loop);
        Refresh();
    }
}

void GuiEndModal()
{
    if (Bar.Modal > 0)
        Bar.Modal--;
}

bool GuiModal() { return Bar.Modal > 0; }

void GuiDrawMenuBar()
{
    if (!Bar.Main)
        return;
    ReleaseKeyboard();
    UpdateGeometry();
    if (Bar.Loop.Running)
        MenuLoopTick(&Bar.Loop, SDL_GetTicks());
    DrawBar(ImGui::GetBackgroundDrawList());
    GuiAfterFrame(RefreshAfterFrame, nullptr);
}

bool GuiMenuBarInUse() { return Bar.Loop.Running; }
bool GuiMenuHoldsPointer() { return Bar.Loop.Running && Bar.Captured; }
bool GuiIsMenuWindow(Uint32 id) { return IsViewWindow(id); }

bool GuiMenuBarEvent(const SDL_Event &e)
{
    if (!Bar.Main)
        return false;
    if (e.type == SDL_WINDOWEVENT)
        return WindowEvent(e.window);
    if (e.type == SDL_QUIT) {
        if (Bar.Loop.Running) {
            MenuLoopCancel(&Bar.Loop);
            Refresh();
        }
        return false;
    }
    // While a modal window is up, or with no bar, the menus take nothing.
    if (Bar.Modal || !AttachedMenu()) {
        if (Bar.Loop.Running) {
            MenuLoopCancel(&Bar.Loop);
            Refresh();
        }
        return false;
    }
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return KeyEvent(e.key);
    case SDL_TEXTINPUT:
        return Bar.Loop.Running;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        return PointerEvent(e);
    default:
        return false;
    }
}
