// The code commands over the two built-in lists: choosing the list,
// matching titles, selecting, applying every kind of step, repeating, and
// the clean-up when a repeat ends.
#include "codes_fixture.h"

namespace {

using Codes = CodesFixture;

// ---------------------------------------------------------------------------
// Choosing the list and matching titles
// ---------------------------------------------------------------------------

// "SUPER MARIOWORLD" is in both lists: four codes in the Japanese one, one in
// the US one; the country byte decides, and the two-slot adapter means
// Japanese whatever it says.
TEST_F(Codes, CountryByteChoosesTheList) {
    // Shown is the message after one next-code command; an empty one means no list or title
    // matched, and the selection then has to stay at 0.
    struct Case {
        const char *Name;
        uint8 Country;
        uint8 TwoSlot;
        const char *Shown;
    };
    // The first Japanese code for this title is "Player 99" and the US one is the invincibility
    // code, so the message alone tells which list was used. Country 2 belongs to neither list, and
    // country 5 gives the Japanese one just because of the adapter.
    static constexpr Case cases[] = {
        {"country 0", 0, 0, "Player 99"},
        {"country 1", 1, 0, "[R] The invincibility"},
        {"country 2", 2, 0, ""},
        {"two-slot adapter, country 5", 5, 1, "Player 99"},
        {"two-slot adapter, country 1", 1, 1, "Player 99"},
    };
    for (const Case &c : cases) {
        // Starts each row from the fixture's initial state. Without it the selection of the row
        // before would remain and Next would move to code 2 instead of 1.
        SetUp();
        Cartridge(false, "SUPER MARIOWORLD", c.Country);
        // Set after the cartridge is in place and still effective, because the list is chosen when
        // a command runs.
        Settings.TwoSlotCartridge = c.TwoSlot;
        Next();
        EXPECT_EQ(Shown(), c.Shown) << c.Name;
        EXPECT_EQ(CodeState.SelectedIndex, c.Shown[0] ? 1 : 0) << c.Name;
    }
}

TEST_F(Codes, NoCartridgeIgnoresCommands) {
    // The title bytes are where a LoROM header has them, but no cartridge has been set up, so the
    // bytes alone must not be enough for a match.
    std::memcpy(Memory.Rom + 0x7FC0, "SUPER MARIOWORLD", 16);
    for (int command : {CODE_CMD_NEXT, CODE_CMD_APPLY, CODE_CMD_TOGGLE, CODE_CMD_REPEAT})
        RunCodeCommand(command);
    EXPECT_EQ(Renderer.Message.Text, nullptr);
    EXPECT_EQ(CodeState.SelectedIndex, 0);
    EXPECT_EQ(W(0x1497), 0);
}

// Each row changes one condition of the match: the layout, the bytes compared, their case, or how
// much of the image is loaded.
TEST_F(Codes, TitlesMatchByLayoutPlaceAndLoadedBytes) {
    struct Case {
        const char *Name;
        bool HiRom;
        const char *Title;
        uint32 Size;
        bool Matches;
    };
    // The two GENOCIDE rows differ in the ninth byte. A blank there matches and the "II" after it
    // is ignored, while "2" does not. In the last row the header at $7FC0 lies past the $4000
    // bytes loaded.
    static constexpr Case cases[] = {
        {"LoROM title on a LoROM image", false, "GRADIUS 3", 0x80000, true},
        {"LoROM title at $7FC0 of a HiROM image", true, "", 0x80000, false},
        {"prefix of the header title", false, "GENOCIDE II", 0x80000, true},
        {"ninth byte not a blank", false, "GENOCIDE2", 0x80000, false},
        {"case differs", false, "gradius 3", 0x80000, false},
        {"header beyond a 16 KiB image", false, "GRADIUS 3", 0x4000, false},
    };
    for (const Case &c : cases) {
        SetUp();
        // The HiROM row gets another title in its own header, and the listed one is then copied to
        // $7FC0. A match there would mean that the layout was ignored.
        Japanese(c.HiRom, c.HiRom ? "HIROM" : c.Title);
        if (c.HiRom)
            std::memcpy(Memory.Rom + 0x7FC0, "GRADIUS 3", 9);
        // Country byte of a LoROM header, $19 past the title. 0 selects the Japanese list, so a
        // row without a match fails by its title, layout or size and not by its country.
        Memory.Rom[0x7FD9] = 0;
        // Lowers just the recorded size; the title bytes stay in Memory.Rom, so the 16 KiB row
        // shows that the size is tested and not merely what the memory holds.
        Memory.CalculatedSize = c.Size;
        Next();
        EXPECT_EQ(CodeState.SelectedIndex, c.Matches ? 1 : 0) << c.Name;
    }
}

// The two-slot cartridges are compared alone at $0010 and in slot A at
// $100010; the place has to lie inside what was loaded.
TEST_F(Codes, TwoSlotTitlesMatchAtEitherPlace) {
    // 14 bytes without the terminator, the count copied below: three for "SD ", six of katakana
    // and five for " GN-C".
    static const char title[] = "SD \xB6\xDE\xDD\xC0\xDE\xD1 GN-C";
    struct Case {
        const char *Name;
        uint32 Place;
        uint32 AddOn, Size;
        bool LoRom;
        bool Matches;
    };
    // The two rows at $100010 differ in the add-on offset alone. With the add-on image at $100000
    // the place is inside the load; with 0 the load ends at $80000, well below the title.
    static constexpr Case cases[] = {
        {"alone", 0x10, 0, 0x80000, true, true},
        {"in slot A", 0x100010, 0x100000, 0x80000, true, true},
        {"slot A place beyond the load", 0x100010, 0, 0x80000, true, false},
        {"HiROM image", 0x10, 0, 0x80000, false, false},
    };
    for (const Case &c : cases) {
        SetUp();
        Cartridge(!c.LoRom, "", 0, c.Size);
        Memory.AddOnImageOffset = c.AddOn;
        // Written in the rows that must fail as well, so the refusal comes from the range or
        // layout test and not from missing bytes.
        std::memcpy(Memory.Rom + c.Place, title, 14);
        Next();
        EXPECT_EQ(Shown(), c.Matches ? "Money Max" : "") << c.Name;
    }
}

// ---------------------------------------------------------------------------
// Selecting
// ---------------------------------------------------------------------------

TEST_F(Codes, SelectingStepsThroughTheCodesAndNotSelect) {
    Japanese(false, "CONTRA SPIRITS");
    // Four codes make a ring of five positions: after code 4 comes "Not Select" at index 0, and
    // the next press begins again at code 1.
    static constexpr const char *ring[] = {"Player 99", "[R] The invincibility", "[R] Bomb 9",
                                           "[R] The invincibility + Bomb 9", "Not Select", "Player 99"};
    for (uint32 i = 0; i < std::size(ring); i++) {
        // Puts in a count other than 100, so the check below proves that the press itself
        // restarted the message time.
        Renderer.Message.FramesLeft = 7;
        Next();
        EXPECT_EQ(Shown(), ring[i]) << i;
        EXPECT_EQ(Renderer.Message.FramesLeft, 100) << i;
        // For i = 3 this gives 4, the last code; for i = 4 it gives 0, no selection; for i = 5 it
        // gives 1 again.
        EXPECT_EQ(CodeState.SelectedIndex, (i + 1) % 5) << i;
    }
}

// The previous-code action steps back by one, from no selection to code 1,
// and from code 1 to none without a new message.
TEST_F(Codes, PreviousCodeStepsBack) {
    struct Case {
        uint8 Before;
        uint8 After;
        const char *Shown;  // "" leaves the text before
    };
    // Stepping back does not mirror stepping forward: from no selection it goes to code 1 and not
    // to the last code, 4. The row from 1 to 0 has an empty Shown because the old text stays.
    static constexpr Case cases[] = {
        {0, 1, "Player 99"}, {1, 0, ""}, {2, 1, "Player 99"}, {4, 3, "[R] Bomb 9"},
    };
    for (const Case &c : cases) {
        SetUp();
        Japanese(false, "CONTRA SPIRITS");
        CodeState.SelectedIndex = c.Before;
        // Static because the message holds a pointer to the text, not a copy; the characters have
        // to outlive this pass of the loop.
        static const char before[] = "before";
        Renderer.Message.Text = before;
        RunCodeHotKey(CODE_KEY_PREVIOUS);
        EXPECT_EQ(CodeState.SelectedIndex, c.After) << (int)c.Before;
        EXPECT_EQ(Shown(), c.Shown[0] ? c.Shown : before) << (int)c.Before;
        // StepBack turns a next-code command into a step back and has to be 0 again afterwards, or
        // the following next-code press would go backwards too.
        EXPECT_EQ(CodeState.StepBack, 0);
    }
}

TEST_F(Codes, HotKeysSendNothingWhileAMoviePlays) {
    Japanese(false, "CONTRA SPIRITS");
    // During playback the code commands come from the movie, so a live key would alter the replay.
    // While recording, the keys still work, since their commands are what gets recorded.
    MovieState.State = MOVIE_PLAYING;
    RunCodeHotKey(CODE_KEY_NEXT);
    RunCodeHotKey(CODE_KEY_PREVIOUS);
    EXPECT_EQ(CodeState.SelectedIndex, 0);
    MovieState.State = MOVIE_RECORDING;
    RunCodeHotKey(CODE_KEY_NEXT);
    EXPECT_EQ(CodeState.SelectedIndex, 1);
}

// An index above n + 1 comes only from a restored state: it shows nothing
// and grows until its low 8 bits wrap.
TEST_F(Codes, IndexAboveTheLastCodeGrowsAndWraps) {
    Japanese(false, "GRADIUS 3");
    // Far above the title's last code. The first press gives 255 without a message; the second
    // gives 256, whose low 8 bits are 0, and so returns to no selection.
    CodeState.SelectedIndex = 254;
    Next();
    EXPECT_EQ(CodeState.SelectedIndex, 255);
    EXPECT_EQ(Renderer.Message.Text, nullptr);
    Next();
    EXPECT_EQ(CodeState.SelectedIndex, 0);
}

// ---------------------------------------------------------------------------
// Applying every kind of step
// ---------------------------------------------------------------------------

enum Area : uint8 { WRAM, IMAGE, SRAM, MIRROR };

// One byte of one memory, used both to prepare a case and to check it. Offset 0 marks an unused
// slot of the fixed arrays, so a row cannot set or check the byte at offset 0.
struct Byte {
    Area In;
    uint32 Offset;
    uint8 Value;
};

// One application of a code: Before is put into memory, the 1-based Code is selected and switched
// on, and then After, Message and On are checked. The unused entries of both arrays are
// zero-filled and skipped.
struct ApplyCase {
    const char *Name;
    uint8 Country;
    bool HiRom;
    const char *Title;
    uint8 Code;
    Byte Before[8];
    Byte After[8];
    const char *Message;
    uint8 On;
};

// Returns a reference, so the same lookup writes the Before bytes and reads the After bytes. WRAM
// takes the default branch.
uint8 &At(Area a, uint32 offset) {
    switch (a) {
    case IMAGE:
        return Memory.Rom[offset];
    case SRAM:
        return Memory.SaveRam[offset];
    case MIRROR:
        return Memory.RegisterMirror[offset];
    default:
        return Memory.WorkRam[offset];
    }
}

// Some rows traced: the add gives $F8 + $0A = $102, kept as $02. Saturating up leaves $FF and
// makes $09 $0A; ten down makes $09 0 and $0B 1. Calendar months and days count from 0 and years
// from 96, so year 3, month 1, day 18 reads "99- 2-19". Stepping back from month 0 of year 0
// stores year $FF, shown as 96 + 255 = 351. Several rows also check a byte just outside the range
// written, to catch a step that goes one too far.
constexpr ApplyCase ApplyCases[] = {
    {"writes", 0, false, "SUPERMARIO COLLECTION", 1, {},
     {{WRAM, 0x00BC, 0x09}, {WRAM, 0x00B0, 0x09}, {WRAM, 0x007C, 0x01}, {WRAM, 0x0070, 0x01}},
     "*All World Select / Super Mario 1", 0},
    {"records", 0, true, "DRAGONQUEST3", 2, {},
     {{WRAM, 0x3929, 0xE7}, {WRAM, 0x392A, 0x03}, {WRAM, 0x392B, 0x00}, {WRAM, 0x3929 + 16 * 0x3C + 0xC, 0xFF},
      {WRAM, 0x3929 + 17 * 0x3C, 0x00}},
     "*Dq3 Strongest", 0},
    {"fill", 0, true, "GUN HAZARD", 6, {},
     {{WRAM, 0x72F4, 0x00}, {WRAM, 0x72F5, 0x63}, {WRAM, 0x73C7, 0x63}, {WRAM, 0x73C8, 0x00}}, "*Item Full", 0},
    {"index fill", 0, true, "TALES OF PHANTASIA", 3, {},
     {{WRAM, 0x8969, 0x00}, {WRAM, 0x8969 + 0x7F, 0x7F}, {WRAM, 0x8969 + 0xFF, 0xFF}, {WRAM, 0x8AA9, 0x07},
      {WRAM, 0x8BA8, 0x07}, {WRAM, 0x8BA9, 0x00}},
     "*Item Full", 0},
    {"toggle", 0, false, "SUPER MARIOWORLD", 4, {}, {{WRAM, 0x1497, 0x14}}, "*[R] The invincibility", 1},
    {"copy, then writes", 0, false, "ACTRAISER", 1, {{WRAM, 0x001E, 0x42}},
     {{WRAM, 0x001D, 0x42}, {WRAM, 0x0021, 0x10}, {WRAM, 0x00E6, 0x99}, {WRAM, 0x0282, 0xFF}},
     "*[R] Life Full & Mp Full", 1},
    {"copies in records", 0, true, "ALBERT ODYSSEY2", 1, {{WRAM, 0x27A8 + 6 * 0x40 + 0x13, 0x77}, {WRAM, 0x27B8, 5}},
     {{WRAM, 0x27A8 + 6 * 0x40 + 0x12, 0x77}, {WRAM, 0x27A8, 5}}, "*[R] Full Hp & Mp Max", 1},
    {"add wraps", 0, true, "SeikenDensetsu3 ", 8, {{WRAM, 0x1F6FD, 0xF8}}, {{WRAM, 0x1F6FD, 0x02}},
     "*First Player Exp +500000 (In the latter half of the game)", 0},
    {"saturating step up", 0, true, "ROMANCING SAGA3", 4, {{WRAM, 0xF533, 0xFF}, {WRAM, 0xF534, 0x09}},
     {{WRAM, 0xF533, 0xFF}, {WRAM, 0xF534, 0x0A}, {WRAM, 0xF542, 0x01}},
     "All Monster Level +1 [ff- a- 1- 1- 1- 1- 1- 1- 1- 1- 1- 1- 1- 1- 1- 1]", 0},
    {"saturating step down", 0, true, "ROMANCING SAGA3", 7, {{WRAM, 0xF533, 0x09}, {WRAM, 0xF534, 0x0B}},
     {{WRAM, 0xF533, 0x00}, {WRAM, 0xF534, 0x01}, {WRAM, 0xF542, 0x00}},
     "All Monster Level -10 [ 0- 1- 0- 0- 0- 0- 0- 0- 0- 0- 0- 0- 0- 0- 0- 0]", 0},
    {"counter wraps to its start", 0, true, "\xCC\xDF\xD8\xDD\xBE\xBD\xD2\xB0\xB6\xB0 \xB1\xC5\xBB\xDE\xB0\xDC\xB0\xD9\xC4\xDE", 3,
     {{WRAM, 0x94DE, 0x12}, {WRAM, 0x95BE, 0x55}}, {{WRAM, 0x94DE, 0x0A}, {WRAM, 0x95BE, 0x00}},
     "*One age is raised [10 age]", 0},
    {"month counter", 0, true, "\xCC\xDF\xD8\xDD\xBE\xBD\xD2\xB0\xB6\xB0 \xB1\xC5\xBB\xDE\xB0\xDC\xB0\xD9\xC4\xDE", 4,
     {{WRAM, 0x740C, 0x0C}}, {{WRAM, 0x740C, 0x01}}, "*It advances for one month [ 1 month]", 0},
    {"conditional write", 0, true, "\xCC\xDF\xD8\xDD\xBE\xBD\xD2\xB0\xB6\xB0 \xB1\xC5\xBB\xDE\xB0\xDC\xB0\xD9\xC4\xDE", 1,
     {{WRAM, 0x94DE, 0x0A}}, {{WRAM, 0x95BE, 0x00}, {WRAM, 0x95BF, 0x02}}, "*Transparent dress", 0},
    {"conditional write, no case", 0, true, "\xCC\xDF\xD8\xDD\xBE\xBD\xD2\xB0\xB6\xB0 \xB1\xC5\xBB\xDE\xB0\xDC\xB0\xD9\xC4\xDE", 1,
     {{WRAM, 0x94DE, 0x13}, {WRAM, 0x95BE, 0x55}}, {{WRAM, 0x95BE, 0x55}, {WRAM, 0x95BF, 0x00}},
     "*Transparent dress", 0},
    {"calendar forward stops in the last year", 0, false, "TOKIMEKI MEMORIAL", 3, {{WRAM, 0x0B36, 3}, {WRAM, 0x0B38, 1}},
     {{WRAM, 0x0B36, 3}, {WRAM, 0x0B38, 1}, {WRAM, 0x0B3A, 18}, {WRAM, 0x0B40, 2}},
     "*It advances for one month [99- 2-19]", 0},
    {"calendar forward into a new year", 0, false, "TOKIMEKI MEMORIAL", 3, {{WRAM, 0x0B36, 1}, {WRAM, 0x0B38, 11}},
     {{WRAM, 0x0B36, 2}, {WRAM, 0x0B38, 0}, {WRAM, 0x0B3A, 0}, {WRAM, 0x0B40, 2}},
     "*It advances for one month [98- 1- 1]", 0},
    {"calendar back stops in the first year", 0, false, "TOKIMEKI MEMORIAL", 4, {{WRAM, 0x0B38, 4}, {WRAM, 0x0B40, 9}},
     {{WRAM, 0x0B36, 0}, {WRAM, 0x0B38, 3}, {WRAM, 0x0B3A, 3}, {WRAM, 0x0B40, 0}},
     "*It returns for one month [96- 4- 4]", 0},
    {"calendar back over the year", 0, false, "TOKIMEKI MEMORIAL", 4, {{WRAM, 0x0B38, 0}},
     {{WRAM, 0x0B36, 0xFF}, {WRAM, 0x0B38, 11}, {WRAM, 0x0B40, 0xFF}}, "*It returns for one month [351-12- 1]", 0},
    {"image write", 0, false, "DRAGONQUEST5", 6, {{IMAGE, 0x138165, 0x01}, {IMAGE, 0x138166, 0x40}, {IMAGE, 0x138175, 0x04}},
     {{IMAGE, 0x138165, 0x00}, {IMAGE, 0x138166, 0x00}, {IMAGE, 0x138175, 0x04}}, "*[R] Monster acquisition [Only one monster]",
     1},
    {"image write, guard not set", 0, false, "DRAGONQUEST5", 5, {{IMAGE, 0x138165, 0x02}, {IMAGE, 0x138166, 0x40}},
     {{IMAGE, 0x138165, 0x02}, {IMAGE, 0x138166, 0x40}}, "*[R] Monster acquisition", 1},
    {"save RAM write", 0, false, "SFC \xC4\xDE\xB3\xB7\xAD\xB3\xBE\xB2" "2", 2, {},
     {{SRAM, 0x0008, 0x01}, {SRAM, 0x0009, 0xFF}, {SRAM, 0x000A, 0x0F}, {SRAM, 0x000C, 0x01}, {WRAM, 0x0008, 0x00}},
     "*Girls Rooms Complete", 0},
    {"save RAM write, HiROM", 0, true, "\xBE\xDE\xDB\xD6\xDD\xC1\xAC\xDD\xCC\xDF" "RRZ", 1, {},
     {{SRAM, 0x0454, 0x3F}, {SRAM, 0x0455, 0x42}, {SRAM, 0x0456, 0x0F}}, "*Many Money", 0},
    {"register mirror write", 0, false, "DRAGON BALL Z HD", 2, {}, {{MIRROR, 0x3260, 0x01}, {MIRROR, 0x3261, 0x00}},
     "*COM Life 1", 0},
    {"header variant, extended header matches", 0, false, "\xC3\xDE\xDD\xBE\xC2\xC9\xB5\xB3\xB6\xDE\xCA\xDE\xC4\xD9", 2,
     {{IMAGE, 0x7FB0, 'D'}, {IMAGE, 0x7FB1, '2'}, {IMAGE, 0x7FB2, 'B'}, {IMAGE, 0x7FB3, 'O'}, {IMAGE, 0x7FB4, 'B'},
      {IMAGE, 0x7FB5, 'J'}},
     {{WRAM, 0x1578, 0x00}, {WRAM, 0x1579, 0xFF}, {WRAM, 0x157C, 0x05}}, "*Gold Max", 0},
    {"header variant, reserved byte not zero", 0, false, "\xC3\xDE\xDD\xBE\xC2\xC9\xB5\xB3\xB6\xDE\xCA\xDE\xC4\xD9", 2,
     {{IMAGE, 0x7FB0, 'D'}, {IMAGE, 0x7FB1, '2'}, {IMAGE, 0x7FB2, 'B'}, {IMAGE, 0x7FB3, 'O'}, {IMAGE, 0x7FB4, 'B'},
      {IMAGE, 0x7FB5, 'J'}, {IMAGE, 0x7FB6, '1'}},
     {{WRAM, 0x1578, 0xFF}, {WRAM, 0x157B, 0x05}, {WRAM, 0x157C, 0x00}}, "*Gold Max", 0},
    {"a named code without steps writes nothing", 1, true, "MORTAL KOMBAT II", 1, {}, {{WRAM, 0x04B9, 0x00}},
     "*[R] 1P Life Max", 1},
    {"marked message", 1, false, "BATTLETOADS D.D.", 2, {}, {{WRAM, 0x003A, 0x2F}}, "* 1P Life Max", 0},
    {"turns repeating on without the name", 1, false, "Bobby's World", 2, {}, {{WRAM, 0x1395, 0x63}},
     "*1P Player 99", 1},
    {"work RAM above 64 KiB", 0, false, "MARIOPAINT", 1, {}, {{WRAM, 0x10018, 0x03}},
     "*[R] Player 3 (Flyswatter Games)", 1},
};

TEST_F(Codes, ApplyingCarriesOutEveryKindOfStep) {
    for (const ApplyCase &c : ApplyCases) {
        SetUp();
        Cartridge(c.HiRom, c.Title, c.Country);
        // Put in before the command, because copies, adds, counters and guards work on what memory
        // holds at that moment: the copy case takes $42 from $001E to $001D.
        for (const Byte &b : c.Before)
            if (b.Offset)
                At(b.In, b.Offset) = b.Value;
        // Selecting comes first, as the on/off command applies whatever code is selected. With the
        // code still off it applies; had it been on, the same command would switch it off.
        Select(c.Code);
        RunCodeCommand(CODE_CMD_TOGGLE);
        for (const Byte &b : c.After) {
            // Empty slots are skipped here too; otherwise they would demand a 0 at offset 0 of
            // work RAM.
            if (b.Offset) {
                EXPECT_EQ(At(b.In, b.Offset), b.Value) << c.Name << " at " << std::hex << b.Offset;
            }
        }
        EXPECT_EQ(Shown(), c.Message) << c.Name;
        EXPECT_EQ(Renderer.Message.FramesLeft, 100) << c.Name;
        // On follows the code's own flag and not the fact that it was applied, so a code that
        // writes once leaves it 0 and can be applied again by the next press.
        EXPECT_EQ(CodeState.On, c.On) << c.Name;
        // Applying must not move the selection, or a second press would act on another code.
        EXPECT_EQ(CodeState.SelectedIndex, c.Code) << c.Name;
    }
}

TEST_F(Codes, NothingSelectedAppliesNothing) {
    // The title is listed and its code would write $14 to $1497, so the zero below comes from the
    // missing selection and not from a missing match.
    American(false, "SUPER MARIOWORLD");
    RunCodeCommand(CODE_CMD_TOGGLE);
    EXPECT_EQ(Renderer.Message.Text, nullptr);
    EXPECT_EQ(CodeState.On, 0);
    EXPECT_EQ(W(0x1497), 0);
}

// ---------------------------------------------------------------------------
// Repeating and ending a repeat
// ---------------------------------------------------------------------------

TEST_F(Codes, ToggleCodesAlternateFrameByFrame) {
    American(false, "SUPER MARIOWORLD");
    Next();
    RunCodeCommand(CODE_CMD_TOGGLE);
    EXPECT_EQ(W(0x1497), 0x14);
    // A toggle code writes one of two values and flips between them with each write. The apply
    // wrote $14, so the first frame end continues with $15.
    static constexpr uint8 frames[] = {0x15, 0x14, 0x15};
    for (uint8 v : frames) {
        FrameEnd();
        EXPECT_EQ(W(0x1497), v);
        // Repeating is set by the frame end that rewrites the code, whereas On is set by the
        // command. The clean-up depends on the first of the two.
        EXPECT_EQ(CodeState.Repeating, 1);
    }
    RunCodeCommand(CODE_CMD_TOGGLE);
    EXPECT_EQ(Shown(), "Rock Code Off");
    EXPECT_EQ(CodeState.On, 0);
    // The command clears On at once, but Repeating stays until this frame end notices that the
    // code is off and ends the repeat.
    FrameEnd();
    EXPECT_EQ(CodeState.Repeating, 0);
    // Applying again goes on from the toggle byte the repeats left.
    RunCodeCommand(CODE_CMD_TOGGLE);
    // The three repeats ended on $15, so the apply writes $14 and the frame end after it $15.
    EXPECT_EQ(W(0x1497), 0x14);
    FrameEnd();
    EXPECT_EQ(W(0x1497), 0x15);
}

TEST_F(Codes, RepeatStepsMayDifferFromApplySteps) {
    Japanese(true, "ZENKI DENEIRAIBU");
    Next();
    RunCodeCommand(CODE_CMD_TOGGLE);
    // The apply steps write $80 and the repeat steps $9C to the same two bytes, so a frame end
    // that ran the apply list again would leave $80.
    EXPECT_EQ(W(0x1E25), 0x80);
    EXPECT_EQ(W(0x1E39), 0x80);
    FrameEnd();
    EXPECT_EQ(W(0x1E25), 0x9C);
    EXPECT_EQ(W(0x1E39), 0x9C);
}

TEST_F(Codes, CopiesFollowTheirSourceAtEveryRepeat) {
    Japanese(false, "GO GO ACKMAN");
    Next();
    // The source has to be set before the code is applied, since the apply already copies it, here
    // from $049D to $0493.
    W(0x049D) = 3;
    RunCodeCommand(CODE_CMD_TOGGLE);
    EXPECT_EQ(W(0x0493), 3);
    // Changing the source after the apply shows that a repeat reads it anew: the target follows to
    // 7 instead of being held at the 3 copied first.
    W(0x049D) = 7;
    FrameEnd();
    EXPECT_EQ(W(0x0493), 7);
}

// A code that turns repeating on without repeat steps rewrites nothing, and
// the next on/off switches it off instead of applying it again.
TEST_F(Codes, RepeatingWithoutStepsRewritesNothing) {
    Japanese(true, "SFC SAILORMOON R");
    Next();
    RunCodeCommand(CODE_CMD_TOGGLE);
    EXPECT_EQ(W(0x0740), 0x50);
    // Stands for the game changing the byte. Were the apply steps used as repeat steps, the frame
    // end would put $50 back.
    W(0x0740) = 1;
    FrameEnd();
    EXPECT_EQ(W(0x0740), 1);
    RunCodeCommand(CODE_CMD_TOGGLE);
    EXPECT_EQ(Shown(), "Rock Code Off");
    // Still 1 after the second press: another apply would have written $50, so the press did
    // nothing but switch the code off.
    EXPECT_EQ(W(0x0740), 1);
}

TEST_F(Codes, SwitchingOffAnywhereNeedsNoList) {
    // Country 2 selects neither list, so no title can match. Switching off depends on On alone and
    // has to work even then.
    Cartridge(false, "SUPER MARIOWORLD", 2);
    CodeState.On = 1;
    RunCodeCommand(CODE_CMD_TOGGLE);
    EXPECT_EQ(CodeState.On, 0);
    EXPECT_EQ(Shown(), "Rock Code Off");
}

// Counts the clean-up writes of "GRADIUS 3": W[$00D5] back to 0 once, at the
// first frame end after the code went off, only after a repeat had run.
struct EndCase {
    const char *Name;
    // Whether a frame end runs while the code is on. That is what sets Repeating, and without it
    // there is no repeat to end and nothing to clean up.
    bool RepeatFirst;
    int Off;  // 0 on/off, 1 next code, 2 reset
    bool CleansUp;
};

TEST_F(Codes, EndingARepeatRunsTheCleanUpOnce) {
    static constexpr EndCase cases[] = {
        {"switched off", true, 0, true},
        {"another code selected", true, 1, true},
        {"switched off before the first repeat", false, 0, false},
        {"reset while repeating", true, 2, false},
    };
    for (const EndCase &c : cases) {
        SetUp();
        Japanese(false, "GRADIUS 3");
        Next();
        RunCodeCommand(CODE_CMD_TOGGLE);
        if (c.RepeatFirst)
            FrameEnd();
        // Next code ends the repeat as on/off does, leaving the clean-up for the next frame end.
        // Reset clears the repeating state itself, so no clean-up is left to run.
        RunCodeCommand(c.Off == 0 ? CODE_CMD_TOGGLE : c.Off == 1 ? CODE_CMD_NEXT : CODE_CMD_RESET);
        // Set after the command, so what the code wrote before no longer counts: a 0 after the
        // next frame end can come from the clean-up alone.
        W(0x00D5) = 1;
        FrameEnd();
        EXPECT_EQ(W(0x00D5), c.CleansUp ? 0 : 1) << c.Name;
        // Made 1 again because the first clean-up may have cleared it; a second one would show as
        // 0.
        W(0x00D5) = 1;
        FrameEnd();
        EXPECT_EQ(W(0x00D5), 1) << c.Name << ": a second clean-up";
    }
}

TEST_F(Codes, CleanUpTestsItsOwnTitleAndCountry) {
    // Equal Before and After values mean that no write is expected, either because the title
    // belongs to the other list or because the byte tested does not hold the value needed.
    struct Case {
        const char *Name;
        uint8 Country;
        bool HiRom;
        const char *Title;
        uint32 Offset;
        uint8 Before, After;
    };
    static constexpr Case cases[] = {
        {"Japanese row", 0, false, "SUPER R-TYPE", 0x15BD, 0x00, 0xFF},
        {"US row", 1, false, "SUPER R-TYPE (A)", 0x15BD, 0x00, 0xFF},
        {"US row of two writes", 1, false, "SMASH T.V.", 0x18A9, 0x05, 0x00},
        {"US title under country 0", 0, false, "gradius 3", 0x00D5, 0x01, 0x01},
        {"HiROM row writes when the byte is 1", 0, true, "Shooting Collection", 0x09CA, 0x01, 0x00},
        {"HiROM row leaves any other value", 0, true, "Shooting Collection", 0x09CA, 0x02, 0x02},
    };
    for (const Case &c : cases) {
        SetUp();
        Cartridge(c.HiRom, c.Title, c.Country);
        // Repeating set with On still 0 is the state just after a repeated code was switched off,
        // so the frame end goes straight to the clean-up and no code has to be selected.
        CodeState.Repeating = 1;
        W(c.Offset) = c.Before;
        FrameEnd();
        EXPECT_EQ(W(c.Offset), c.After) << c.Name;
        // The flag is cleared even when no row writes, as in the "gradius 3" case; otherwise the
        // clean-up would be tried again at every later frame end.
        EXPECT_EQ(CodeState.Repeating, 0) << c.Name;
    }
}

// The monster table the acquisition code clears is put back once.
TEST_F(Codes, CleanUpRestoresTheCartridgeImage) {
    // The offsets are not continuous, and entry i belongs to values[i] below, so the two arrays
    // must keep the same length and order. The guard byte $138165 is handled apart from them.
    static constexpr uint32 table[] = {0x138166, 0x138168, 0x13816A, 0x13816C, 0x13816E, 0x138170, 0x138175,
                                       0x138176, 0x138178, 0x13817A, 0x13817C, 0x13817E, 0x138180, 0x138185,
                                       0x138187, 0x138188, 0x13818A, 0x13818C, 0x13818E, 0x138190};
    static constexpr uint8 values[] = {0x40, 0x20, 0x10, 0x04, 0x02, 0x02, 0x04, 0x80, 0x40, 0x40,
                                       0x40, 0x40, 0x20, 0x04, 0x01, 0x80, 0x40, 0x40, 0x40, 0x10};
    Japanese(false, "DRAGONQUEST5");
    // The guard must be 1 for the code to clear the table; with any other value, such as the 2 in
    // the apply cases, the image stays as it is.
    Memory.Rom[0x138165] = 1;
    for (uint32 i = 0; i < std::size(table); i++)
        Memory.Rom[table[i]] = values[i];
    // Lies between two table offsets but is not in the table, so clearing a continuous range
    // instead of the listed bytes would destroy it.
    Memory.Rom[0x138167] = 0x99;
    Select(5);
    RunCodeCommand(CODE_CMD_TOGGLE);
    EXPECT_EQ(Memory.Rom[0x138165], 0);
    for (uint32 o : table)
        EXPECT_EQ(Memory.Rom[o], 0) << std::hex << o;
    EXPECT_EQ(Memory.Rom[0x138167], 0x99);
    // Lets the repeat run once, since a code switched off before its first repeat gets no clean-up
    // and the table would stay cleared.
    FrameEnd();
    RunCodeCommand(CODE_CMD_TOGGLE);
    FrameEnd();
    // The guard goes back to 1 along with the table, which is what tells a later clean-up that
    // there is nothing to restore.
    EXPECT_EQ(Memory.Rom[0x138165], 1);
    for (uint32 i = 0; i < std::size(table); i++)
        EXPECT_EQ(Memory.Rom[table[i]], values[i]) << std::hex << table[i];
    // A second clean-up finds the guard byte 1 and writes nothing.
    Memory.Rom[0x138166] = 0x77;
    // Makes another clean-up due without applying the code, so the guard is still 1 and the $77
    // must survive instead of turning back into $40.
    CodeState.Repeating = 1;
    FrameEnd();
    EXPECT_EQ(Memory.Rom[0x138166], 0x77);
}

// ---------------------------------------------------------------------------
// Movie events
// ---------------------------------------------------------------------------

TEST_F(Codes, ReplayedEventsCarryTheirStateAndCommand) {
    // The selection starts at 0, so the results below can come from the states carried by the
    // events and not from earlier presses.
    Japanese(false, "CONTRA SPIRITS");
    // A recorded previous-code press from code 3.
    const uint8 back[5] = {3, 0, 0, 0, 1};
    // The event's state is put in place before its command runs. The first byte is the selection
    // and the last is StepBack, so a next-code command from code 3 with StepBack 1 ends at code 2.
    ReplayCodeEvent(CODE_CMD_NEXT, back);
    EXPECT_EQ(CodeState.SelectedIndex, 2);
    EXPECT_EQ(Shown(), "[R] The invincibility");
    EXPECT_EQ(CodeState.StepBack, 0);
    // A recorded on/off with the code off applies it.
    const uint8 apply[5] = {2, 0, 1, 1, 0};
    // The second byte, On, is 0 and makes this press apply code 2. The recorded toggle value of 1
    // decides which of the two values is written and is flipped to 0 by the write.
    ReplayCodeEvent(CODE_CMD_TOGGLE, apply);
    EXPECT_EQ(W(0x1508), 0x2D);
    EXPECT_EQ(CodeState.Toggle, 0);
    EXPECT_EQ(CodeState.On, 1);
    // No frame end has run in this test, so the 1 comes from the recorded state and not from a
    // repeat.
    EXPECT_EQ(CodeState.Repeating, 1);
    // One recorded while it was on switches it off.
    const uint8 off[5] = {2, 1, 1, 0, 0};
    // The same command with On recorded as 1 takes the other way. Switching off writes nothing to
    // the game's memory, so $1508 keeps its $2D.
    ReplayCodeEvent(CODE_CMD_TOGGLE, off);
    EXPECT_EQ(CodeState.On, 0);
    EXPECT_EQ(Shown(), "Rock Code Off");
    EXPECT_EQ(W(0x1508), 0x2D);
}

}  // namespace
