// Frame finish, the on-screen texts (status line, turbo line, message) and
// the overlay font they are drawn in.
#include "gfx.h"
#include "apu.h"
#include "audiotrack.h"
#include "cheats.h"
#include "bsx.h"
#include "codes.h"
#include "cpu.h"
#include "gamefix.h"
#include "localtime.h"
#include "memmap.h"
#include "movie.h"
#include "ppu.h"
#include "settings.h"
#include "frontend.h"

#include <cstdio>
#include <ctime>

// Ends each frame: FinishFrameRender flushes the lines not yet drawn, lays the texts over the
// finished picture, presents it and then does the per-frame chores such as cheats, speed measuring
// and the battery save countdown. The texts drawn here pass through DrawOverlayChar, which
// lightens or darkens the pixels already in the main buffer instead of painting flat colours, so
// the picture has to be complete first. The font images and dimming tables are built on first use.
// StatusLabel is shared: the status line copies it into its own text before the turbo line
// overwrites it.
char StatusLabel[64];
// SpeedFrames counts finished frames since the clock second last changed. SpeedPercent relates
// that count to the ROM's frame rate and holds until the next change.
uint16 SpeedFrames, SpeedPercent;
uint8 LastSecond, PresentSlot, LastPresentSlot;
static bool AfterInk;

// ---------------------------------------------------------------------------
// Overlay font. The glyphs are kept as 5x7 column bitmaps (bit 0 at the top)
// and laid out at start into the two 16x16-glyph text images of 96 x 160
// cells: ' ' background, '*' ink, '+' shadow.
#include "gfxfont.inc"

