// Every code whose bytes the code lists' description gives, applied and
// repeated on a cartridge of its title: the table holds each code's title,
// name and steps as that description states them (offsets and values in
// hexadecimal), and the test works out from them what the memories must hold
// afterwards. Work RAM, save RAM and the register mirror start from a pattern,
// so a copy shows the byte it took and a stray write shows where it went.
//
// Step notation, steps separated by ";" and carried out in order:
//   A=V            one byte          A=V1,V2,...   bytes from A upward
//   A,B,C=V        one value at each A-B=V          every byte of A..B
//   A<B            A takes B's byte  A+V            A plus V, modulo 256
//   A-B+=V, A-B-=V each byte of A..B first held where adding or subtracting
//                  V stays within 00-FF, then changed by V
//   idx A          A+i := i for i = 00-FF
//   tog A,B=X/Y    X at each offset while the toggle byte is 0, Y while it
//                  is 1; then the toggle byte flips
//   rec B S N {..} the inner steps, offsets within the record, in each of
//                  N (decimal) records at B + S*r, r = 0 to N-1
//   S:, M:, R:     before a step: save RAM, register mirror, image (else
//                  work RAM)
#include "codes_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

// One row is one case of one code. The test finds the code's entry by list, title and layout,
// builds a cartridge that carries the title, runs Setup on the live memories and applies the code,
// then runs Apply on a copy of the starting memories. The two must agree byte for byte, first
// after the apply and again after a repeat. A code with several cases has several rows, told apart
// by Tag.
struct GivenCode {
    char List;          // 'U' US, 'J' Japanese
    uint16 Entry;       // the entry's number in its list's description
    char Layout;        // 'L' LoROM header, 'H' HiROM header, '1' image offset $0010, '2' $0010 and $100010
    const char *Title;
    // Title is compared over exactly this many bytes. Trailing blanks count: "MORTAL KOMBAT  " is
    // 15 long, and a shorter length would not match the list's entry.
    uint8 Length;
    // Counted from 1, as CodeState.SelectedIndex is; the list's array is read at Code - 1.
    uint8 Code;
    const char *Name;
    const char *Tag;    // which of a code's cases
    const char *Setup;  // bytes the case starts from
    // Empty where the code is expected to write nothing, as when a guard byte does not match. A
    // stray write still fails the test, because whole memories are compared.
    const char *Apply;
    // Steps other than "=" are for a code that writes different bytes when repeated: the row for
    // ZENKI DENEIRAIBU puts 80 at 1E25 on the apply and 9C on a repeat.
    const char *Repeat; // "=" the apply steps again, "" nothing
    // 0 and 1 state the result outright, for names that do not tell it: "1P Player 99" has no
    // "[R]" and still turns its code on.
    int8 TurnsOn;       // -1: as the name says ("[R]")
    const char *Message;  // null: "*" and the name; "": not checked; "fmt:TEXT:A-B": TEXT of the bytes A..B
    // The default lets a row leave this out. 0x100010 puts the title in the second of two places,
    // with the add-on image starting at 0x100000.
    uint32 Place = 0;   // where a two-slot title lies; 0: the first place
};

