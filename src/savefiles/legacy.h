// The reader of the older snapshot generation ("#!vodlek"), read only.
#pragma once
#include "port.h"
#include "snapshot.h"

bool LooksLikeLegacySnapshot(const uint8 *data, uint32 size);
// A whole file image: true when it was a legacy snapshot whose every block
// and field was good, and it is installed; false with nothing changed.
bool UnfreezeLegacyImage(const uint8 *data, uint32 size);
bool UnfreezeLegacyFile(const char *fileName);
// One block: a 4-character tag ("CPU:"), 7 bytes holding the length as
// decimal digits, the data. 1 read (a longer block fills buffer and the
// rest is skipped), -1 another tag, a zero length or a cut-off block.
int ReadLegacySnapshotBlock(SnapshotReader &r, const char *tag, uint8 *buffer, uint32 size);
