// The database window's texts: the cartridge information built from the
// loaded image's header and the game's entry from "TOV_DB.ini". Texts are in
// the system code page (CP932 for the Japanese ones) with CR LF line breaks.
#pragma once
#include "port.h"

enum : uint32 {
    CART_INFO_TEXT_SIZE = 4096,
    DATABASE_WINDOW_TEXT_SIZE = 65536,
};

// The information text of the loaded cartridge (maker, region, names, map,
// contents, sizes, checksums, CRC-32) into out, cut to size; japanese picks
// the Japanese maker and region names for a Japanese cartridge. Header bytes
// outside the image read as 0. Returns the length.
uint32 CartridgeInfoText(char *out, uint32 size, bool japanese);

// " (%dKbit)" of the save RAM; the next call overwrites it.
const char *SaveRamSizeKbitText();

// The three texts the window shows. Lists is false when there is no
// "TOV_DB.ini": the message and tip controls then keep what they showed.
struct DatabaseWindowTextsRecord {
    char Info[DATABASE_WINDOW_TEXT_SIZE];
    char Messages[DATABASE_WINDOW_TEXT_SIZE];
    char Tips[DATABASE_WINDOW_TEXT_SIZE];
    bool Lists;
};
extern DatabaseWindowTextsRecord DatabaseWindowTexts;

// Builds DatabaseWindowTexts for the loaded cartridge, reading the game's
// entry first when GameInfoLoaded is clear.
void BuildDatabaseWindowTexts(bool japanese);