namespace {

// The first index selects plain (0) or shadowed (1) glyphs. The 97th byte ends each row with a
// zero, so a row can be read as a C string.
char FontImages[2][160][97];
bool FontImagesBuilt;

void BuildFontImages()
{
    for (int f = 0; f < 2; f++)
        for (int r = 0; r < 160; r++) {
            std::memset(FontImages[f][r], ' ', 96);
            FontImages[f][r][96] = 0;
        }
    for (uint32 code = 0; code < 256; code++) {
        const uint8 *glyph = OverlayGlyph(code);
        if (!glyph)
            continue;
        // The high nibble picks the glyph row and the low nibble the column: 'A' (0x41) starts at
        // row 40, column 6. The sixth column of a cell is never inked and separates the
        // characters.
        const uint32 top = (code >> 4) * 10, left = (code & 15) * 6;
        for (uint32 col = 0; col < 5; col++)
            for (uint32 row = 0; row < 7; row++) {
                if (!((glyph[col] >> row) & 1))
                    continue;
                // Glyph rows 2-8 of the ten-row cell; the second image adds a
                // shadow under each ink pixel.
                FontImages[0][top + 1 + row][left + col] = '*';
                FontImages[1][top + 1 + row][left + col] = '*';
                // The shadow only fills a blank cell. Rows run downwards, so if the next glyph row
                // is ink too, it replaces this '+' with '*'.
                char &below = FontImages[1][top + 2 + row][left + col];
                if (below == ' ')
                    below = '+';
            }
    }
    FontImagesBuilt = true;
}

// Pixels are 16 bits wide, hence the halving. The constant stands in while no output row size has
// been set.
uint32 RowPixels() { return Renderer.OutputRowBytes ? Renderer.OutputRowBytes / 2 : FRAME_ROW_BYTES / 2; }

// True when a cell of 6 x 10 pixels at (row, column) lies inside the buffer.
bool CellFits(int32 row, int32 column)
{
    // The arithmetic is signed so that a row such as RenderedHeight - 10 on a tiny frame comes out
    // negative and is refused instead of wrapping to a huge offset.
    return row >= 0 && column >= 0 && row + 10 <= (int32)FRAME_BUFFER_ROWS && column + 6 <= (int32)RowPixels();
}

uint16 *PixelAt(int32 row, int32 column)
{
    return Renderer.MainBuffer + (uint32)row * RowPixels() + (uint32)column;
}

int32 RomFps()
{
    // The callers divide by this rate, so a zero in the ROM data must not get through.
    return Memory.RomFramesPerSecond ? (int32)Memory.RomFramesPerSecond : 60;
}

void LocalTime(int &h, int &m, int &s)
{
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    LocalTimeOf(now, t);
    h = t.tm_hour;
    m = t.tm_min;
    s = t.tm_sec;
}

void DrawTextAt(int32 row, int32 column, const char *text)
{
    for (const uint8 *p = (const uint8 *)text; *p; p++, column += 6) {
        // Text is cut at the right edge, not wrapped: once one cell does not fit, none further
        // right can.
        if (!CellFits(row, column))
            return;
        DrawOverlayChar(PixelAt(row, column), *p);
    }
}

void DrawStatusLine()
{
    int h, m, s;
    LocalTime(h, m, s);
    static const char *const Labels[8] = {nullptr,      " Code/Bsx ", " UserCode ", "  Movie   ",
                                          "  State   ", "GameSpeed ", "Sshot/Spc ", "  Config  "};
    // Page 0 shows the clock and pages 1 to 7 a fixed label, so the null first entry is never
    // printed. Higher pages leave StatusLabel as it was.
    const uint32 page = ExtraSettings.TovkeyPage;
    if (page == 0)
        std::snprintf(StatusLabel, sizeof(StatusLabel), " %02d:%02d:%02d ", h, m, s);
    else if (page < 8)
        std::snprintf(StatusLabel, sizeof(StatusLabel), "%s", Labels[page]);

    // The label may still hold a long turbo text on pages beyond 7, so the
    // buffer has room for every format and the line is cut at 79 characters.
    char text[192];
    const char *star = ExtraSettings.SpeedChangeOn ? "*" : " ";
    const int32 fps = RomFps();
    const uint32 shown = PPU.DisplayedFramesPerSecond;
    if (MovieState.State == MOVIE_RECORDING) {
        SplitSecondsToClock(MovieState.FrameCounter / (uint32)fps);
        // The product is widened to 64 bits because RecordPos * 100 can exceed 32. A RecordPos of
        // 3899392 gives 50 % used, shown as 50 % empty.
        const uint32 used = (uint32)((uint64)MovieState.RecordPos * 100 / 7798784);
        // The literal is split before EMPTY-SIZE because E is a hex digit and would otherwise be
        // read as part of the \x1F escape.
        std::snprintf(text, sizeof(text), "[MOV-REC/%s%5d%%\x1F%3d:%02d:%02d\x1F" "EMPTY-SIZE %3d%%]         ", star,
                      SpeedPercent, MovieClockHours, MovieClockMinutes, MovieClockSeconds, 100 - (int)used);
    } else if (MovieState.State == MOVIE_PLAYING && !MovieState.EventsOn) {
        std::snprintf(text, sizeof(text), "(%02u/%02dfps) [M-%01d/%02ums/CD-%02d] [MOV-PLAY]          ", shown, fps,
                      PPU.BGMode, Settings.FrameTimeMs, ExtraSettings.CurrentTrack);
    } else if (MovieState.State == MOVIE_PLAYING) {
        // A movie without frames shows 0 % rather than dividing by zero.
        const uint32 share =
            MovieState.FrameTotal ? (uint32)((uint64)MovieState.FrameCounter * 100 / MovieState.FrameTotal) : 0;
        SplitSecondsToClock(MovieState.FrameCounter / (uint32)fps);
        // SplitSecondsToClock returns its result in the MovieClock variables, so the elapsed time
        // is copied out before the second call replaces it with the total.
        const int ph = MovieClockHours, pm = MovieClockMinutes, ps = MovieClockSeconds;
        SplitSecondsToClock(MovieState.FrameTotal / (uint32)fps);
        std::snprintf(text, sizeof(text), "[MOV-PLAY/%s%5d%%\x1F%3u%%\x1F%3d:%02d:%02d/%3d:%02d:%02d]         ", star,
                      SpeedPercent, share, ph, pm, ps, MovieClockHours, MovieClockMinutes, MovieClockSeconds);
    } else if (ExtraSettings.SatelliteTitle || ExtraSettings.SatelliteBiosTitle) {
        if (ExtraSettings.CurrentTrack)
            std::snprintf(text, sizeof(text), "[%s%5d%% %02u/%02dfps\x1FT-%03d/CD-%02d\x1F%10s]         ", star,
                          SpeedPercent, shown, fps, BsxBroadcastTimeMirror, ExtraSettings.CurrentTrack,
                          StatusLabel);
        else
            std::snprintf(text, sizeof(text), "[%s%5d%% %02u/%02dfps\x1FT-%03d/MOV-#%1d\x1F%10s]         ", star,
                          SpeedPercent, shown, fps, BsxBroadcastTimeMirror, MovieState.Slot, StatusLabel);
    } else {
        if (ExtraSettings.CurrentTrack)
            std::snprintf(text, sizeof(text), "[%s%5d%% %02u/%02dfps\x1FRS.00%1d/CD-%02d\x1F%10s]         ", star,
                          SpeedPercent, shown, fps, ExtraSettings.CurrentSaveSlot, ExtraSettings.CurrentTrack,
                          StatusLabel);
        else
            std::snprintf(text, sizeof(text), "[%s%5d%% %02u/%02dfps\x1FRS.00%1d/MOV-#%1d\x1F%10s]         ", star,
                          SpeedPercent, shown, fps, ExtraSettings.CurrentSaveSlot, MovieState.Slot, StatusLabel);
    }
    text[79] = 0;
    DrawTextAt(PPU.RenderedHeight - 10, 0, text);

    const uint32 turbo = ExtraSettings.TurboButtonsPad1;
    if (turbo) {
        static const struct { uint32 Bit; const char *Name; } Buttons[] = {
            {0x10, " R"}, {0x20, " L"}, {0x40, " X"}, {0x80, " A"}, {0x4000, " Y"}, {0x8000, " B"},
            {0x1000, " Start"}, {0x2000, " Select"}, {0x100, " Right"}, {0x200, " Left"}, {0x400, " Down"},
            {0x800, " Up"},
        };
        // The label is reused as scratch space, which is possible only because the status text is
        // already formatted. With all twelve buttons it takes 55 characters, within the 64
        // available.
        std::snprintf(StatusLabel, sizeof(StatusLabel), "[1P-TURBO]");
        for (const auto &b : Buttons)
            if (turbo & b.Bit)
                std::strncat(StatusLabel, b.Name, sizeof(StatusLabel) - std::strlen(StatusLabel) - 1);
        std::strncat(StatusLabel, " ", sizeof(StatusLabel) - std::strlen(StatusLabel) - 1);
        // The row is passed unsigned, so a frame under 20 rows must be excluded before the
        // subtraction. The turbo line sits directly above the status line.
        if (PPU.RenderedHeight >= 20)
            DrawOverlayText((uint32)(PPU.RenderedHeight - 20), StatusLabel);
    }
}

void DrawMessage()
{
    // Messages start 60 rows above the bottom edge and grow downwards in steps of 10.
    int32 row = PPU.RenderedHeight - 60, x = 0;
    const int32 width = PPU.RenderedWidth;
    for (const uint8 *p = (const uint8 *)Renderer.Message.Text; *p; p++) {
        // Wrapping goes by the visible width, not the buffer's. At 256 pixels a row takes 42
        // characters, the last at x = 246; the next, at 252, would end at 258.
        if (x + 6 >= width) {
            row += 10;
            x = 0;
        }
        // A message too long for the frame stops at its last whole row.
        if (!CellFits(row, x))
            return;
        DrawOverlayChar(PixelAt(row, x), *p);
        x += 6;
    }
}

} // namespace

