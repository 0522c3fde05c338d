// The open dialog and the folder browser drawn by the interface layer, each
// in a window of its own: the
// folder shown with its parent, its folders and the files the chosen filter
// takes (sorted), the name field, the filter list, the child template's
// labels and drop-down lists, OK and Cancel. A double click opens a file or
// enters a folder. The keyboard works as in the system's dialog: Tab and
// Shift+Tab go through the list, the name field, the lists and the buttons;
// in the list the arrows move the chosen row, a file's name going into the
// name field; Enter opens the chosen file (enters the chosen folder from
// the list), a focused button is pressed by Enter or Space, and Escape is
// Cancel.
#include "dialogmodel.h"
#include "dropdown.h"
#include "droplist.h"
#include "filechooser.h"
#include "gui.h"
#include "win32.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

// The system key of an SDL key position (backend_sdl.cpp).
int SdlVirtualKey(SDL_Scancode scancode);

namespace {

// The chooser's own words, in the system's language as the system's own
// dialogs have them.
struct BrowserTexts {
    const char *Up, *FileName, *Folder, *FileType, *Ok, *Save, *Cancel, *Unreadable, *Open, *Browse;
};
constexpr BrowserTexts kEnglish{"Up", "File name:", "Folder:", "Files of type:", "OK", "Save", "Cancel",
                                "This folder cannot be read.", "Open", "Browse for Folder"};
constexpr BrowserTexts kJapanese{"上へ", "ファイル名:", "フォルダ:", "ファイルの種類:", "OK", "保存", "キャンセル",
                                 "このフォルダは読めません。", "開く", "フォルダの参照"};
const BrowserTexts &Texts() { return GetSystemDefaultLangID() == 0x411 ? kJapanese : kEnglish; }

// The controls the keyboard's focus goes through, in the order of Tab.
enum Stop { STOP_LIST, STOP_NAME, STOP_TYPE, STOP_OPTION, STOP_OK = 1000, STOP_CANCEL };  // STOP_OPTION + n: list n

struct Browser {
    HostFileChooser *Chooser;
    GuiPopup *Popup;
    bool Done, Ok;
    bool FocusName;  // the name field takes the keyboard in the next frame
    int Focus = STOP_NAME;
    // The list's row with the focus (folders, then files) and whether it is
    // chosen; the list scrolls to it once it moved.
    int Row = 0;
    bool RowChosen = false, ShowRow = false, ReportRow = false;
    // What the last frame showed, which the keys read since act on: the
    // controls in the order of Tab, the rows a page holds, and whether the
    // window had the keyboard (no drop-down list open).
    std::vector<int> Stops;
    int PageRows = 1;
    bool TakesKeys = false;
    std::string ListedFolder;
    int ListedFilter = -1;
    HostFolderListing Listing;
    bool Readable = true;
    std::string SelectedFolder;  // a folder picked with one click
    char Name[1024];
    // The name field's edit state is its own while its text is the one it
    // was given: a name set from outside makes it anew (caret at the start,
    // nothing selected), and the focus coming by Tab selects the whole name.
    int NameGeneration = 0;
    bool SelectName = false;
    // The file types as a drop-down list (its value is the chooser's filter).
    HostDropDown Types;
    std::string Title;
    bool Reported;  // where its labels are drawn was said (the window tests)
    // What was done to a load option's list, given to it once the frame is
    // drawn: its procedure hears of it as of a person's choice.
    std::vector<std::function<void()>> AfterFrame;
    // This frame's load option lists that take the focus, in their order.
    std::vector<HWND> Options;
    // The drop-down list open in this frame, drawn over the window after it.
    struct OpenList {
        HWND Option = nullptr;  // a load option's, else the file types'
        std::vector<std::string> Items;
        GuiDropList Look{};
        ImVec2 FieldMin, FieldMax;
    };
    bool ListOpen = false;
    OpenList Dropped;
};

void Relist(Browser &b)
{
    HostFileChooser &c = *b.Chooser;
    if (b.ListedFolder == c.Folder && b.ListedFilter == c.Filter)
        return;
    const std::string patterns = c.Folders || c.Filters.empty() ? std::string() : c.Filters[(size_t)c.Filter].Patterns;
    b.Readable = HostListFolder(c.Folder, patterns, &b.Listing);
    if (c.Folders)
        b.Listing.Files.clear();
    b.ListedFolder = c.Folder;
    b.ListedFilter = c.Filter;
    b.SelectedFolder.clear();
    // A new listing has no row chosen, whatever the field names; the focus
    // is on its first row, so Down chooses the second.
    b.Row = 0;
    b.RowChosen = false;
}

int Rows(const Browser &b) { return (int)(b.Listing.Folders.size() + b.Listing.Files.size()); }
bool IsFolderRow(const Browser &b, int row) { return row >= 0 && (size_t)row < b.Listing.Folders.size(); }

// A row chosen, by the pointer or the keys: a file's name goes into the
// field; a folder is the one Enter or OK goes into.
void ChooseRow(Browser &b, int row)
{
    if (row < 0 || row >= Rows(b))
        return;
    b.Row = row;
    b.RowChosen = true;
    b.Focus = STOP_LIST;
    if (IsFolderRow(b, row)) {
        b.SelectedFolder = b.Listing.Folders[(size_t)row];
        return;
    }
    snprintf(b.Name, sizeof b.Name, "%s", b.Listing.Files[(size_t)row - b.Listing.Folders.size()].c_str());
    b.NameGeneration++;
    b.SelectedFolder.clear();
}

void EnterFolder(Browser &b, const std::string &folder)
{
    b.Chooser->Folder = folder;
    if (!b.Chooser->Folders)
        b.Name[0] = 0;
    b.NameGeneration++;
    b.FocusName = true;
    b.Focus = STOP_NAME;
}

// The outline of the control with the keyboard's focus, just outside it.
void FocusRing(ImVec2 min, ImVec2 max)
{
    ImGui::GetWindowDrawList()->AddRect(ImVec2(min.x - 1, min.y - 1), ImVec2(max.x + 1, max.y + 1),
                                        ImGui::GetColorU32(ImGuiCol_NavHighlight));
}

// OK: a folder named in the field is entered; otherwise the name is the
// choice (the folder browser takes the picked folder, or the one shown).
void Accept(Browser &b)
{
    HostFileChooser &c = *b.Chooser;
    const std::string typed = b.Name;
    if (c.Folders) {
        c.Chosen = !typed.empty() ? typed : !b.SelectedFolder.empty() ? b.SelectedFolder : c.Folder;
        b.Done = b.Ok = true;
        return;
    }
    if (typed.empty()) {
        if (!b.SelectedFolder.empty())
            EnterFolder(b, HostJoinPath(c.Folder, b.SelectedFolder));
        return;
    }
    const std::string path = HostJoinPath(c.Folder, typed);
    if (HostIsFolder(path)) {
        EnterFolder(b, path);
        return;
    }
    c.Chosen = typed;
    b.Done = b.Ok = true;
}

// The load option list with the focus (null when it is none of them).
HWND FocusedOption(const Browser &b)
{
    const size_t n = (size_t)(b.Focus - STOP_OPTION);
    return b.Focus >= STOP_OPTION && b.Focus < STOP_OK && n < b.Options.size() ? b.Options[n] : nullptr;
}

// The file types' list took a step: the filter is what its field shows.
void TypesStep(Browser &b, const std::function<void(HostDropDown &, int, HostDropDownNotices *)> &step)
{
    HostFileChooser &c = *b.Chooser;
    HostDropDownNotices notices;
    b.Types.Shown = c.Filters.empty() ? CB_ERR : c.Filter;
    step(b.Types, (int)c.Filters.size(), &notices);
    if (b.Types.Shown >= 0)
        c.Filter = b.Types.Shown;
}

// A drop-down list as a Tab stop: its field, and what the pointer did to it
// (for the file types at once, for a load option once the frame is drawn).
void DropList(Browser &b, int stop, HWND option, const std::vector<std::string> &items, const GuiDropList &look)
{
    b.Stops.push_back(stop);
    GuiDropListInput in;
    ImVec2 min, max;
    GuiDropListField("##list", look, ImVec2(ImGui::CalcItemWidth(), 0), &in, &min, &max);
    if (b.Focus == stop)
        FocusRing(min, max);
    if (look.Open) {
        b.ListOpen = true;
        b.Dropped = Browser::OpenList{option, items, look, min, max};
    } else if (in.FieldPressed) {
        b.Focus = stop;
        if (option)
            b.AfterFrame.push_back([option] { HostComboClickField(option); });
        else
            TypesStep(b, [](HostDropDown &d, int n, HostDropDownNotices *out) { HostDropDownClickField(d, n, out); });
    }
}

// The open list over the window, and what the pointer did to it.
void DrawOpenList(Browser &b)
{
    if (!b.ListOpen)
        return;
    Browser::OpenList &open = b.Dropped;
    open.Look.Items = &open.Items;
    GuiDropListInput in;
    ImVec2 first;
    float row;
    GuiDropListOpen("##open", open.Look, open.FieldMin, open.FieldMax, &in, &first, &row);
    // The file types' model takes each step now; a load option's list hears
    // of it once the frame is drawn.
    const HWND option = open.Option;
    auto apply = [&](const std::function<void(HostDropDown &, int, HostDropDownNotices *)> &step,
                     std::function<void()> later) {
        if (option)
            b.AfterFrame.push_back(std::move(later));
        else
            TypesStep(b, step);
    };
    if (in.PointedRow >= 0)
        apply([r = in.PointedRow](HostDropDown &d, int n, HostDropDownNotices *) { HostDropDownPointAt(d, n, r); },
              [option, r = in.PointedRow] { HostComboPointAt(option, r); });
    if (in.ScrollTo >= 0)
        apply([t = in.ScrollTo](HostDropDown &d, int n, HostDropDownNotices *) { HostDropDownScroll(d, n, t); },
              [option, t = in.ScrollTo] { HostComboScroll(option, t); });
    if (in.RowClicked >= 0)
        apply([r = in.RowClicked](HostDropDown &d, int n, HostDropDownNotices *out) { HostDropDownClickRow(d, n, r, out); },
              [option, r = in.RowClicked] { HostComboClickRow(option, r); });
    else if (in.FieldPressed || in.PressedElsewhere)
        apply([](HostDropDown &d, int, HostDropDownNotices *out) { HostDropDownCloseUp(d, out); },
              [option] { HostComboCloseUp(option); });
}

void DrawOptions(Browser &b)
{
    HostDialogView view;
    if (!b.Chooser->Options || !HostDialogViewOf(b.Chooser->Options, &view))
        return;
    ImGui::Separator();
    // Labels stand in the row of the list beside them, as the template
    // places them.
    for (const HostControlView &control : view.Controls) {
        if (control.Class != CONTROL_COMBO || !control.Visible)
            continue;
        // A list's height in the template is its open height; the closed
        // list is one line, and its label is the text nearest that line.
        const char *label = "";
        int nearest = 1 << 30;
        const int line = control.Units.top + 6;
        for (const HostControlView &l : view.Controls) {
            const int distance = std::abs((l.Units.top + l.Units.bottom) / 2 - line);
            if (l.Class == CONTROL_STATIC && l.Units.right <= control.Units.left + 2 && distance < nearest) {
                nearest = distance;
                label = l.Text.c_str();
            }
        }
        ImGui::PushID(control.Id);
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(label);
        ImGui::SameLine(200);
        ImGui::SetNextItemWidth(-1);
        const int stop = STOP_OPTION + (int)b.Options.size();
        const GuiDropList look{&control.Items, control.Selection, control.Dropped, b.Focus == stop && control.Enabled,
                               control.Highlight, control.TopRow, control.ListRows};
        if (control.Enabled) {
            b.Options.push_back(control.Handle);
            DropList(b, stop, control.Handle, control.Items, look);
        } else {
            ImGui::BeginDisabled();
            GuiDropListInput ignored;
            ImVec2 min, max;
            GuiDropListField("##list", look, ImVec2(ImGui::CalcItemWidth(), 0), &ignored, &min, &max);
            ImGui::EndDisabled();
        }
        ImGui::PopID();
    }
}

// A key for the drop-down list with the focus, before the window's own:
// true when the list took it.
bool ListKey(Browser &b, const SDL_Keysym &key)
{
    const bool alt = (key.mod & KMOD_ALT) != 0;
    const int vk = SdlVirtualKey(key.scancode);
    // A letter, as the list's own search reads it.
    const bool letter = !(key.mod & (KMOD_CTRL | KMOD_ALT)) && key.sym > ' ' && key.sym < 0x7F;
    if (b.Focus == STOP_TYPE) {
        bool taken = false;
        if (letter) {
            std::vector<std::string> names;
            for (const HostFileFilter &f : b.Chooser->Filters)
                names.push_back(f.Name);
            TypesStep(b, [&](HostDropDown &d, int, HostDropDownNotices *out) {
                HostDropDownLetter(d, names, (char)key.sym, out);
            });
            return true;
        }
        TypesStep(b, [&](HostDropDown &d, int n, HostDropDownNotices *out) { taken = HostDropDownKey(d, n, vk, alt, out); });
        return taken;
    }
    if (const HWND option = FocusedOption(b)) {
        if (letter) {
            HostComboLetter(option, (char)key.sym);
            return true;
        }
        return HostComboKey(option, vk, alt);
    }
    return false;
}

// The list with the focus closes, keeping what it shows, as the focus
// leaves it.
void CloseFocusedList(Browser &b)
{
    if (b.Focus == STOP_TYPE)
        TypesStep(b, [](HostDropDown &d, int, HostDropDownNotices *out) { HostDropDownCloseUp(d, out); });
    else if (const HWND option = FocusedOption(b))
        HostComboCloseUp(option);
}

// A key the window read, with no drop-down list taking it.
void Key(Browser &b, const SDL_Keysym &key)
{
    if (ListKey(b, key))
        return;
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    switch (key.scancode) {
    case SDL_SCANCODE_TAB: {
        CloseFocusedList(b);
        const auto at = std::find(b.Stops.begin(), b.Stops.end(), b.Focus);
        const int n = (int)b.Stops.size(), i = at == b.Stops.end() ? 0 : (int)(at - b.Stops.begin());
        if (n)
            b.Focus = b.Stops[(size_t)((i + (shift ? n - 1 : 1)) % n)];
        b.FocusName = b.SelectName = b.Focus == STOP_NAME;
        return;
    }
    case SDL_SCANCODE_ESCAPE:
        b.Done = true;
        return;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        if (b.Focus == STOP_CANCEL)
            b.Done = true;
        else if (b.Focus == STOP_LIST && b.RowChosen && IsFolderRow(b, b.Row) && !b.Chooser->Folders)
            EnterFolder(b, HostJoinPath(b.Chooser->Folder, b.Listing.Folders[(size_t)b.Row]));
        else
            Accept(b);
        return;
    case SDL_SCANCODE_SPACE:
        if (b.Focus == STOP_OK)
            Accept(b);
        else if (b.Focus == STOP_CANCEL)
            b.Done = true;
        else if (b.Focus == STOP_LIST)
            ChooseRow(b, b.Row);
        return;
    default:
        break;
    }
    if (b.Focus != STOP_LIST || !Rows(b))
        return;
    int row = b.Row;
    switch (key.scancode) {
    case SDL_SCANCODE_UP: row--; break;
    case SDL_SCANCODE_DOWN: row++; break;
    case SDL_SCANCODE_PAGEUP: row -= b.PageRows; break;
    case SDL_SCANCODE_PAGEDOWN: row += b.PageRows; break;
    case SDL_SCANCODE_HOME: row = 0; break;
    case SDL_SCANCODE_END: row = Rows(b) - 1; break;
    default: return;
    }
    ChooseRow(b, std::clamp(row, 0, Rows(b) - 1));
    b.ShowRow = true;
}

// The name field, while it is the active item: the whole name selected
// once when the focus came to it by Tab (or at the start).
int SelectWholeName(ImGuiInputTextCallbackData *data)
{
    Browser &b = *(Browser *)data->UserData;
    if (b.SelectName) {
        data->SelectionStart = 0;
        data->SelectionEnd = data->CursorPos = data->BufTextLen;
        b.SelectName = false;
    }
    return 0;
}

void Draw(void *user)
{
    Browser &b = *(Browser *)user;
    HostFileChooser &c = *b.Chooser;
    Relist(b);
    // The window's close button is Cancel.
    if (GuiPopupCloseAsked(b.Popup)) {
        b.Done = true;
        return;
    }
    // The keys as they were pressed, even between two frames, before this
    // frame is drawn: the focus they move is the one it shows, and a field
    // they give the keyboard takes the keys read for the next.
    for (const SDL_Keysym &key : GuiPopupTakeKeys(b.Popup))
        if (b.TakesKeys && !b.Done)
            Key(b, key);
    if (b.Done)
        return;
    b.Stops.clear();
    b.Options.clear();
    b.ListOpen = false;
    const BrowserTexts &t = Texts();
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize, ImGuiCond_Always);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    // The keys are the dialog's own (Key), not the interface's navigation.
    const ImGuiWindowFlags keys = ImGuiWindowFlags_NoNavInputs;
    const bool shown = ImGui::Begin("##HostFileChooser", nullptr,
                                    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus | keys);
    ImGui::PopStyleVar();
    if (!shown) {
        ImGui::End();
        return;
    }
    // The folder browser's caption is the system's; the program's title is
    // the line above its list.
    const ImVec2 titleAt = ImGui::GetCursorScreenPos();
    if (c.Folders && !c.Title.empty())
        ImGui::TextUnformatted(c.Title.c_str());
    if (ImGui::Button(t.Up))
        EnterFolder(b, HostParentFolder(c.Folder));
    ImGui::SameLine();
    ImGui::TextUnformatted(c.Folder.c_str());

