// The interface's frame: events in, drawers, the frame out into the SDL
// renderer the backend presents.
#include "gui.h"
#include "backend.h"
#include "diagnostics.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <stb_truetype.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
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

// The interface reads a key as held or not once a frame: a press and its
// release between two frames (a quick tap on a busy machine) would be no
// press at all, and a release and the next press of the same key in one
// frame would be the key held (three quick presses of Down one step). So
// the release of a key pressed since the last frame waits for the next
// one, and so does a press of a key let go since the last frame; the key
// events and text after one that waits wait behind it, in their order (Ctrl
// let go after the A of a Ctrl+A must not be read before the A). Each key
// event is read with the modifiers it came with, not the ones SDL holds
// once it has queued later events.
//
// The pointer likewise: the interface's backend reads where the pointer is
// and which buttons are held at the frame, which on a busy machine is where
// a later move has taken it, or a press still waiting to be read; each
// frame reads them as the events read so far left them. After a button
// went down or up, the pointer's next events wait for the next frame, so a
// click read with the move that follows it is made where it was, not where
// the pointer went (on an item the player never pointed at), and its
// release is read a frame after its press.
struct KeyTaps {
    std::vector<SDL_Scancode> Pressed, Released;  // since the last frame
    std::vector<SDL_Event> Later;                 // events for a later frame, in order
    bool PointerKnown = false;
    ImVec2 Pointer;
    Uint32 Held = 0, PressedSinceFrame = 0;  // SDL_BUTTON() bits
    bool ButtonSinceFrame = false;           // a button went down or up
};

bool IsPointerEvent(Uint32 type)
{
    return type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP ||
           type == SDL_MOUSEWHEEL;
}

// The pointer's events and its leaving the window, which take their turn
// with them: a leave read ahead of a click's release would have the frame
// read the press where the pointer went, outside every popup, which closes
// them all.
bool MovesThePointer(const SDL_Event &e)
{
    return IsPointerEvent(e.type) || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_LEAVE);
}

bool IsKeyOrText(const SDL_Event &e)
{
    return e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
}

bool Holds(const std::vector<SDL_Scancode> &keys, SDL_Scancode key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Whether a key event would share a frame with the key's last change, or a
// press with a click's: a row chosen on a click's release would undo the
// arrow read with it.
bool KeyWaitsForAFrame(const KeyTaps &taps, const SDL_Event &e)
{
    return (e.type == SDL_KEYUP && Holds(taps.Pressed, e.key.keysym.scancode)) ||
           (e.type == SDL_KEYDOWN && Holds(taps.Released, e.key.keysym.scancode)) ||
           (taps.ButtonSinceFrame && (e.type == SDL_KEYDOWN || e.type == SDL_TEXTINPUT));
}

void ProcessWithItsModifiers(const SDL_Event &e)
{
    if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        return;
    }
    const SDL_Keymod now = SDL_GetModState();
    SDL_SetModState((SDL_Keymod)e.key.keysym.mod);
    ImGui_ImplSDL2_ProcessEvent(&e);
    SDL_SetModState(now);
}

void FeedPointer(KeyTaps &taps, const SDL_Event &e)
{
    if (e.type == SDL_MOUSEMOTION) {
        taps.Pointer = ImVec2((float)e.motion.x, (float)e.motion.y);
        taps.PointerKnown = true;
    } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
        taps.Pointer = ImVec2((float)e.button.x, (float)e.button.y);
        taps.PointerKnown = true;
        const Uint32 bit = SDL_BUTTON(e.button.button);
        taps.ButtonSinceFrame = true;
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            taps.Held |= bit;
            taps.PressedSinceFrame |= bit;
        } else
            taps.Held &= ~bit;
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_LEAVE)
        taps.PointerKnown = false;  // the backend's own reading: outside
}