// Some titles are written as two adjacent literals, the second a lone digit. A hex escape runs on
// through every hex digit after it, so that digit must stay in a literal of its own. Setup bytes
// matter for codes that read before they write: with 0C at 94DE the dress code writes E7,00 at
// 95BE, with 0A it writes 00,02, and with 09 nothing.
constexpr GivenCode GIVEN_CODES[] = {
    {'U', 1, 'L', "MORTAL KOMBAT  ", 15, 1, "[R] 1P Life Max", "", "", "04B9=A1;04BD=58;04C1=58", "=", -1, nullptr},
    {'U', 13, 'H', "SECRET OF EVERMORE", 18, 2, "Gold Max", "", "", "0AC6=7F,96,98;0AC9=7F,96,98;0ACC=7F,96,98;0ACF=7F,96,98", "", -1, nullptr},
    {'U', 14, 'L', "Super Punch-Out!!", 17, 2, "CPU Life 0", "", "", "099F=00", "", -1, nullptr},
    {'U', 19, 'L', "CONTRA3 THE ALIEN WAR", 21, 1, "Player 99", "", "", "1F8A=63", "=", 0, nullptr},
    {'U', 19, 'L', "CONTRA3 THE ALIEN WAR", 21, 2, "[R] The invincibility", "", "", "tog 1508,0224=2E/2D", "=", -1, nullptr},
    {'U', 19, 'L', "CONTRA3 THE ALIEN WAR", 21, 3, "[R] Bomb 9", "", "", "1F8C=09", "=", -1, nullptr},
    {'U', 19, 'L', "CONTRA3 THE ALIEN WAR", 21, 4, "[R] The invincibility + Bomb 9", "", "", "tog 1508,0224=2E/2D;1F8C=09", "=", -1, nullptr},
    {'U', 22, 'L', "BATTLETOADS D.D.", 16, 2, "1P Life Max", "", "", "003A=2F", "", -1, "* 1P Life Max"},
    {'U', 25, 'L', "FINAL FIGHT  ", 13, 1, "[R] Life Full", "", "", "0D14=50;0CFE=50", "=", -1, nullptr},
    {'U', 26, 'L', "FINAL FIGHT 2", 13, 1, "[R] Life Full", "", "", "106F=8D;106D=8D;011E=8D", "=", -1, nullptr},
    {'U', 29, 'H', "KING OF DRAGON", 14, 1, "[R] Life Full", "", "", "0B9A<0BA0;0C9A<0CA0", "=", -1, nullptr},
    {'U', 32, 'L', "SUPER GHOULS'N GHOST", 20, 2, "Player 36", "", "", "02A4=24", "=", 0, nullptr},
    {'U', 33, 'H', "CAPTAIN COMMANDO", 16, 1, "Player 9", "", "", "0B15=09", "=", 0, nullptr},
    {'U', 34, 'L', "Street Fighter 2", 16, 2, "Com Life 0", "", "", "0E35=00;0E2B=00", "=", 0, nullptr},
    {'U', 35, 'H', "Street Fighter2 Turbo", 21, 2, "Com Life 0", "", "", "0730=00;072F=00", "=", 0, nullptr},
    {'U', 36, 'H', "Super Street Fighter2", 21, 2, "Com Life 0", "", "", "0770=00;0771=00", "=", 0, nullptr},
    {'U', 39, 'L', "ACTRAISER-USA", 13, 1, "[R] Life Full & Mp Full", "", "", "001D<001E;0021=10;001C=02;00E6=99;00E7=09;0282=FF", "=", -1, nullptr},
    {'U', 41, 'L', "SOULBLAZER - 1 USA", 18, 1, "Level Max", "", "", "1B78,1B79,1B7A,1B7B=99", "=", 0, nullptr},
    {'U', 42, 'L', "VEGAS STAKES", 12, 1, "Money Max ($9999998)", "", "", "112F=7E,96,98", "", -1, nullptr},
    {'U', 43, 'L', "SUPER MARIOWORLD", 16, 1, "[R] The invincibility", "", "", "tog 1497=14/15", "=", -1, nullptr},
    {'U', 45, 'L', "ALL_STARS + WORLD", 17, 4, "[R] The invincibility (Mario World)", "", "", "tog 1497=14/15", "=", -1, nullptr},
    {'U', 78, 'L', "SIMCITY  ", 9, 1, "Money Max", "", "", "0B9D=3F,42,0F", "", -1, nullptr},
    {'U', 124, 'L', "Bobby's World", 13, 2, "1P Player 99", "", "", "1395=63", "", 1, nullptr},
    {'U', 141, 'L', "WOLF CHILD", 10, 2, "Player 99", "", "", "029A=99", "", 1, nullptr},
    {'J', 1, 'L', "SUPERMARIO COLLECTION", 21, 1, "All World Select / Super Mario 1", "", "", "00BC,00B8,00B4,00B0=09;007C,0078,0074,0070=01", "", -1, nullptr},
    {'J', 1, 'L', "SUPERMARIO COLLECTION", 21, 5, "Super Mario 1.2 / 128 Players", "", "", "075A=80", "", -1, nullptr},
    {'J', 1, 'L', "SUPERMARIO COLLECTION", 21, 8, "[R] Super Mario 1.2 / The invincibility", "", "", "07AE=14", "=", -1, nullptr},
    {'J', 2, 'L', "SUPER MARIOWORLD", 16, 4, "[R] The invincibility", "", "", "tog 1497=14/15", "=", -1, nullptr},
    {'J', 5, 'H', "DRAGONQUEST3", 12, 2, "Dq3 Strongest", "", "", "rec 3929 3C 17 {0=E7;1=03;4=E7;5=03;8-C=FF}", "", -1, nullptr},
    {'J', 6, 'H', "FINAL FANTASY 6", 15, 2, "FF6 Strongest", "bytes not given: writes nothing", "", "", "=", -1, nullptr},
    {'J', 7, 'H', "CHRONO TRIGGER", 14, 2, "Ct Strongest", "bytes not given: writes nothing", "", "", "=", -1, nullptr},
    {'J', 8, 'H', "DRAGONQUEST6", 12, 1, "Dq6 Strongest", "bytes not given: writes nothing", "", "", "=", -1, nullptr},
    {'J', 8, 'H', "DRAGONQUEST6", 12, 4, "Item Max", "", "", "3F0B-4009=5A", "", -1, nullptr},
    {'J', 8, 'H', "DRAGONQUEST6", 12, 7, "[R] Kaishin no ichigeki (4Party)", "", "", "20EA,20B6,2082,204E=86", "=", -1, nullptr},
    {'J', 9, 'L', "DRAGONQUEST5", 12, 1, "Dq5 Exp Max", "bytes not given: writes nothing", "", "", "=", -1, nullptr},
    {'J', 9, 'L', "DRAGONQUEST5", 12, 4, "[R] Kaishin no ichigeki", "", "", "rec 0767 0C 8 {0=40}", "=", -1, nullptr},
    {'J', 9, 'L', "DRAGONQUEST5", 12, 5, "[R] Monster acquisition", "guard 01", "R:138165=01", "R:138165,138166,138168,13816A,13816C,13816E,138170,138175,138176,138178,13817A,13817C,13817E,138180,138185,138187,138188,13818A,13818C,13818E,138190=00", "=", -1, nullptr},
    {'J', 9, 'L', "DRAGONQUEST5", 12, 5, "[R] Monster acquisition", "guard not 01", "R:138165=02", "", "=", -1, nullptr},
    {'J', 9, 'L', "DRAGONQUEST5", 12, 6, "[R] Monster acquisition [Only one monster]", "guard 01", "R:138165=01", "R:138165,138166,138168,13816A,13816C,13816E,138170=00", "=", -1, nullptr},
    {'J', 11, 'L', "SHVC FIREEMBLEM", 15, 1, "Max Level", "bytes not given: writes nothing", "", "", "=", -1, nullptr},
    {'J', 14, 'H', "FINAL FANTASY 5", 15, 1, "Max Level", "bytes not given: writes nothing", "", "", "=", -1, nullptr},
    {'J', 15, 'L', "FINAL FANTASY 4", 15, 1, "Max Level", "bytes not given: writes nothing", "", "", "=", -1, nullptr},
    {'J', 16, 'H', "ROMANCING SAGA3", 15, 1, "Hp Max", "", "", "rec F014 80 6 {0=E7,03,E7,03,63,63,FA,FA,FA,FA;11-1B=32}", "", -1, nullptr},
    {'J', 16, 'H', "ROMANCING SAGA3", 15, 2, "[R] Hp Full (Battle Only)", "", "", "rec 2294 80 6 {0<2;1<3;4<5;6<7;8<9}", "=", -1, nullptr},
    {'J', 16, 'H', "ROMANCING SAGA3", 15, 3, "All Monster Level 0", "", "", "F533-F542=00", "", -1, nullptr},
    {'J', 16, 'H', "ROMANCING SAGA3", 15, 4, "All Monster Level +1", "", "F533=FF,00,01,7F,FE,0A,F5,09,10,20,30,40,50,60,70,80", "F533-F542+=01", "", -1, "fmt:All Monster Level +1 [%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x]:F533-F542"},
    {'J', 16, 'H', "ROMANCING SAGA3", 15, 5, "All Monster Level +10", "", "F533=FF,00,01,7F,FE,0A,F5,09,10,20,30,40,50,60,70,80", "F533-F542+=0A", "", -1, "fmt:All Monster Level +10 [%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x]:F533-F542"},
    {'J', 16, 'H', "ROMANCING SAGA3", 15, 6, "All Monster Level -1", "", "F533=FF,00,01,7F,FE,0A,F5,09,10,20,30,40,50,60,70,80", "F533-F542-=01", "", -1, "fmt:All Monster Level -1 [%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x]:F533-F542"},
    {'J', 16, 'H', "ROMANCING SAGA3", 15, 7, "All Monster Level -10", "", "F533=FF,00,01,7F,FE,0A,F5,09,10,20,30,40,50,60,70,80", "F533-F542-=0A", "", -1, "fmt:All Monster Level -10 [%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x]:F533-F542"},
    {'J', 17, 'H', "ROMANCING SAGA2", 15, 1, "Hp Max", "bytes not given: writes nothing", "", "", "=", -1, nullptr},
    {'J', 17, 'H', "ROMANCING SAGA2", 15, 2, "[R] Hp Full (Battle Only)", "", "", "rec AA0E 100 5 {0<2;1<3}", "=", -1, nullptr},
    {'J', 20, 'H', "\xCC\xDF\xD8\xDD\xBE\xBD\xD2\xB0\xB6\xB0 \xB1\xC5\xBB\xDE\xB0\xDC\xB0\xD9\xC4\xDE", 21, 1, "Transparent dress", "age 0C", "94DE=0C", "95BE=E7,00", "", -1, nullptr},
    {'J', 20, 'H', "\xCC\xDF\xD8\xDD\xBE\xBD\xD2\xB0\xB6\xB0 \xB1\xC5\xBB\xDE\xB0\xDC\xB0\xD9\xC4\xDE", 21, 1, "Transparent dress", "age 0A", "94DE=0A", "95BE=00,02", "", -1, nullptr},
    {'J', 20, 'H', "\xCC\xDF\xD8\xDD\xBE\xBD\xD2\xB0\xB6\xB0 \xB1\xC5\xBB\xDE\xB0\xDC\xB0\xD9\xC4\xDE", 21, 1, "Transparent dress", "age 12", "94DE=12", "95BE=4F,00", "", -1, nullptr},
    {'J', 20, 'H', "\xCC\xDF\xD8\xDD\xBE\xBD\xD2\xB0\xB6\xB0 \xB1\xC5\xBB\xDE\xB0\xDC\xB0\xD9\xC4\xDE", 21, 1, "Transparent dress", "age 09 writes nothing", "94DE=09", "", "", -1, nullptr},
    {'J', 20, 'H', "\xCC\xDF\xD8\xDD\xBE\xBD\xD2\xB0\xB6\xB0 \xB1\xC5\xBB\xDE\xB0\xDC\xB0\xD9\xC4\xDE", 21, 3, "One age is raised", "11 to 12", "94DE=0B", "94DE=0C;95BE=00;95BF=00", "", -1, "*One age is raised [12 age]"},
    {'J', 20, 'H', "\xCC\xDF\xD8\xDD\xBE\xBD\xD2\xB0\xB6\xB0 \xB1\xC5\xBB\xDE\xB0\xDC\xB0\xD9\xC4\xDE", 21, 3, "One age is raised", "13 wraps to 10", "94DE=12", "94DE=0A;95BE=00;95BF=00", "", -1, "*One age is raised [10 age]"},
    {'J', 20, 'H', "\xCC\xDF\xD8\xDD\xBE\xBD\xD2\xB0\xB6\xB0 \xB1\xC5\xBB\xDE\xB0\xDC\xB0\xD9\xC4\xDE", 21, 4, "It advances for one month", "13 wraps to 1", "740C=0C", "740C=01", "", -1, "*It advances for one month [ 1 month]"},
    {'J', 20, 'H', "\xCC\xDF\xD8\xDD\xBE\xBD\xD2\xB0\xB6\xB0 \xB1\xC5\xBB\xDE\xB0\xDC\xB0\xD9\xC4\xDE", 21, 4, "It advances for one month", "4 to 5", "740C=04", "740C=05", "", -1, "*It advances for one month [ 5 month]"},
    {'J', 21, 'L', "ACTRAISER", 9, 1, "[R] Life Full & Mp Full", "", "", "001D<001E;0021=10;001C=02;00E6=99;00E7=09;0282=FF", "=", -1, nullptr},
    {'J', 25, 'H', "GAIA GENSOUKI 1 JPN", 19, 1, "[R] The invincibility", "", "", "0ACE<0ACA", "=", -1, nullptr},
    {'J', 27, 'L', "CONTRA SPIRITS", 14, 2, "[R] The invincibility", "", "", "tog 1508,0224=2E/2D", "=", -1, nullptr},
    {'J', 27, 'L', "CONTRA SPIRITS", 14, 4, "[R] The invincibility + Bomb 9", "", "", "tog 1508,0224=2E/2D;1F8C=09", "=", -1, nullptr},
    {'J', 31, 'L', "SOULBLADER - 1", 14, 2, "[R] Life Max", "", "", "1B88<1B8A", "=", -1, nullptr},
    {'J', 35, 'H', "Bahamut Lagoon", 14, 2, "Level Max", "bytes not given: writes nothing", "", "", "=", -1, nullptr},
    {'J', 36, 'H', "FIREEMBLEM4", 11, 1, "Max Level (All Member)", "bytes not given: writes nothing", "", "", "=", -1, nullptr},
    {'J', 36, 'H', "FIREEMBLEM4", 11, 2, "Max Level (Start Member)", "bytes not given: writes nothing", "", "", "=", -1, nullptr},
    {'J', 36, 'H', "FIREEMBLEM4", 11, 3, "Gold Max", "bytes not given: writes nothing", "", "", "=", -1, nullptr},
    {'J', 41, 'L', "\xB7\xAC\xCC\xDF\xC3\xDD \xC2\xCA\xDE\xBB 3", 13, 4, "[R] Guts Max", "bytes not given: writes nothing", "", "", "=", -1, nullptr},
    {'J', 42, 'L', "\xB7\xAC\xCC\xDF\xC3\xDD \xC2\xCA\xDE\xBB 4", 13, 4, "[R] Guts Max", "bytes not given: writes nothing", "", "", "=", -1, nullptr},
    {'J', 43, 'L', "CAPTAIN TUBASA 5", 16, 3, "[R] Guts Max", "bytes not given: writes nothing", "", "", "=", -1, nullptr},
    {'J', 46, 'H', "SeikenDensetsu3 ", 16, 1, "Ruku Max", "", "", "2C24=3F,42,0F", "", -1, nullptr},
    {'J', 46, 'H', "SeikenDensetsu3 ", 16, 2, "First Player Exp +50000 (In the first half of the game)", "", "", "1EDFD+01", "", -1, nullptr},
    {'J', 46, 'H', "SeikenDensetsu3 ", 16, 3, "Second Player Exp +50000 (In the first half of the game)", "", "", "1F0FD+01", "", -1, nullptr},
    {'J', 46, 'H', "SeikenDensetsu3 ", 16, 4, "Third Player Exp +50000 (In the first half of the game)", "", "", "1F3FD+01", "", -1, nullptr},
    {'J', 46, 'H', "SeikenDensetsu3 ", 16, 5, "First Player Exp +50000 (In the latter half of the game)", "", "", "1F6FD+01", "", -1, nullptr},
    {'J', 46, 'H', "SeikenDensetsu3 ", 16, 6, "Second Player Exp +50000 (In the latter half of the game)", "", "", "1F9FD+01", "", -1, nullptr},
    {'J', 46, 'H', "SeikenDensetsu3 ", 16, 7, "Third Player Exp +50000 (In the latter half of the game)", "", "", "1FCFD+01", "", -1, nullptr},
    {'J', 46, 'H', "SeikenDensetsu3 ", 16, 8, "First Player Exp +500000 (In the latter half of the game)", "", "", "1F6FD+0A", "", -1, nullptr},
    {'J', 46, 'H', "SeikenDensetsu3 ", 16, 8, "First Player Exp +500000 (In the latter half of the game)", "F8 wraps to 02", "1F6FD=F8", "1F6FD=02", "", -1, nullptr},
    {'J', 46, 'H', "SeikenDensetsu3 ", 16, 9, "Second Player Exp +500000 (In the latter half of the game)", "", "", "1F9FD+0A", "", -1, nullptr},
    {'J', 46, 'H', "SeikenDensetsu3 ", 16, 10, "Third Player Exp +500000 (In the latter half of the game)", "", "", "1FCFD+0A", "", -1, nullptr},
    {'J', 47, 'H', "SeikenDensetsu 2", 16, 1, "Max Level", "bytes not given: writes nothing", "", "", "=", -1, nullptr},
    {'J', 48, 'L', "ROMANCING SAGA  ", 16, 1, "Max Level", "bytes not given: writes nothing", "", "", "=", -1, nullptr},
    {'J', 49, 'H', "TALES OF PHANTASIA", 18, 3, "Item Full", "", "", "idx 8969;8AA9-8BA8=07", "", -1, nullptr},
    {'J', 52, 'L', "METAL MAX RETURNS", 17, 1, "Level Max", "bytes not given: writes nothing", "", "", "=", -1, nullptr},
    {'J', 54, 'L', "SUPER FAMICOM WARS", 18, 1, "Money Max Red", "", "", "7179=3F,42,0F", "", -1, nullptr},
    {'J', 58, 'L', "AKUMAJO DRACULA", 15, 1, "[R] Life & Heart Full", "", "", "13F4=FF;13F2=99", "=", -1, nullptr},
    {'J', 59, 'L', "AXELAY", 6, 1, "Player 255", "", "", "005E=FF", "", -1, nullptr},
    {'J', 60, 'H', "GUN HAZARD", 10, 1, "Exp Max", "", "", "1BBB=00,E1,F5,05", "", -1, nullptr},
    {'J', 60, 'H', "GUN HAZARD", 10, 6, "Item Full", "", "", "72F5-73C7=63", "", -1, nullptr},
    {'J', 61, 'H', "\xCC\xDB\xDD\xC4\xD0\xAF\xBC\xAE\xDD", 9, 1, "Level Max", "", "", "rec D1D1 22 18 {0=0F,27,0F,27,0F,27,0F,27}", "", -1, nullptr},
    {'J', 82, 'L', "DRAGON BALL Z HD", 16, 1, "1P Life 999", "", "", "M:3160=7E,03", "", -1, nullptr},
    {'J', 82, 'L', "DRAGON BALL Z HD", 16, 2, "COM Life 1", "", "", "M:3260=01,00", "", -1, nullptr},
    {'J', 84, 'L', "SUPER MARIO RPG", 15, 2, "Coin Max", "", "", "1F8AF=E7,03", "", -1, nullptr},
    {'J', 85, 'L', "FIREEMBLEM5", 11, 1, "Max Level (All Member)", "", "", "rec 529F 41 48 {00=1E;02=50;03=50;04-0A=14;0C=14;0D=00;11=32;12=0A;26-2F=FF}", "", -1, nullptr},
    {'J', 102, 'H', "RUDORA NO HIHOU", 15, 1, "[R] Remainder Exp 0", "", "", "rec 0C06 80 4 {0=00;1=00}", "=", -1, nullptr},
    {'J', 103, 'L', "TOKIMEKI MEMORIAL", 17, 3, "It advances for one month", "Y 3, M 1", "0B36=03;0B38=01;0B3A=05;0B40=07", "0B38=01;0B3A=12;0B40=02", "", -1, "*It advances for one month [99- 2-19]"},
    {'J', 103, 'L', "TOKIMEKI MEMORIAL", 17, 3, "It advances for one month", "M 11", "0B36=01;0B38=0B;0B3A=05;0B40=07", "0B36=02;0B40=02;0B38=00;0B3A=00", "", -1, "*It advances for one month [98- 1- 1]"},
    {'J', 103, 'L', "TOKIMEKI MEMORIAL", 17, 3, "It advances for one month", "M 4", "0B36=01;0B38=04;0B3A=05;0B40=07", "0B38=05;0B3A=00", "", -1, "*It advances for one month [97- 6- 1]"},
    {'J', 103, 'L', "TOKIMEKI MEMORIAL", 17, 4, "It returns for one month", "Y 0, M 4", "0B36=00;0B38=04;0B3A=05;0B40=07", "0B38=03;0B3A=03;0B40=00", "", -1, "*It returns for one month [96- 4- 4]"},
    {'J', 103, 'L', "TOKIMEKI MEMORIAL", 17, 4, "It returns for one month", "Y 0, M 3", "0B36=00;0B38=03;0B3A=05;0B40=07", "0B38=03;0B3A=03;0B40=00", "", -1, "*It returns for one month [96- 4- 4]"},
    {'J', 103, 'L', "TOKIMEKI MEMORIAL", 17, 4, "It returns for one month", "M 0 wraps the year", "0B36=00;0B38=00;0B3A=05;0B40=07", "0B36=FF;0B40=FF;0B38=0B;0B3A=00", "", -1, ""},
    {'J', 103, 'L', "TOKIMEKI MEMORIAL", 17, 4, "It returns for one month", "M 0, Y 4", "0B36=04;0B38=00;0B3A=05;0B40=07", "0B36=03;0B40=02;0B38=0B;0B3A=00", "", -1, "*It returns for one month [99-12- 1]"},
    {'J', 121, 'L', "YOSSY'S ISLAND", 14, 1, "All Stage 100 Point (This code uses world 1-1)", "", "", "0222-0269=01;rec 02B8 0C 6 {0-8=64}", "", -1, nullptr},
    {'J', 133, 'H', "SUPER BOMBERMAN2", 16, 1, "[R] The invincibility", "", "", "80E1=09;80E2=09;80EF=02", "=", -1, nullptr},
    {'J', 135, 'H', "ELNARD", 6, 1, "Exp Max", "", "", "1DD5=7F,96,98;1E35=7F,96,98", "", -1, nullptr},
    {'J', 136, 'L', "\xC3\xDE\xDD\xBE\xC2\xC9\xB5\xB3\xB6\xDE\xCA\xDE\xC4\xD9", 14, 1, "Master Player Status Max", "extended header D2BOBJ", "R:7FB0=44,32,42,4F,42,4A,00", "F24C,F2EC,F38C,F42C,0C1A,F490=FF", "", -1, nullptr},
    {'J', 136, 'L', "\xC3\xDE\xDD\xBE\xC2\xC9\xB5\xB3\xB6\xDE\xCA\xDE\xC4\xD9", 14, 1, "Master Player Status Max", "other header", "", "F24C,F2EC,F38C,F42C,0C1A,F490=FF", "", -1, nullptr},
    {'J', 136, 'L', "\xC3\xDE\xDD\xBE\xC2\xC9\xB5\xB3\xB6\xDE\xCA\xDE\xC4\xD9", 14, 2, "Gold Max", "extended header D2BOBJ", "R:7FB0=44,32,42,4F,42,4A,00", "1579=FF,E0,F5,05", "", -1, nullptr},
    {'J', 136, 'L', "\xC3\xDE\xDD\xBE\xC2\xC9\xB5\xB3\xB6\xDE\xCA\xDE\xC4\xD9", 14, 2, "Gold Max", "other header", "", "1578=FF,E0,F5,05", "", -1, nullptr},
    {'J', 136, 'L', "\xC3\xDE\xDD\xBE\xC2\xC9\xB5\xB3\xB6\xDE\xCA\xDE\xC4\xD9", 14, 2, "Gold Max", "D2BOBJ without the zero byte", "R:7FB0=44,32,42,4F,42,4A,01", "1578=FF,E0,F5,05", "", -1, nullptr},
    {'J', 138, 'L', "DUNQUEST", 8, 2, "[R] The invincibility", "", "", "0C0B<0C0C", "=", -1, nullptr},
    {'J', 139, 'L', "\xBC\xAE\xC0\xDE\xB2 \xC8\xAF\xB9\xC2 \xBA\xB3\xCA \xB8\xC6\xB5\xB8\xDD", 20, 2, "[R] Life Full", "", "", "010E<0104;0110<0106", "=", -1, nullptr},
    {'J', 142, 'L', "JOE AND MAC", 11, 1, "Player 99", "", "", "0822=99", "", -1, nullptr},
    {'J', 147, 'L', "COMBATRIBES", 11, 1, "Credit 99", "", "", "1464=63", "", -1, nullptr},
    {'J', 149, 'L', "SONIC WINGS", 11, 2, "[R] The invincibility(Not Use Bomb)", "", "", "1B790=05;153F4=10", "=", -1, nullptr},
    {'J', 156, 'L', "GO GO ACKMAN", 12, 1, "[R] Life Max", "", "", "0493<049D", "=", -1, nullptr},
    {'J', 157, 'L', "GOGO ACKMAN2", 12, 1, "[R] Life Max", "", "", "0120<0122", "=", -1, nullptr},
    {'J', 158, 'L', "GOGO ACKMAN3", 12, 1, "[R] Life Max", "", "", "0134<0138", "=", -1, nullptr},
    {'J', 164, 'H', "CHAOS SEED \xCC\xB3\xBD\xB2\xB6\xB2\xDB\xB3\xB7", 20, 2, "[R] Energy Max & Sentan Max & Point Max", "", "", "4841=0F;4842=27;0717=E7;0718=03;4688<4687", "=", -1, nullptr},
    {'J', 165, 'H', "MUSCLE BOMBER", 13, 1, "[R] 1P Life Max (Single)", "", "", "0879=FF", "=", -1, "*[R] 1P Life Max"},
    {'J', 165, 'H', "MUSCLE BOMBER", 13, 3, "[R] 1P Life Max (Tag)", "", "", "0879=FF;0A79=FF", "=", -1, "*[R] 1P Life Max (Tag)"},
    {'J', 167, 'H', "KING OF DRAGONS", 15, 1, "[R] Life Max", "", "", "0B9A<0BA0;0C9A<0CA0", "=", -1, nullptr},
    {'J', 182, 'H', "\xCA\xDE\xB3\xDD\xC3\xA8\xBF\xB0\xC4\xDE" "1", 11, 3, "[R] Not Down Hp/Sp Point (Battle Only)", "", "", "179A<1756;179C<1758;179E<175A;17A0<175C;17A2<175E;1822<17DE;1824<17E0;1826<17E2;1828<17E4;182A<17E6", "=", -1, nullptr},
    {'J', 186, 'H', "ALBERT ODYSSEY2", 15, 1, "[R] Full Hp & Mp Max", "", "", "rec 27A8 40 7 {0<10;1<11;12<13}", "=", -1, nullptr},
    {'J', 205, 'L', "46OKUNEN MONOGATARI", 19, 2, "[R] Life Full", "", "", "00C5<00C7;00C6<00C8", "=", -1, nullptr},
    {'J', 206, 'H', "BRAIN LORD", 10, 2, "[R] Life Full", "", "", "08C2<08C4;08C3<08C5", "=", -1, nullptr},
    {'J', 218, 'L', "CROSS DIMENSION 0079", 20, 1, "[R] Life Full", "", "", "0BBA<1845;0BBB<1846;0BBC<1847;0BBD<1848;0BBE<1849;0BBF<184A", "=", -1, nullptr},
    {'J', 219, 'L', "SUPER VALIS", 11, 1, "[R] Life Full", "", "", "0FB5<0FB6", "=", -1, nullptr},
    {'J', 220, 'H', "\xC3\xDD\xBC\xC9\xB3\xC0", 6, 1, "[R] Many Exp & Gold (Battle End)", "", "", "0D36=FE;0D37=FF;0D39=FF;0D38=FF", "=", -1, nullptr},
    {'J', 224, 'L', "twinbee", 7, 1, "[R] 1P Life Max", "", "", "02EC=03", "=", -1, "*[R] 1P Life Full"},
    {'J', 226, 'L', "MAKERUNA! MAKENDO 2", 19, 2, "Com Life 0", "", "", "0865=00", "", -1, nullptr},
    {'J', 228, 'L', "MORTAL KOMBAT  ", 15, 1, "[R] 1P Life Max", "", "", "04F9=A1;04FD=58;0501=58", "=", -1, nullptr},
    {'J', 237, 'H', "ZENKI DENEIRAIBU", 16, 1, "[R] Life Max", "", "", "1E25=80;1E39=80", "1E25=9C;1E39=9C", -1, nullptr},
    {'J', 240, 'L', "\xBD\xCC\xDF\xD8\xB6\xDE\xDD\xA5\xCA\xDF\xDC\xB0\xC4\xDE", 14, 1, "[R] Player 5", "", "", "1ABBE=05", "=", -1, nullptr},
    {'J', 244, 'L', "YUYU NO QUIZ DE GO!GO", 21, 1, "[R] Quiz Point 100%", "", "", "1786<1A86", "=", -1, nullptr},
    {'J', 247, 'L', "SFC \xC4\xDE\xB3\xB7\xAD\xB3\xBE\xB2" "2", 13, 2, "Girls Rooms Complete", "", "", "S:0008=01,FF,0F,01,01", "", -1, nullptr},
    {'J', 249, 'L', "\xBD\xB0\xCA\xDF\xB0\xD8\xB1\xD9\xCF\xB0\xBC\xDE\xAC\xDDP5", 16, 1, "My Point 999900", "", "", "05C5=0F,27", "", -1, nullptr},
    {'J', 253, 'L', "SFX DRAGONBALLZ1", 16, 1, "[R] Hp Full & Ki Full", "", "", "rec 0B00 20 8 {03<0A;04<0B;05<0C;06<0D}", "=", -1, nullptr},
    {'J', 272, 'H', "SFC \xCB\xDE\xBC\xAE\xB3\xBC\xDE\xAE\xBE\xDD\xBC \xBE_\xD7_\xD1", 21, 1, "1P Life Full", "", "", "0740=50", "", 1, nullptr},
    {'J', 273, 'H', "SFC SAILORMOON R", 16, 1, "1P Life Full", "", "", "0740=50", "", 1, nullptr},
    {'J', 278, 'L', "SHONEN NINJA SASUKE", 19, 1, "[R] 1P Life Full", "", "", "1E86<1ECE;1E87<1ECF", "=", -1, nullptr},
    {'J', 284, 'L', "ODYSSELYA2", 10, 1, "Exp Max", "", "", "rec 087D E0 5 {0=3F,42,0F}", "", -1, nullptr},
    {'J', 285, 'L', "ODYSSELYA   ", 12, 1, "[R] Many Exp", "", "", "0A65,0A66,0A67,0A68,0A69,0A6A,0A6B,0A6C,0A6D,0A6E=FF", "=", -1, nullptr},
    {'J', 290, 'H', "Shooting Collection", 19, 3, "[R] The invincibility (Starforce)", "", "", "099E=01;09CA=01", "=", -1, nullptr},
    {'J', 309, 'L', "MAJYUUOU", 8, 1, "[R] 1P Life Full", "", "", "009F<00A0", "=", -1, nullptr},
    {'J', 321, 'L', "FMW       ", 10, 1, "[R] 1P Life Full", "", "", "0923=82", "=", -1, nullptr},
    {'J', 328, 'L', "SFX \xB3\xDE\xA8\xD9\xB6\xDE\xBD\xC4 1", 14, 1, "Exp Max", "", "", "rec 070A 40 5 {0=3F,42,0F}", "", -1, nullptr},
    {'J', 330, 'H', "TRAVERSE", 8, 1, "Gold Max", "", "", "EDC5,EDC6,EDC7=FF", "", -1, nullptr},
    {'J', 333, 'H', "Lennus 2", 8, 1, "Exp Max", "", "", "2043=00,00,00,80;rec 2065 1D 5 {0=00,00,00,80}", "", -1, nullptr},
    {'J', 335, 'H', "ELFARIA2", 8, 1, "[R] Exp Max", "", "", "rec 0AA2 30 4 {3=E7;0=E7;4=03;1=03}", "=", -1, nullptr},
    {'J', 343, 'H', "\xCA\xDE\xC4\xD9\xDB\xCE\xDE\xAF\xC4 \xDA\xC2\xC3\xDE\xDD", 15, 1, "Apple & Energy Point Max", "", "", "1391<1390;1392=0F;1393=27", "", -1, nullptr},
    {'J', 370, 'L', "Sansa 2   ", 10, 1, "[R] Exp 65535", "", "", "1562,1563=FF", "=", -1, nullptr},
    {'J', 370, 'L', "Sansa 2   ", 10, 2, "Money Max", "", "", "0AA0=9F,86,01", "", -1, nullptr},
    {'J', 373, '2', "SD \xB6\xDE\xDD\xC0\xDE\xD1 GN-A", 14, 1, "Money Max", "alone", "", "141E=7F,96,98", "", -1, nullptr},
    {'J', 373, '2', "SD \xB6\xDE\xDD\xC0\xDE\xD1 GN-A", 14, 1, "Money Max", "in slot A", "", "141E=7F,96,98", "", -1, nullptr, 0x100010},
    {'J', 381, '2', "SD \xB6\xDE\xDD\xC0\xDE\xD1 GN-E", 14, 1, "Money Max", "", "", "1422=7F,96,98", "", -1, nullptr},
    {'J', 396, 'L', "CYBER KNIGHT  ", 14, 1, "Exp Max", "", "", "rec 200E 400 6 {1=FF;0=FF}", "", -1, nullptr},
    {'J', 396, 'L', "CYBER KNIGHT  ", 14, 2, "[R] Master Player Nouryoku Point (Start Only)", "", "", "0208=02", "=", -1, nullptr},
    {'J', 412, 'H', "TEITOKU NO KETSUDAN 2", 21, 1, "Status Up (Japan)", "", "", "A1B8,A1B6=60;A1B9,A1B7=EA;A218,A216=60;A219,A217=EA;6900,68FF,68FA,6903,6902,6901=63", "", -1, nullptr},
    {'J', 423, 'H', "\xBA\xDE\xBC\xDE\xD7 \xB6\xB2\xBC\xDE\xAD\xB3\xC0\xDE\xB2\xB9\xAF\xBE\xDD", 19, 3, "[R] 1P Life full & Com Life 0", "", "", "05F1,05ED,05E9=68;05F3,05EF,05EB=00", "=", -1, nullptr},
    {'J', 424, 'L', "SUPER VIRTUAL BOXING", 20, 3, "[R] 1P Life full & Com Life 0", "", "", "0520=7F;0390=7F;0521=00;0391=00", "=", -1, nullptr},
    {'J', 426, 'H', "GK-WRECKING CREW", 16, 1, "[R] 1Player Win", "", "", "0472=02", "=", -1, nullptr},
    {'J', 446, 'L', "\xB8\xC6\xB5\xB8\xDD\xC9 \xC4\xDE\xAF\xBC\xDE\xCE\xDE-\xD9", 16, 1, "Many Money", "", "", "044B=FF", "", -1, nullptr},
    {'J', 448, 'H', "\xBE\xDE\xDB\xD6\xDD\xC1\xAC\xDD\xCC\xDFRRZ", 13, 1, "Many Money", "", "", "S:0454=3F,42,0F", "", -1, nullptr},
    {'J', 456, 'L', "Star Ocean", 10, 1, "Exp Max", "", "", "778B,768B,758B,748B=FF;778C,768C,758C,748C=E0;778D,768D,758D,748D=F5;778E,768E,758E,748E=05", "", -1, nullptr},
    {'J', 466, 'L', "SUPER ULTRA BASEBALL", 20, 1, "[R] Edit Point Max", "", "", "0C80-0C93=FF", "=", -1, nullptr},
    {'J', 467, 'L', "ULTRA BASEBALL2  ", 17, 1, "[R] Edit Point Max", "", "", "0C80-0C93=FF", "=", -1, nullptr},
    {'J', 475, 'L', "XAK 1  ", 7, 1, "[R] 1P Life Full", "", "", "050C<0528;050D<0529", "=", -1, nullptr},
    {'J', 511, '1', " CAR RANGEA", 11, 3, "Parts Point Max", "", "", "1C10=99,09", "", -1, nullptr},
    {'J', 512, '1', "\xBE\xB0\xD7\xB0\xBD\xC0\xB0\xBD\xDE\xCC\xDC\xCC\xDC" "2", 14, 1, "[R] 1P Win", "", "", "1B5F=00,63", "=", -1, nullptr},
    {'J', 513, 'L', "MARIOPAINT", 10, 1, "[R] Player 3 (Flyswatter Games)", "", "", "10018=03", "=", -1, nullptr},
    {'J', 517, 'H', "ZOO TTO MAHJONG!", 16, 1, "1P Point 999900", "", "", "19AC4=0F,27;19ACA,19AC8,19AC6,19ACB,19AC9,19AC7=00", "", -1, nullptr},
    {'J', 518, 'H', "MINI4KU LETS&GO WGP2", 20, 1, "[R] Bakuretsu Power Max", "", "", "rec 0AB0 8A 10 {0=00,07;4=00,07}", "=", -1, nullptr},
    {'J', 518, 'H', "MINI4KU LETS&GO WGP2", 20, 2, "[R] Special Bakuretsu Power Max", "", "", "rec 0AB0 8A 10 {0=00,07;4=00,07;18=28,00}", "=", -1, nullptr},
    {'J', 519, 'H', "SIM CITY 2000", 13, 1, "Money Max ($99999999)", "", "", "138FA=FF,E0,F5,05", "", -1, nullptr},
};

