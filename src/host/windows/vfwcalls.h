// The system's AVI file library (vfw32), reached apart from the program's own
// declarations of the same names (src/common/avifile.h): files and streams
// are the system's handles as plain pointers.
#pragma once
// The program's two calls that take what the system's take are hidden here,
// so the system's own can be declared beside the program's types.
#define AVIFileInit ProgramAviFileInit
#define AVIFileExit ProgramAviFileExit
#include "avifile.h"
#undef AVIFileInit
#undef AVIFileExit

namespace vfw {

void Init();
void Exit();
bool OpenFile(void **file, const char *path, uint32 mode);
bool CreateStream(void *file, void **stream, const AviStreamInfo *info);
// The system's compression box for a video stream, opened on the last
// choice; options gets the choice. False when the user cancelled.
bool ChooseCompression(void *window, void *stream, AviCompressOptions *options);
// Options with handler 0 stand for uncompressed frames.
bool MakeCompressed(void **compressed, void *source, const AviCompressOptions *options);
bool SetFormat(void *stream, int32 position, const void *format, int32 size);
bool Write(void *stream, int32 start, int32 samples, const void *data, int32 bytes, uint32 flags,
           int32 *samplesWritten, int32 *bytesWritten);
uint32 ReleaseStream(void *stream);
uint32 ReleaseFile(void *file);

}  // namespace vfw