// After the backend's new frame, before the interface's. The buttons are
// only ever as the events read so far left them (the backend's reading of
// SDL's live state would be a press still waiting to be read); the place
// too once an event has given one, the backend's reading before that.
void PointerForFrame(const KeyTaps &taps)
{
    ImGuiIO &io = ImGui::GetIO();
    if (taps.PointerKnown)
        io.MousePos = taps.Pointer;
    // A release the events have not brought (let go over another window)
    // still lets go.
    const Uint32 down = (taps.Held & SDL_GetMouseState(nullptr, nullptr)) | taps.PressedSinceFrame;
    io.MouseDown[0] = (down & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
    io.MouseDown[1] = (down & SDL_BUTTON(SDL_BUTTON_RIGHT)) != 0;
    io.MouseDown[2] = (down & SDL_BUTTON(SDL_BUTTON_MIDDLE)) != 0;
}

// A key event or text read now, or after the frame when it must wait.
void FeedKey(KeyTaps &taps, const SDL_Event &e)
{
    if (!taps.Later.empty() || KeyWaitsForAFrame(taps, e)) {
        taps.Later.push_back(e);
        return;
    }
    if (e.type == SDL_KEYDOWN)
        taps.Pressed.push_back(e.key.keysym.scancode);
    else if (e.type == SDL_KEYUP)
        taps.Released.push_back(e.key.keysym.scancode);
    ProcessWithItsModifiers(e);
}

// A pointer event read now, or after the frame when it must wait: behind
// a button's change since the last frame, or behind events that wait.
void FeedPointerEvent(KeyTaps &taps, const SDL_Event &e)
{
    if (!taps.Later.empty() || taps.ButtonSinceFrame) {
        taps.Later.push_back(e);
        return;
    }
    FeedPointer(taps, e);
    ProcessWithItsModifiers(e);
}

void Feed(KeyTaps &taps, const SDL_Event &e)
{
    if (MovesThePointer(e)) {
        FeedPointerEvent(taps, e);
        return;
    }
    if (!IsKeyOrText(e)) {
        FeedPointer(taps, e);
        ProcessWithItsModifiers(e);
        return;
    }
    // A repeat is a release and a press, as the keyboard sends it (SDL
    // makes one event of the two): quick presses of a key come so, and each
    // is a press of its own.
    if (e.type == SDL_KEYDOWN && e.key.repeat) {
        SDL_Event up = e;
        up.type = SDL_KEYUP;
        up.key.state = SDL_RELEASED;
        up.key.repeat = 0;
        FeedKey(taps, up);
    }
    FeedKey(taps, e);
}

// After a frame: the keys held back reach the next one, up to the next that
// must wait again.
void FrameDone(KeyTaps &taps)
{
    taps.Pressed.clear();
    taps.Released.clear();
    taps.PressedSinceFrame = 0;
    taps.ButtonSinceFrame = false;
    std::vector<SDL_Event> later;
    later.swap(taps.Later);
    for (const SDL_Event &e : later)
        if (MovesThePointer(e))
            FeedPointerEvent(taps, e);
        else
            FeedKey(taps, e);
}

}  // namespace

void GuiFeedEvent(const SDL_Event &e);

struct GuiPopup {
    SDL_Window *Window;
    SDL_Renderer *Renderer;
    ImGuiContext *Context;
    void (*Draw)(void *);
    void *User;
    std::string FontFile;
    int EmPixels;
    bool Shown, CloseAsked;
    std::vector<SDL_Keysym> Keys;
    KeyTaps Taps;
    // Keys, text and the pointer's moves and clicks that come before the
    // window has drawn its first frames (its field has no keyboard focus
    // before its second), or before the frame a field given the keyboard
    // takes it in, wait, and reach it a press a frame, in order, as a queue
    // of messages would.
    int Frames;
    int ReadyAt;  // the frames drawn before input is read
    std::vector<SDL_Event> Waiting;
    bool PressSinceFrame, ButtonSinceFrame;  // since the last frame: a press; a button down or up
};

namespace {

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
    ImGuiContext *Context = nullptr;
    std::vector<GuiPopup *> Popups;  // the modal windows, innermost last
    KeyTaps Taps;                    // the main context's
};

GuiState Gui;

// The first of the Japanese fonts that is installed.
constexpr const char *JAPANESE_FONTS[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
};
constexpr float FONT_SIZE = 14.0f;

