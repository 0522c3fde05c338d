// The built-in code lists: title entries keyed by the header title bytes,
// their codes, and the steps the codes carry out. The lists are constant
// data (uscodes.cpp, jpcodes.cpp); the walks over them are in codewalks.cpp.
#pragma once
#include <cstddef>
#include <iterator>

#include "port.h"

// What a step does; CodeStep's fields are read as each kind says.
enum CodeStepKind : uint8 {
    // For r below Records: W[Offset + r * Stride + pair offset] := pair value
    // (a plain series of writes is one record at offset 0).
    STEP_WRITE,
    // W[Offset..Target] := Value.
    STEP_FILL,
    // W[Offset + i] := i for i = 0 to 255.
    STEP_INDEX_FILL,
    // Each pair offset := Value while the toggle is 0, Other while it is 1;
    // then the toggle flips.
    STEP_TOGGLE_WRITE,
    // For r below Records: W[Offset + r * Stride + To] := W[... + From].
    STEP_COPY,
    // W[Offset] += Value, modulo 256.
    STEP_ADD,
    // Each byte of W[Offset..Target] is held so that adding Value (Other 0) or
    // subtracting it (Other 1) stays within 0 to 255, then changed by it.
    STEP_SATURATE,
    // W[Offset] += 1; when it then equals Other it becomes Start.
    STEP_COUNTER,
    // When W[Offset] equals a case's Match, its Values go to W[Target] and on.
    STEP_CONDITIONAL,
    // The month of a calendar whose year byte is at Offset (month +2, day +4,
    // chapter +10) moves forward (Other 0) or back (Other 1).
    STEP_CALENDAR,
    // Only while the image byte at Offset holds Value: it becomes Other, then
    // the pairs are written into the image.
    STEP_IMAGE_WRITE,
    // The pairs are written into the cartridge save RAM.
    STEP_SAVE_RAM_WRITE,
    // The pairs are written into the register mirror at their bus addresses.
    STEP_MIRROR_WRITE,
    // The image bytes at Offset equal Bytes: the steps of Then, else Else.
    STEP_HEADER_VARIANT,
    STEP_KIND_COUNT
};

struct CodePair {
    uint32 Offset;
    uint8 Value;
};

struct CodeCopy {
    uint32 To, From;
};

struct CodeCase {
    uint8 Match;
    uint8 Values[2];
};

struct CodeStep {
    uint8 Kind = STEP_WRITE;
    uint8 Value = 0;
    uint8 Other = 0;
    uint8 Start = 0;
    uint16 Records = 1;
    uint16 Count = 0;       // entries of Pairs, Copies, Cases or Bytes
    int32 Stride = 0;
    uint32 Offset = 0;
    uint32 Target = 0;
    const CodePair *Pairs = nullptr;
    const CodeCopy *Copies = nullptr;
    const CodeCase *Cases = nullptr;
    const char *Bytes = nullptr;
    const CodeStep *Then = nullptr;
    const CodeStep *Else = nullptr;
    uint8 ThenCount = 0, ElseCount = 0;
    uint8 CaseWidth = 0;    // bytes each case writes
};

// How a code that computes its message formats it from work RAM after its
// steps; the format text is the code's ApplyMessage.
enum CodeMessageFormat : uint8 {
    CODE_MESSAGE_CONSTANT,   // ApplyMessage shown as it stands
    CODE_MESSAGE_HEX_BYTES,  // the 16 bytes from FormatOffset
    CODE_MESSAGE_DECIMAL,    // the byte at FormatOffset
    CODE_MESSAGE_DATE,       // year + 96, month + 1, day + 1 of the calendar at FormatOffset
};

struct BuiltinCode {
    const char *Name;                  // shown while the code is selected
    const char *ApplyMessage;          // shown when it is applied
    const CodeStep *Apply = nullptr;
    const CodeStep *Repeat = nullptr;
    uint8 ApplyCount = 0, RepeatCount = 0;
    uint8 TurnsRepeatingOn = 0;
    // The repeat walk holds steps for the code, whether or not the list
    // knows them (a code without known steps writes nothing).
    uint8 Repeats = 0;
    uint8 Format = CODE_MESSAGE_CONSTANT;
    uint32 FormatOffset = 0;
};

enum CodeGate : uint8 { CODE_GATE_NONE, CODE_GATE_LOROM, CODE_GATE_HIROM };

struct BuiltinCodeTitle {
    uint8 Gate;
    uint8 Length;           // title bytes compared
    uint8 PlaceCount;       // 1 or 2
    uint8 CodeCount;
    uint32 Places[2];       // image offsets of the compared bytes
    const char *Title;      // Shift-JIS (code page 932) bytes, no terminator needed
    const BuiltinCode *Codes;
};

// A title test of an end-of-repeat clean-up and its writes.
struct CodeCleanUpRow {
    uint8 Gate;
    uint8 Length;
    uint8 StepCount;
    uint32 Place;
    const char *Title;
    const CodeStep *Steps;
};

struct CodeList {
    const BuiltinCodeTitle *Titles;
    uint32 TitleCount;
    const CodeCleanUpRow *CleanUp;
    uint32 CleanUpCount;
    // The country byte the clean-up needs in the LoROM or HiROM header.
    uint8 CleanUpCountry;
};

extern const CodeList JapaneseCodeList;
extern const CodeList UsCodeList;

// The list the header's country byte chooses (0 and the two-slot adapter
// Japanese, 1 US), or null.
const CodeList *ChooseCodeList();
// The list's dispatcher: select (19), apply (22), repeat (20), clean-up (21).
void RunCodeListCommand(const CodeList &list, int command);

