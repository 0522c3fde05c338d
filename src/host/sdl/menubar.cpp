// The window's menu bar, drawn from the layer's menu model each frame:
// popups, separators, check and radio marks, greyed items, shortcut texts
// and the keyboard's ways into the bar. A chosen command reaches the window
// once the frame is drawn, through the menu loop's messages.
#include "gui.h"
#include "hostcore.h"
#include "menu.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_internal.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct MenuBarState {
    HostWindow *Window = nullptr;
    // The keyboard's focus on the bar itself (F10, Alt alone), before any
    // popup opens: Hot is the highlighted top-level item.
    bool Focused = false;
    int Hot = 0;
    bool AltAlone = false;   // Alt is down and no other key came with it
    int OpenRequest = -1;    // top-level item to open at the next frame
    UINT Chosen = 0;
    HWND ChosenWindow = nullptr;
    int Modal = 0;
    // The menu loop: from the first popup opened (or the keyboard's focus
    // on the bar) until the last one closes, as the system brackets it with
    // WM_ENTERMENULOOP and WM_EXITMENULOOP; the chosen command follows.
    bool PopupOpen = false;  // a popup of the bar was drawn in the last frame
    bool InLoop = false;
    HWND LoopWindow = nullptr;
    // The deepest open popup as item positions from the bar down (for the
    // letters typed in it), and a popup item to open at the next frame.
    std::vector<int> OpenPath, FramePath, SubRequest;
    bool EnterAsSpace = false;  // an Enter the interface heard as Space is down
    // Letters typed while a popup asked for has not opened yet: they are
    // that popup's, once it is drawn (a quick typist, a busy machine).
    std::vector<char> TypedAhead;
    // The popup last drawn at each depth.
    std::vector<ImGuiID> LevelShown;
    // Frames still to draw after a popup opened or closed before the next
    // key press is the bar's: the interface moves its focus over them.
    int Settle = 0;
};

MenuBarState Bar;

// The window tests find the items by their captions: with
// TAMRIKOV_GUI_LAYOUT naming a file, each frame's drawn items go there as
// "x y width height checked enabled opens caption" lines (window pixels;
// opens is 1 for an item that opens a popup), written whole whenever they
// change. Each popup's items stand between a "##popup CAPTION" line (its
// place, and the caption of the item that opened it) and a "##end" line.
struct LayoutTrace {
    const char *Path = getenv("TAMRIKOV_GUI_LAYOUT");
    std::string Frame, Written;
};
LayoutTrace Layout;


void WriteLayout()
{
    if (!Layout.Path || Layout.Frame == Layout.Written)
        return;
    const std::string temporary = std::string(Layout.Path) + ".new";
    if (FILE *f = fopen(temporary.c_str(), "wb")) {
        const bool ok = fwrite(Layout.Frame.data(), 1, Layout.Frame.size(), f) == Layout.Frame.size();
        if (fclose(f) == 0 && ok && rename(temporary.c_str(), Layout.Path) == 0)
            Layout.Written = Layout.Frame;
    }
}

HostMenu *AttachedMenu()
{
    HostWindow *w = Bar.Window;
    if (!w || !w->HasMenu || w->Fullscreen)
        return nullptr;
    return HostMenuFromHandle(w->Menu);
}

// The interface reads "##" in a caption as the start of a hidden name; a
// file name in the recent list may hold one, so it is drawn parted.
std::string Drawn(const HostMenuCaption &caption)
{
    std::string label;
    for (char c : caption.Label) {
        if (c == '#' && !label.empty() && label.back() == '#')
            label += ' ';
        label += c;
    }
    return label;
}

bool Enabled(const HostMenuItem &item) { return !(item.Flags & (MF_GRAYED | MF_DISABLED)); }

// An item of the bar itself, chosen with no popup open.
void SendChosen(void *)
{
    const UINT command = Bar.Chosen;
    const HWND window = Bar.ChosenWindow;
    Bar.Chosen = 0;
    if (command && HostWindowFromHandle(window))
        HostChooseMenuCommand(window, command);
}

void SendEnterLoop(void *)
{
    if (HostWindowFromHandle(Bar.LoopWindow))
        SendMessageA(Bar.LoopWindow, WM_ENTERMENULOOP, FALSE, 0);
}

