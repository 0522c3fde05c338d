// The walks over a built-in code list: title matching, selecting, applying,
// repeating and the end-of-repeat clean-up, and the kinds of step the codes
// carry out. Codes write straight into the memories, never through the bus.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "codelist.h"
#include "codes.h"
#include "frontend.h"
#include "gfx.h"
#include "memmap.h"
#include "settings.h"

namespace {

// Both message paths use this count, ShowCodeMessage for constant texts and ApplyCode for computed
// ones, so they stay up equally long.
constexpr int32 CODE_MESSAGE_FRAMES = 100;

// The mask wraps any offset into work RAM instead of running past it, which needs WORK_RAM_SIZE to
// be a power of two. The result is a reference, so the steps both read and write through it.
uint8 &W(uint32 offset) { return Memory.WorkRam[offset & (WORK_RAM_SIZE - 1)]; }

// The bytes a load put into the image buffer; what lies beyond is left from
// earlier loads and never counts as the loaded cartridge.
uint32 LoadedImageEnd() {
    // The sum is taken in 64 bits so that it cannot wrap before it is held to MAX_ROM_SIZE.
    const uint64 end = (uint64)Memory.AddOnImageOffset + Memory.CalculatedSize;
    return end > MAX_ROM_SIZE ? MAX_ROM_SIZE : (uint32)end;
}

bool GateOpen(uint8 gate) {
    switch (gate) {
    case CODE_GATE_LOROM:
        return Memory.IsLoRom != 0;
    case CODE_GATE_HIROM:
        return Memory.IsHiRom != 0;
    // CODE_GATE_NONE lands here, and so would an unknown gate value: both leave the entry open to
    // either mapping.
    default:
        return true;
    }
}

bool ImageHolds(uint32 place, const char *bytes, uint32 length) {
    // Place is tested first so that the subtraction cannot wrap below zero. With an end of 0x8000,
    // a 21-byte title at 0x7FF0 has only 16 bytes left and does not match.
    if (place > LoadedImageEnd() || length > LoadedImageEnd() - place)
        return false;
    return std::memcmp(Memory.Rom + place, bytes, length) == 0;
}

// ---------------------------------------------------------------------------
// Kinds of step
// ---------------------------------------------------------------------------

uint32 RecordBase(const CodeStep &s, uint32 r) { return s.Offset + (uint32)((int32)r * s.Stride); }

// Pair offsets count from each record's base. The stride is signed, so records may run downward:
// Offset 0x100 with Stride -0x10 puts record 2 at 0xE0.
void WriteStep(const CodeStep &s, uint8 &) {
    for (uint32 r = 0; r < s.Records; r++)
        for (uint32 i = 0; i < s.Count; i++)
            W(RecordBase(s, r) + s.Pairs[i].Offset) = s.Pairs[i].Value;
}

// Target is the last byte written, not one past it; a Target below Offset writes nothing.
void FillStep(const CodeStep &s, uint8 &) {
    for (uint32 o = s.Offset; o <= s.Target; o++)
        W(o) = s.Value;
}

void IndexFillStep(const CodeStep &s, uint8 &) {
    for (uint32 i = 0; i < 256; i++)
        W(s.Offset + i) = (uint8)i;
}

void ToggleWriteStep(const CodeStep &s, uint8 &toggle) {
    const uint8 value = toggle ? s.Other : s.Value;
    for (uint32 i = 0; i < s.Count; i++)
        W(s.Pairs[i].Offset) = value;
    // The flip reaches the later steps of the same walk too: of two toggle steps in one list, the
    // second sees the opposite state from the first.
    toggle = toggle ? 0 : 1;
}

// Copies run one after another, so a later copy reads what an earlier one has already written.
void CopyStep(const CodeStep &s, uint8 &) {
    for (uint32 r = 0; r < s.Records; r++)
        for (uint32 i = 0; i < s.Count; i++)
            W(RecordBase(s, r) + s.Copies[i].To) = W(RecordBase(s, r) + s.Copies[i].From);
}

void AddStep(const CodeStep &s, uint8 &) { W(s.Offset) = (uint8)(W(s.Offset) + s.Value); }

void SaturateStep(const CodeStep &s, uint8 &) {
    for (uint32 o = s.Offset; o <= s.Target; o++) {
        uint8 &b = W(o);
        // The byte is clamped before the change so that the arithmetic cannot wrap. With Value 10,
        // going down turns 3 into 10 and then 0; going up turns 250 into 245 and then 255.
        if (s.Other) {
            if (b < s.Value)
                b = s.Value;
            b = (uint8)(b - s.Value);
        } else {
            if (b > 0xFF - s.Value)
                b = (uint8)(0xFF - s.Value);
            b = (uint8)(b + s.Value);
        }
    }
}

void CounterStep(const CodeStep &s, uint8 &) {
    uint8 &b = W(s.Offset);
    b = (uint8)(b + 1);
    // Only equality resets the byte. With Other 5 and Start 1, 4 becomes 1, while 7 becomes 8 and
    // goes on counting through the wrap at 255.
    if (b == s.Other)
        b = s.Start;
}

void ConditionalStep(const CodeStep &s, uint8 &) {
    // The tested byte is read once, before any write, so a Target that overlaps Offset cannot
    // change which case is chosen. The first match wins, and no match writes nothing.
    const uint8 tested = W(s.Offset);
    for (uint32 i = 0; i < s.Count; i++)
        if (s.Cases[i].Match == tested) {
            for (uint32 k = 0; k < s.CaseWidth && k < sizeof s.Cases[i].Values; k++)
                W(s.Target + k) = s.Cases[i].Values[k];
            return;
        }
}

// Year, month and day count from 0; the chapter byte follows the year and
// reads 2 throughout the fourth year. Going back stops at the first year's
// fourth month, day 4; going forward stops at the fourth year's second
// month, day 19.
void CalendarStep(const CodeStep &s, uint8 &) {
    uint8 &year = W(s.Offset), &month = W(s.Offset + 2), &day = W(s.Offset + 4), &chapter = W(s.Offset + 10);
    if (!s.Other) {
        month = (uint8)(month + 1);
        day = 0;
        // This is the forward stop: month is already advanced, so 2 means the step left the second
        // month of the fourth year. It goes back to month 1, day 18, which count from 0.
        if (year == 3 && month == 2) {
            month = 1;
            day = 18;
        }
        if (month == 12) {
            year = (uint8)(year + 1);
            chapter = year;
            month = 0;
            day = 0;
        }
    } else {
        if (month == 0) {
            year = (uint8)(year - 1);
            chapter = year;
            // Twelve is only a stepping stone for the decrement below: from year 1, month 0 the
            // result is year 0, month 11.
            month = 12;
        }
        month = (uint8)(month - 1);
        day = 0;
        // Both 2 and 3 are tested after the decrement, so a step back from month 4 and one from
        // the stop itself (month 3) end on the same date.
        if (year == 0 && (month == 2 || month == 3)) {
            chapter = 0;
            month = 3;
            day = 3;
        }
    }
    // This comes last because the year changes above set chapter to the year number, which would
    // leave 3 here.
    if (year == 3)
        chapter = 2;
}

void ImageWriteStep(const CodeStep &s, uint8 &) {
    // The guard byte is replaced before the pairs are written. Where Other differs from Value and
    // no pair restores the guard, a second run finds no match and leaves the image alone.
    if (s.Offset >= MAX_ROM_SIZE || Memory.Rom[s.Offset] != s.Value)
        return;
    Memory.Rom[s.Offset] = s.Other;
    for (uint32 i = 0; i < s.Count; i++)
        if (s.Pairs[i].Offset < MAX_ROM_SIZE)
            Memory.Rom[s.Pairs[i].Offset] = s.Pairs[i].Value;
}

void SaveRamWriteStep(const CodeStep &s, uint8 &) {
    for (uint32 i = 0; i < s.Count; i++)
        Memory.SaveRam[s.Pairs[i].Offset & (SAVE_RAM_SIZE - 1)] = s.Pairs[i].Value;
}

void MirrorWriteStep(const CodeStep &s, uint8 &) {
    for (uint32 i = 0; i < s.Count; i++)
        Memory.RegisterMirror[s.Pairs[i].Offset & (REGISTER_MIRROR_SIZE - 1)] = s.Pairs[i].Value;
}

// The chosen branch goes back through RunCodeSteps with the caller's toggle, so variants may nest
// and their flips carry on into the steps that follow.
void HeaderVariantStep(const CodeStep &s, uint8 &toggle) {
    if (ImageHolds(s.Offset, s.Bytes, s.Count))
        RunCodeSteps(s.Then, s.ThenCount, toggle);
    else
        RunCodeSteps(s.Else, s.ElseCount, toggle);
}

using StepRoutine = void (*)(const CodeStep &, uint8 &toggle);

// The table is indexed by Kind, so its order must follow CodeStepKind. A kind added to the enum
// without a routine here would leave a null entry, which RunCodeSteps calls unchecked.
constexpr StepRoutine StepRoutines[STEP_KIND_COUNT] = {
    WriteStep,        FillStep,       IndexFillStep,   ToggleWriteStep,  CopyStep,
    AddStep,          SaturateStep,   CounterStep,     ConditionalStep,  CalendarStep,
    ImageWriteStep,   SaveRamWriteStep, MirrorWriteStep, HeaderVariantStep,
};

// ---------------------------------------------------------------------------
// Computed messages
// ---------------------------------------------------------------------------

void FormatHexBytes(const BuiltinCode &c) {
    uint8 b[16];
    for (uint32 i = 0; i < 16; i++)
        b[i] = W(c.FormatOffset + i);
    // The format text comes from the list and must take exactly these sixteen integer values;
    // FormatDecimal needs one and FormatDate three.
    snprintf(CoreMessageText, sizeof CoreMessageText, c.ApplyMessage, b[0], b[1], b[2], b[3], b[4], b[5], b[6],
             b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
}

void FormatDecimal(const BuiltinCode &c) {
    snprintf(CoreMessageText, sizeof CoreMessageText, c.ApplyMessage, W(c.FormatOffset));
}

void FormatDate(const BuiltinCode &c) {
    snprintf(CoreMessageText, sizeof CoreMessageText, c.ApplyMessage, W(c.FormatOffset) + 96,
             W(c.FormatOffset + 2) + 1, W(c.FormatOffset + 4) + 1);
}

using MessageRoutine = void (*)(const BuiltinCode &);
// Indexed by CodeMessageFormat; the null entry for constant messages is what makes ApplyCode show
// the text directly.
constexpr MessageRoutine MessageRoutines[] = {nullptr, FormatHexBytes, FormatDecimal, FormatDate};

// ---------------------------------------------------------------------------
// Walks
// ---------------------------------------------------------------------------

// The code of a matched entry numbered index, or null.
const BuiltinCode *CodeNumbered(const BuiltinCodeTitle &t, uint32 index) {
    // Index 0 means nothing is selected. That and a number above the entry's count both give null,
    // which the walks skip.
    return index >= 1 && index <= t.CodeCount ? &t.Codes[index - 1] : nullptr;
}

// Clears On but leaves Repeating, so after a repeat TickCodes still sends the end-of-repeat
// command and the clean-up runs.
void SelectNextCode(const CodeList &list) {
    CodeState.On = 0;
    int32 i = CodeState.SelectedIndex;
    // Two is taken off because the matching entry adds one: from code 3 a step back gives 1, then
    // 2. With nothing selected it acts like a step forward and picks code 1.
    if (CodeState.StepBack && CodeState.SelectedIndex != 0)
        i -= 2;
    for (uint32 e = 0; e < list.TitleCount; e++) {
        const BuiltinCodeTitle &t = list.Titles[e];
        if (!MatchesTitle(t))
            continue;
        const int32 n = t.CodeCount;
        i++;
        if (i >= 1 && i <= n) {
            ShowCodeMessage(t.Codes[i - 1].Name);
        } else if (i == n + 1) {
            ShowCodeMessage("Not Select");
            i = 0;
        }
    }
    CodeState.SelectedIndex = (uint8)i;
    CodeState.On = 0;
}

void ApplyCode(const CodeList &list) {
    const uint8 selected = CodeState.SelectedIndex;
    // Worked on as copies and stored after the loop. Applying can only raise On; switching off is
    // done elsewhere.
    uint8 on = CodeState.On, toggle = CodeState.Toggle;
    for (uint32 e = 0; e < list.TitleCount; e++) {
        const BuiltinCodeTitle &t = list.Titles[e];
        if (!MatchesTitle(t))
            continue;
        const BuiltinCode *c = CodeNumbered(t, selected);
        if (!c)
            continue;
        const MessageRoutine format =
            c->Format < std::size(MessageRoutines) ? MessageRoutines[c->Format] : nullptr;
        // A constant text can go up before the steps, but a computed one must wait until they have
        // run because it reads the work RAM they change.
        if (!format)
            ShowCodeMessage(c->ApplyMessage);
        RunCodeSteps(c->Apply, c->ApplyCount, toggle);
        if (c->TurnsRepeatingOn)
            on = 1;
        if (format) {
            format(*c);
            ShowOnScreenMessage(CoreMessageText);
            // Set after the call so that this count stands whatever the call itself leaves there.
            Renderer.Message.FramesLeft = CODE_MESSAGE_FRAMES;
        }
    }
    CodeState.On = on;
    CodeState.Toggle = toggle;
}

void RepeatCodes(const CodeList &list) {
    const uint8 selected = CodeState.SelectedIndex;
    uint8 toggle = CodeState.Toggle;
    for (uint32 e = 0; e < list.TitleCount; e++) {
        const BuiltinCodeTitle &t = list.Titles[e];
        if (!MatchesTitle(t))
            continue;
        // Repeat steps are separate from the apply steps, and a code with none writes nothing
        // here. The toggle is stored afterwards so alternating values carry on in the next frame.
        if (const BuiltinCode *c = CodeNumbered(t, selected))
            RunCodeSteps(c->Repeat, c->RepeatCount, toggle);
    }
    CodeState.Toggle = toggle;
}

uint8 CountryByte(uint32 headerTitle) { return Memory.Rom[headerTitle + 0x19]; }

// Rows test their own titles, whatever code was repeating; every match writes.
void EndRepeat(const CodeList &list) {
    // The country byte is read only from the header of a mapping that is in use: 0xFFD9 for HiROM,
    // 0x7FD9 for LoROM.
    const bool open = (Memory.IsHiRom && CountryByte(0xFFC0) == list.CleanUpCountry) ||
                      (Memory.IsLoRom && CountryByte(0x7FC0) == list.CleanUpCountry);
    if (!open)
        return;
    // A local copy that is not stored back, so flips made by clean-up steps last only for this
    // walk.
    uint8 toggle = CodeState.Toggle;
    for (uint32 r = 0; r < list.CleanUpCount; r++) {
        const CodeCleanUpRow &row = list.CleanUp[r];
        if (GateOpen(row.Gate) && ImageHolds(row.Place, row.Title, row.Length))
            RunCodeSteps(row.Steps, row.StepCount, toggle);
    }
}

}  // namespace

// Reset and toggle have no case here: RunCodeCommand handles the first itself and turns the second
// into apply or a switch-off before calling.
void RunCodeListCommand(const CodeList &list, int command) {
    switch (command) {
    case CODE_CMD_NEXT:
        SelectNextCode(list);
        break;
    case CODE_CMD_APPLY:
        ApplyCode(list);
        break;
    case CODE_CMD_REPEAT:
        RepeatCodes(list);
        break;
    case CODE_CMD_END_REPEAT:
        EndRepeat(list);
        break;
    default:
        break;
    }
}

void ShowCodeMessage(const char *text) {
    Renderer.Message.FramesLeft = CODE_MESSAGE_FRAMES;
    Renderer.Message.Text = text;
}

bool MatchesTitle(const BuiltinCodeTitle &title) {
    if (!GateOpen(title.Gate))
        return false;
    // One matching place is enough. The bound of 2 keeps a larger PlaceCount from reading past
    // Places.
    for (uint32 p = 0; p < title.PlaceCount && p < 2; p++)
        if (ImageHolds(title.Places[p], title.Title, title.Length))
            return true;
    return false;
}

// With a count of 0 the pointer is never read, so codes without steps may leave it null. A kind
// outside the table is skipped and the rest still run.
void RunCodeSteps(const CodeStep *steps, uint32 count, uint8 &toggle) {
    for (uint32 i = 0; i < count; i++)
        if (steps[i].Kind < STEP_KIND_COUNT)
            StepRoutines[steps[i].Kind](steps[i], toggle);
}

// The order decides: the adapter test precedes the US tests, so a cartridge with country byte 1
// gets the Japanese list while TwoSlotCartridge is set. Callers must handle null, which any other
// country gives without the adapter.
const CodeList *ChooseCodeList() {
    if (Memory.IsHiRom && CountryByte(0xFFC0) == 0)
        return &JapaneseCodeList;
    if (Memory.IsLoRom && CountryByte(0x7FC0) == 0)
        return &JapaneseCodeList;
    if (Settings.TwoSlotCartridge)
        return &JapaneseCodeList;
    if (Memory.IsHiRom && CountryByte(0xFFC0) == 1)
        return &UsCodeList;
    if (Memory.IsLoRom && CountryByte(0x7FC0) == 1)
        return &UsCodeList;
    return nullptr;
}

void RunJapaneseCodeCommand(int command) { RunCodeListCommand(JapaneseCodeList, command); }
void RunUsCodeCommand(int command) { RunCodeListCommand(UsCodeList, command); }