// Only the first 2 MiB of the image are loaded, and only they are compared.
constexpr uint32 IMAGE_CHECKED = 0x200000;

// Four bare pointers, owning nothing, that let Carry work the same way on the core's memories and
// on a Snapshot's copies. The caller keeps the memory alive while the view is used.
struct MemoryView {
    uint8 *Work, *Save, *Mirror, *Image;
};

// Holds copies of the four memories. The test takes one before a code runs, copies it to work out
// the wanted result, and restores it so that the repeat starts from the same bytes.
struct Snapshot {
    std::vector<uint8> Work, Save, Mirror, Image;
    void Take() {
        Work.assign(Memory.WorkRam, Memory.WorkRam + WORK_RAM_SIZE);
        Save.assign(Memory.SaveRam, Memory.SaveRam + SAVE_RAM_SIZE);
        Mirror.assign(Memory.RegisterMirror, Memory.RegisterMirror + REGISTER_MIRROR_SIZE);
        // Bytes of the image past the first 2 MiB are neither saved nor restored, and they are not
        // compared either.
        Image.assign(Memory.Rom, Memory.Rom + IMAGE_CHECKED);
    }
    void Restore() const {
        std::memcpy(Memory.WorkRam, Work.data(), WORK_RAM_SIZE);
        std::memcpy(Memory.SaveRam, Save.data(), SAVE_RAM_SIZE);
        std::memcpy(Memory.RegisterMirror, Mirror.data(), REGISTER_MIRROR_SIZE);
        std::memcpy(Memory.Rom, Image.data(), IMAGE_CHECKED);
    }
    // Gives writable pointers into the vectors. Assigning another Snapshot can move the vectors'
    // storage, so the test asks for a new view after each assignment.
    MemoryView View() { return {Work.data(), Save.data(), Mirror.data(), Image.data()}; }
};