void SendExitLoop(void *)
{
    const HWND window = Bar.LoopWindow;
    const UINT command = Bar.Chosen;
    Bar.Chosen = 0;
    if (!HostWindowFromHandle(window))
        return;
    SendMessageA(window, WM_EXITMENULOOP, FALSE, 0);
    if (command)
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

void Choose(UINT_PTR id)
{
    Bar.Chosen = (UINT)id;
    Bar.ChosenWindow = Bar.Window ? Bar.Window->Handle : nullptr;
    Bar.Focused = false;
    // The game has the keyboard again once the menu is done with.
    ImGui::FocusWindow(nullptr);
    if (!Bar.InLoop)
        GuiAfterFrame(SendChosen, nullptr);
}

// Starts or ends the menu loop by what the bar shows now.
void FollowLoop(bool open)
{
    if (open && !Bar.InLoop) {
        Bar.InLoop = true;
        Bar.LoopWindow = Bar.Window ? Bar.Window->Handle : nullptr;
        GuiAfterFrame(SendEnterLoop, nullptr);
    } else if (!open && Bar.InLoop) {
        Bar.InLoop = false;
        GuiAfterFrame(SendExitLoop, nullptr);
    }
}

// Marks stand in a column of their own left of the captions, as the
// system draws them: a tick for a check, a dot for a radio item.
constexpr const char *MARK_COLUMN = "   ";

void DrawMark(const ImVec2 &at, const HostMenuItem &item)
{
    if (!(item.Flags & MF_CHECKED))
        return;
    ImDrawList *draw = ImGui::GetWindowDrawList();
    const float size = ImGui::GetFontSize();
    const ImU32 colour = ImGui::GetColorU32(Enabled(item) ? ImGuiCol_Text : ImGuiCol_TextDisabled);
    if (item.Radio)
        draw->AddCircleFilled(ImVec2(at.x + size * 0.5f, at.y + size * 0.5f), size * 0.2f, colour);
    else
        ImGui::RenderCheckMark(draw, ImVec2(at.x + size * 0.15f, at.y + size * 0.15f), colour, size * 0.7f);
}

// Where a popup goes. The interface places a child menu right of its
// parent, else clamps it into the window, over the item that opened it,
// where the click that opened it chooses one of its items; and it lets a
// menu taller than the window run past its edge. The place is chosen here,
// once the interface has measured the popup: right of the parent when it
// fits, else left, else below the item (above when there is no room
// below), never over the item's row; a popup taller than the room it has
// scrolls. The interface finds its place within the area it is given, so
// that area is the popup's own rectangle while it is placed.
struct PopupPlace {
    ImRect Row;            // the item that opens the popup
    bool FromBar = false;  // a popup of the bar itself: below its item
    ImVec2 ScreenPos, ScreenSize;
};

void PlacePopup(ImGuiSizeCallbackData *data)
{
    const PopupPlace &place = *static_cast<const PopupPlace *>(data->UserData);
    ImGuiContext &g = *GImGui;
    const ImGuiStyle &style = g.Style;
    const ImRect screen(place.ScreenPos.x, place.ScreenPos.y, place.ScreenPos.x + place.ScreenSize.x,
                       place.ScreenPos.y + place.ScreenSize.y);
    ImVec2 size(ImMin(data->DesiredSize.x, screen.GetWidth()), data->DesiredSize.y);
    ImVec2 at;
    const ImGuiWindow *parent = g.CurrentWindowStack[g.CurrentWindowStack.Size - 2].Window;
    if (place.FromBar) {
        at.y = ImMax(place.Row.Max.y, parent->ClipRect.Max.y);
        size.y = ImMin(size.y, screen.Max.y - at.y);
        at.x = data->Pos.x;
    } else {
        // The interface's own bounds beside the parent, which hold the row.
        const float left = ImMin(parent->Pos.x + style.ItemInnerSpacing.x, place.Row.Min.x);
        const float right =
            ImMax(parent->Pos.x + parent->Size.x - style.ItemInnerSpacing.x - parent->ScrollbarSizes.x, place.Row.Max.x);
        const float below = screen.Max.y - place.Row.Max.y, above = place.Row.Min.y - screen.Min.y;
        if (right + size.x <= screen.Max.x || left - size.x >= screen.Min.x) {
            at.x = right + size.x <= screen.Max.x ? right : left - size.x;
            size.y = ImMin(size.y, screen.GetHeight());
            at.y = data->Pos.y;
        } else {
            // Below or above, pushed to the side with more room, so that
            // as much as can be of the parent's other rows stays free.
            at.x = screen.Max.x - right >= left - screen.Min.x ? screen.Max.x - size.x : screen.Min.x;
            if (size.y <= below || below >= above) {
                size.y = ImMin(size.y, below);
                at.y = place.Row.Max.y;
            } else {
                size.y = ImMin(size.y, above);
                at.y = place.Row.Min.y - size.y;
            }
        }
    }
    at.x = ImClamp(at.x, screen.Min.x, screen.Max.x - size.x);
    at.y = ImClamp(at.y, screen.Min.y, screen.Max.y - size.y);
    size = ImFloor(size);
    at = ImFloor(at);
    ImGuiViewport *viewport = ImGui::GetMainViewport();
    viewport->Pos = at;
    viewport->Size = size;
    data->DesiredSize = size;
}

// BeginMenu with the popup placed as above; false as BeginMenu is.
bool BeginPlacedMenu(const char *label, bool enabled, const ImRect &row, bool fromBar)
{
    ImGuiViewport *viewport = ImGui::GetMainViewport();
    PopupPlace place;
    place.Row = row;
    place.FromBar = fromBar;
    place.ScreenPos = viewport->Pos;
    place.ScreenSize = viewport->Size;
    // The interface draws the popups of one depth in one window. When the
    // pointer goes from one item to another, the new item's popup can take
    // the window in the frame after the last one was drawn in it, and then
    // shows at once in the last one's size and place (over its own item,
    // maybe): it is hidden for that frame, as a popup that opens is, while
    // it is measured.
    ImGuiContext &g = *GImGui;
    const ImGuiID id = ImGui::GetID(label);
    const size_t level = (size_t)g.BeginMenuCount;
    char name[20];
    snprintf(name, sizeof name, "##Menu_%02d", g.BeginMenuCount);
    const ImGuiWindow *before = ImGui::FindWindowByName(name);
    const bool drawnLastFrame = before && before->LastFrameActive == g.FrameCount - 1;
    if (Bar.LevelShown.size() <= level)
        Bar.LevelShown.resize(level + 1, 0);
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(FLT_MAX, FLT_MAX), PlacePopup, &place);
    const bool open = ImGui::BeginMenu(label, enabled);
    if (open) {
        // Nor is a popup shown in a frame where it stands over its own item
        // (placed there before it was measured): the click on the item
        // must never land on it.
        ImGuiWindow *popup = ImGui::GetCurrentWindow();
        if ((Bar.LevelShown[level] != id && drawnLastFrame) || popup->Rect().Overlaps(row))
            popup->Hidden = true;
        Bar.LevelShown[level] = id;
    }
    // Not every way out of BeginMenu takes the constraint: none is left
    // for the next window.
    if (!open)
        GImGui->NextWindowData.ClearFlags();
    viewport->Pos = place.ScreenPos;
    viewport->Size = place.ScreenSize;
    return open;
}

