// The built-in codes of cartridges whose header country byte is 1: one entry
// per title, in the order the walks test them. Codes without steps are the
// ones whose writes are not known; they are offered and write nothing.
#include "codelist.h"

namespace {

// Constants build on each other in layers: address and value pairs, or address pairs for copying,
// are wrapped into steps, steps are attached to codes, codes are grouped per title, and UsTitles
// ties each group to a header title. The names give the position: kUs019c4p1 belongs to title 19,
// code 4, second step, since titles and codes count from 1 and step data from 0. Nothing checks
// that numbering, so a code moved within its title needs its arrays renamed by hand.
constexpr CodePair kUs001c1p0[] = {{0x04B9, 0xA1}, {0x04BD, 0x58}, {0x04C1, 0x58}};
// Writes gets the array without a count beside it, so the length can only come from the array's
// type. A pair added above is picked up here with no further edit, but a plain pointer in place of
// the array would lose the length.
constexpr CodeStep kUs001c1[] = {Writes(kUs001c1p0)};
// An entry that carries steps spells its members out. Apply and Repeat name the same step array,
// so the first application and the repeats do the same work. The two counts are typed by hand and
// must equal the number of steps, 1 here, not the number of pairs, which is 3. C++ requires
// designated members in the order the type declares them, so keep this order when adding one.
constexpr BuiltinCode kUs001[] = {
    {.Name = "[R] 1P Life Max", .ApplyMessage = "*[R] 1P Life Max", .Apply = kUs001c1, .Repeat = kUs001c1,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
// The third argument of NamedCode goes with the "[R]" in the name: it is true wherever the name
// has the marker and false wherever it lacks it. The marker is only text to the compiler, so
// change both together.
constexpr BuiltinCode kUs002[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
// Titles with the same code names still get an array each. Steps can then be given to one title
// without touching another, which matters because the known addresses differ from title to title.
constexpr BuiltinCode kUs003[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kUs004[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kUs005[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kUs006[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kUs007[] = {
    NamedCode("[R] The half transparency", "*[R] The half transparency", true),
};
constexpr BuiltinCode kUs008[] = {
    NamedCode("[R] The half transparency", "*[R] The half transparency", true),
};
constexpr BuiltinCode kUs009[] = {
    NamedCode("[R] The half transparency", "*[R] The half transparency", true),
};
constexpr BuiltinCode kUs010[] = {
    NamedCode("[R] Energy Max", "*[R] Energy Max", true),
};
constexpr BuiltinCode kUs011[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
};
constexpr BuiltinCode kUs012[] = {
    NamedCode("Exp Max", "*Exp Max", false),
};
// The three values form one number, low byte first: 0x98, 0x96, 0x7F read from the top give
// 0x98967F, which is 9999999. Changing the amount means splitting the new number into the same
// three bytes in the same order.
constexpr CodePair kUs013c2p0[] = {{0x0000, 0x7F}, {0x0001, 0x96}, {0x0002, 0x98}};
// The pairs of this step use the offsets 0 to 2 where the Writes lists hold full addresses,
// because RecordWrites is given the location separately in its leading arguments. Do not move
// these pairs into a plain Writes step: they would then name the addresses 0x0000 to 0x0002.
constexpr CodeStep kUs013c2[] = {RecordWrites(0x0AC6, 0x0003, 4, kUs013c2p0)};
// The second entry sets only Apply and ApplyCount. The members left out take their defaults, so no
// repeat steps are attached and the amount is written as a single application.
constexpr BuiltinCode kUs013[] = {
    NamedCode("Exp Max", "*Exp Max", false),
    {.Name = "Gold Max", .ApplyMessage = "*Gold Max", .Apply = kUs013c2, .ApplyCount = 1},
};
constexpr CodePair kUs014c2p0[] = {{0x099F, 0x00}};
// One step with one pair still goes through an array, because the code entry below refers to steps
// by array and count whatever their number.
constexpr CodeStep kUs014c2[] = {Writes(kUs014c2p0)};
// The two entries differ in kind: the first is marked as repeating through NamedCode's flag, the
// second has a step to apply and nothing to repeat. Its name therefore has no "[R]".
constexpr BuiltinCode kUs014[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
    {.Name = "CPU Life 0", .ApplyMessage = "*CPU Life 0", .Apply = kUs014c2, .ApplyCount = 1},
};
constexpr BuiltinCode kUs015[] = {
    NamedCode("[R] The half transparency", "*[R] The half transparency", true),
    NamedCode("Player 10", "*Player 10", false),
};
// A name that joins two effects with "&" is still one entry, so both effects are chosen together.
// Compare kUs019, where the combined code stands beside entries for its separate parts.
constexpr BuiltinCode kUs016[] = {
    NamedCode("[R] Life & Heart Full", "*[R] Life & Heart Full", true),
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kUs017[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
    NamedCode("Player 99", "*Player 99", false),
};
constexpr BuiltinCode kUs018[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
// 0x63 is 99 in plain binary, the number in the code's name. Not every title stores its count this
// way: kUs141 writes 0x99 for a code of the same name, so look at the title before copying a
// value.
constexpr CodePair kUs019c1p0[] = {{0x1F8A, 0x63}};
constexpr CodeStep kUs019c1[] = {Writes(kUs019c1p0)};
constexpr CodePair kUs019c2p0[] = {{0x1508, 0x00}, {0x0224, 0x00}};
// Both pairs sit under one ToggleWrites, so the two leading arguments govern them together. The
// order of those arguments matters when copying this step: here the larger number comes first,
// while kUs043c1 and kUs045c4 have the smaller one first.
constexpr CodeStep kUs019c2[] = {ToggleWrites(0x2E, 0x2D, kUs019c2p0)};
constexpr CodePair kUs019c3p0[] = {{0x1F8C, 0x09}};
constexpr CodeStep kUs019c3[] = {Writes(kUs019c3p0)};
// This repeats the pairs of kUs019c2p0, and kUs019c4p1 below repeats kUs019c3p0. The combined code
// has its own copies, so a changed address or value in a single code must be changed here as well
// or the two will drift apart.
constexpr CodePair kUs019c4p0[] = {{0x1508, 0x00}, {0x0224, 0x00}};
constexpr CodePair kUs019c4p1[] = {{0x1F8C, 0x09}};
// The toggled writes and the plain write stay separate steps because the two leading arguments of
// ToggleWrites apply to a whole step. Putting the 0x1F8C pair into the first list would subject it
// to the toggle too.
constexpr CodeStep kUs019c4[] = {
    ToggleWrites(0x2E, 0x2D, kUs019c4p0),
    Writes(kUs019c4p1),
};
// Two flags are kept apart here. The first entry has repeat steps and Repeats set but leaves
// TurnsRepeatingOn unset, and its name has no "[R]"; the three marked entries set both. The last
// entry runs two steps, so both its counts are 2. A third step in kUs019c4 would need both raised
// to 3, or it would not be counted.
constexpr BuiltinCode kUs019[] = {
    {.Name = "Player 99", .ApplyMessage = "*Player 99", .Apply = kUs019c1, .Repeat = kUs019c1,
     .ApplyCount = 1, .RepeatCount = 1, .Repeats = 1},
    {.Name = "[R] The invincibility", .ApplyMessage = "*[R] The invincibility", .Apply = kUs019c2,
     .Repeat = kUs019c2, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
    {.Name = "[R] Bomb 9", .ApplyMessage = "*[R] Bomb 9", .Apply = kUs019c3, .Repeat = kUs019c3,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
    {.Name = "[R] The invincibility + Bomb 9", .ApplyMessage = "*[R] The invincibility + Bomb 9",
     .Apply = kUs019c4, .Repeat = kUs019c4, .ApplyCount = 2, .RepeatCount = 2, .TurnsRepeatingOn = 1,
     .Repeats = 1},
};
constexpr BuiltinCode kUs020[] = {
    NamedCode("Player 255", "*Player 255", false),
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kUs021[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr CodePair kUs022c2p0[] = {{0x003A, 0x2F}};
constexpr CodeStep kUs022c2[] = {Writes(kUs022c2p0)};
// The message of the second entry has a blank after the star, unlike the others in these tables.
// Name and message are separate strings, so neither can be assumed to follow from the other by
// adding a star.
constexpr BuiltinCode kUs022[] = {
    NamedCode("[R] The half transparency", "*[R] The half transparency", true),
    {.Name = "1P Life Max", .ApplyMessage = "* 1P Life Max", .Apply = kUs022c2, .ApplyCount = 1},
};
constexpr BuiltinCode kUs023[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kUs024[] = {
    NamedCode("[R] 1P Life Max & Power Max", "*[R] 1P Life Max & Power Max", true),
};
// Two addresses receive the same value, 0x50, and they are 0x16 apart rather than neighbours. Each
// needs its own pair, since a pair covers a single address.
constexpr CodePair kUs025c1p0[] = {{0x0D14, 0x50}, {0x0CFE, 0x50}};
constexpr CodeStep kUs025c1[] = {Writes(kUs025c1p0)};
constexpr BuiltinCode kUs025[] = {
    {.Name = "[R] Life Full", .ApplyMessage = "*[R] Life Full", .Apply = kUs025c1, .Repeat = kUs025c1,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
// All three addresses get 0x8D in one step. A new full value has to be entered three times, or the
// addresses would end up holding different amounts.
constexpr CodePair kUs026c1p0[] = {{0x106F, 0x8D}, {0x106D, 0x8D}, {0x011E, 0x8D}};
constexpr CodeStep kUs026c1[] = {Writes(kUs026c1p0)};
constexpr BuiltinCode kUs026[] = {
    {.Name = "[R] Life Full", .ApplyMessage = "*[R] Life Full", .Apply = kUs026c1, .Repeat = kUs026c1,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
constexpr BuiltinCode kUs027[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kUs028[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
// A copy entry holds two addresses and no value, so the result depends on what memory holds at
// that moment and not on a fixed number. The second entry is the first moved up by 0x100: 0x0B9A
// becomes 0x0C9A and 0x0BA0 becomes 0x0CA0, with the members of each pair 6 apart.
constexpr CodeCopy kUs029c1p0[] = {{0x0B9A, 0x0BA0}, {0x0C9A, 0x0CA0}};
// Copies fills the same CodeStep type as Writes, so the entry below refers to it in the same way
// and counts it as one step, although it holds two copies.
constexpr CodeStep kUs029c1[] = {Copies(kUs029c1p0)};
constexpr BuiltinCode kUs029[] = {
    {.Name = "[R] Life Full", .ApplyMessage = "*[R] Life Full", .Apply = kUs029c1, .Repeat = kUs029c1,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
constexpr BuiltinCode kUs030[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
// The modes of play are separate codes here, one pair of entries for "Single" and one for "Tag".
// The choice between them rests on the entry picked, as nothing in the data tells the modes apart.
constexpr BuiltinCode kUs031[] = {
    NamedCode("[R] 1P Life Max (Single)", "*[R] 1P Life Max (Single)", true),
    NamedCode("[R] Com Life 0 (Single)", "*[R] Com Life 0 (Single)", true),
    NamedCode("[R] 1P Life Max (Tag)", "*[R] 1P Life Max (Tag)", true),
    NamedCode("[R] Com Life 0 (Tag)", "*[R] Com Life 0 (Tag)", true),
};
// 0x24 is 36, the number in the code's name, so the two have to be changed together.
constexpr CodePair kUs032c2p0[] = {{0x02A4, 0x24}};
constexpr CodeStep kUs032c2[] = {Writes(kUs032c2p0)};
// The second entry sets Repeats and gives repeat steps without setting TurnsRepeatingOn, the same
// form as the first entry of kUs019. Adding that flag would make it like the "[R]" codes, whose
// names announce it.
constexpr BuiltinCode kUs032[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
    {.Name = "Player 36", .ApplyMessage = "*Player 36", .Apply = kUs032c2, .Repeat = kUs032c2,
     .ApplyCount = 1, .RepeatCount = 1, .Repeats = 1},
};
constexpr CodePair kUs033c1p0[] = {{0x0B15, 0x09}};
constexpr CodeStep kUs033c1[] = {Writes(kUs033c1p0)};
// The entry with steps comes first here, which is why its arrays carry c1, while many neighbours
// use c2 for a second entry. The suffix follows the position in this list and not the kind of
// code.
constexpr BuiltinCode kUs033[] = {
    {.Name = "Player 9", .ApplyMessage = "*Player 9", .Apply = kUs033c1, .Repeat = kUs033c1, .ApplyCount = 1,
     .RepeatCount = 1, .Repeats = 1},
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
// Two addresses are cleared, 0x0E35 and 0x0E2B, which are 10 apart. The matching codes of kUs035
// and kUs036 clear two neighbouring addresses instead, so the layout of one title cannot be
// carried over to the next.
constexpr CodePair kUs034c2p0[] = {{0x0E35, 0x00}, {0x0E2B, 0x00}};
constexpr CodeStep kUs034c2[] = {Writes(kUs034c2p0)};
// Only the second entry has known steps. It repeats without the TurnsRepeatingOn flag, and kUs035
// and kUs036 use the same form, so a change in how this code behaves probably concerns all three
// entries.
constexpr BuiltinCode kUs034[] = {
    NamedCode("[R] 1P Life full", "*[R] 1P Life full", true),
    {.Name = "Com Life 0", .ApplyMessage = "*Com Life 0", .Apply = kUs034c2, .Repeat = kUs034c2,
     .ApplyCount = 1, .RepeatCount = 1, .Repeats = 1},
};
// The higher address, 0x0730, is listed before 0x072F. As both get 0x00 and they are different
// cells, the end result does not depend on the order.
constexpr CodePair kUs035c2p0[] = {{0x0730, 0x00}, {0x072F, 0x00}};
constexpr CodeStep kUs035c2[] = {Writes(kUs035c2p0)};
constexpr BuiltinCode kUs035[] = {
    NamedCode("[R] 1P Life full", "*[R] 1P Life full", true),
    {.Name = "Com Life 0", .ApplyMessage = "*Com Life 0", .Apply = kUs035c2, .Repeat = kUs035c2,
     .ApplyCount = 1, .RepeatCount = 1, .Repeats = 1},
};
// The same two-cell clear as in kUs035, at other addresses. The lists stay separate so that either
// title can be corrected alone.
constexpr CodePair kUs036c2p0[] = {{0x0770, 0x00}, {0x0771, 0x00}};
constexpr CodeStep kUs036c2[] = {Writes(kUs036c2p0)};
constexpr BuiltinCode kUs036[] = {
    NamedCode("[R] 1P Life full", "*[R] 1P Life full", true),
    {.Name = "Com Life 0", .ApplyMessage = "*Com Life 0", .Apply = kUs036c2, .Repeat = kUs036c2,
     .ApplyCount = 1, .RepeatCount = 1, .Repeats = 1},
};
constexpr BuiltinCode kUs037[] = {
    NamedCode("[R] The half transparency", "*[R] The half transparency", true),
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
constexpr BuiltinCode kUs038[] = {
    NamedCode("[R] The half transparency", "*[R] The half transparency", true),
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
// A copy is used for this cell because the value to set is taken from another address at run time,
// whereas the pairs below always set the same constants.
constexpr CodeCopy kUs039c1p0[] = {{0x001D, 0x001E}};
// None of these five addresses is 0x001D or 0x001E, the two named by the copy before. The writes
// therefore neither feed the copy nor overwrite its result; keep that in mind before adding a pair
// that touches either one.
constexpr CodePair kUs039c1p1[] = {{0x0021, 0x10}, {0x001C, 0x02}, {0x00E6, 0x99}, {0x00E7, 0x09},
    {0x0282, 0xFF}};
// Copies and constant writes are described by different element types, CodeCopy and CodePair, so
// one code that needs both has to use two steps.
constexpr CodeStep kUs039c1[] = {
    Copies(kUs039c1p0),
    Writes(kUs039c1p1),
};
// Both counts are 2 because the array holds one copy step and one write step. The six memory
// changes inside them, one copy and five writes, do not enter into the count.
constexpr BuiltinCode kUs039[] = {
    {.Name = "[R] Life Full & Mp Full", .ApplyMessage = "*[R] Life Full & Mp Full", .Apply = kUs039c1,
     .Repeat = kUs039c1, .ApplyCount = 2, .RepeatCount = 2, .TurnsRepeatingOn = 1, .Repeats = 1},
};
constexpr BuiltinCode kUs040[] = {
    NamedCode("[R] Life Full & Mp Full", "*[R] Life Full & Mp Full", true),
};
// Four neighbouring addresses, 0x1B78 to 0x1B7B, all get 0x99. Each has its own pair because a
// pair sets one address, so a different level needs all four values looked at.
constexpr CodePair kUs041c1p0[] = {{0x1B78, 0x99}, {0x1B79, 0x99}, {0x1B7A, 0x99}, {0x1B7B, 0x99}};
constexpr CodeStep kUs041c1[] = {Writes(kUs041c1p0)};
// The first entry writes its values again through Repeat, so a level changed by the game is set
// back on the next repeat. It does so without the "[R]" marker and without TurnsRepeatingOn.
constexpr BuiltinCode kUs041[] = {
    {.Name = "Level Max", .ApplyMessage = "*Level Max", .Apply = kUs041c1, .Repeat = kUs041c1,
     .ApplyCount = 1, .RepeatCount = 1, .Repeats = 1},
    NamedCode("[R] Life Max ( Level 50 )", "*[R] Life Max ( Level 50 )", true),
};
// Read low byte first, 0x7E, 0x96, 0x98 make 0x98967E, which is 9999998, the amount given in the
// code's name. It is one less than the number in kUs013c2p0, whose lowest byte is 0x7F.
constexpr CodePair kUs042c1p0[] = {{0x112F, 0x7E}, {0x1130, 0x96}, {0x1131, 0x98}};
constexpr CodeStep kUs042c1[] = {Writes(kUs042c1p0)};
// The amount is part of the visible text, so changing the three bytes above also means changing
// both strings here. With no Repeat steps, the money can go down again after the code has been
// applied.
constexpr BuiltinCode kUs042[] = {
    {.Name = "Money Max ($9999998)", .ApplyMessage = "*Money Max ($9999998)", .Apply = kUs042c1,
     .ApplyCount = 1},
};
constexpr CodePair kUs043c1p0[] = {{0x1497, 0x00}};
// The two leading arguments are 0x14 and 0x15, the smaller one first, which is the opposite of
// kUs019c2. Swapping them to make the two look alike would change the step.
constexpr CodeStep kUs043c1[] = {ToggleWrites(0x14, 0x15, kUs043c1p0)};
constexpr BuiltinCode kUs043[] = {
    {.Name = "[R] The invincibility", .ApplyMessage = "*[R] The invincibility", .Apply = kUs043c1,
     .Repeat = kUs043c1, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
// The number in brackets tells apart three codes that otherwise share a name. kUs045 offers the
// same three and adds a fourth, so a change to these texts belongs in both places.
constexpr BuiltinCode kUs044[] = {
    NamedCode("[R] The invincibility (Mario 1)", "*[R] The invincibility (Mario 1)", true),
    NamedCode("[R] The invincibility (Mario 2)", "*[R] The invincibility (Mario 2)", true),
    NamedCode("[R] The invincibility (Mario 3)", "*[R] The invincibility (Mario 3)", true),
};
// This pair and the step below hold the same numbers as kUs043c1p0 and kUs043c1. They are a second
// copy, not a reference, so a correction to one has to be made in the other.
constexpr CodePair kUs045c4p0[] = {{0x1497, 0x00}};
constexpr CodeStep kUs045c4[] = {ToggleWrites(0x14, 0x15, kUs045c4p0)};
// The fourth entry does have steps, hence the c4 in its array names. Inserting a code before it
// would shift its position and make that suffix wrong.
constexpr BuiltinCode kUs045[] = {
    NamedCode("[R] The invincibility (Mario 1)", "*[R] The invincibility (Mario 1)", true),
    NamedCode("[R] The invincibility (Mario 2)", "*[R] The invincibility (Mario 2)", true),
    NamedCode("[R] The invincibility (Mario 3)", "*[R] The invincibility (Mario 3)", true),
    {.Name = "[R] The invincibility (Mario World)", .ApplyMessage = "*[R] The invincibility (Mario World)",
     .Apply = kUs045c4, .Repeat = kUs045c4, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1,
     .Repeats = 1},
};
constexpr BuiltinCode kUs046[] = {
    NamedCode("[R] 1Player Win", "*[R] 1Player Win", true),
};
constexpr BuiltinCode kUs047[] = {
    NamedCode("[R] 1Player Win", "*[R] 1Player Win", true),
};
constexpr BuiltinCode kUs048[] = {
    NamedCode("[R] 1P Life full", "*[R] 1P Life full", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kUs049[] = {
    NamedCode("[R] 1P Life full", "*[R] 1P Life full", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kUs050[] = {
    NamedCode("[R] 1P Life full", "*[R] 1P Life full", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kUs051[] = {
    NamedCode("[R] 1P Life full", "*[R] 1P Life full", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kUs052[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kUs053[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kUs054[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kUs055[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
// The score is only text in this entry. NamedCode takes no addresses or values, so nothing here
// ties the wording to a number that could be written.
constexpr BuiltinCode kUs056[] = {
    NamedCode("Point 14-0", "*Point 14-0", false),
};
constexpr BuiltinCode kUs057[] = {
    NamedCode("[R] Power Full", "*[R] Power Full", true),
};
constexpr BuiltinCode kUs058[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kUs059[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kUs060[] = {
    NamedCode("[R] Status full", "*[R] Status full", true),
    NamedCode("Gold Max", "*Gold Max", false),
};
constexpr BuiltinCode kUs061[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kUs062[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
// kUs063 and kUs064 offer the same two codes but stay separate, while the clean-up steps for these
// two titles are shared further down.
constexpr BuiltinCode kUs063[] = {
    NamedCode("[R] The half transparency", "*[R] The half transparency", true),
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
constexpr BuiltinCode kUs064[] = {
    NamedCode("[R] The half transparency", "*[R] The half transparency", true),
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
constexpr BuiltinCode kUs065[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kUs066[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kUs067[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kUs068[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kUs069[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kUs070[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kUs071[] = {
    NamedCode("[R] Player 9", "*[R] Player 9", true),
};
constexpr BuiltinCode kUs072[] = {
    NamedCode("Item Box Thunder", "*Item Box Thunder", false),
};
constexpr BuiltinCode kUs073[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kUs074[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kUs075[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kUs076[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
// The third entry joins the first two into one choice. Nothing links the three, so steps given to
// the single codes would have to be repeated in the combined one, as kUs019c4 does.
constexpr BuiltinCode kUs077[] = {
    NamedCode("[R] 1P Life Max & Power Gauge Max", "*[R] 1P Life Max & Power Gauge Max", true),
    NamedCode("[R] Com Life 0 & Power Gauge 0", "*[R] Com Life 0 & Power Gauge 0", true),
    NamedCode("[R] 1P Life Max & Power Gauge Max / Com Life 0 & Power Gauge 0",
              "*[R] 1P Life Max & Power Gauge Max / Com Life 0 & Power Gauge 0", true),
};
// Low byte first these are 0x0F423F, which is 999999. As in kUs013c2p0 and kUs042c1p0, three bytes
// make one amount, but the largest number differs by title.
constexpr CodePair kUs078c1p0[] = {{0x0B9D, 0x3F}, {0x0B9E, 0x42}, {0x0B9F, 0x0F}};
constexpr CodeStep kUs078c1[] = {Writes(kUs078c1p0)};
// Applied without repeating: the entry has no Repeat steps, so the amount is set at that moment
// and the game may spend it afterwards.
constexpr BuiltinCode kUs078[] = {
    {.Name = "Money Max", .ApplyMessage = "*Money Max", .Apply = kUs078c1, .ApplyCount = 1},
};
constexpr BuiltinCode kUs079[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("Player 9", "*Player 9", false),
};
constexpr BuiltinCode kUs080[] = {
    NamedCode("Money Max", "*Money Max", false),
};
constexpr BuiltinCode kUs081[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kUs082[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("Player 9", "*Player 9", false),
};
constexpr BuiltinCode kUs083[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kUs084[] = {
    NamedCode("[R] 1P Life Full & Gun Full", "*[R] 1P Life Full & Gun Full", true),
};
constexpr BuiltinCode kUs085[] = {
    NamedCode("[R] 1P Life Full & Gun Full & Player 9", "*[R] 1P Life Full & Gun Full & Player 9", true),
};
constexpr BuiltinCode kUs086[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kUs087[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
    NamedCode("Player 9", "*Player 9", false),
};
constexpr BuiltinCode kUs088[] = {
    NamedCode("[R] 1P Life 5", "*[R] 1P Life 5", true),
};
constexpr BuiltinCode kUs089[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kUs090[] = {
    NamedCode("[R] 1P Life 3", "*[R] 1P Life 3", true),
};
constexpr BuiltinCode kUs091[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
// The two types are separate codes of the same title, so either can be chosen. The clean-up row
// for this title names only the title, and the same restoring write serves both.
constexpr BuiltinCode kUs092[] = {
    NamedCode("[R] The invincibility (Type1)", "*[R] The invincibility (Type1)", true),
    NamedCode("[R] The invincibility (Type2)", "*[R] The invincibility (Type2)", true),
};
constexpr BuiltinCode kUs093[] = {
    NamedCode("[R] Life Full & Half Transparency", "*[R] Life Full & Half Transparency", true),
};
constexpr BuiltinCode kUs094[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kUs095[] = {
    NamedCode("[R] 1P Player 5", "*[R] 1P Player 5", true),
};
constexpr BuiltinCode kUs096[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kUs097[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kUs098[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
    NamedCode("1P Player 5", "*1P Player 5", false),
};
constexpr BuiltinCode kUs099[] = {
    NamedCode("[R] 1P Life 4", "*[R] 1P Life 4", true),
    NamedCode("Player 4", "*Player 4", false),
};
constexpr BuiltinCode kUs100[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("Player 9", "*Player 9", false),
};
constexpr BuiltinCode kUs101[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("Player 9", "*Player 9", false),
};
constexpr BuiltinCode kUs102[] = {
    NamedCode("[R] Neji 99", "*[R] Neji 99", true),
};
constexpr BuiltinCode kUs103[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
};
// To give an entry like these its writes, replace NamedCode with the spelled-out form used in
// kUs001: Apply and Repeat pointing to the steps, both counts matching the array, and
// TurnsRepeatingOn and Repeats set to 1 to agree with the "[R]" in the name.
constexpr BuiltinCode kUs104[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kUs105[] = {
    NamedCode("[R] 1P Life 4", "*[R] 1P Life 4", true),
};
constexpr BuiltinCode kUs106[] = {
    NamedCode("[R] 1P Life 4", "*[R] 1P Life 4", true),
};
constexpr BuiltinCode kUs107[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kUs108[] = {
    NamedCode("[R] 1P / 2P Life Max & 1P / 2P Player 9", "*[R] 1P / 2P Life Max & 1P / 2P Player 9", true),
};
constexpr BuiltinCode kUs109[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kUs110[] = {
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kUs111[] = {
    NamedCode("[R] 1P & 2P Recode 999 & Life Max", "*[R] 1P & 2P Recode 999 & Life Max", true),
};
constexpr BuiltinCode kUs112[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kUs113[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kUs114[] = {
    NamedCode("[R] 1P Life Max & 1P Player 9", "*[R] 1P Life Max & 1P Player 9", true),
};
constexpr BuiltinCode kUs115[] = {
    NamedCode("[R] 1P Life Max & Gun Max", "*[R] 1P Life Max & Gun Max", true),
};
constexpr BuiltinCode kUs116[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
};
constexpr BuiltinCode kUs117[] = {
    NamedCode("[R] The half transparency", "*[R] The half transparency", true),
};
// These two names are the same as in kUs124, where the second one has a known write. The address
// there belongs to that title alone and must not be taken over here.
constexpr BuiltinCode kUs118[] = {
    NamedCode("[R] 1P Life 3", "*[R] 1P Life 3", true),
    NamedCode("1P Player 99", "*1P Player 99", false),
};
constexpr BuiltinCode kUs119[] = {
    NamedCode("[R] 1P Player 9", "*[R] 1P Player 9", true),
};
constexpr BuiltinCode kUs120[] = {
    NamedCode("[R] 1P Life Max & Player 9", "*[R] 1P Life Max & Player 9", true),
};
constexpr BuiltinCode kUs121[] = {
    NamedCode("[R] Exp & Hp & Ring & Gold Max", "*[R] Exp & Hp & Ring & Gold Max", true),
};
constexpr BuiltinCode kUs122[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kUs123[] = {
    NamedCode("[R] 1P Life 5 & Player 9", "*[R] 1P Life 5 & Player 9", true),
};
// 0x63 is 99, the count in the name, held as a plain binary number.
constexpr CodePair kUs124c2p0[] = {{0x1395, 0x63}};
constexpr CodeStep kUs124c2[] = {Writes(kUs124c2p0)};
// The second entry sets TurnsRepeatingOn but gives no Repeat steps and leaves Repeats at its
// default. The flag can thus be set independently of steps to repeat; kUs141 has an entry of the
// same form.
constexpr BuiltinCode kUs124[] = {
    NamedCode("[R] 1P Life 3", "*[R] 1P Life 3", true),
    {.Name = "1P Player 99", .ApplyMessage = "*1P Player 99", .Apply = kUs124c2, .ApplyCount = 1,
     .TurnsRepeatingOn = 1},
};
constexpr BuiltinCode kUs125[] = {
    NamedCode("[R] 1P Life Max & Player 9", "*[R] 1P Life Max & Player 9", true),
};
constexpr BuiltinCode kUs126[] = {
    NamedCode("[R] 1P Life Max & Player 9", "*[R] 1P Life Max & Player 9", true),
};
constexpr BuiltinCode kUs127[] = {
    NamedCode("[R] The half transparency", "*[R] The half transparency", true),
};
constexpr BuiltinCode kUs128[] = {
    NamedCode("[R] Life Max & Gun Max", "*[R] Life Max & Gun Max", true),
};
constexpr BuiltinCode kUs129[] = {
    NamedCode("[R] 1P Life Max & Player 9", "*[R] 1P Life Max & Player 9", true),
};
constexpr BuiltinCode kUs130[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
};
constexpr BuiltinCode kUs131[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
};
constexpr BuiltinCode kUs132[] = {
    NamedCode("[R] 1P Player 9", "*[R] 1P Player 9", true),
};
constexpr BuiltinCode kUs133[] = {
    NamedCode("[R] 1P Life 9 & Paper 9", "*[R] 1P Life 9 & Paper 9", true),
};
constexpr BuiltinCode kUs134[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
};
constexpr BuiltinCode kUs135[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
// Three effects share one entry and one name, so they are offered together. The call is wrapped
// only for width: the last argument is still the repeating flag.
constexpr BuiltinCode kUs136[] = {
    NamedCode("[R] Life Full & Half Transparency & Player 9", "*[R] Life Full & Half Transparency & Player 9",
              true),
};
constexpr BuiltinCode kUs137[] = {
    NamedCode("[R] 1P Life 3", "*[R] 1P Life 3", true),
};
constexpr BuiltinCode kUs138[] = {
    NamedCode("[R] 1P Life Max & Inaho 3", "*[R] 1P Life Max & Inaho 3", true),
    NamedCode("Player 99", "*Player 99", false),
};
constexpr BuiltinCode kUs139[] = {
    NamedCode("[R] 1P Life Max & Player 9", "*[R] 1P Life Max & Player 9", true),
};
constexpr BuiltinCode kUs140[] = {
    NamedCode("[R] 1P Life 4 & Player 9", "*[R] 1P Life 4 & Player 9", true),
};
// The digits of 0x99 spell the 99 of the name, while as a plain binary number the byte would be
// 153. kUs124c2p0 writes 0x63 for the same count, so the two values are not interchangeable.
constexpr CodePair kUs141c2p0[] = {{0x029A, 0x99}};
constexpr CodeStep kUs141c2[] = {Writes(kUs141c2p0)};
constexpr BuiltinCode kUs141[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    {.Name = "Player 99", .ApplyMessage = "*Player 99", .Apply = kUs141c2, .ApplyCount = 1,
     .TurnsRepeatingOn = 1},
};
constexpr BuiltinCode kUs142[] = {
    NamedCode("[R] 1P Life Max & Gun 255", "*[R] 1P Life Max & Gun 255", true),
};
constexpr BuiltinCode kUs143[] = {
    NamedCode("[R] 1P Life Max & Bomb 3", "*[R] 1P Life Max & Bomb 3", true),
    NamedCode("Player 99", "*Player 99", false),
};
constexpr BuiltinCode kUs144[] = {
    NamedCode("[R] 1P Life Max & Gun Max & Palyer 3", "*[R] 1P Life Max & Gun Max & Palyer 3", true),
};
constexpr BuiltinCode kUs145[] = {
    NamedCode("[R] 1P Life Max & Palyer 9", "*[R] 1P Life Max & Palyer 9", true),
};
constexpr BuiltinCode kUs146[] = {
    NamedCode("[R] 1P Life Max & Dash Max & Palyer 9", "*[R] 1P Life Max & Dash Max & Palyer 9", true),
};
// Here "Com Life 0" has no "[R]" and passes false, although many titles offer it as a repeating
// code. kUs151 does the same. Keep text and flag in step if either is changed.
constexpr BuiltinCode kUs147[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("Com Life 0", "*Com Life 0", false),
};
constexpr BuiltinCode kUs148[] = {
    NamedCode("[R] Player 3 & Bomb 3 & Wepon Max", "*[R] Player 3 & Bomb 3 & Wepon Max", true),
};
constexpr BuiltinCode kUs149[] = {
    NamedCode("[R] Time Stop", "*[R] Time Stop", true),
};
constexpr BuiltinCode kUs150[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kUs151[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("Com Life 0", "*Com Life 0", false),
};

// Each LoROM row looks at 0x7FC0 and each HiROM row at 0xFFC0, where the header title lies in the
// two layouts. The number after the text is its length, blanks included: 13 for kUs025, whose
// title ends in two blanks where kUs026 has a blank and a 2. Those blanks keep the shorter name
// from also fitting its sequel, so never trim them. Some texts are cut short and cover only the
// start of the title. Code arrays go in by type, without a count, and their numbers follow the row
// order.
constexpr BuiltinCodeTitle UsTitles[] = {
    Title(CODE_GATE_LOROM, 0x7FC0, "MORTAL KOMBAT  ", 15, kUs001),
    Title(CODE_GATE_HIROM, 0xFFC0, "MORTAL KOMBAT II", 16, kUs002),
    Title(CODE_GATE_LOROM, 0x7FC0, "JUSTICE LEAGUE", 14, kUs003),
    Title(CODE_GATE_HIROM, 0xFFC0, "MORTAL KOMBAT 3 R2.1", 20, kUs004),
    Title(CODE_GATE_HIROM, 0xFFC0, "ULTIMATE KOMBAT 3", 17, kUs005),
    Title(CODE_GATE_HIROM, 0xFFC0, "KILLER INSTINCT", 15, kUs006),
    Title(CODE_GATE_HIROM, 0xFFC0, "DONKEY KONG COUNTRY  ", 21, kUs007),
    Title(CODE_GATE_HIROM, 0xFFC0, "DIDDY'S KONG QUEST", 18, kUs008),
    Title(CODE_GATE_HIROM, 0xFFC0, "DONKEY KONG COUNTRY 3", 21, kUs009),
    Title(CODE_GATE_LOROM, 0x7FC0, "STAR FOX", 8, kUs010),
    Title(CODE_GATE_LOROM, 0x7FC0, "TINSTAR", 7, kUs011),
    Title(CODE_GATE_HIROM, 0xFFC0, "EARTH BOUND", 11, kUs012),
    Title(CODE_GATE_HIROM, 0xFFC0, "SECRET OF EVERMORE", 18, kUs013),
    Title(CODE_GATE_LOROM, 0x7FC0, "Super Punch-Out!!", 17, kUs014),
    Title(CODE_GATE_LOROM, 0x7FC0, "sunset riders", 13, kUs015),
    Title(CODE_GATE_LOROM, 0x7FC0, "SUPER CASTLEVANIA 4", 19, kUs016),
    Title(CODE_GATE_LOROM, 0x7FC0, "CASTLEVANIA DRACULA X", 21, kUs017),
    Title(CODE_GATE_LOROM, 0x7FC0, "gradius 3", 9, kUs018),
    Title(CODE_GATE_LOROM, 0x7FC0, "CONTRA3 THE ALIEN WAR", 21, kUs019),
    Title(CODE_GATE_LOROM, 0x7FC0, "AXELAY", 6, kUs020),
    Title(CODE_GATE_HIROM, 0xFFC0, "DD5 THE SHADOW FALLS", 20, kUs021),
    Title(CODE_GATE_LOROM, 0x7FC0, "BATTLETOADS D.D.", 16, kUs022),
    Title(CODE_GATE_LOROM, 0x7FC0, "POWER RANGERS FIGHT", 19, kUs023),
    Title(CODE_GATE_LOROM, 0x7FC0, "ULTRAMAN", 8, kUs024),
    Title(CODE_GATE_LOROM, 0x7FC0, "FINAL FIGHT  ", 13, kUs025),
    Title(CODE_GATE_LOROM, 0x7FC0, "FINAL FIGHT 2", 13, kUs026),
    Title(CODE_GATE_HIROM, 0xFFC0, "FINAL FIGHT 3", 13, kUs027),
    Title(CODE_GATE_LOROM, 0x7FC0, "MAGICSWORD", 10, kUs028),
    Title(CODE_GATE_HIROM, 0xFFC0, "KING OF DRAGON", 14, kUs029),
    Title(CODE_GATE_LOROM, 0x7FC0, "KNIGHTS OF THE ROUND", 20, kUs030),
    Title(CODE_GATE_HIROM, 0xFFC0, "S.Night SLAM MASTERS", 20, kUs031),
    Title(CODE_GATE_LOROM, 0x7FC0, "SUPER GHOULS'N GHOST", 20, kUs032),
    Title(CODE_GATE_HIROM, 0xFFC0, "CAPTAIN COMMANDO", 16, kUs033),
    Title(CODE_GATE_LOROM, 0x7FC0, "Street Fighter 2", 16, kUs034),
    Title(CODE_GATE_HIROM, 0xFFC0, "Street Fighter2 Turbo", 21, kUs035),
    Title(CODE_GATE_HIROM, 0xFFC0, "Super Street Fighter2", 21, kUs036),
    Title(CODE_GATE_HIROM, 0xFFC0, "MEGAMAN 7  ", 11, kUs037),
    Title(CODE_GATE_LOROM, 0x7FC0, "MEGAMAN X  ", 11, kUs038),
    Title(CODE_GATE_LOROM, 0x7FC0, "ACTRAISER-USA", 13, kUs039),
    Title(CODE_GATE_HIROM, 0xFFC0, "ActRaiser-2 USA", 15, kUs040),
    Title(CODE_GATE_LOROM, 0x7FC0, "SOULBLAZER - 1 USA", 18, kUs041),
    Title(CODE_GATE_LOROM, 0x7FC0, "VEGAS STAKES", 12, kUs042),
    Title(CODE_GATE_LOROM, 0x7FC0, "SUPER MARIOWORLD", 16, kUs043),
    Title(CODE_GATE_LOROM, 0x7FC0, "SUPER MARIO ALL_STARS", 21, kUs044),
    Title(CODE_GATE_LOROM, 0x7FC0, "ALL_STARS + WORLD", 17, kUs045),
    Title(CODE_GATE_LOROM, 0x7FC0, "Kirby's Avalanche", 17, kUs046),
    Title(CODE_GATE_LOROM, 0x7FC0, "WARIO'S WOODS", 13, kUs047),
    Title(CODE_GATE_LOROM, 0x7FC0, "FATAL FURY  ", 12, kUs048),
    Title(CODE_GATE_HIROM, 0xFFC0, "FATAL FURY2", 11, kUs049),
    Title(CODE_GATE_HIROM, 0xFFC0, "FATAL FURY SPECIA", 17, kUs050),
    Title(CODE_GATE_HIROM, 0xFFC0, "SAMURAI SHODOWN", 15, kUs051),
    Title(CODE_GATE_LOROM, 0x7FC0, "WORLD HEROES 2", 14, kUs052),
    Title(CODE_GATE_LOROM, 0x7FC0, "KING OF THE MONSTERS ", 21, kUs053),
    Title(CODE_GATE_HIROM, 0xFFC0, "KING OF THE MONSTERS2", 21, kUs054),
    Title(CODE_GATE_HIROM, 0xFFC0, "ART OF FIGHTING", 15, kUs055),
    Title(CODE_GATE_LOROM, 0x7FC0, "HYPER V-BALL", 12, kUs056),
    Title(CODE_GATE_LOROM, 0x7FC0, "HYPER ZONE", 10, kUs057),
    Title(CODE_GATE_LOROM, 0x7FC0, "ALADDIN", 7, kUs058),
    Title(CODE_GATE_LOROM, 0x7FC0, "demon's crest", 13, kUs059),
    Title(CODE_GATE_LOROM, 0x7FC0, "THE LEGEND OF ZELDA", 19, kUs060),
    Title(CODE_GATE_HIROM, 0xFFC0, "SUPER BOMBERMAN   ", 18, kUs061),
    Title(CODE_GATE_HIROM, 0xFFC0, "SUPER BOMBERMAN2", 16, kUs062),
    Title(CODE_GATE_LOROM, 0x7FC0, "MEGAMAN X2", 10, kUs063),
    Title(CODE_GATE_LOROM, 0x7FC0, "MEGAMAN X3", 10, kUs064),
    Title(CODE_GATE_LOROM, 0x7FC0, "U.N.Squadron", 12, kUs065),
    Title(CODE_GATE_LOROM, 0x7FC0, "RIVAL TURF  ", 12, kUs066),
    Title(CODE_GATE_LOROM, 0x7FC0, "TUFF E NUFF  ", 13, kUs067),
    Title(CODE_GATE_LOROM, 0x7FC0, "BRAWL BROTHERS  ", 16, kUs068),
    Title(CODE_GATE_HIROM, 0xFFC0, "THE PEACE KEEPERS", 17, kUs069),
    Title(CODE_GATE_LOROM, 0x7FC0, "SUPER E.D.F.", 12, kUs070),
    Title(CODE_GATE_LOROM, 0x7FC0, "SPACE INVADERS", 14, kUs071),
    Title(CODE_GATE_HIROM, 0xFFC0, "SUPER MARIO KART", 16, kUs072),
    Title(CODE_GATE_LOROM, 0x7FC0, "R-TYPE 3", 8, kUs073),
    Title(CODE_GATE_LOROM, 0x7FC0, "MUSYA   ", 8, kUs074),
    Title(CODE_GATE_LOROM, 0x7FC0, "Mr.Do!  ", 8, kUs075),
    Title(CODE_GATE_HIROM, 0xFFC0, "RANMA 1/2  ", 11, kUs076),
    Title(CODE_GATE_LOROM, 0x7FC0, "STREET FIGHTER ALPHA2", 21, kUs077),
    Title(CODE_GATE_LOROM, 0x7FC0, "SIMCITY  ", 9, kUs078),
    Title(CODE_GATE_HIROM, 0xFFC0, "SWAT KATS", 9, kUs079),
    Title(CODE_GATE_LOROM, 0x7FC0, "F1 ROC  ", 8, kUs080),
    Title(CODE_GATE_LOROM, 0x7FC0, "KENDO RAGE  ", 12, kUs081),
    Title(CODE_GATE_LOROM, 0x7FC0, "REAL MONSTERS", 13, kUs082),
    Title(CODE_GATE_LOROM, 0x7FC0, "BEAVIS & BUTTHEAD", 17, kUs083),
    Title(CODE_GATE_LOROM, 0x7FC0, "PHANTOM 2040", 12, kUs084),
    Title(CODE_GATE_LOROM, 0x7FC0, "DOOM TROOPERS", 13, kUs085),
    Title(CODE_GATE_LOROM, 0x7FC0, "WildCATS", 8, kUs086),
    Title(CODE_GATE_LOROM, 0x7FC0, "THE TICK", 8, kUs087),
    Title(CODE_GATE_HIROM, 0xFFC0, "TOY STOR", 8, kUs088),
    Title(CODE_GATE_LOROM, 0x7FC0, "ADV. OF DR. FRANKEN", 19, kUs089),
    Title(CODE_GATE_HIROM, 0xFFC0, "LESTER THE UNLIKELY", 19, kUs090),
    Title(CODE_GATE_LOROM, 0x7FC0, "THUNDER SPIRITS", 15, kUs091),
    Title(CODE_GATE_LOROM, 0x7FC0, "SUPER R-TYPE (A)", 16, kUs092),
    Title(CODE_GATE_LOROM, 0x7FC0, "DINOSAURS (A)", 13, kUs093),
    Title(CODE_GATE_LOROM, 0x7FC0, "ROCKYRODENT (USA)", 17, kUs094),
    Title(CODE_GATE_LOROM, 0x7FC0, "FROGGER  ", 9, kUs095),
    Title(CODE_GATE_LOROM, 0x7FC0, "STREET COMBAT", 13, kUs096),
    Title(CODE_GATE_LOROM, 0x7FC0, "DOOMSDAY WARRIOR", 16, kUs097),
    Title(CODE_GATE_LOROM, 0x7FC0, "TOTAL CARNAGE", 13, kUs098),
    Title(CODE_GATE_LOROM, 0x7FC0, "Time Trax", 9, kUs099),
    Title(CODE_GATE_LOROM, 0x7FC0, "The Hurricanes", 14, kUs100),
    Title(CODE_GATE_LOROM, 0x7FC0, "THE INCREDIBLE HULK", 19, kUs101),
    Title(CODE_GATE_LOROM, 0x7FC0, "HOME IMPROVEMENT", 16, kUs102),
    Title(CODE_GATE_HIROM, 0xFFC0, "BATMAN FOREVER", 14, kUs103),
    Title(CODE_GATE_HIROM, 0xFFC0, "DRAGON BRUCE LEE", 16, kUs104),
    Title(CODE_GATE_LOROM, 0x7FC0, "PORKY PIGS HAUNTED", 18, kUs105),
    Title(CODE_GATE_LOROM, 0x7FC0, "Porky Pigs Haunted H", 20, kUs106),
    Title(CODE_GATE_HIROM, 0xFFC0, "RISE OF THE ROBOTS", 18, kUs107),
    Title(CODE_GATE_LOROM, 0x7FC0, "SEPARATION ANXIETY", 18, kUs108),
    Title(CODE_GATE_LOROM, 0x7FC0, "WWF ROYAL RUMBLE", 16, kUs109),
    Title(CODE_GATE_HIROM, 0xFFC0, "WRESTLEMANIA", 12, kUs110),
    Title(CODE_GATE_LOROM, 0x7FC0, "REVOLUTION X", 12, kUs111),
    Title(CODE_GATE_LOROM, 0x7FC0, "SMASH T.V.", 10, kUs112),
    Title(CODE_GATE_LOROM, 0x7FC0, "WWF SUPER WRESTLEMANI", 21, kUs113),
    Title(CODE_GATE_LOROM, 0x7FC0, "X-MEN   ", 8, kUs114),
    Title(CODE_GATE_LOROM, 0x7FC0, "ALIEN-3 ", 8, kUs115),
    Title(CODE_GATE_HIROM, 0xFFC0, "SPAWN   ", 8, kUs116),
    Title(CODE_GATE_LOROM, 0x7FC0, "STARGATE", 8, kUs117),
    Title(CODE_GATE_LOROM, 0x7FC0, "SPEEDY GONZALES", 15, kUs118),
    Title(CODE_GATE_LOROM, 0x7FC0, "BIO METAL", 9, kUs119),
    Title(CODE_GATE_LOROM, 0x7FC0, "X-KALIBER 2097", 14, kUs120),
    Title(CODE_GATE_LOROM, 0x7FC0, "WANDERERS FROM YS", 17, kUs121),
    Title(CODE_GATE_LOROM, 0x7FC0, "BATTLE BLAZE", 12, kUs122),
    Title(CODE_GATE_LOROM, 0x7FC0, "WE'RE BACK  ", 12, kUs123),
    Title(CODE_GATE_LOROM, 0x7FC0, "Bobby's World", 13, kUs124),
    Title(CODE_GATE_LOROM, 0x7FC0, "MAXIMUM CARNAGE", 15, kUs125),
    Title(CODE_GATE_LOROM, 0x7FC0, "SPIDER-MAN  ", 12, kUs126),
    Title(CODE_GATE_LOROM, 0x7FC0, "INCRED. CRASH DUMMIES", 21, kUs127),
    Title(CODE_GATE_LOROM, 0x7FC0, "T2 ARCADE  ", 11, kUs128),
    Title(CODE_GATE_LOROM, 0x7FC0, "CUTTHROAT ISLAND", 16, kUs129),
    Title(CODE_GATE_LOROM, 0x7FC0, "TERMINATOR2 THE MOVIE", 21, kUs130),
    Title(CODE_GATE_LOROM, 0x7FC0, "WOLVERINE RAGE", 14, kUs131),
    Title(CODE_GATE_LOROM, 0x7FC0, "CAPTAIN AMERICA", 15, kUs132),
    Title(CODE_GATE_LOROM, 0x7FC0, "PAPERBOY 2", 10, kUs133),
    Title(CODE_GATE_LOROM, 0x7FC0, "SUPER DOUBLE DRAGON", 19, kUs134),
    Title(CODE_GATE_LOROM, 0x7FC0, "MSPACMAN  ", 10, kUs135),
    Title(CODE_GATE_LOROM, 0x7FC0, "PREHISTORIK MAN", 15, kUs136),
    Title(CODE_GATE_LOROM, 0x7FC0, "PRINCE OF PERSIA II", 19, kUs137),
    Title(CODE_GATE_LOROM, 0x7FC0, "INCANTATION  ", 13, kUs138),
    Title(CODE_GATE_LOROM, 0x7FC0, "REALM  ", 7, kUs139),
    Title(CODE_GATE_LOROM, 0x7FC0, "THE JUNGLE BOOK", 15, kUs140),
    Title(CODE_GATE_LOROM, 0x7FC0, "WOLF CHILD", 10, kUs141),
    Title(CODE_GATE_LOROM, 0x7FC0, "JURASSIC PARK 2", 15, kUs142),
    Title(CODE_GATE_LOROM, 0x7FC0, "SUPER TURRICAN 2", 16, kUs143),
    Title(CODE_GATE_LOROM, 0x7FC0, "ROBOCOP 3", 9, kUs144),
    Title(CODE_GATE_LOROM, 0x7FC0, "MIGHTY MAX", 10, kUs145),
    Title(CODE_GATE_LOROM, 0x7FC0, "THE SHADOW (J)", 14, kUs146),
    Title(CODE_GATE_HIROM, 0xFFC0, "SHAQ FU  ", 9, kUs147),
    Title(CODE_GATE_LOROM, 0x7FC0, "RAIDEN TRAD", 11, kUs148),
    Title(CODE_GATE_LOROM, 0x7FC0, "WINTER EXTREME SKIING", 21, kUs149),
    Title(CODE_GATE_LOROM, 0x7FC0, "BEST OF THE BEST", 16, kUs150),
    Title(CODE_GATE_LOROM, 0x7FC0, "METAL COMBAT", 12, kUs151),
};

// Switching a repeating code off puts back what it kept set; every row is
// compared at the LoROM header title.
constexpr CodePair kUsCleanGradius[] = {{0x00D5, 0x00}};
// The address 0x0276 does not occur in the steps of this title's codes above, which write 0x02A4.
// The clean-up serves the repeating code whose own writes are not listed, so it must not be
// derived from those lists.
constexpr CodePair kUsCleanGhouls[] = {{0x0276, 0x00}};
constexpr CodePair kUsCleanMegaman[] = {{0x0BD8, 0x00}};
// One list for two titles, whose rows below both use it. If one of them ever needs another address
// or value, give it a list of its own rather than editing this one.
constexpr CodePair kUsCleanMegaman23[] = {{0x0A08, 0x00}};
// The only restoring value here that is not zero: this cell goes back to 0xFF. Clean-up writes are
// therefore given per title and cannot be replaced by a general clearing to 0x00.
constexpr CodePair kUsCleanRType[] = {{0x15BD, 0xFF}};
// Two cells have to be put back, so this list has two pairs. They still form a single step, and
// the row below carries the same 1 as the others.
constexpr CodePair kUsCleanSmash[] = {{0x18AA, 0x00}, {0x18A9, 0x00}};
// The pairs are wrapped into steps just as for the codes, so switching off is described by the
// same data type as applying.
constexpr CodeStep kUsCleanGradiusSteps[] = {Writes(kUsCleanGradius)};
constexpr CodeStep kUsCleanGhoulsSteps[] = {Writes(kUsCleanGhouls)};
constexpr CodeStep kUsCleanMegamanSteps[] = {Writes(kUsCleanMegaman)};
constexpr CodeStep kUsCleanMegaman23Steps[] = {Writes(kUsCleanMegaman23)};
constexpr CodeStep kUsCleanRTypeSteps[] = {Writes(kUsCleanRType)};
constexpr CodeStep kUsCleanSmashSteps[] = {Writes(kUsCleanSmash)};

// A row names a title and not a code, so the same writes are used whichever code of that title was
// on. The number after the gate is the text length, as in UsTitles, but stands before the text
// here. The second row uses 21 characters where the title table uses the first 20 of the same
// name, so a header that fits here fits there too. Texts and lengths are repeated from UsTitles by
// hand: a title changed there must be changed here, or its clean-up no longer matches.
constexpr CodeCleanUpRow UsCleanUp[] = {
    {CODE_GATE_LOROM, 9, 1, 0x7FC0, "gradius 3", kUsCleanGradiusSteps},
    {CODE_GATE_LOROM, 21, 1, 0x7FC0, "SUPER GHOULS'N GHOSTS", kUsCleanGhoulsSteps},
    {CODE_GATE_LOROM, 11, 1, 0x7FC0, "MEGAMAN X  ", kUsCleanMegamanSteps},
    {CODE_GATE_LOROM, 10, 1, 0x7FC0, "MEGAMAN X2", kUsCleanMegaman23Steps},
    {CODE_GATE_LOROM, 10, 1, 0x7FC0, "MEGAMAN X3", kUsCleanMegaman23Steps},
    {CODE_GATE_LOROM, 16, 1, 0x7FC0, "SUPER R-TYPE (A)", kUsCleanRTypeSteps},
    {CODE_GATE_LOROM, 10, 1, 0x7FC0, "SMASH T.V.", kUsCleanSmashSteps},
};

}  // namespace

// This is the one object outside the unnamed namespace, and the tables reach the rest of the
// program through it. A const object at namespace scope is local to its source file unless
// declared extern before, so it relies on a declaration from codelist.h. Both counts come from
// std::size, so added rows are included without an edit; the casts narrow size_t to the 32-bit
// field. The closing 1 is the country byte these titles belong to. The tables have static storage,
// so the pointers stay valid while the program runs.
const CodeList UsCodeList = {UsTitles, (uint32)std::size(UsTitles), UsCleanUp, (uint32)std::size(UsCleanUp), 1};