MemoryView LiveMemory() { return {Memory.WorkRam, Memory.SaveRam, Memory.RegisterMirror, Memory.Rom}; }

std::string Trim(const std::string &s) {
    // For a string of blanks alone both searches give npos; the test on a returns before b is used
    // in the sum.
    const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// strtoul stops at the first character that cannot belong to the number and gives 0 for empty
// text, so callers cut the text at its operators before they pass it.
uint32 Hex(const std::string &s) { return (uint32)std::strtoul(Trim(s).c_str(), nullptr, 16); }

// Cuts only at separators outside braces, so a record's inner steps stay in one piece: the YOSSY'S
// ISLAND row gives two steps, 0222-0269=01 and the whole of rec 02B8 0C 6 {0-8=64}, and a rec step
// with semicolons in its braces is still one. Parts are trimmed and empty ones dropped, so an
// empty text gives no steps.
std::vector<std::string> Split(const std::string &s, char by) {
    std::vector<std::string> parts;
    size_t start = 0;
    int depth = 0;
    // Runs one past the last character, so that the end of the text closes the last part like a
    // separator; the brace tests check i first.
    for (size_t i = 0; i <= s.size(); i++) {
        if (i < s.size() && s[i] == '{')
            depth++;
        else if (i < s.size() && s[i] == '}')
            depth--;
        if (i == s.size() || (s[i] == by && depth == 0)) {
            if (const std::string part = Trim(s.substr(start, i - start)); !part.empty())
                parts.push_back(part);
            start = i + 1;
        }
    }
    return parts;
}

// Carries out the steps on the memories; base is the record's offset.
void Carry(const std::string &steps, const MemoryView &m, uint32 base, uint8 &toggle) {
    // Tests the forms from the most specific to the plainest. += and -= have to be found before =
    // and +, since a step such as F533-F542+=01 contains a dash, a plus and an equals sign. Steps
    // run in order and each sees what the ones before it wrote. step is a copy because a memory
    // prefix is cut off it further down.
    for (std::string step : Split(steps, ';')) {
        if (step.rfind("rec ", 0) == 0) {
            const size_t open = step.find('{'), close = step.rfind('}');
            char baseText[16], strideText[16];
            unsigned count = 0;
            // A failed ASSERT returns from this call only, so the rest of these steps are skipped
            // while the caller goes on; the failure is recorded and the test fails.
            ASSERT_EQ(std::sscanf(step.c_str(), "rec %15s %15s %u", baseText, strideText, &count), 3) << step;
            // The stride is hexadecimal and may carry a minus sign, for records that lie downward
            // from B; the count is decimal. Signed 64-bit arithmetic keeps such a step right until
            // the sum is cut back to 32 bits.
            const int64 stride = strideText[0] == '-' ? -(int64)Hex(strideText + 1) : (int64)Hex(strideText);
            const std::string inner = step.substr(open + 1, close - open - 1);
            // Runs the inner steps once per record with the record's start as their base. For rec
            // 3929 3C 17 the starts run from 3929 to 3929 + 16 * 3C = 3CE9, so 0=E7 in the last
            // record writes 3CE9. The toggle is passed by reference, so a flip inside a record is
            // seen by the steps after it.
            for (unsigned r = 0; r < count; r++)
                Carry(inner, m, (uint32)((int64)base + Hex(baseText) + stride * r), toggle);
            continue;
        }
        if (step.rfind("tog ", 0) == 0) {
            const size_t eq = step.find('='), slash = step.find('/');
            // While the toggle byte is 0 the value before the slash is used, else the one after
            // it. tog 1497=14/15 therefore writes 14 on the apply and 15 on the first repeat.
            const uint8 value = (uint8)Hex(toggle == 0 ? step.substr(eq + 1, slash - eq - 1) : step.substr(slash + 1));
            for (const std::string &at : Split(step.substr(4, eq - 4), ','))
                m.Work[base + Hex(at)] = value;
            // Flips once the whole list is written, so every offset of one step gets the same
            // value.
            toggle ^= 1;
            continue;
        }
        if (step.rfind("idx ", 0) == 0) {
            // idx 8969 puts 00 at 8969 and FF at 8A68. Like tog, this form comes before the prefix
            // test and so writes work RAM only.
            for (uint32 i = 0; i < 256; i++)
                m.Work[base + Hex(step.substr(4)) + i] = (uint8)i;
            continue;
        }
        uint8 *mem = m.Work;
        // The prefix chooses one memory for the whole step, both sides of a copy included, and is
        // cut off so that the offsets parse. Any letter other than S or M means the image.
        if (step.size() > 2 && step[1] == ':') {
            mem = step[0] == 'S' ? m.Save : step[0] == 'M' ? m.Mirror : m.Image;
            step = step.substr(2);
        }
        // Finds the start of += or -=; npos means the step is neither.
        const size_t saturate = step.find("+=") != std::string::npos ? step.find("+=") : step.find("-=");
        if (saturate != std::string::npos) {
            // The first dash is the one of the range, in F533-F542-=01 too: there it is at 4 and
            // -= at 9, so the two ends are the characters 0 to 3 and 5 to 8.
            const size_t dash = step.find('-');
            const uint32 first = Hex(step.substr(0, dash)), last = Hex(step.substr(dash + 1, saturate - dash - 1));
            const uint8 v = (uint8)Hex(step.substr(saturate + 2));
            for (uint32 a = base + first; a <= base + last; a++) {
                if (step[saturate] == '+') {
                    // Held first, then added to, so the sum cannot pass FF: with V = 0A, FF is
                    // pulled down to F5 and ends at FF again, F5 also ends at FF, and 09 becomes
                    // 13.
                    mem[a] = (uint8)((mem[a] > 0xFF - v ? 0xFF - v : mem[a]) + v);
                } else {
                    // The same at the other end: with V = 0A, 09 is lifted to 0A and ends at 00,
                    // while FF becomes F5.
                    mem[a] = (uint8)((mem[a] < v ? v : mem[a]) - v);
                }
            }
        } else if (const size_t copy = step.find('<'); copy != std::string::npos) {
            // Copies one byte within one memory. Because steps run in order, a source changed by
            // an earlier step gives its new value.
            mem[base + Hex(step.substr(0, copy))] = mem[base + Hex(step.substr(copy + 1))];
        } else if (const size_t eq = step.find('='); eq != std::string::npos) {
            // The left side decides what the values mean: a dash makes a range and a comma a list
            // of offsets, both filled with the first value, and a single offset takes the values
            // one after another.
            const std::string left = step.substr(0, eq);
            const std::vector<std::string> values = Split(step.substr(eq + 1), ',');
            if (const size_t dash = left.find('-'); dash != std::string::npos) {
                // Both ends are written: 8AA9-8BA8 is 256 bytes.
                for (uint32 a = base + Hex(left.substr(0, dash)); a <= base + Hex(left.substr(dash + 1)); a++)
                    mem[a] = (uint8)Hex(values[0]);
            } else if (left.find(',') != std::string::npos) {
                for (const std::string &at : Split(left, ','))
                    mem[base + Hex(at)] = (uint8)Hex(values[0]);
            } else {
                // 2C24=3F,42,0F writes 3F at 2C24, 42 at 2C25 and 0F at 2C26, which read low byte
                // first is 0F423F, or 999999.
                for (size_t i = 0; i < values.size(); i++)
                    mem[base + Hex(left) + i] = (uint8)Hex(values[i]);
            }
        } else if (const size_t plus = step.find('+'); plus != std::string::npos) {
            uint8 &b = mem[base + Hex(step.substr(0, plus))];
            // Wraps at 256, unlike the += form: F8 + 0A is 102 and leaves 02, as one of the
            // SeikenDensetsu3 rows expects.
            b = (uint8)(b + Hex(step.substr(plus + 1)));
        } else {
            // A mistyped step that fits no form fails the test here instead of being passed over.
            FAIL() << "a step the table cannot mean: " << step;
        }
    }
}

// The first place two memories differ, or "".
std::string FirstDifference(const Snapshot &want) {
    // Want refers to the Snapshot's vector without copying it, so an Area must not outlive the
    // Snapshot.
    struct Area {
        const char *Name;
        const uint8 *Live;
        const std::vector<uint8> &Want;
    };
    const Area areas[] = {{"work RAM", Memory.WorkRam, want.Work},
                          {"save RAM", Memory.SaveRam, want.Save},
                          {"register mirror", Memory.RegisterMirror, want.Mirror},
                          {"image", Memory.Rom, want.Image}};
    for (const Area &a : areas) {
        // Compares the whole area at once and looks at single bytes only in one that differs,
        // since this runs twice for each row over more than 2 MiB.
        if (std::memcmp(a.Live, a.Want.data(), a.Want.size()) == 0)
            continue;
        for (size_t i = 0; i < a.Want.size(); i++)
            if (a.Live[i] != a.Want[i]) {
                char text[96];
                std::snprintf(text, sizeof text, "%s $%05zX holds %02X, not %02X", a.Name, i, a.Live[i], a.Want[i]);
                // One difference is enough: its area and offset lead to the step, and the caller
                // prints it in place of the empty string it expected.
                return text;
            }
    }
    return "";
}

// Works out the text from the row's Message. No message means the name behind an asterisk, plain
// text is taken as it stands, and the fmt: form is filled from memory.
std::string ExpectedMessage(const GivenCode &c) {
    if (!c.Message)
        return std::string("*") + c.Name;
    const std::string m = c.Message;
    if (m.rfind("fmt:", 0) != 0)
        return m;
    // The range is after the last colon, so the text itself may contain colons. Only the start of
    // the range is used.
    const size_t colon = m.rfind(':');
    const std::string format = m.substr(4, colon - 4), range = m.substr(colon + 1);
    const uint32 first = Hex(range.substr(0, range.find('-')));
    int v[16];
    // Reads live work RAM, after the code has run, so this must be called before the memories are
    // restored. Sixteen values are passed, one for each %2x in the rows' formats, and a one-digit
    // value is padded with a blank.
    for (int i = 0; i < 16; i++)
        v[i] = Memory.WorkRam[first + i];
    char text[160];
    std::snprintf(text, sizeof text, format.c_str(), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9],
                  v[10], v[11], v[12], v[13], v[14], v[15]);
    return text;
}