const char *OverlayFontRow(uint32 fontType, uint32 row)
{
    if (!FontImagesBuilt)
        BuildFontImages();
    // Rows are numbered from 1 here, while the array starts at 0. Anything outside 1 to 160 yields
    // null, which the caller must expect.
    if (row < 1 || row > 160)
        return nullptr;
    return FontImages[fontType ? 1 : 0][row - 1];
}

void ShowOnScreenMessage(const char *text)
{
    // Only the pointer is kept, so the text must outlive its display. FinishFrameRender draws it
    // as long as it is neither null nor empty.
    Renderer.Message.Text = text;
    Renderer.Message.FramesLeft = 120;
}

namespace {

// Every RGB565 pixel with each channel scaled to 67 % (the cell around the
// glyph, [0]) or to 20 % (its shadow, [1]), filled on first use.
uint16 Dimmed[2][65536];
bool DimTablesBuilt;

uint32 ScaledPixel(uint32 v, uint32 percent)
{
    // Each channel is scaled and truncated on its own so none bleeds into its neighbour: 0xFFFF at
    // 67 % becomes red 20, green 42, blue 20.
    const uint32 r = (v >> 11) * percent / 100, g = ((v >> 5) & 63) * percent / 100, b = (v & 31) * percent / 100;
    return (r << 11) | (g << 5) | b;
}

void BuildDimTables()
{
    for (uint32 v = 0; v < 65536; v++) {
        Dimmed[0][v] = (uint16)ScaledPixel(v, 67);
        Dimmed[1][v] = (uint16)ScaledPixel(v, 20);
    }
    DimTablesBuilt = true;
}

} // namespace