// The row the next item of a popup takes, as the interface lays out a
// selectable: the line and half the spacing around it, the popup's width.
ImRect NextRow()
{
    const ImGuiStyle &style = ImGui::GetStyle();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float left = IM_FLOOR(style.ItemSpacing.x * 0.5f), up = IM_FLOOR(style.ItemSpacing.y * 0.5f);
    return ImRect(at.x - left, at.y - up, ImGui::GetCurrentWindow()->WorkRect.Max.x + style.ItemSpacing.x - left,
                  at.y + ImGui::GetFontSize() + style.ItemSpacing.y - up);
}

// The width a popup takes, laid out as the interface lays out a menu's
// columns (the mark column, captions, shortcuts, the arrow or tick).
float PopupWidth(const HostMenu *menu, bool shortcuts)
{
    const ImGuiStyle &style = ImGui::GetStyle();
    float label = 0, shortcut = 0;
    for (const HostMenuItem &item : menu->Items) {
        if (item.Flags & MF_SEPARATOR)
            continue;
        const HostMenuCaption caption = HostSplitMenuCaption(item.Text);
        label = ImMax(label, ImGui::CalcTextSize(Drawn(caption).c_str(), nullptr, true).x);
        if (shortcuts && !item.Popup && !caption.Shortcut.empty())
            shortcut = ImMax(shortcut, ImGui::CalcTextSize(caption.Shortcut.c_str()).x);
    }
    const float columns[] = {ImGui::CalcTextSize(MARK_COLUMN).x, label, shortcut, IM_FLOOR(ImGui::GetFontSize() * 1.20f)};
    float width = 0;
    bool spaced = false;
    for (float column : columns) {
        const float whole = (float)(int)column;
        if (spaced && whole > 0)
            width += (float)(int)style.ItemSpacing.x;
        spaced |= whole > 0;
        width += whole;
    }
    return width + style.WindowPadding.x * 2;
}