// Finds the list entry by title and by where the cartridge carries it. The gate and the first
// place follow from Layout: L is 0x7FC0, H is 0xFFC0, and both 1 and 2 are 0x0010 behind the LoROM
// gate. Gives the first match, or null, which ends the test.
const BuiltinCodeTitle *FindEntry(const GivenCode &c) {
    const CodeList &list = c.List == 'U' ? UsCodeList : JapaneseCodeList;
    const uint8 gate = c.Layout == 'H' ? CODE_GATE_HIROM : CODE_GATE_LOROM;
    const uint32 place = c.Layout == 'L' ? 0x7FC0 : c.Layout == 'H' ? 0xFFC0 : 0x0010;
    for (uint32 e = 0; e < list.TitleCount; e++) {
        const BuiltinCodeTitle &t = list.Titles[e];
        // The length is compared first, so memcmp reads no more than c.Length bytes of either
        // title. Layout 2 also needs exactly two places, the second at 0x100010.
        if (t.Length == c.Length && std::memcmp(t.Title, c.Title, c.Length) == 0 && t.Gate == gate &&
            t.Places[0] == place && (c.Layout != '2' || (t.PlaceCount == 2 && t.Places[1] == 0x100010)))
            return &t;
    }
    return nullptr;
}

// Adds to the fixture a loader that builds the machine a row asks for: patterned memories and a
// cartridge whose title lies where the row's layout puts it.
class GivenCodes : public CodesFixture {
protected:
    // The pattern the memories start from: no two neighbours alike.
    static void Pattern(uint8 *p, uint32 size, uint32 seed) {
        // Neighbours differ by 37, or by 48 across a 256-byte border, modulo 256. The i >> 8 term
        // keeps one 256-byte page from repeating the last, so a copy from the right low byte but
        // the wrong page shows. With seed 3 the offsets 0, 1 and 256 hold 3, 40 and 14.
        for (uint32 i = 0; i < size; i++)
            p[i] = (uint8)(i * 37 + (i >> 8) * 11 + seed);
    }

