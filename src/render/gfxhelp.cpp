// Hot-key help overlay: the short help, the per-page help with its state rows
// and the level meters of the eight sound voices.
#include "gfx.h"
#include "apu.h"
#include "codes.h"
#include "gamefix.h"
#include "localtime.h"
#include "movie.h"
#include "ppu.h"
#include "settings.h"
#include "frontend.h"

#include <cstdio>
#include <ctime>

namespace {

// The Japanese rows are written here in UTF-8; the overlay font holds the
// half-width katakana at their 8-bit codes 0xA1-0xDF.
void ToEightBit(const char *utf8, char *out, size_t size)
{
    // Bytes go out one at a time while at least one slot stays free for the terminator, so longer
    // text is cut short. The size must be at least 1, because the final zero is written even when
    // nothing was copied.
    size_t n = 0;
    const uint8 *p = (const uint8 *)utf8;
    while (*p && n + 1 < size) {
        // U+FF61 to U+FF9F take three bytes in UTF-8, from EF BD A1 to EF BE 9F. The test of p[2]
        // keeps a sequence cut off at the end of the string from moving p past the terminator.
        if (p[0] == 0xEF && (p[1] == 0xBD || p[1] == 0xBE) && p[2]) {
            // Example: EF BD B1 gives 0xF000 | 0xF40 | 0x31 = 0xFF71, and 0xFF71 - 0xFF61 + 0xA1 =
            // 0xB1 is the font code. The two lead bytes also cover code points outside the
            // katakana range, and such a character becomes a single question mark.
            const uint32 cp = ((uint32)(p[0] & 0x0F) << 12) | ((uint32)(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
            out[n++] = (cp >= 0xFF61 && cp <= 0xFF9F) ? (char)(cp - 0xFF61 + 0xA1) : '?';
            p += 3;
        } else {
            // ASCII passes unchanged. Another multi-byte character would be copied byte by byte
            // and take one column for each byte.
            out[n++] = (char)*p++;
        }
    }
    out[n] = 0;
}

void DrawRow(uint32 row, const char *text)
{
    // The size counts converted bytes, not UTF-8 bytes: a katakana shrinks from three bytes to
    // one, so a row needs one byte for each column plus the terminator.
    char line[128];
    ToEightBit(text, line, sizeof(line));
    DrawOverlayText(row, line);
}

const char *const Blank = "                                           ";

// One help row in both interface languages. The texts are padded with spaces to a common width in
// display columns, not in bytes, so the source strings differ in length.
struct HelpRow { const char *English, *Japanese; };

// Entry i is drawn at row 10 + 10 * i, so these sixteen entries end at row 160. One more would
// land on row 170, which DrawHotKeyHelpShort uses for the page-change rows.
const HelpRow ShortRows[] = {
    {" [HELP] TOV KEY L + ?                      ", " [HELP] TOV KEY L + ?                      "},
    {"                                           ", "                                           "},
    {" TOV KEY L : Function change Up            ", " TOV KEY L : ｷﾉｳ ｷﾘｶｴ ｱｯﾌﾟ                 "},
    {" + R       : Function change Down          ", " + R       : ｷﾉｳ ｷﾘｶｴ ﾀﾞｳﾝ                 "},
    {" + R+X     : TOV KEY X                     ", " + R+X     : TOV KEY X                     "},
    {" + R+A     : TOV KEY A                     ", " + R+A     : TOV KEY A                     "},
    {" + R+B     : TOV KEY B                     ", " + R+B     : TOV KEY B                     "},
    {" + R+Y     : TOV KEY Y                     ", " + R+Y     : TOV KEY Y                     "},
    {" + L+R+B   : Soft Reset                    ", " + L+R+B   : ｿﾌﾄﾘｾｯﾄ                       "},
    {" + L+R+A   : Hard Reset                    ", " + L+R+A   : ﾊｰﾄﾞﾘｾｯﾄ                      "},
    {" + L+R+Y   : Open DataBase Window          ", " + L+R+Y   : ﾃﾞｰﾀﾍﾞｰｽ ｳｲﾝﾄﾞｳ ﾋｮｳｼﾞ         "},
    {" + L+R+X   : Config                        ", " + L+R+X   : ｶﾝｷｮｳｾｯﾃｲ                     "},
    {" + L+R     : FullScreen / Window           ", " + L+R     : ﾌﾙｽｸﾘｰﾝ / ｳｲﾝﾄﾞｳ ｷﾘｶｴ         "},
    {" + A+B+X+Y : Emulator Exit                 ", " + A+B+X+Y : ｴﾐｭﾚｰﾀｰ ｼｭｳﾘｮｳ                "},
    {" + L       : (+R) Func Lock Released       ", " + L       : (+R)ｷﾉｳ ﾛｯｸｶｲｼﾞｮ / ﾛｯｸ        "},
    {"                                           ", "                                           "},
};

// Indexed by the current page, and names the page one step up in the order of PageTitles. Page 0
// leads to page 1 (Code & Bsx), and page 7 wraps round to page 0 (None).
const HelpRow PageUpRows[8] = {
    {" Function change Up   -> [Code & Bsx]      ", " ｷﾉｳｷﾘｶｴ ｱｯﾌﾟ -> [Code & Bsx]              "},
    {" Function change Up   -> [User Code]       ", " ｷﾉｳｷﾘｶｴ ｱｯﾌﾟ -> [User Code]               "},
    {" Function change Up   -> [Movie]           ", " ｷﾉｳｷﾘｶｴ ｱｯﾌﾟ -> [Movie]                   "},
    {" Function change Up   -> [State]           ", " ｷﾉｳｷﾘｶｴ ｱｯﾌﾟ -> [State]                   "},
    {" Function change Up   -> [Speed & Turbo]   ", " ｷﾉｳｷﾘｶｴ ｱｯﾌﾟ -> [Speed & Turbo]           "},
    {" Function change Up   -> [SShot & Spc]     ", " ｷﾉｳｷﾘｶｴ ｱｯﾌﾟ -> [SShot & Spc]             "},
    {" Function change Up   -> [Config]          ", " ｷﾉｳｷﾘｶｴ ｱｯﾌﾟ -> [Config]                  "},
    {" Function change Up   -> [None]            ", " ｷﾉｳｷﾘｶｴ ｱｯﾌﾟ -> [None]                    "},
};

// The counterpart for one step down: page 0 wraps to page 7 (Config), page 1 leads to page 0. A
// change in the page order has to be made in both tables, PageTitles and PageButtons.
const HelpRow PageDownRows[8] = {
    {" Function change Down -> [Config]          ", " ｷﾉｳｷﾘｶｴ ﾀﾞｳﾝ -> [Config]                  "},
    {" Function change Down -> [None]            ", " ｷﾉｳｷﾘｶｴ ﾀﾞｳﾝ -> [None]                    "},
    {" Function change Down -> [Code & Bsx]      ", " ｷﾉｳｷﾘｶｴ ﾀﾞｳﾝ -> [Code & Bsx]              "},
    {" Function change Down -> [User Code]       ", " ｷﾉｳｷﾘｶｴ ﾀﾞｳﾝ -> [User Code]               "},
    {" Function change Down -> [Movie]           ", " ｷﾉｳｷﾘｶｴ ﾀﾞｳﾝ -> [Movie]                   "},
    {" Function change Down -> [State]           ", " ｷﾉｳｷﾘｶｴ ﾀﾞｳﾝ -> [State]                   "},
    {" Function change Down -> [Speed & Turbo]   ", " ｷﾉｳｷﾘｶｴ ﾀﾞｳﾝ -> [Speed & Turbo]           "},
    {" Function change Down -> [SShot & Spc]     ", " ｷﾉｳｷﾘｶｴ ﾀﾞｳﾝ -> [SShot & Spc]             "},
};

// The titles exist in one language, so they are drawn without Pick.
const char *const PageTitles[8] = {
    " [HELP] TOV KEY PAGE 0 (None)              ", " [HELP] TOV KEY PAGE 1 (Code & Bsx)        ",
    " [HELP] TOV KEY PAGE 2 (User Code)         ", " [HELP] TOV KEY PAGE 3 (Movie)             ",
    " [HELP] TOV KEY PAGE 4 (State)             ", " [HELP] TOV KEY PAGE 5 (Speed & Turbo)     ",
    " [HELP] TOV KEY PAGE 6 (SShot & Spc)       ", " [HELP] TOV KEY PAGE 7 (Config)            ",
};

// [page][X, A, B, Y]
const HelpRow PageButtons[8][4] = {
    {{" 0-X:                                      ", " 0-X:                                      "},
     {" 0-A:                                      ", " 0-A:                                      "},
     {" 0-B:                                      ", " 0-B:                                      "},
     {" 0-Y:                                      ", " 0-Y:                                      "}},
    {{" 1-X:Code Select / Bsx Work                ", " 1-X:ｺｰﾄﾞｾﾚｸﾄ / Bsx ｷﾄﾞｳｷｰ                 "},
     {" 1-A:Code On/Off / Bsx Time Skip           ", " 1-A:ｺｰﾄﾞ ｵﾝ/ｵﾌ / Bsx ﾀｲﾑｽｷｯﾌﾟ             "},
     {" 1-B:Code Select (Back) / Bsx Time Back    ", " 1-B:ｺｰﾄﾞｾﾚｸﾄ (Back) / Bsx ﾀｲﾑﾊﾞｯｸ         "},
     {" 1-Y:Disc Change / Bsx Extra Work          ", " 1-Y:ﾃﾞｨｽｸﾁｪﾝｼﾞ / Bsx ｶｸﾁｮｳｷｰ              "}},
    {{" 2-X:User Code Select                      ", " 2-X:ﾕｰｻﾞｰｺｰﾄﾞ ｾﾚｸﾄ                        "},
     {" 2-A:User Code On/Off                      ", " 2-A:ﾕｰｻﾞｰｺｰﾄﾞ ｵﾝ / ｵﾌ                     "},
     {" 2-B:User Code Select (Back)               ", " 2-B:ﾕｰｻﾞｰｺｰﾄﾞ ｾﾚｸﾄ (Back)                 "},
     {" 2-Y:User Code Select (Skip 10)            ", " 2-Y:ﾕｰｻﾞｰｺｰﾄﾞ ｾﾚｸﾄ (Skip 10)              "}},
    {{" 3-X:Movie Record (+R)                     ", " 3-X:ﾘﾌﾟﾚｲｷﾛｸ (+R)                         "},
     {" 3-A:Movie Resume Load Save (+R)           ", " 3-A:ﾘﾌﾟﾚｲﾚｼﾞｭｰﾑ (ﾛｰﾄﾞ/ｾｰﾌﾞ) (+R)          "},
     {" 3-B:Movie Play (+R)                       ", " 3-B:ﾘﾌﾟﾚｲｻｲｾｲ (+R)                        "},
     {" 3-Y:Movie Slot Change / Movie Reload (+R) ", " 3-Y:ﾘﾌﾟﾚｲｽﾛｯﾄｷﾘｶｴ / ﾘﾌﾟﾚｲﾘﾛｰﾄﾞ (+R)       "}},
    {{" 4-X:State Slot Change Up                  ", " 4-X:ｽﾃｰﾄﾌｧｲﾙ ｽﾛｯﾄﾁｪﾝｼﾞ (ｱｯﾌﾟ)             "},
     {" 4-A:State Load (+R)                       ", " 4-A:ｽﾃｰﾄﾌｧｲﾙ ﾛｰﾄﾞ (+R)                    "},
     {" 4-B:State Slot Change Down                ", " 4-B:ｽﾃｰﾄﾌｧｲﾙ ｽﾛｯﾄﾁｪﾝｼﾞ (ﾀﾞｳﾝ)             "},
     {" 4-Y:State Save (+R)                       ", " 4-Y:ｽﾃｰﾄﾌｧｲﾙ ｾｰﾌﾞ (+R)                    "}},
    {{" 5-X:Game Speed Select Up (+R)             ", " 5-X:ｹﾞｰﾑｽﾋﾟｰﾄｾﾚｸﾄ (ｱｯﾌﾟ) (+R)             "},
     {" 5-A:Turbo Button Key (1P)                 ", " 5-A:ﾚﾝｼｬｾｯﾃｲﾎﾞﾀﾝ (1P)                     "},
     {" 5-B:Game Speed Select Down (+R)           ", " 5-B:ｹﾞｰﾑｽﾋﾟｰﾄｾﾚｸﾄ (ﾀﾞｳﾝ) (+R)             "},
     {" 5-Y:Game Speed Change (+R)                ", " 5-Y:ｹﾞｰﾑｽﾋﾟｰﾄﾞﾁｪﾝｼﾞ (+R)                  "}},
    {{" 6-X:Save Screen Shot                      ", " 6-X:ｽｸﾘｰﾝｼｮｯﾄｾｰﾌﾞ                         "},
     {" 6-A:Color Palette Change                  ", " 6-A:ｶﾗｰﾊﾟﾚｯﾄﾁｪﾝｼﾞ                         "},
     {" 6-B:Save Spc                              ", " 6-B:Spcﾌｧｲﾙｾｰﾌﾞ                           "},
     {" 6-Y:ScanLines Density Change              ", " 6-Y:ｽｷｬﾝﾗｲﾝ ﾉｳﾄﾞﾁｪﾝｼﾞ                     "}},
    {{" 7-X:Display Frame Rate                    ", " 7-X:ﾌﾚｰﾑﾚｰﾄﾋｮｳｼﾞ ｵﾝ/ｵﾌ                    "},
     {" 7-A:Volume change                         ", " 7-A:ﾎﾞﾘｭｰﾑﾚﾍﾞﾙﾁｪﾝｼﾞ                       "},
     {" 7-B:FullScreen / Window                   ", " 7-B:ﾌﾙｽｸﾘｰﾝ / ｳｲﾝﾄﾞｳ ｷﾘｶｴ                 "},
     {" 7-Y:Config Menu                           ", " 7-Y:ｶﾝｷｮｳｾｯﾃｲ                             "}},
};

const char *Pick(const HelpRow &row, bool japanese) { return japanese ? row.Japanese : row.English; }

// Integer percentage that rounds down: 80 percent of 31 is 2480 / 100 = 24.
uint32 Scale(uint32 v, uint32 percent) { return v * percent / 100; }

} // namespace

// Tints one meter cell, one pixel wide and two lines high, by changing the colour already in the
// buffer, so the game picture shows through. Codes other than '0' to '3', such as the spaces in
// the meter string, leave the pixels alone. Tinting the same pixel twice adds up.
void DrawHelpChar(uint16 *pixel, uint8 code)
{
    if (code < 0x20 || code < '0' || code > '3')
        return;
    // The distance to the next line in pixels. BeginFrameRender sets it to two buffer rows when
    // the height is doubled. The fixed row size stands in while no frame has set it.
    const uint32 step = Renderer.LinePixels ? Renderer.LinePixels : FRAME_ROW_BYTES / 2;
    for (uint32 k = 0; k < 2; k++) {
        uint16 &p = pixel[k * step];
        // The pixel is split as RGB 5-6-5, so red and blue run to 31 and green to 63.
        uint32 r = p >> 11, g = (p >> 5) & 63, b = p & 31;
        switch (code) {
        case '0':
            // An unlit cell dims the three channels alike and keeps the hue.
            r = Scale(r, 90); g = Scale(g, 90); b = Scale(b, 90);
            break;
        case '1':
            // Green gets a floor of 52, and brighter pixels gain 2 so that they still stand out:
            // 40 becomes 52, 52 stays, 60 becomes 62.
            if (g <= 51) g = 52;
            else if (g > 52) g += 2;
            // The cap matters for packing: 64 << 5 would carry into the lowest red bit.
            if (g > 63) g = 63;
            r = Scale(r, 80); b = Scale(b, 80);
            break;
        case '2': {
            // Yellow lifts red and green together. If either was above its floor, both get the
            // extra step: r = 10, g = 60 ends as r = 27, g = 62.
            const bool above = g > 52 || r > 26;
            if (g < 52) g = 52;
            if (r < 26) r = 26;
            if (above) { g += 2; r += 1; }
            if (r > 31) r = 31;
            if (g > 63) g = 63;
            b = Scale(b, 80);
            break;
        }
        // The guard at the top leaves only '3' for this branch. It lifts red and dims green and
        // blue to 80 percent.
        default:
            g = Scale(g, 80);
            if (r <= 25) r = 26;
            else if (r > 26) r += 1;
            // Without the cap, 32 << 11 would not fit in 16 bits and the brightest red would turn
            // into no red at all.
            if (r > 31) r = 31;
            b = Scale(b, 80);
            break;
        }
        p = (uint16)((r << 11) | (g << 5) | b);
    }
}

void DrawHotKeyHelpShort(int page)
{
    const bool jp = IsJapaneseUi();
    for (uint32 i = 0; i < TAMRIKOV_ARRAY_SIZE(ShortRows); i++)
        DrawRow(10 + 10 * i, Pick(ShortRows[i], jp));
    // The page indexes the two tables, so a value outside 0 to 7 leaves these rows out.
    if (page >= 0 && page < 8) {
        DrawRow(170, Pick(PageUpRows[page], jp));
        DrawRow(180, Pick(PageDownRows[page], jp));
    }
    DrawRow(190, Blank);
}

// Draws the page's title and four button rows, then the state rows and the voice meters. A page
// outside 0 to 7 loses only the title and the buttons.
void DrawHotKeyHelpPages(int page)
{
    const bool jp = IsJapaneseUi();
    const std::time_t now = std::time(nullptr);
    // Zeroed first, so a field that LocalTimeOf does not fill prints as 0.
    std::tm t{};
    LocalTimeOf(now, t);
    if (page >= 0 && page < 8) {
        DrawRow(10, PageTitles[page]);
        for (uint32 k = 0; k < 4; k++)
            DrawRow(30 + 10 * k, Pick(PageButtons[page][k], jp));
    }
    DrawRow(70, Blank);
    DrawRow(80, Blank);
    DrawRow(20, Blank);
    DrawRow(90, Blank);

    char text[160];
    // The Japanese format needs three bytes for each katakana, so the buffer is larger than the
    // converted row. UserCodeState.CurrentSet counts from 0 and is shown from 1.
    std::snprintf(text, sizeof(text),
                  jp ? " ｽﾃｰﾄｾｰﾌﾞｽﾛｯﾄ .00%01d / ﾕｰｻﾞｰｺｰﾄﾞ #%02d - %3s   "
                     : " STATE SLOT .00%01d / USER CODE #%02d - %3s     ",
                  ExtraSettings.CurrentSaveSlot, UserCodeState.CurrentSet + 1, UserCodeState.RepeatOn ? "on" : "off");
    DrawRow(100, text);
    std::snprintf(text, sizeof(text),
                  jp ? " ﾘﾌﾟﾚｲﾑｰﾋﾞｰｽﾛｯﾄ #%01d / FIXCODE:%08X      " : " REPLAY MOVIE SLOT #%01d / FIXCODE:%08X   ",
                  MovieState.Slot, GameFixWord);
    DrawRow(110, text);
    DrawRow(120, Blank);
    std::snprintf(text, sizeof(text),
                  jp ? " ｼﾞｺｸ : %02d:%02d:%02d / ﾓｰﾄﾞ-%d / ﾎﾞﾘｭｰﾑ #%d      "
                     : " Time : %02d:%02d:%02d / Mode-%d / Volume #%d      ",
                  t.tm_hour, t.tm_min, t.tm_sec, PPU.BGMode, PortOptions.VolumeLevel);
    DrawRow(130, text);
    DrawRow(140, Blank);
    DrawRow(150, Blank);
    DrawRow(160, Blank);

    // The S-DSP keeps the left and right volume of voice v at 16 * v and 16 * v + 1, the master
    // volumes at 0x0C and 0x1C, and the key-on bits at 0x4C, one bit for each voice.
    const uint8 *dsp = SoundUnitState.DspRegisters;
    const bool masterOff = dsp[0x0C] == 0 && dsp[0x1C] == 0;
    const int32 width = PPU.RenderedWidth > 0 ? PPU.RenderedWidth : 256;
    // The row pitch is held in bytes and a pixel takes two, hence the halving.
    const uint32 rowPixels = Renderer.OutputRowBytes ? Renderer.OutputRowBytes / 2 : FRAME_ROW_BYTES / 2;
    for (uint32 v = 0; v < 8; v++) {
        // The volume bytes are added as unsigned numbers: 0x7F + 0x7F = 254, which gives 254 / 8 =
        // 31 bars below.
        uint32 level = masterOff ? 0 : (uint32)dsp[16 * v] + dsp[16 * v + 1];
        const bool keyOn = (dsp[0x4C] >> v) & 1;
        uint32 bars = keyOn ? level / 8 : 0;
        char code[8 + 32 + 1];
        // Seven spaces make a margin that DrawHelpChar skips. Cell 7 is the voice's lamp, green
        // while the voice is keyed on with a nonzero level.
        std::memset(code, ' ', 7);
        code[7] = (keyOn && level) ? '1' : '0';
        for (uint32 j = 0; j < 32; j++) {
            char cell = '0';
            if (bars) {
                // The count drops before it is tested, so 31 bars light cells 0 to 29 and one bar
                // lights none. Cells 0 to 19 are green, 20 to 25 yellow and the rest red.
                bars--;
                if (bars)
                    cell = j <= 19 ? '1' : j <= 25 ? '2' : '3';
            }
            code[8 + j] = cell;
        }
        code[40] = 0;
        // Each voice takes three rows, two tinted and one as a gap, so the meters start at rows
        // 145 to 166.
        uint32 row = 145 + 3 * v, x = 0;
        for (uint32 k = 0; k < 40; k++) {
            // A meter reaching the right edge goes on two rows lower. At the usual width of 256
            // the 40 cells fit on one row.
            if ((int32)x >= width - 2) {
                row += 2;
                x = 0;
            }
            if (row + 2 > FRAME_BUFFER_ROWS)
                break;
            DrawHelpChar(Renderer.MainBuffer + row * rowPixels + x, (uint8)code[k]);
            x++;
        }
    }
}