void NoteRect(const ImVec2 &a, const ImVec2 &b, bool checked, bool enabled, bool opens, const std::string &label)
{
    char line[64];
    snprintf(line, sizeof line, "%d %d %d %d %d %d %d ", (int)a.x, (int)a.y, (int)(b.x - a.x), (int)(b.y - a.y),
             checked ? 1 : 0, enabled ? 1 : 0, opens ? 1 : 0);
    Layout.Frame += line + label + "\n";
}

void NoteItem(const HostMenuItem &item, const std::string &label)
{
    // A popup's first frame only measures it: it shows, and takes a click,
    // from its second.
    if (!Layout.Path || ImGui::GetCurrentWindow()->Hidden)
        return;
    NoteRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), (item.Flags & MF_CHECKED) != 0, Enabled(item),
             item.Popup != nullptr, label);
}

void DrawItems(HostMenu *menu, std::vector<int> &path, const std::string &opener)
{
    if (path.size() > Bar.FramePath.size())
        Bar.FramePath = path;
    // The popup's own place ("##" starts no caption drawn).
    const ImGuiWindow *popup = ImGui::GetCurrentWindow();
    const bool noted = Layout.Path && !popup->Hidden;
    const ImVec2 end(popup->Pos.x + popup->Size.x, popup->Pos.y + popup->Size.y);
    if (noted)
        NoteRect(popup->Pos, end, false, false, false, "##popup " + opener);
    // A popup wider than the window leaves its shortcut texts out.
    const bool shortcuts = PopupWidth(menu, true) <= ImGui::GetMainViewport()->Size.x;
    for (size_t i = 0; i < menu->Items.size(); i++) {
        const HostMenuItem &item = menu->Items[i];
        if (item.Flags & MF_SEPARATOR) {
            ImGui::Separator();
            continue;
        }
        ImGui::PushID((int)i);
        const HostMenuCaption caption = HostSplitMenuCaption(item.Text);
        const ImVec2 at = ImGui::GetCursorScreenPos();
        if (item.Popup) {
            path.push_back((int)i);
            if (path == Bar.SubRequest) {
                ImGui::OpenPopup(Drawn(caption).c_str());
                Bar.SubRequest.clear();
            }
            const ImRect row = NextRow();
            const bool open =
                path.size() < 16 && BeginPlacedMenu(Drawn(caption).c_str(), Enabled(item), row, false);
            if (open) {
                DrawItems(item.Popup, path, caption.Label);
                ImGui::EndMenu();
            }
            path.pop_back();
            // With its popup open the last item is the popup's: the row
            // is the one it was drawn in.
            if (!open)
                NoteItem(item, caption.Label);
            else if (Layout.Path && !ImGui::GetCurrentWindow()->Hidden)
                NoteRect(row.Min, row.Max, false, Enabled(item), true, caption.Label);
        } else {
            if (ImGui::MenuItemEx(Drawn(caption).c_str(), MARK_COLUMN,
                                  shortcuts && !caption.Shortcut.empty() ? caption.Shortcut.c_str() : nullptr, false,
                                  Enabled(item)))
                Choose(item.Id);
            NoteItem(item, caption.Label);
        }
        DrawMark(at, item);
        ImGui::PopID();
    }
    if (noted)
        NoteRect(popup->Pos, end, false, false, false, "##end");
}

int TopLevelWithMnemonic(const HostMenu *menu, char letter)
{
    for (size_t i = 0; i < menu->Items.size(); i++)
        if (HostSplitMenuCaption(menu->Items[i].Text).Mnemonic == letter && Enabled(menu->Items[i]))
            return (int)i;
    return -1;
}

bool AnyBarPopupOpen() { return Bar.PopupOpen; }

// The popup at a path of item positions, or null when the menu no longer
// has it.
HostMenu *PopupAt(HostMenu *menu, const std::vector<int> &path)
{
    for (int index : path) {
        if (!menu || index < 0 || (size_t)index >= menu->Items.size())
            return nullptr;
        menu = menu->Items[(size_t)index].Popup;
    }
    return menu;
}

