// Cartridge images inside ZIP archives: member choice, split parts, copier
// headers, and our own member reader that also takes the old methods 1-6.
#pragma once
#include "port.h"

// Bytes the image buffer holds: the largest image plus one copier header.
constexpr uint32 ZIP_IMAGE_LIMIT = 0x800200;

// Reads the cartridge image of the ZIP archive at path into destination,
// which must hold ZIP_IMAGE_LIMIT bytes (pass a scratch buffer: a failed load
// may leave partial data there). totalSize gets the image size after header
// removal, headerCount one count per dropped 512-byte header; both are set to
// 0 first. Returns true when at least the first part was read completely.
// The caller reports false as "Invalid Zip archive.".
bool LoadZipRom(uint8 *destination, const char *path, uint32 *totalSize, uint32 *headerCount,
                bool forceNoHeader, bool forceHeader);

// Opens an archive for the member reader below (minizip's handle, plus our
// own view of the file); null when it is not a readable ZIP archive.
void *ZipOpenArchive(const char *path);
int ZipCloseArchive(void *archive);

// Member reader used in place of minizip's unzOpenCurrentFile /
// unzReadCurrentFile / unzCloseCurrentFile: minizip locates the member, we
// read its local header and data ourselves. Methods 0-6 and 8.
// Results follow minizip's codes (UNZ_OK, UNZ_ERRNO, UNZ_BADZIPFILE,
// UNZ_INTERNALERROR, UNZ_CRCERROR ...).
int ZipOpenCurrentFile(void *archive);                       // archive: an unzFile
int ZipReadCurrentFile(void *archive, void *buffer, uint32 length); // bytes read, or < 0
int ZipCloseCurrentFile(void *archive);                      // UNZ_CRCERROR on a bad CRC

// Text of the last failure of the ZIP reader (for logs and tests).
const char *ZipLastError();