    void Load(const GivenCode &c) {
        // Must come first, as it zeroes the memories and the code state; after the patterns it
        // would wipe them.
        SetUp();
        // The seeds differ so that one offset holds a different byte in each of the three
        // memories, and a write or copy in the wrong one shows.
        Pattern(Memory.WorkRam, WORK_RAM_SIZE, 3);
        Pattern(Memory.SaveRam, SAVE_RAM_SIZE, 5);
        Pattern(Memory.RegisterMirror, REGISTER_MIRROR_SIZE, 7);
        const std::string title(c.Title, c.Length);
        // The country byte follows the list: 1 for US rows, 0 for Japanese ones.
        const uint8 country = c.List == 'U' ? 1 : 0;
        if (c.Layout == 'L' || c.Layout == 'H') {
            Cartridge(c.Layout == 'H', title, country, IMAGE_CHECKED);
        } else {
            // An empty title fills the header with 21 blanks, so the title stands only at its
            // place in the image.
            Cartridge(false, "", country, IMAGE_CHECKED);
            const uint32 place = c.Place ? c.Place : 0x0010;
            // Follows Cartridge, which sets the offset to 0. Place 0x100010 gives 0x100000 and
            // 0x0010 gives 0, so the title lies 0x10 into the add-on image in both cases.
            Memory.AddOnImageOffset = place - 0x0010;
            std::memcpy(Memory.Rom + place, c.Title, c.Length);
        }
    }
};