    const float footer = ImGui::GetFrameHeightWithSpacing() * (c.Folders ? 2.0f : 3.0f) + 8 +
                         (c.Options ? ImGui::GetFrameHeightWithSpacing() * 5 + 8 : 0);
    std::string enter, open2;
    std::vector<std::pair<ImVec2, const std::string *>> rowsAt;  // where each row's name is drawn
    b.Stops.push_back(STOP_LIST);
    if (ImGui::BeginChild("entries", ImVec2(0, -footer), true, keys)) {
        b.PageRows = std::max(1, (int)(ImGui::GetWindowHeight() / ImGui::GetTextLineHeightWithSpacing()) - 1);
        if (!b.Readable)
            ImGui::TextDisabled("%s", t.Unreadable);
        int row = 0;
        const ImVec2 listMin = ImGui::GetWindowPos(), listMax(listMin.x + ImGui::GetWindowWidth(),
                                                                 listMin.y + ImGui::GetWindowHeight());
        // A row: chosen by a click, drawn in the selection's colours; the
        // row under the pointer only in the light colour of a hover; its
        // outline while the list has the focus.
        auto entry = [&](const std::string &name, const std::string &shown) {
            const bool chosen = b.RowChosen && row == b.Row;
            const ImU32 hover = IM_COL32(0, 120, 215, 40);
            ImGui::PushStyleColor(ImGuiCol_Header, IM_COL32(0, 120, 215, 255));
            ImGui::PushStyleColor(ImGuiCol_HeaderHovered, chosen ? IM_COL32(0, 120, 215, 255) : hover);
            ImGui::PushStyleColor(ImGuiCol_HeaderActive, chosen ? IM_COL32(0, 120, 215, 255) : hover);
            if (chosen)
                ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 255, 255, 255));
            const bool clicked = ImGui::Selectable(shown.c_str(), chosen, ImGuiSelectableFlags_AllowDoubleClick);
            ImGui::PopStyleColor(chosen ? 4 : 3);
            rowsAt.push_back({ImGui::GetItemRectMin(), &name});
            if (clicked)
                ChooseRow(b, row);
            if (b.Focus == STOP_LIST && row == b.Row)
                FocusRing(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
            if (b.ShowRow && row == b.Row) {
                // The least scrolling that shows the whole row.
                ImGui::ScrollToItem(ImGuiScrollFlags_KeepVisibleEdgeY);
                b.ShowRow = false;
                b.ReportRow = GuiReportsLayout();
            } else if (b.ReportRow && row == b.Row) {
                // Where the row came to stand, for the window tests.
                char line[96];
                snprintf(line, sizeof line, "row %d %d %d in %d %d\n", row, (int)ImGui::GetItemRectMin().y,
                         (int)ImGui::GetItemRectMax().y, (int)listMin.y, (int)listMax.y);
                OutputDebugStringA(line);
                b.ReportRow = false;
            }
            row++;
            return clicked && ImGui::IsMouseDoubleClicked(0);
        };
        for (const std::string &folder : b.Listing.Folders)
            if (entry(folder, "[" + folder + "]"))
                enter = folder;
        for (const std::string &file : b.Listing.Files)
            if (entry(file, file))
                open2 = file;
        // A click anywhere in the list gives it the focus.
        if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(0))
            b.Focus = STOP_LIST;
        if (b.Focus == STOP_LIST && !row)
            FocusRing(ImGui::GetWindowPos(), ImVec2(ImGui::GetWindowPos().x + ImGui::GetWindowWidth(),
                                                    ImGui::GetWindowPos().y + ImGui::GetWindowHeight()));
    }
    ImGui::EndChild();

    const float labels = ImGui::GetStyle().ItemSpacing.x * 2 +
                         std::max({ImGui::CalcTextSize(t.FileName).x, ImGui::CalcTextSize(t.FileType).x,
                                   ImGui::CalcTextSize(t.Folder).x});
    ImGui::AlignTextToFramePadding();
    const ImVec2 nameLabel(ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y + ImGui::GetStyle().FramePadding.y);
    ImGui::TextUnformatted(c.Folders ? t.Folder : t.FileName);
    ImGui::SameLine(labels);
    ImGui::SetNextItemWidth(-1);
    b.Stops.push_back(STOP_NAME);
    // The field types only while it has the focus; a name set from outside
    // makes its edit state anew.
    ImGui::PushID(b.NameGeneration);
    const ImGuiID nameId = ImGui::GetID("##name");
    if (b.Focus != STOP_NAME && ImGui::GetActiveID() == nameId)
        ImGui::ClearActiveID();
    if (b.FocusName) {
        ImGui::SetKeyboardFocusHere();
        GuiPopupHoldInput(b.Popup);
        b.FocusName = false;
    }
    ImGui::PushItemFlag(ImGuiItemFlags_NoTabStop, true);
    ImGui::InputText("##name", b.Name, sizeof b.Name, ImGuiInputTextFlags_CallbackAlways, SelectWholeName, &b);
    ImGui::PopItemFlag();
    if (ImGui::IsItemActivated())
        b.Focus = STOP_NAME;
    // A click places the caret itself.
    if (ImGui::IsItemClicked())
        b.SelectName = false;
    ImGui::PopID();
    if (!c.Folders) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(t.FileType);
        ImGui::SameLine(labels);
        ImGui::SetNextItemWidth(-1);
        std::vector<std::string> names;
        for (const HostFileFilter &f : c.Filters)
            names.push_back(f.Name);
        b.Types.Shown = c.Filters.empty() ? CB_ERR : c.Filter;
        const GuiDropList look{&names, b.Types.Shown, b.Types.Open, b.Focus == STOP_TYPE, b.Types.Highlight,
                               b.Types.Top, b.Types.Rows};
        ImGui::PushID("##types");
        DropList(b, STOP_TYPE, nullptr, names, look);
        ImGui::PopID();
    }
    DrawOptions(b);
    if (!b.Reported && GuiReportsLayout()) {
        char line[1200];
        snprintf(line, sizeof line, "chooser %s\n", b.Title.c_str());
        OutputDebugStringA(line);
        GuiReportFont(b.Popup);
        if (c.Folders && !c.Title.empty()) {
            snprintf(line, sizeof line, "text %d %d %s\n", (int)titleAt.x, (int)titleAt.y, c.Title.c_str());
            OutputDebugStringA(line);
        }
        for (const auto &[at, name] : rowsAt) {
            snprintf(line, sizeof line, "text %d %d %s\n", (int)at.x, (int)at.y, name->c_str());
            OutputDebugStringA(line);
        }
        snprintf(line, sizeof line, "text %d %d %s\nend\n", (int)nameLabel.x, (int)nameLabel.y,
                 c.Folders ? t.Folder : t.FileName);
        OutputDebugStringA(line);
        b.Reported = true;
    }
    ImGui::Separator();
    // A button: its outline while it has the focus.
    auto button = [&](const char *label, int stop) {
        b.Stops.push_back(stop);
        const bool pressed = ImGui::Button(label, ImVec2(90, 0));
        if (b.Focus == stop)
            FocusRing(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
        return pressed;
    };
    const bool ok = button((std::string(c.Save ? t.Save : t.Ok) + "###ok").c_str(), STOP_OK);
    ImGui::SameLine();
    const bool cancel = button((std::string(t.Cancel) + "###cancel").c_str(), STOP_CANCEL);
    b.TakesKeys = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) || GuiDropListFocused();
    ImGui::End();
    DrawOpenList(b);

    if (!enter.empty())
        EnterFolder(b, HostJoinPath(c.Folder, enter));
    else if (!open2.empty() || ok)
        Accept(b);
    else if (cancel)
        b.Done = true;
}

}  // namespace

bool BackendChooseFile(HostFileChooser &c)
{
    if (!GuiActive())
        return false;  // nothing to draw on: as if cancelled
    Browser b{};
    b.Chooser = &c;
    // The name field starts with the focus and its whole name selected.
    b.FocusName = b.SelectName = true;
    b.Types.Rows = 8;
    snprintf(b.Name, sizeof b.Name, "%s", c.FileName.c_str());
    const BrowserTexts &t = Texts();
    b.Title = c.Folders ? t.Browse : c.Title.empty() ? t.Open : c.Title;
    // The system's dialog font, and the size the system's own chooser has.
    b.Popup = GuiOpenPopup(b.Title.c_str(), 8, GetSystemDefaultLangID() == 0x411, Draw, &b);
    if (!b.Popup)
        return false;
    GuiShowPopup(b.Popup, 600, c.Options ? 470 : 360);
    while (!b.Done && GuiActive() && !HostCloseRequested()) {
        GuiPumpOnce();
        std::vector<std::function<void()>> after;
        after.swap(b.AfterFrame);
        for (const auto &run : after)
            run();
    }
    GuiClosePopup(b.Popup);
    if (b.Ok)
        c.FileName = b.Name;
    return b.Ok;
}