// The pixel is read as RGB565 whatever the format, as the overlay always was.
// A pixel right after an ink pixel is shadowed unless it is ink itself; that
// holds across rows and characters, so the flag lives on between calls.
void DrawOverlayChar(uint16 *pixel, uint8 code)
{
    if (!FontImagesBuilt)
        BuildFontImages();
    if (!DimTablesBuilt)
        BuildDimTables();
    const uint32 top = (code >> 4) * 10, left = (code & 15) * 6;
    // This must match the row length PixelAt used to find the cell, or the glyph would shear.
    // FinishFrameRender sets both from RowBytes before any text is drawn.
    const uint32 step = Renderer.LinePixels ? Renderer.LinePixels : RowPixels();
    const char(*cellRows)[97] = FontImages[ExtraSettings.FontType ? 1 : 0] + top;
    bool afterInk = AfterInk;
    for (uint32 gr = 0; gr < 10; gr++) {
        const char *cells = cellRows[gr] + left;
        uint16 *p = pixel + gr * step;
        for (uint32 c = 0; c < 6; c++) {
            const char cell = cells[c];
            const uint32 v = p[c];
            if (cell == '*') {
                uint32 r = v >> 11, g = (v >> 5) & 63, b = v & 31;
                // This is tested before the channels are raised. Black becomes exactly 26/52/26,
                // while a pixel with one brighter channel gets a small extra lift: red 30 on black
                // ends as 31/54/27.
                const bool above = r > 26 || g > 52 || b > 26;
                if (r < 26) r = 26;
                if (g < 52) g = 52;
                if (b < 26) b = 26;
                if (above) {
                    r += 1;
                    g += 2;
                    b += 1;
                }
                // The lift can take a full channel one step past its field, for example red 31 to
                // 32. Without the clamps it would spill into the next channel or be lost in the
                // cast.
                if (r > 31) r = 31;
                if (b > 31) b = 31;
                if (g > 63) g = 63;
                p[c] = (uint16)((r << 11) | (g << 5) | b);
                afterInk = true;
            } else {
                // The image holds only ' ', '+' and '*'.
                p[c] = Dimmed[(cell == '+') | afterInk][v];
                afterInk = false;
            }
        }
    }
    AfterInk = afterInk;
}

void DrawOverlayText(uint32 row, const char *text)
{
    DrawTextAt((int32)row, 0, text);
}