void RunDeferred();

bool IsFile(const char *path)
{
    struct stat s;
    return stat(path, &s) == 0 && S_ISREG(s.st_mode);
}

void LoadFonts()
{
    ImGuiIO &io = ImGui::GetIO();
    for (const char *path : JAPANESE_FONTS) {
        if (!IsFile(path))
            continue;
        ImFontConfig config;
        config.OversampleH = 1;  // the atlas of every kana and kanji stays small
        config.OversampleV = 1;
        if (io.Fonts->AddFontFromFileTTF(path, FONT_SIZE, &config, io.Fonts->GetGlyphRangesJapanese()))
            return;
    }
    io.Fonts->AddFontDefault();
}

// The modal windows' faces: a Japanese template's proportional gothic, and
// for the others a Latin face with the Japanese glyphs (game titles) added.
constexpr const char *JAPANESE_DIALOG_FONTS[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf",
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
};
constexpr const char *LATIN_DIALOG_FONTS[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
};

const char *FirstFile(const char *const *paths, size_t count)
{
    for (size_t i = 0; i < count; i++)
        if (IsFile(paths[i]))
            return paths[i];
    return nullptr;
}

// The interface sizes a font by its ascent to descent; the system by its
// em. The ratio of the two, read from the file once.
float LineToEm(const char *path)
{
    static std::map<std::string, float> known;
    if (auto it = known.find(path); it != known.end())
        return it->second;
    float ratio = 0;
    if (FILE *f = fopen(path, "rb")) {
        std::vector<unsigned char> data;
        unsigned char block[65536];
        for (size_t n; (n = fread(block, 1, sizeof block, f)) > 0;)
            data.insert(data.end(), block, block + n);
        fclose(f);
        stbtt_fontinfo info;
        const int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
        if (offset >= 0 && stbtt_InitFont(&info, data.data(), offset)) {
            int ascent = 0, descent = 0, gap = 0;
            stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
            ratio = (float)(ascent - descent) * stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
        }
    }
    if (!(ratio > 0.5f && ratio < 3.0f))
        ratio = 1.0f;
    known[path] = ratio;
    return ratio;
}

// Points at 96 pixels an inch, rounded as the system's MulDiv does.
int EmPixels(int points) { return std::max(1, (std::max(points, 1) * 96 + 36) / 72); }

// The popup's fonts into the current context's atlas: the face at em pixels,
// with the Japanese glyphs when asked for.
void LoadPopupFonts(GuiPopup *p, bool japanese, bool japaneseGlyphs = true)
{
    ImGuiIO &io = ImGui::GetIO();
    const char *japaneseFile = FirstFile(JAPANESE_DIALOG_FONTS, std::size(JAPANESE_DIALOG_FONTS));
    const char *main = japanese ? japaneseFile : FirstFile(LATIN_DIALOG_FONTS, std::size(LATIN_DIALOG_FONTS));
    if (!main)
        main = japaneseFile;
    if (!main) {
        io.Fonts->AddFontDefault();
        return;
    }
    ImFontConfig config;
    config.OversampleH = 1;  // glyphs on whole pixels, as the system draws them
    config.OversampleV = 1;
    config.PixelSnapH = true;
    const ImWchar *ranges =
        main == japaneseFile && japaneseGlyphs ? io.Fonts->GetGlyphRangesJapanese() : io.Fonts->GetGlyphRangesDefault();
    if (!io.Fonts->AddFontFromFileTTF(main, (float)p->EmPixels * LineToEm(main), &config, ranges)) {
        io.Fonts->AddFontDefault();
        return;
    }
    p->FontFile = main;
    if (main != japaneseFile && japaneseFile && japaneseGlyphs) {
        ImFontConfig merge = config;
        merge.MergeMode = true;
        io.Fonts->AddFontFromFileTTF(japaneseFile, (float)p->EmPixels * LineToEm(japaneseFile), &merge,
                                     io.Fonts->GetGlyphRangesJapanese());
    }
    io.Fonts->Build();
}