TEST_F(GivenCodes, EachCodeWritesTheBytesItsDescriptionGives) {
    // Holds list, entry and code number, so several cases of one code count once in the total at
    // the end.
    std::set<std::string> codes;
    for (const GivenCode &c : GIVEN_CODES) {
        const std::string where = std::string(c.List == 'U' ? "US" : "Japanese") + " entry " +
                                  std::to_string(c.Entry) + " code " + std::to_string(c.Code) + " \"" + c.Name +
                                  "\"" + (c.Tag[0] ? std::string(" (") + c.Tag + ")" : "");
        // Puts the row's name on each failure in this pass of the loop, the ones raised inside
        // Carry included.
        SCOPED_TRACE(where);
        codes.insert(std::string(1, c.List) + std::to_string(c.Entry) + "." + std::to_string(c.Code));
        const BuiltinCodeTitle *entry = FindEntry(c);
        // The lines below follow this pointer and index Codes by c.Code - 1, so this check and the
        // next end the test when they fail. The name check merely records a failure.
        ASSERT_NE(entry, nullptr) << "no entry of this title, layout and place";
        ASSERT_GE(entry->CodeCount, c.Code);
        EXPECT_STREQ(entry->Codes[c.Code - 1].Name, c.Name);

        Load(c);
        // Setup is written in the same step notation but runs straight on the live memories; its
        // toggle is discarded, being reset before the apply steps.
        uint8 toggle = 0;
        Carry(c.Setup, LiveMemory(), 0, toggle);
        // Taken after the setup, so both passes are measured from the bytes the case starts from.
        Snapshot before;
        before.Take();

        // Selects the code directly instead of stepping to it, with the code off and the toggle at
        // 0, the state the apply steps assume.
        CodeState.SelectedIndex = c.Code;
        CodeState.On = 0;
        CodeState.Toggle = 0;
        RunCodeCommand(CODE_CMD_APPLY);
        // The copy is changed by the row's steps and not by the code, so a byte the code changes
        // beyond them is a difference.
        Snapshot want = before;
        toggle = 0;
        Carry(c.Apply, want.View(), 0, toggle);
        EXPECT_EQ(FirstDifference(want), "") << "after the apply";
        // -1 reads the answer off the name: one that starts with [R] must leave the code on.
        const bool turnsOn = c.TurnsOn < 0 ? std::strncmp(c.Name, "[R]", 3) == 0 : c.TurnsOn == 1;
        EXPECT_EQ(CodeState.On, turnsOn ? 1 : 0);
        EXPECT_EQ(CodeState.Toggle, toggle);
        // An empty Message skips both checks; null does not, since it stands for the name.
        if (!c.Message || c.Message[0]) {
            EXPECT_EQ(Shown(), ExpectedMessage(c));
            EXPECT_EQ(Renderer.Message.FramesLeft, 100);
        }

        // The repeat walk from the same bytes.
        before.Restore();
        // The repeat is not tied to On in the table: CONTRA3 code 1 leaves it 0 and its row still
        // expects the bytes to be written again.
        RunCodeCommand(CODE_CMD_REPEAT);
        want = before;
        // "=" runs the apply steps again, other text is run as its own steps, and an empty text
        // changes nothing. The local toggle carries on from the apply, in step with
        // CodeState.Toggle.
        Carry(std::string(c.Repeat) == "=" ? c.Apply : c.Repeat, want.View(), 0, toggle);
        EXPECT_EQ(FirstDifference(want), "") << "after a repeat";
        EXPECT_EQ(CodeState.Toggle, toggle);
    }
    // Counts codes, not rows. Adding or removing a code in the table means changing this number.
    EXPECT_EQ(codes.size(), 161u) << "codes in the table";
}

}  // namespace