bool MatchesTitle(const BuiltinCodeTitle &title);
// Shows a constant text over the picture for 100 frames.
void ShowCodeMessage(const char *text);
// Carries out steps in order; toggle is the walk's working toggle byte.
void RunCodeSteps(const CodeStep *steps, uint32 count, uint8 &toggle);

// ---------------------------------------------------------------------------
// Builders the list sources write their steps with.
// ---------------------------------------------------------------------------

// A step of the kind on offset with its two values; the builders below fill
// in the rest.
constexpr CodeStep Step(uint8 kind, uint32 offset, uint8 value = 0, uint8 other = 0) {
    CodeStep s;
    s.Kind = kind;
    s.Offset = offset;
    s.Value = value;
    s.Other = other;
    return s;
}

template <size_t N>
constexpr CodeStep PairStep(uint8 kind, const CodePair (&pairs)[N]) {
    CodeStep s = Step(kind, 0);
    s.Pairs = pairs;
    s.Count = (uint16)N;
    return s;
}

template <size_t N>
constexpr CodeStep Writes(const CodePair (&pairs)[N]) {
    return PairStep(STEP_WRITE, pairs);
}

template <size_t N>
constexpr CodeStep RecordWrites(uint32 base, int32 stride, uint16 records, const CodePair (&pairs)[N]) {
    CodeStep s = Writes(pairs);
    s.Offset = base;
    s.Stride = stride;
    s.Records = records;
    return s;
}

constexpr CodeStep Fill(uint32 first, uint32 last, uint8 value) {
    CodeStep s = Step(STEP_FILL, first, value);
    s.Target = last;
    return s;
}

constexpr CodeStep IndexFill(uint32 base) { return Step(STEP_INDEX_FILL, base); }

template <size_t N>
constexpr CodeStep ToggleWrites(uint8 whenClear, uint8 whenSet, const CodePair (&offsets)[N]) {
    CodeStep s = PairStep(STEP_TOGGLE_WRITE, offsets);
    s.Value = whenClear;
    s.Other = whenSet;
    return s;
}

template <size_t N>
constexpr CodeStep RecordCopies(uint32 base, int32 stride, uint16 records, const CodeCopy (&copies)[N]) {
    CodeStep s = Step(STEP_COPY, base);
    s.Copies = copies;
    s.Count = (uint16)N;
    s.Stride = stride;
    s.Records = records;
    return s;
}

template <size_t N>
constexpr CodeStep Copies(const CodeCopy (&copies)[N]) {
    return RecordCopies(0, 0, 1, copies);
}

constexpr CodeStep Add(uint32 offset, uint8 value) { return Step(STEP_ADD, offset, value); }

constexpr CodeStep SaturatingStep(uint32 first, uint32 last, uint8 amount, bool down) {
    CodeStep s = Fill(first, last, amount);
    s.Kind = STEP_SATURATE;
    s.Other = down ? 1 : 0;
    return s;
}

constexpr CodeStep Counter(uint32 offset, uint8 limit, uint8 start) {
    CodeStep s = Step(STEP_COUNTER, offset, 0, limit);
    s.Start = start;
    return s;
}

template <size_t N>
constexpr CodeStep Conditional(uint32 tested, uint32 target, uint8 width, const CodeCase (&cases)[N]) {
    CodeStep s = Step(STEP_CONDITIONAL, tested);
    s.Target = target;
    s.CaseWidth = width;
    s.Cases = cases;
    s.Count = (uint16)N;
    return s;
}

constexpr CodeStep CalendarMonth(uint32 year, bool back) { return Step(STEP_CALENDAR, year, 0, back ? 1 : 0); }

template <size_t N>
constexpr CodeStep ImageWrites(uint32 guard, uint8 expected, uint8 replaced, const CodePair (&pairs)[N]) {
    CodeStep s = PairStep(STEP_IMAGE_WRITE, pairs);
    s.Offset = guard;
    s.Value = expected;
    s.Other = replaced;
    return s;
}

template <size_t N>
constexpr CodeStep SaveRamWrites(const CodePair (&pairs)[N]) {
    return PairStep(STEP_SAVE_RAM_WRITE, pairs);
}

template <size_t N>
constexpr CodeStep MirrorWrites(const CodePair (&pairs)[N]) {
    return PairStep(STEP_MIRROR_WRITE, pairs);
}

// bytes holds the compared bytes and one terminator that is not compared.
template <size_t B, size_t T, size_t E>
constexpr CodeStep HeaderVariant(uint32 offset, const char (&bytes)[B], const CodeStep (&then)[T],
                                 const CodeStep (&otherwise)[E]) {
    CodeStep s = Step(STEP_HEADER_VARIANT, offset);
    s.Bytes = bytes;
    s.Count = (uint16)(B - 1);
    s.Then = then;
    s.ThenCount = (uint8)T;
    s.Else = otherwise;
    s.ElseCount = (uint8)E;
    return s;
}

template <size_t N>
constexpr BuiltinCodeTitle Title(uint8 gate, uint32 place, const char *title, uint8 length,
                                 const BuiltinCode (&codes)[N]) {
    return {gate, length, 1, (uint8)N, {place, 0}, title, codes};
}

template <size_t N>
constexpr BuiltinCodeTitle Title2(uint8 gate, uint32 place, uint32 second, const char *title, uint8 length,
                                  const BuiltinCode (&codes)[N]) {
    return {gate, length, 2, (uint8)N, {place, second}, title, codes};
}

// A code whose steps the list does not know: selectable, shows its message,
// writes nothing.
constexpr BuiltinCode NamedCode(const char *name, const char *message, bool repeats) {
    BuiltinCode c{name, message};
    c.TurnsRepeatingOn = c.Repeats = repeats ? 1 : 0;
    return c;
}