// Runs with another context current, and puts the one before back.
struct InContext {
    ImGuiContext *Before;
    explicit InContext(ImGuiContext *context) : Before(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(context); }
    ~InContext() { ImGui::SetCurrentContext(Before); }
};

void ApplyStyle()
{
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
}

Uint32 EventWindowId(const SDL_Event &e, bool *has)
{
    *has = true;
    switch (e.type) {
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_WINDOWEVENT: return e.window.windowID;
    default: *has = false; return 0;
    }
}

GuiPopup *PopupOf(Uint32 id)
{
    for (GuiPopup *p : Gui.Popups)
        if (SDL_GetWindowID(p->Window) == id)
            return p;
    return nullptr;
}

bool Alive(const GuiPopup *p) { return std::find(Gui.Popups.begin(), Gui.Popups.end(), p) != Gui.Popups.end(); }

// Whether an event is a press (a key other than a modifier, text, a mouse
// button): a window of the interface reads one a frame.
bool IsPress(const SDL_Event &e)
{
    const bool modifier = e.type == SDL_KEYDOWN && e.key.keysym.scancode >= SDL_SCANCODE_LCTRL &&
                          e.key.keysym.scancode <= SDL_SCANCODE_RGUI;
    return (e.type == SDL_KEYDOWN && !modifier) || e.type == SDL_TEXTINPUT || e.type == SDL_MOUSEBUTTONDOWN;
}

// An event the popup's context reads now (its context is current).
void Take(GuiPopup *p, const SDL_Event &e)
{
    if (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN)
        Diagnostic("interface: window %u takes a %s after %d frames (its frame %d)",
                   (unsigned)SDL_GetWindowID(p->Window), e.type == SDL_KEYDOWN ? "key" : "click", p->Frames,
                   ImGui::GetFrameCount());
    if (e.type == SDL_KEYDOWN)
        p->Keys.push_back(e.key.keysym);
    p->PressSinceFrame |= IsPress(e);
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP)
        p->ButtonSinceFrame = true;
    Feed(p->Taps, e);
}

// Whether an input event must wait for the next frame although the window
// reads events: a press came since the last frame, a button went up and
// the event is the pointer's, or the key was let go since the last frame.
// The interface reads one moment a frame: a typed letter and the Backspace
// before it read together are the letter typed and rubbed out at once, the
// release of a click read with the move to the next one lets go of it where
// the next is made, and a key let go and pressed again is a key held.
bool WaitsForAFrame(const GuiPopup *p, const SDL_Event &e)
{
    return p->PressSinceFrame || (p->ButtonSinceFrame && MovesThePointer(e)) || KeyWaitsForAFrame(p->Taps, e);
}

// Whether an event waits: the window has drawn too few frames (its field
// has the keyboard from its second, or from the one after it was given
// it), events wait before it, or it waits for a frame.
bool Waits(const GuiPopup *p, const SDL_Event &e)
{
    return p->Frames < p->ReadyAt || !p->Waiting.empty() || WaitsForAFrame(p, e);
}

// After a frame: the waiting events up to the next press, and the pointer
// up to its next button.
void TakeWaiting(GuiPopup *p)
{
    if (++p->Frames < p->ReadyAt)
        return;
    p->PressSinceFrame = p->ButtonSinceFrame = false;
    while (!p->Waiting.empty() && !WaitsForAFrame(p, p->Waiting.front())) {
        const SDL_Event e = p->Waiting.front();
        p->Waiting.erase(p->Waiting.begin());
        Take(p, e);
    }
}

// An event of a modal window: only the innermost one hears it.
bool PopupEvent(GuiPopup *p, const SDL_Event &e)
{
    if (p != Gui.Popups.back())
        return true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
        p->CloseAsked = true;
        return true;
    }
    // The pointer too: its controls have no place to be clicked before the
    // window has drawn them.
    const bool input =
        e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT || MovesThePointer(e);
    if (input && Waits(p, e)) {
        p->Waiting.push_back(e);
        return true;
    }
    InContext in(p->Context);
    Take(p, e);
    return true;
}

