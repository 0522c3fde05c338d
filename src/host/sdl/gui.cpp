// The interface's frame: events in, drawers, the frame out into the SDL
// renderer the backend presents.
#include "gui.h"
#include "backend.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <sys/stat.h>
#include <utility>
#include <vector>

void (*GuiRedrawHook)();
int GuiBarHeight;

namespace {

struct Drawer {
    void (*Draw)(void *);
    void *User;
};

struct GuiState {
    SDL_Window *Window = nullptr;
    SDL_Renderer *Renderer = nullptr;
    std::vector<Drawer> Drawers;
    std::vector<Drawer> Deferred;
    bool InFrame = false;
    // Frames still owed after an input: the interface settles over two or
    // three frames (a popup opens, then it is sized).
    int FramesOwed = 0;
    // A mouse press the interface took: its release is the interface's too.
    bool PressTaken = false;
};

GuiState Gui;

// The first of the Japanese fonts that is installed.
constexpr const char *JAPANESE_FONTS[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
};
constexpr float FONT_SIZE = 14.0f;

void LoadFonts()
{
    ImGuiIO &io = ImGui::GetIO();
    for (const char *path : JAPANESE_FONTS) {
        struct stat s;
        if (stat(path, &s) != 0 || !S_ISREG(s.st_mode))
            continue;
        ImFontConfig config;
        config.OversampleH = 1;  // the atlas of every kana and kanji stays small
        config.OversampleV = 1;
        if (io.Fonts->AddFontFromFileTTF(path, FONT_SIZE, &config, io.Fonts->GetGlyphRangesJapanese()))
            return;
    }
    io.Fonts->AddFontDefault();
}

void RunDeferred()
{
    while (!Gui.Deferred.empty()) {
        const Drawer d = Gui.Deferred.front();
        Gui.Deferred.erase(Gui.Deferred.begin());
        d.Draw(d.User);
    }
}

bool IsPointerEvent(Uint32 type)
{
    return type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP ||
           type == SDL_MOUSEWHEEL;
}

bool ForOurWindow(const SDL_Event &e)
{
    Uint32 id;
    switch (e.type) {
    case SDL_MOUSEMOTION: id = e.motion.windowID; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: id = e.button.windowID; break;
    case SDL_MOUSEWHEEL: id = e.wheel.windowID; break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: id = e.key.windowID; break;
    case SDL_TEXTINPUT: id = e.text.windowID; break;
    case SDL_WINDOWEVENT: id = e.window.windowID; break;
    default: return true;
    }
    return id == SDL_GetWindowID(Gui.Window);
}

}  // namespace

bool GuiInit(SDL_Window *window, SDL_Renderer *renderer)
{
    if (Gui.Window)
        return false;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO &io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the program keeps its own settings
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    ImGui::StyleColorsLight();
    ImGuiStyle &style = ImGui::GetStyle();
    style.DisplaySafeAreaPadding = ImVec2(0, 0);
    style.FramePadding.y = 3.0f;  // with the 14-pixel font the bar is the frame's 20 pixels
    style.WindowRounding = 0.0f;
    style.FrameRounding = 0.0f;
    LoadFonts();
    if (!ImGui_ImplSDL2_InitForSDLRenderer(window) || !ImGui_ImplSDLRenderer_Init(renderer)) {
        ImGui::DestroyContext();
        return false;
    }
    Gui.Window = window;
    Gui.Renderer = renderer;
    Gui.FramesOwed = 2;
    return true;
}

void GuiShutdown()
{
    if (!Gui.Window)
        return;
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    Gui = GuiState{};
}

bool GuiActive() { return Gui.Window != nullptr; }
bool GuiInFrame() { return Gui.InFrame; }
SDL_Window *GuiWindow() { return Gui.Window; }

bool GuiHandleEvent(const SDL_Event &e)
{
    if (!Gui.Window || !ForOurWindow(e))
        return false;
    if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && GuiMenuBarKey(e.key)) {
        // The interface still hears the release, so none of its keys stays held.
        if (e.type == SDL_KEYUP)
            ImGui_ImplSDL2_ProcessEvent(&e);
        Gui.FramesOwed = 3;
        return true;
    }
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO &io = ImGui::GetIO();
    // The owner of a modal box hears no input; the game still hears its
    // keys let go.
    if (GuiModal() && e.type != SDL_KEYUP && e.type != SDL_WINDOWEVENT &&
        (IsPointerEvent(e.type) || e.type == SDL_KEYDOWN || e.type == SDL_TEXTINPUT)) {
        Gui.FramesOwed = 3;
        return true;
    }
    switch (e.type) {
    case SDL_MOUSEMOTION:
        Gui.FramesOwed = std::max(Gui.FramesOwed, 2);
        return e.motion.y < GuiBarHeight || io.WantCaptureMouse || Gui.PressTaken;
    case SDL_MOUSEBUTTONDOWN:
        Gui.FramesOwed = 3;
        Gui.PressTaken = e.button.y < GuiBarHeight || io.WantCaptureMouse;
        return Gui.PressTaken;
    case SDL_MOUSEBUTTONUP: {
        Gui.FramesOwed = 3;
        const bool taken = Gui.PressTaken || e.button.y < GuiBarHeight;
        Gui.PressTaken = false;
        return taken;
    }
    case SDL_MOUSEWHEEL:
        Gui.FramesOwed = 3;
        return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT:
        Gui.FramesOwed = 3;
        return io.WantCaptureKeyboard || io.WantTextInput;
    case SDL_KEYUP:
        // The game always hears a release, so no key of its stays held.
        Gui.FramesOwed = 3;
        return false;
    case SDL_WINDOWEVENT:
        Gui.FramesOwed = 3;
        return false;
    default:
        return false;
    }
}

void GuiAddDrawer(void (*draw)(void *), void *user)
{
    Gui.Drawers.push_back(Drawer{draw, user});
    Gui.FramesOwed = 3;
}

void GuiRemoveDrawer(void (*draw)(void *), void *user)
{
    for (auto it = Gui.Drawers.begin(); it != Gui.Drawers.end(); ++it)
        if (it->Draw == draw && it->User == user) {
            Gui.Drawers.erase(it);
            break;
        }
    Gui.FramesOwed = 3;
}

void GuiAfterFrame(void (*run)(void *), void *user)
{
    Gui.Deferred.push_back(Drawer{run, user});
    if (!Gui.InFrame)
        RunDeferred();
}

bool GuiWantsRedraw()
{
    if (!Gui.Window)
        return false;
    if (Gui.FramesOwed > 0)
        return true;
    // An open popup or a window of a drawer (a dialog, a box) is live.
    return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel) ||
           !Gui.Drawers.empty();
}

void GuiRender()
{
    // A drawer that ends up drawing again (a modal loop inside a frame) gets
    // no nested frame.
    if (!Gui.Window || Gui.InFrame)
        return;
    Gui.InFrame = true;
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    GuiDrawMenuBar();
    const std::vector<Drawer> drawers = Gui.Drawers;
    for (const Drawer &d : drawers)
        d.Draw(d.User);
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    if (Gui.FramesOwed > 0)
        Gui.FramesOwed--;
    Gui.InFrame = false;
    RunDeferred();
}

void GuiPumpOnce()
{
    BackendWaitEvents(16);
    if (GuiRedrawHook && !Gui.InFrame)
        GuiRedrawHook();
}