// A letter typed in an open popup chooses its item, or opens its popup,
// as the system's menus do.
bool PopupLetter(HostMenu *bar, char letter)
{
    HostMenu *menu = PopupAt(bar, Bar.OpenPath);
    if (!menu)
        return false;
    for (size_t i = 0; i < menu->Items.size(); i++) {
        const HostMenuItem &item = menu->Items[i];
        if ((item.Flags & MF_SEPARATOR) || !Enabled(item) || HostSplitMenuCaption(item.Text).Mnemonic != letter)
            continue;
        if (item.Popup) {
            Bar.SubRequest = Bar.OpenPath;
            Bar.SubRequest.push_back((int)i);
        } else {
            ImGui::ClosePopupToLevel(0, false);
            Choose(item.Id);
        }
        return true;
    }
    return false;
}

// Enter chooses in the system's menus; the interface chooses with Space.
void EnterAsSpace(const SDL_KeyboardEvent &key)
{
    SDL_Event e{};
    e.key = key;
    e.key.keysym.scancode = SDL_SCANCODE_SPACE;
    e.key.keysym.sym = SDLK_SPACE;
    GuiFeedEvent(e);
}

// The interface gives the keyboard to every window on its first frame: to
// its own implicit window in the very first one, and to the bar's when a
// popup closed with Escape or a click elsewhere hands the focus back to it.
// With no popup open and the bar not entered, the keyboard is the game's.
void ReleaseKeyboard()
{
    if (GImGui->NavWindow)
        ImGui::FocusWindow(nullptr);
}

}  // namespace

void GuiSetMenuWindow(HostWindow *window)
{
    Bar = MenuBarState{};
    Bar.Window = window;
}

void GuiBeginModal() { Bar.Modal++; }
void GuiEndModal()
{
    if (Bar.Modal > 0)
        Bar.Modal--;
}
bool GuiModal() { return Bar.Modal > 0; }

void GuiDrawMenuBar()
{
    Layout.Frame.clear();
    HostMenu *menu = AttachedMenu();
    Bar.FramePath.clear();
    if (!menu || !ImGui::BeginMainMenuBar()) {
        ReleaseKeyboard();
        Bar.Focused = false;
        Bar.PopupOpen = false;
        FollowLoop(false);
        WriteLayout();
        return;
    }
    bool popupOpen = false;
    if (Bar.Modal)
        ImGui::BeginDisabled();
    const int count = (int)menu->Items.size();
    if (Bar.Hot >= count)
        Bar.Hot = 0;
    for (int i = 0; i < count; i++) {
        const HostMenuItem &item = menu->Items[i];
        if (item.Flags & MF_SEPARATOR)
            continue;
        ImGui::PushID(i);
        const HostMenuCaption caption = HostSplitMenuCaption(item.Text);
        if (i == Bar.OpenRequest) {
            // The same name in the same place is the popup BeginMenu opens.
            ImGui::OpenPopup(Drawn(caption).c_str());
            Bar.OpenRequest = -1;
        }
        if (item.Popup) {
            const ImVec2 at = ImGui::GetCursorScreenPos();
            const ImRect row(at, ImVec2(at.x, at.y + ImGui::GetFrameHeight()));
            const bool open = BeginPlacedMenu(Drawn(caption).c_str(), Enabled(item), row, true);
            if (open) {
                Bar.Focused = false;
                popupOpen = true;
                std::vector<int> path{i};
                DrawItems(item.Popup, path, caption.Label);
                ImGui::EndMenu();
            } else {
                NoteItem(item, caption.Label);
            }
        } else {
            if (ImGui::MenuItem(Drawn(caption).c_str(), nullptr, false, Enabled(item)))
                Choose(item.Id);
            NoteItem(item, caption.Label);
        }
        if (Bar.Focused && i == Bar.Hot) {
            ImDrawList *draw = ImGui::GetWindowDrawList();
            draw->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), ImGui::GetColorU32(ImGuiCol_NavHighlight));
        }
        ImGui::PopID();
    }
    if (Bar.Modal)
        ImGui::EndDisabled();
    ImGui::EndMainMenuBar();
    if (!popupOpen && !Bar.Focused)
        ReleaseKeyboard();
    Bar.PopupOpen = popupOpen;
    if (Bar.OpenPath != Bar.FramePath)
        Bar.Settle = 2;
    else if (Bar.Settle > 0)
        Bar.Settle--;
    Bar.OpenPath = Bar.FramePath;
    // One letter typed ahead a frame, so a popup it opens is drawn before
    // the next; none once no popup is coming.
    if (Bar.OpenRequest < 0 && Bar.SubRequest.empty() && !Bar.TypedAhead.empty()) {
        const char letter = Bar.TypedAhead.front();
        Bar.TypedAhead.erase(Bar.TypedAhead.begin());
        if (!popupOpen || !PopupLetter(menu, letter))
            Bar.TypedAhead.clear();
    }
    FollowLoop(popupOpen || Bar.Focused);
    WriteLayout();
}