void RenderPopup(GuiPopup *p)
{
    {
        InContext in(p->Context);
        Gui.InFrame = true;
        ImGui_ImplSDLRenderer_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        // The interface's backend reads the pointer only in the window that
        // has the keyboard, which a new window gets a moment after it shows:
        // the pointer over it is its own before that, as a click on it is.
        if (SDL_GetKeyboardFocus() != p->Window && SDL_GetMouseFocus() == p->Window) {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            ImGui::GetIO().MousePos = ImVec2((float)x, (float)y);
        }
        PointerForFrame(p->Taps);
        ImGui::NewFrame();
        p->Draw(p->User);
        ImGui::Render();
        const ImVec4 back = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
        SDL_SetRenderDrawColor(p->Renderer, (Uint8)(back.x * 255), (Uint8)(back.y * 255), (Uint8)(back.z * 255), 255);
        SDL_RenderClear(p->Renderer);
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
        SDL_RenderPresent(p->Renderer);
        FrameDone(p->Taps);
        TakeWaiting(p);
        Gui.InFrame = false;
    }
    RunDeferred();
}

void RunDeferred()
{
    while (!Gui.Deferred.empty()) {
        const Drawer d = Gui.Deferred.front();
        Gui.Deferred.erase(Gui.Deferred.begin());
        d.Draw(d.User);
    }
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
    Gui.Context = ImGui::CreateContext();
    ApplyStyle();
    LoadFonts();
    if (!ImGui_ImplSDL2_InitForSDLRenderer(window) || !ImGui_ImplSDLRenderer_Init(renderer)) {
        ImGui::DestroyContext();
        Gui.Context = nullptr;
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
    while (!Gui.Popups.empty())
        GuiClosePopup(Gui.Popups.back());
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    Gui = GuiState{};
}

bool GuiActive() { return Gui.Window != nullptr; }
bool GuiInFrame() { return Gui.InFrame; }
SDL_Window *GuiWindow() { return Gui.Window; }

void GuiFeedEvent(const SDL_Event &e) { Feed(Gui.Taps, e); }

bool GuiHandleEvent(const SDL_Event &e)
{
    if (!Gui.Window)
        return false;
    bool addressed = false;
    const Uint32 id = EventWindowId(e, &addressed);
    if (addressed)
        if (GuiPopup *p = PopupOf(id))
            return PopupEvent(p, e);
    // Keys the main window hears while a modal window is up are that
    // window's, as the system gives the keyboard to the active dialog.
    if (!Gui.Popups.empty() && (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT) &&
        id == SDL_GetWindowID(Gui.Window)) {
        PopupEvent(Gui.Popups.back(), e);
        if (e.type == SDL_KEYUP)
            GuiFeedEvent(e);
        return e.type != SDL_KEYUP;
    }
    if (GuiMenuBarEvent(e)) {
        // The interface still hears a release, so none of its keys stays held.
        if (e.type == SDL_KEYUP)
            GuiFeedEvent(e);
        Gui.FramesOwed = 3;
        return true;
    }
    if (!ForOurWindow(e))
        return false;
    GuiFeedEvent(e);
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
        if (io.WantCaptureKeyboard || io.WantTextInput)
            Diagnostic("interface: wants the keyboard (text %d, navigation %d, an item active %d, a window focused %d)",
                       (int)io.WantTextInput, (int)io.NavActive, (int)ImGui::IsAnyItemActive(),
                       (int)ImGui::IsWindowFocused(ImGuiFocusedFlags_AnyWindow));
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
    if (Gui.FramesOwed > 0 || !Gui.Popups.empty() || GuiMenuBarInUse())
        return true;
    // An open popup or a window of a drawer (a dialog, a box) is live.
    return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel) ||
           !Gui.Drawers.empty();
}