void FinishFrameRender()
{
    if (MovieState.State == MOVIE_RECORDING || MovieState.State == MOVIE_PLAYING) {
        // The counter moves first, so the movie clock in the status line already includes this
        // frame.
        MovieState.FrameCounter++;
        EndMovieFrame();
    }
    if (PPU.RenderThisFrame) {
        // Pending lines must be drawn before the texts, or they would paint over them.
        if (PPU.FirstUndrawnLine != PPU.LatchedLineCount)
            RenderPendingLines();
        PPU.ColoursChanged = 0;
        Renderer.OutputRowBytes = Renderer.LineBytes = Renderer.RowBytes;
        Renderer.LinePixels = Renderer.RowBytes / 2;
        if (Settings.ShowFPS)
            DrawStatusLine();
        if (Renderer.Message.Text && Renderer.Message.Text[0])
            DrawMessage();
        if (ExtraSettings.HelpOverlayMode == 2)
            DrawHotKeyHelpPages(ExtraSettings.TovkeyPage);
        else if (ExtraSettings.HelpOverlayMode == 1)
            DrawHotKeyHelpShort(ExtraSettings.TovkeyPage);
        // A skip count of 0 presents every frame.
        const uint32 skip = Settings.TurboSkipFrames ? Settings.TurboSkipFrames : 1;
        // With a skip of 4, frames 0 to 3 share slot 0 and frames 4 to 7 slot 1. A movie under
        // turbo is presented only when the slot changes, so one frame in four.
        PresentSlot = (uint8)(PPU.FrameCounter / skip);
        const bool movie = MovieState.State == MOVIE_RECORDING || MovieState.State == MOVIE_PLAYING;
        if (!(movie && Settings.TurboActive && PresentSlot == LastPresentSlot))
            PresentFrame(PPU.RenderedWidth, PPU.RenderedHeight, 1);
        LastPresentSlot = PresentSlot;
        PPU.DisplayedFrames++;
    }
    // From here on the work is done for every frame, including those that were not rendered.
    ApplyCheats();
    if (ExtraSettings.SatelliteTitle)
        BSXBroadcastFrame();
    if (ExtraSettings.SatelliteBiosTitle)
        BSXClockFrame();
    if ((GameFixWord & AUDIO_TRACK_FIX_BIT) && ExtraSettings.UseAudio)
        UpdateAudioTrackTriggers();
    TickCodes();

    const int32 fps = RomFps();
    SpeedFrames++;
    {
        const std::time_t now = std::time(nullptr);
        std::tm t{};
        LocalTimeOf(now, t);
        // A change of the clock second closes the measurement: 120 frames counted at a rate of 60
        // give 200 %.
        if ((uint8)t.tm_sec != LastSecond) {
            SpeedPercent = (uint16)((uint32)SpeedFrames * 100 / (uint32)fps);
            SpeedFrames = 0;
        }
        LastSecond = (uint8)t.tm_sec;
    }
    ExtraSettings.FilterFrameCycle = (ExtraSettings.FilterFrameCycle + 1) & 15;
    if (CpuState.SaveRamModified) {
        // The first frame that sees modified save RAM loads the countdown, and later ones count it
        // down to the save. A delay of 30 at 60 fps means 1800 frames. A delay of 0 gives a zero
        // countdown, which drops the flag without saving.
        if (CpuState.AutoSaveCountdown == 0) {
            CpuState.AutoSaveCountdown = (uint32)fps * Settings.AutoSaveDelay;
            if (CpuState.AutoSaveCountdown == 0)
                CpuState.SaveRamModified = 0;
        } else if (--CpuState.AutoSaveCountdown == 0) {
            AutoSaveBatteryRam();
            CpuState.SaveRamModified = 0;
        }
    }
    PPU.FrameCounter++;
    // This second is counted in emulated frames, not clock time. Resetting FrameCounter also
    // restarts the present slots from 0.
    if (PPU.FrameCounter % (uint32)fps == 0) {
        PPU.DisplayedFramesPerSecond = PPU.DisplayedFrames;
        PPU.DisplayedFrames = 0;
        PPU.FrameCounter = 0;
    }
}