bool GuiMenuBarReady()
{
    // Without a bar to draw (full screen, a modal window up) nothing of it is coming.
    if (!AttachedMenu() || Bar.Modal)
        return true;
    return Bar.OpenRequest < 0 && Bar.SubRequest.empty() && Bar.TypedAhead.empty() && Bar.Settle == 0;
}

bool GuiMenuBarInUse()
{
    return AttachedMenu() && !Bar.Modal && (Bar.Focused || Bar.PopupOpen || Bar.EnterAsSpace || !GuiMenuBarReady());
}

bool GuiMenuBarKey(const SDL_KeyboardEvent &key)
{
    HostMenu *menu = AttachedMenu();
    if (!menu || Bar.Modal)
        return false;
    const SDL_Scancode code = key.keysym.scancode;
    const bool alt = code == SDL_SCANCODE_LALT || code == SDL_SCANCODE_RALT;
    // The release goes the way the press went, even once the popup closed.
    if ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) &&
        (key.type == SDL_KEYDOWN ? AnyBarPopupOpen() : Bar.EnterAsSpace)) {
        Bar.EnterAsSpace = key.type == SDL_KEYDOWN;
        EnterAsSpace(key);
        return true;
    }
    if (key.type == SDL_KEYUP) {
        // Alt pressed and let go with nothing else enters the bar, or
        // leaves it.
        if (alt && Bar.AltAlone) {
            Bar.AltAlone = false;
            if (AnyBarPopupOpen()) {
                ImGui::ClosePopupToLevel(0, true);
                Bar.Focused = false;
            } else {
                Bar.Focused = !Bar.Focused;
                Bar.Hot = 0;
            }
            return true;
        }
        return false;
    }
    if (key.repeat && alt)
        return Bar.Focused;
    Bar.AltAlone = alt;
    // A window of the interface that has the keyboard (a key field of a
    // dialog among them) keeps Alt and F10 for itself.
    if (ImGui::GetIO().WantCaptureKeyboard && !Bar.Focused && !AnyBarPopupOpen())
        return false;
    if (code == SDL_SCANCODE_F10 && !(key.keysym.mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT))) {
        Bar.Focused = !Bar.Focused && !AnyBarPopupOpen();
        Bar.Hot = 0;
        if (!Bar.Focused && AnyBarPopupOpen())
            ImGui::ClosePopupToLevel(0, true);
        return true;
    }
    const bool letter = code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z;
    const char typed = letter ? (char)('A' + (code - SDL_SCANCODE_A)) : 0;
    if (letter && ((key.keysym.mod & KMOD_ALT) || Bar.Focused) && !AnyBarPopupOpen()) {
        const int found = TopLevelWithMnemonic(menu, typed);
        if (found >= 0) {
            Bar.OpenRequest = found;
            Bar.Focused = false;
            return true;
        }
        return Bar.Focused;
    }
    if (letter && !(key.keysym.mod & KMOD_CTRL) &&
        (Bar.OpenRequest >= 0 || !Bar.SubRequest.empty() || !Bar.TypedAhead.empty())) {
        Bar.TypedAhead.push_back(typed);
        return true;
    }
    if (letter && AnyBarPopupOpen() && !(key.keysym.mod & KMOD_CTRL))
        return PopupLetter(menu, typed);
    if (!Bar.Focused)
        return false;
    const int count = (int)menu->Items.size();
    switch (code) {
    case SDL_SCANCODE_LEFT:
        Bar.Hot = count ? (Bar.Hot + count - 1) % count : 0;
        break;
    case SDL_SCANCODE_RIGHT:
        Bar.Hot = count ? (Bar.Hot + 1) % count : 0;
        break;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_SPACE:
        if (Bar.Hot < count && Enabled(menu->Items[Bar.Hot])) {
            if (menu->Items[Bar.Hot].Popup)
                Bar.OpenRequest = Bar.Hot;
            else
                Choose(menu->Items[Bar.Hot].Id);
        }
        Bar.Focused = false;
        break;
    case SDL_SCANCODE_ESCAPE:
        Bar.Focused = false;
        break;
    default:
        break;
    }
    return true;
}