// The interface backend's frame start, but while the menus hold the
// pointer: the backend's own per-frame SDL_CaptureMouse would let their
// capture go, and the pointer is theirs.
void BackendNewFrame()
{
    if (!GuiMenuHoldsPointer()) {
        ImGui_ImplSDL2_NewFrame();
        return;
    }
    static Uint64 last = 0;
    const Uint64 now = SDL_GetPerformanceCounter();
    ImGuiIO &io = ImGui::GetIO();
    int width = 0, height = 0, drawnWidth = 0, drawnHeight = 0;
    SDL_GetWindowSize(Gui.Window, &width, &height);
    SDL_GetRendererOutputSize(Gui.Renderer, &drawnWidth, &drawnHeight);
    io.DisplaySize = ImVec2((float)width, (float)height);
    if (width > 0 && height > 0)
        io.DisplayFramebufferScale = ImVec2((float)drawnWidth / (float)width, (float)drawnHeight / (float)height);
    io.DeltaTime = last && now > last ? (float)((double)(now - last) / (double)SDL_GetPerformanceFrequency()) : 1.0f / 60;
    last = now;
}

void GuiRender()
{
    // A drawer that ends up drawing again (a modal loop inside a frame) gets
    // no nested frame.
    if (!Gui.Window || Gui.InFrame)
        return;
    Gui.InFrame = true;
    ImGui_ImplSDLRenderer_NewFrame();
    BackendNewFrame();
    PointerForFrame(Gui.Taps);
    ImGui::NewFrame();
    GuiDrawMenuBar();
    const std::vector<Drawer> drawers = Gui.Drawers;
    for (const Drawer &d : drawers)
        d.Draw(d.User);
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    FrameDone(Gui.Taps);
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
    // The modal windows, each in its own context. One may go (or another
    // come) while the work after a frame runs.
    const std::vector<GuiPopup *> popups = Gui.Popups;
    for (GuiPopup *p : popups)
        if (!Gui.InFrame && Alive(p) && p->Shown)
            RenderPopup(p);
}

GuiPopup *GuiOpenPopup(const char *caption, int points, bool japanese, void (*draw)(void *), void *user)
{
    if (!Gui.Window)
        return nullptr;
    SDL_Renderer *renderer = nullptr;
    SDL_Window *window = SdlCreateWindow(caption ? caption : "", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                         SDL_WINDOW_HIDDEN, &renderer);
    if (!window)
        return nullptr;
    GuiPopup *p =
        new GuiPopup{window, renderer, nullptr, draw, user, std::string(), 0, false, false, {}, {}, 0, 2, {}, false, false};
    p->EmPixels = EmPixels(points);
    {
        InContext in(ImGui::GetCurrentContext());
        p->Context = ImGui::CreateContext();
        ImGui::SetCurrentContext(p->Context);
        ApplyStyle();
        ImGui::GetStyle().FramePadding.y = 1.0f;
        LoadPopupFonts(p, japanese);
        ImGui_ImplSDL2_InitForSDLRenderer(window);
        ImGui_ImplSDLRenderer_Init(renderer);
    }
    SDL_SetWindowModalFor(window, Gui.Popups.empty() ? Gui.Window : Gui.Popups.back()->Window);
    Gui.Popups.push_back(p);
    GuiBeginModal();
    return p;
}

void GuiShowPopup(GuiPopup *p, int width, int height)
{
    if (!p)
        return;
    // Centred over the window it belongs to, on the screen.
    SDL_Window *owner = Gui.Window;
    for (size_t i = 1; i < Gui.Popups.size(); i++)
        if (Gui.Popups[i] == p)
            owner = Gui.Popups[i - 1]->Window;
    int ox = 0, oy = 0, ow = 0, oh = 0;
    SDL_GetWindowPosition(owner, &ox, &oy);
    SDL_GetWindowSize(owner, &ow, &oh);
    SDL_Rect screen{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(owner)), &screen);
    width = std::max(width, 1);
    height = std::max(height, 1);
    const int x = std::clamp(ox + (ow - width) / 2, screen.x, std::max(screen.x, screen.x + screen.w - width));
    const int y = std::clamp(oy + (oh - height) / 2, screen.y, std::max(screen.y, screen.y + screen.h - height));
    SDL_SetWindowSize(p->Window, width, height);
    SDL_SetWindowPosition(p->Window, x, y);
    SDL_ShowWindow(p->Window);
    SDL_RaiseWindow(p->Window);
    SDL_SetWindowInputFocus(p->Window);
    p->Shown = true;
}

void GuiClosePopup(GuiPopup *p)
{
    if (!Alive(p))
        return;
    // The keyboard goes back to the window below, as the system activates a
    // dialog's owner when it ends: before the window goes, so no key finds
    // the display with no window to take it.
    const auto at = std::find(Gui.Popups.begin(), Gui.Popups.end(), p);
    SDL_Window *below = at == Gui.Popups.begin() ? Gui.Window : (*(at - 1))->Window;
    if (p == Gui.Popups.back()) {
        SDL_RaiseWindow(below);
        SDL_SetWindowInputFocus(below);
    }
    {
        InContext in(p->Context);
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(p->Context);
        in.Before = in.Before == p->Context ? Gui.Context : in.Before;
    }
    SDL_DestroyRenderer(p->Renderer);
    SDL_DestroyWindow(p->Window);
    Gui.Popups.erase(std::find(Gui.Popups.begin(), Gui.Popups.end(), p));
    delete p;
    GuiEndModal();
    Gui.FramesOwed = 3;
}

void GuiSetPopupTitle(GuiPopup *p, const char *caption)
{
    if (p && caption && strcmp(SDL_GetWindowTitle(p->Window), caption) != 0)
        SDL_SetWindowTitle(p->Window, caption);
}

void GuiFontBaseUnits(int points, bool japanese, int *cx, int *cy)
{
    // Measured once for each size, in a context of its own holding that
    // font's Latin letters.
    static std::map<std::pair<int, bool>, std::pair<int, int>> known;
    const auto key = std::make_pair(points, japanese);
    if (auto it = known.find(key); it != known.end()) {
        *cx = it->second.first;
        *cy = it->second.second;
        return;
    }
    GuiPopup scratch{};
    scratch.EmPixels = EmPixels(points);
    {
        InContext in(ImGui::GetCurrentContext());
        ImGuiContext *context = ImGui::CreateContext();
        ImGui::SetCurrentContext(context);
        LoadPopupFonts(&scratch, japanese, false);
        ImFont *font = ImGui::GetIO().Fonts->Fonts[0];
        const float letters =
            font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz").x;
        *cx = std::max(1, ((int)(letters + 0.5f) / 26 + 1) / 2);
        *cy = std::max(1, (int)(font->FontSize + 0.5f));
        ImGui::DestroyContext(context);
    }
    known[key] = {*cx, *cy};
}

void GuiPopupTextSize(GuiPopup *p, const char *text, float wrap, float *width, float *height)
{
    InContext in(p->Context);
    ImFont *font = ImGui::GetIO().Fonts->Fonts[0];
    const ImVec2 size = font->CalcTextSizeA(font->FontSize, FLT_MAX, wrap, text ? text : "");
    *width = size.x;
    *height = size.y;
}

const char *GuiPopupFontFile(const GuiPopup *p) { return p->FontFile.c_str(); }
int GuiPopupEmPixels(const GuiPopup *p) { return p->EmPixels; }

void GuiPopupHoldInput(GuiPopup *p)
{
    if (p)
        p->ReadyAt = std::max(p->ReadyAt, p->Frames + 2);
}

std::vector<SDL_Keysym> GuiPopupTakeKeys(GuiPopup *p)
{
    std::vector<SDL_Keysym> keys;
    if (p)
        keys.swap(p->Keys);
    return keys;
}

bool GuiReportsLayout()
{
    static const bool reports = getenv("TAMRIKOV_DIALOG_LAYOUT") != nullptr;
    return reports;
}

void GuiReportFont(const GuiPopup *p)
{
    char line[1100];
    snprintf(line, sizeof line, "font %d %s\n", p->EmPixels, p->FontFile.c_str());
    OutputDebugStringA(line);
}

bool GuiPopupCloseAsked(GuiPopup *p)
{
    const bool asked = p && p->CloseAsked;
    if (p)
        p->CloseAsked = false;
    return asked;
}

GuiPopup *GuiTopPopup() { return Gui.Popups.empty() ? nullptr : Gui.Popups.back(); }
