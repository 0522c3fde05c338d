// AVI recordings read back by ffprobe and ffmpeg: sizes, rates, formats,
// the frames as they were written, the split into parts and the writer's
// own size limit.
#include <gtest/gtest.h>

#include "apu.h"
#include "avifile.h"
#include "avirecord.h"
#include "desktop.h"
#include "files.h"
#include "frame_harness.h"
#include "frame_rgb.h"
#include "gfx.h"
#include "keep_globals.h"
#include "read_back.h"
#include "ppu.h"
#include "settings.h"
#include "test_folder.h"

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// ffprobe's key=value lines for one stream ("v:0" or "a:0").
std::map<std::string, std::string> Probe(const std::string &file, const char *stream)
{
    // Counting frames makes ffprobe decode the whole stream, so nb_read_frames is what can really
    // be read, not what a header claims. Callers use at(), so a missing key fails the test with an
    // exception.
    std::map<std::string, std::string> values;
    const std::string text = CommandOutput("ffprobe -v error -count_frames -select_streams " + std::string(stream) +
                                     " -show_streams " + file);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t eq = line.find('=');
        // Section markers such as "[STREAM]" have no equals sign and are dropped. Only the first
        // one splits the line, so a value may contain more.
        if (eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
        start = end + 1;
    }
    return values;
}

// Every frame decoded as RGB, top row first; "" when ffmpeg reported any
// error.
std::vector<uint8> DecodeFrames(const std::string &file, std::string &errors)
{
    const std::string out = file + ".rgb";
    // At this log level ffmpeg prints errors only, so an empty string means that the whole file
    // decoded without complaint.
    errors = CommandOutput("ffmpeg -v error -y -i " + file + " -f rawvideo -pix_fmt rgb24 " + out);
    std::vector<uint8> bytes = ReadFileBytes(out);
    std::filesystem::remove(out);
    return bytes;
}

class AviTest : public ::testing::Test {
protected:
    // The tests change these program-wide values. A test that sets another one should add it here,
    // or later tests will inherit it.
    KeepGlobals Kept{Keep(PPU.RenderedWidth), Keep(PPU.RenderedHeight), Keep(FrontSettings.SkipFrames),
                     Keep(DisplayState.Is239), Keep(AviSplitBytes), Keep(AviFileSizeLimit),
                     Keep(AviSaveOptionsChoice), Keep(Settings.MuteSound), Keep(Settings.IsPal),
                     Keep(SoundOutputState)};
    testfolder::Folder Folder;
    std::vector<uint16> Saved;

    void SetUp() override
    {
        StartCoreOnce();
        // The tests paint over the shared frame buffer, so its contents are copied here and put
        // back in TearDown. RowBytes counts bytes, hence the division by 2 for 16-bit pixels.
        Saved.assign(Renderer.MainBuffer, Renderer.MainBuffer + FRAME_BUFFER_ROWS * Renderer.RowBytes / 2);
        // Without compression the decoded frames can be compared byte for byte with what was
        // written.
        AviSaveOptionsChoice = AviCompressionChoice::Uncompressed;
        // In RATE_CASES this value gives the full rate, with a scale of 1.
        FrontSettings.SkipFrames = 200;
        DisplayState.Is239 = 0;
        Settings.MuteSound = 0;
        Settings.IsPal = 0;
        SoundOutputState.OutputRate = 32000;
        SoundOutputState.Stereo = 1;
        SoundOutputState.SixteenBit = 1;
    }
    void TearDown() override
    {
        // This also runs after tests that stopped the recording themselves, so stopping must
        // tolerate there being none. It comes before the buffer is restored.
        StopAviRecording();
        std::copy(Saved.begin(), Saved.end(), Renderer.MainBuffer);
    }

    // Frame n: a picture that differs in every row, column and frame.
    void MakeFrame(uint32 width, uint32 height, uint32 n)
    {
        // The recording takes its starting shape from these globals, so a frame has to be made
        // before StartAviRecording.
        PPU.RenderedWidth = (int32)width;
        PPU.RenderedHeight = (int32)height;
        for (uint32 y = 0; y < height; y++) {
            // Rows are RowBytes apart whatever the picture width, so the step is taken in bytes.
            uint16 *row = (uint16 *)((uint8 *)Renderer.MainBuffer + (size_t)y * Renderer.RowBytes);
            // Each channel follows a different mix of column, row and frame, so swapped channels,
            // a flipped picture or frames out of order all show up. Pixel (9, 4) of frame 1 is
            // (10, 13, 9).
            for (uint32 x = 0; x < width; x++)
                row[x] = (uint16)BuildPixel((x + n) & 31, (y * 3 + n) & 31, (x / 8 + y / 4 + 7 * n) & 31);
        }
    }

    // Null once a recording has been ended by StopAviRecording or by a changed setting. After the
    // size limit is hit the recorder remains, with Recording false.
    const AviRecorder *Recorder() const { return (const AviRecorder *)GuiState.AviRecorder; }
};

// The frames written come back out of ffmpeg as they were, in their order
// and the right way up, with the stream's size, rate and formats.
TEST_F(AviTest, FramesAndSoundDecodeAsWritten)
{
    const std::string file = Folder.File("rec.avi");
    MakeFrame(256, 224, 0);
    ASSERT_TRUE(StartAviRecording(file.c_str()));
    std::vector<uint8> written;
    constexpr uint32 FRAMES = 70;
    for (uint32 n = 0; n < FRAMES; n++) {
        MakeFrame(256, 224, n);
        RecordAviFrame(256, 224);
        // Taken from the same buffer the recorder has just read, before the next MakeFrame paints
        // over it.
        AppendFrameRgb5(written, 256, 224);
    }
    ASSERT_TRUE(Recorder()->Recording);
    // The total is rounded down once, not per frame: 70 * 32000 / 60 is 37333, whereas 70 frames
    // of 533 samples would drift to 37310.
    EXPECT_EQ(Recorder()->SampleCount, FRAMES * 32000 / 60) << "the sound keeps pace with the frames";
    // The recorder must not be read after this, and the file is only probed once it has been
    // finished.
    StopAviRecording();

    const auto video = Probe(file, "v:0");
    EXPECT_EQ(video.at("codec_name"), "rawvideo");
    // The file stores blue first; DecodeFrames asks ffmpeg for rgb24, so the comparison below is
    // in red, green, blue order.
    EXPECT_EQ(video.at("pix_fmt"), "bgr24");
    EXPECT_EQ(video.at("width"), "256");
    EXPECT_EQ(video.at("height"), "224");
    EXPECT_EQ(video.at("r_frame_rate"), "60/1");
    EXPECT_EQ(video.at("nb_read_frames"), std::to_string(FRAMES));
    const auto audio = Probe(file, "a:0");
    EXPECT_EQ(audio.at("codec_name"), "pcm_s16le");
    EXPECT_EQ(audio.at("sample_rate"), "32000");
    EXPECT_EQ(audio.at("channels"), "2");
    std::string errors;
    const std::vector<uint8> decoded = DecodeFrames(file, errors);
    EXPECT_EQ(errors, "");
    // Stops here on a size mismatch, since the loop below indexes both buffers up to the written
    // size.
    ASSERT_EQ(decoded.size(), written.size());
    for (size_t i = 0; i < written.size(); i++)
        ASSERT_EQ(decoded[i], written[i]) << "frame " << i / (256 * 224 * 3) << " pixel "
                                          << i % (256 * 224 * 3) / 3;
}

// The start size and Was239 fix the AVI's shape for the whole recording. The frame size is that of
// the one frame recorded afterwards, which must be fitted into that shape.
struct ShapeCase {
    const char *Name;
    uint32 StartWidth, StartHeight;
    uint8 Was239;
    uint32 FrameWidth, FrameHeight;
    uint32 AviWidth, AviHeight;
};

// The AVI's shape at the start, and what later frames of other shapes give.
constexpr ShapeCase SHAPE_CASES[] = {
    {"224 lines", 256, 224, 0, 256, 224, 256, 224},
    {"239 lines record at 240, the last black", 256, 239, 1, 256, 239, 256, 240},
    {"224 lines after a 239-line frame", 256, 224, 1, 256, 224, 256, 240},
    {"512 wide into 512", 512, 224, 0, 512, 224, 512, 224},
    {"512 wide into 256: pairs averaged", 256, 224, 0, 512, 224, 256, 224},
    {"448 lines into 224: every second line", 256, 224, 0, 256, 448, 256, 224},
    {"256 wide into 512: the right half black", 512, 224, 0, 256, 224, 512, 224},
    {"224 lines into 478: the rest black", 256, 478, 0, 256, 224, 256, 478},
};

// The picture the AVI should hold for a frame of that shape.
std::vector<uint8> Expected(const ShapeCase &c)
{
    // Starts all black, so any pixel skipped below is expected to be black in the file.
    std::vector<uint8> rgb((size_t)c.AviWidth * c.AviHeight * 3, 0);
    // Frames are reduced only when at least twice the AVI's size: 512 into 256 halves the width,
    // and 448 into 224 takes every second line.
    const bool halve = 2 * c.AviWidth <= c.FrameWidth, everySecond = c.FrameHeight >= 2 * c.AviHeight;
    for (uint32 y = 0; y < c.AviHeight; y++) {
        const uint32 row = everySecond ? 2 * y : y;
        // For example row 239 of a 240-line AVI when the frame has 239 lines.
        if (row >= c.FrameHeight)
            continue;
        const uint16 *src = (const uint16 *)((const uint8 *)Renderer.MainBuffer + (size_t)row * Renderer.RowBytes);
        for (uint32 x = 0; x < c.AviWidth; x++) {
            uint32 r, g, b;
            if (halve) {
                uint32 r2, g2, b2;
                DecomposePixel(src[2 * x], r, g, b);
                DecomposePixel(src[2 * x + 1], r2, g2, b2);
                // Channels are averaged separately as 5-bit values and rounded down: 5 and 8 give
                // 6.
                r = (r + r2) / 2, g = (g + g2) / 2, b = (b + b2) / 2;
            } else if (x < c.FrameWidth) {
                DecomposePixel(src[x], r, g, b);
            } else {
                continue;
            }
            uint8 *out = &rgb[((size_t)y * c.AviWidth + x) * 3];
            // Five bits become eight by shifting alone, so full intensity is 248, not 255.
            out[0] = (uint8)(r << 3), out[1] = (uint8)(g << 3), out[2] = (uint8)(b << 3);
        }
    }
    return rgb;
}

TEST_F(AviTest, FrameShapesAndTheirConversion)
{
    for (const ShapeCase &c : SHAPE_CASES) {
        const std::string file = Folder.File("shape.avi");
        MakeFrame(c.StartWidth, c.StartHeight, 1);
        // Read when the recording starts: with it set, even a 224-line picture gets an AVI of 240
        // lines.
        DisplayState.Is239 = c.Was239;
        ASSERT_TRUE(StartAviRecording(file.c_str())) << c.Name;
        // A different frame number from the one at the start, so the starting picture cannot pass
        // for the recorded one.
        MakeFrame(c.FrameWidth, c.FrameHeight, 3);
        // Rows below the frame hold an earlier picture: none of it may show.
        for (uint32 y = c.FrameHeight; y < FRAME_VISIBLE_ROWS; y++)
            memset((uint8 *)Renderer.MainBuffer + (size_t)y * Renderer.RowBytes, 0x5A, Renderer.RowBytes);
        RecordAviFrame((int32)c.FrameWidth, (int32)c.FrameHeight);
        // Reads the frame buffer, so it has to run before the next case paints a new picture.
        const std::vector<uint8> expected = Expected(c);
        StopAviRecording();
        const auto video = Probe(file, "v:0");
        EXPECT_EQ(video.at("width"), std::to_string(c.AviWidth)) << c.Name;
        EXPECT_EQ(video.at("height"), std::to_string(c.AviHeight)) << c.Name;
        std::string errors;
        const std::vector<uint8> decoded = DecodeFrames(file, errors);
        EXPECT_EQ(errors, "") << c.Name;
        // Compared as a whole, because EXPECT_EQ would try to print hundreds of thousands of bytes
        // on a mismatch.
        EXPECT_TRUE(decoded == expected) << c.Name;
    }
}

struct RateCase {
    int32 SkipFrames;
    uint8 Pal;
    const char *FrameRate;
    uint32 Rate, Scale;
};

// A skip of 2 records every third frame, so the scale is 3 and the rate 60/3 = 20. Both 200 and 0
// give a scale of 1.
constexpr RateCase RATE_CASES[] = {
    {200, 0, "60/1", 60, 1},
    {2, 0, "20/1", 60, 3},
    {200, 1, "50/1", 50, 1},
    {0, 1, "50/1", 50, 1},
};

// The rate follows the frame-skip setting; a change of it, or of the sound
// format, ends the recording.
TEST_F(AviTest, FrameRateFromTheSkipSettingAndChangesStopIt)
{
    for (const RateCase &c : RATE_CASES) {
        FrontSettings.SkipFrames = c.SkipFrames;
        Settings.IsPal = c.Pal;
        const std::string file = Folder.File("rate.avi");
        MakeFrame(256, 224, 0);
        ASSERT_TRUE(StartAviRecording(file.c_str()));
        EXPECT_EQ(Recorder()->Rate, c.Rate);
        EXPECT_EQ(Recorder()->Scale, c.Scale);
        for (int n = 0; n < 3; n++)
            RecordAviFrame(256, 224);
        // Each recorded frame carries the sound of all the frames it stands for: with a skip of 2,
        // 3 * 3 * 32000 / 60 = 4800 samples.
        EXPECT_EQ(Recorder()->SampleCount, 3 * c.Scale * 32000 / c.Rate);
        StopAviRecording();
        EXPECT_EQ(Probe(file, "v:0").at("r_frame_rate"), c.FrameRate) << c.SkipFrames;
    }
    FrontSettings.SkipFrames = 200;
    Settings.IsPal = 0;
    ASSERT_TRUE(StartAviRecording(Folder.File("stop.avi").c_str()));
    FrontSettings.SkipFrames = 3;
    // The change is noticed when the next frame is recorded, not when the setting is written.
    RecordAviFrame(256, 224);
    EXPECT_EQ(GuiState.AviRecorder, nullptr) << "a changed frame skip ends the recording";
    // The old value goes back before the next start, so that only the sound format differs in the
    // second half.
    FrontSettings.SkipFrames = 200;
    ASSERT_TRUE(StartAviRecording(Folder.File("stop2.avi").c_str()));
    SoundOutputState.OutputRate = 44100;
    RecordAviFrame(256, 224);
    EXPECT_EQ(GuiState.AviRecorder, nullptr) << "a changed sound format ends the recording";

    // Without sound there is no audio stream.
    Settings.MuteSound = 1;
    ASSERT_TRUE(StartAviRecording(Folder.File("mute.avi").c_str()));
    RecordAviFrame(256, 224);
    StopAviRecording();
    // Lists the indexes of audio streams only, so empty output means that the file has none.
    EXPECT_EQ(CommandOutput("ffprobe -v error -select_streams a -show_entries stream=index -of csv=p=0 " +
                      Folder.File("mute.avi")),
              "");
}

// The recording continues in "_partN" files once a file has passed the
// split size at a 60-frame boundary; every part decodes on its own.
TEST_F(AviTest, SplitIntoNumberedParts)
{
    const uint32 frameBytes = 256 * 224 * 3;
    // At frame 60 the file holds 60 pictures and about 128000 bytes of sound, still below 70
    // pictures' worth. At frame 120 it is past that, so the split comes there and the last 30
    // frames go to the next part.
    AviSplitBytes = (int32)(frameBytes * 70);
    const std::string file = Folder.File("long.avi");
    MakeFrame(256, 224, 0);
    ASSERT_TRUE(StartAviRecording(file.c_str()));
    std::vector<uint8> written;
    for (uint32 n = 0; n < 150; n++) {
        MakeFrame(256, 224, n);
        RecordAviFrame(256, 224);
        AppendFrameRgb5(written, 256, 224);
    }
    StopAviRecording();
    std::vector<std::string> parts;
    // Part numbers run on across recordings, so the name depends on which tests ran before and has
    // to be found by its prefix.
    for (const auto &entry : std::filesystem::directory_iterator(Folder.Path))
        if (entry.path().filename().string().rfind("long_part", 0) == 0)
            parts.push_back(entry.path().filename().string());
    ASSERT_EQ(parts.size(), 1u) << "the split comes after frame 120 only";
    // Skips the nine characters of "long_part"; atoi then stops at the dot.
    const int part = atoi(parts[0].c_str() + 9);
    EXPECT_GE(part, 2);
    EXPECT_EQ(parts[0], "long_part" + std::to_string(part) + ".avi");
    std::string errors;
    std::vector<uint8> decoded = DecodeFrames(file, errors);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(decoded.size(), (size_t)frameBytes * 120);
    const std::vector<uint8> rest = DecodeFrames(Folder.File(parts[0]), errors);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(Probe(Folder.File(parts[0]), "a:0").at("sample_rate"), "32000");
    decoded.insert(decoded.end(), rest.begin(), rest.end());
    EXPECT_TRUE(decoded == written) << "the parts together hold every frame in order";

    // The part numbers go on across the recordings of the run.
    ASSERT_TRUE(StartAviRecording(Folder.File("next").c_str()));
    // Exactly 120 frames are enough for the new part to exist, so the split does not wait for a
    // 121st frame.
    for (uint32 n = 0; n < 120; n++)
        RecordAviFrame(256, 224);
    StopAviRecording();
    EXPECT_TRUE(std::filesystem::exists(Folder.File("next_part" + std::to_string(part + 1) + ".avi")))
        << "a path without an extension takes the earlier one";
}

// The writer refuses a write that would pass its size limit: the recording
// stops and the file holds what fitted, as a whole file.
TEST_F(AviTest, WriterSizeLimitEndsTheRecordingWithAGoodFile)
{
    // Room for the pixels of ten frames. Headers and sound take some of it, so fewer than ten fit.
    AviFileSizeLimit = 256 * 224 * 3 * 10;
    const std::string file = Folder.File("full.avi");
    MakeFrame(256, 224, 0);
    ASSERT_TRUE(StartAviRecording(file.c_str()));
    for (int n = 0; n < 20; n++)
        RecordAviFrame(256, 224);
    EXPECT_FALSE(Recorder()->Recording);
    // Read before stopping, as the recorder is gone afterwards.
    const uint32 frames = Recorder()->FrameCount;
    EXPECT_GT(frames, 5u);
    EXPECT_LT(frames, 10u);
    StopAviRecording();
    EXPECT_LE(std::filesystem::file_size(file), AviFileSizeLimit);
    std::string errors;
    // The file decodes to exactly the counted frames, so the refused one leaves no partial picture
    // behind.
    EXPECT_EQ(DecodeFrames(file, errors).size(), (size_t)256 * 224 * 3 * frames);
    EXPECT_EQ(errors, "");
    const std::vector<uint8> bytes = ReadFileBytes(file);
    // The size field at byte 4 counts what follows the first eight bytes of the file.
    EXPECT_EQ(ReadLe32(&bytes[4]) + 8, bytes.size()) << "the RIFF size";
}

// Cancelling the compression choice starts nothing.
TEST_F(AviTest, CancelledChoiceStartsNoRecording)
{
    AviSaveOptionsChoice = AviCompressionChoice::Cancel;
    MakeFrame(256, 224, 0);
    EXPECT_FALSE(StartAviRecording(Folder.File("no.avi").c_str()));
    EXPECT_EQ(GuiState.AviRecorder, nullptr);
    EXPECT_FALSE(std::filesystem::exists(Folder.File("no.avi")));
    EXPECT_FALSE(StartAviRecording(Folder.File("no/such/folder.avi").c_str()));
}

// What stands at an AVI file's name before a start, and what the start
// must do with it: the player's file is checked as every save is, kept when
// refused, and only a file the start itself made goes when it fails.
struct StartCase {
    const char *What;
    // A plain function pointer takes only lambdas without captures, so the cases use relative
    // names and rely on the test having changed into the case's folder.
    void (*Make)();                 // in the case's folder, at "rec.avi"
    AviCompressionChoice Choice;
    bool Starts;
    int Error;                      // AviError after a refused start
    void (*Check)();                // what is at the name afterwards
};

bool IsLink(const char *path)
{
    // lstat looks at the link itself, where stat would follow it and report the target.
    struct stat st;
    return lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

std::string Text(const char *path)
{
    const std::vector<uint8> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

bool IsAvi(const char *path)
{
    const std::string text = Text(path);
    // The form type sits at byte 8, after "RIFF" and the four size bytes.
    return text.size() > 12 && text.compare(0, 4, "RIFF") == 0 && text.compare(8, 4, "AVI ") == 0;
}

void Write(const char *path, const char *text) { std::ofstream(path, std::ios::binary) << text; }

const StartCase START_CASES[] = {
    {"a read-only file",
     [] {
         Write("rec.avi", "keep");
         // Root could write here regardless of the mode, yet the same refusal is expected of it.
         chmod("rec.avi", 0444);
     },
     AviCompressionChoice::Uncompressed, false, EACCES,
     [] {
         EXPECT_EQ(Text("rec.avi"), "keep");
         struct stat st;
         ASSERT_EQ(stat("rec.avi", &st), 0);
         EXPECT_EQ(st.st_mode & 0777, 0444u);
     }},
    {"a link to a file elsewhere",
     [] {
         mkdir("elsewhere", 0755);
         Write("elsewhere/target.avi", "old");
         // The relative target is resolved from the link's own folder, so it works only with
         // "elsewhere" beside the link.
         symlink("elsewhere/target.avi", "rec.avi");
     },
     AviCompressionChoice::Uncompressed, true, 0,
     [] {
         EXPECT_TRUE(IsLink("rec.avi")) << "the name is still a link";
         EXPECT_TRUE(IsAvi("elsewhere/target.avi")) << "the file it leads to holds the recording";
     }},
    {"a link to a read-only file",
     [] {
         mkdir("elsewhere", 0755);
         Write("elsewhere/target.avi", "keep");
         chmod("elsewhere/target.avi", 0444);
         symlink("elsewhere/target.avi", "rec.avi");
     },
     AviCompressionChoice::Uncompressed, false, EACCES,
     [] {
         EXPECT_TRUE(IsLink("rec.avi"));
         EXPECT_EQ(Text("elsewhere/target.avi"), "keep");
     }},
    {"a FIFO", [] { mkfifo("rec.avi", 0666); }, AviCompressionChoice::Uncompressed, false, ENOTSUP,
     [] {
         struct stat st;
         // Checked without opening: opening a FIFO can block until the other end is opened too.
         ASSERT_EQ(lstat("rec.avi", &st), 0);
         EXPECT_TRUE(S_ISFIFO(st.st_mode));
     }},
    {"a link to a device", [] { symlink("/dev/null", "rec.avi"); }, AviCompressionChoice::Uncompressed, false,
     ENOTSUP, [] { EXPECT_TRUE(IsLink("rec.avi")); }},
    {"nothing, and the choice cancelled", [] {}, AviCompressionChoice::Cancel, false, 0,
     [] { EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("rec.avi"))) << "the new file went"; }},
    {"a file, and the choice cancelled", [] { Write("rec.avi", "the player's"); }, AviCompressionChoice::Cancel,
     false, 0, [] { EXPECT_TRUE(std::filesystem::is_regular_file("rec.avi")) << "it stays, as the start left it"; }},
    {"a link to nothing, and the choice cancelled", [] { symlink("made.avi", "rec.avi"); },
     AviCompressionChoice::Cancel, false, 0,
     [] {
         // The start creates the target through the dangling link, so on cancelling it has to
         // remove that file but not the player's link.
         EXPECT_TRUE(IsLink("rec.avi")) << "the link stays";
         EXPECT_FALSE(std::filesystem::exists("made.avi")) << "the file the start made through it went";
     }},
};

// Each case as root and as an ordinary user (the system refuses that one
// what it lets root do), in a child process working in the case's folder: a
// start that waits on the FIFO is ended after the deadline.
TEST_F(AviTest, AStartKeepsWhatStoodAtTheNameAndSaysWhy)
{
    const passwd *nobody = getpwnam("nobody");
    // Falls back to a fixed number where the system has no such user, since only an id without
    // root's rights is needed.
    const uid_t ordinary = nobody ? nobody->pw_uid : 65534;
    const gid_t group = nobody ? nobody->pw_gid : 65534;
    // Painted before the fork, so each child inherits the picture and its size.
    MakeFrame(256, 224, 0);
    for (const bool asRoot : {true, false}) {
        // Without root only the second pass runs, as the current user and with no change of
        // identity.
        if (asRoot && geteuid() != 0)
            continue;  // the one user there is runs the cases below
        for (const StartCase &c : START_CASES) {
            SCOPED_TRACE(std::string(c.What) + (asRoot ? ", as root" : ", as an ordinary user"));
            testfolder::Folder folder;
            ASSERT_EQ(chdir(folder.Path.c_str()), 0);
            c.Make();
            if (geteuid() == 0 && !asRoot) {
                const std::string owner = std::to_string(ordinary) + ":" + std::to_string(group);
                // The case's files were made by root and must belong to the ordinary user. With -h
                // the links themselves change owner, not their targets, which matters for the link
                // to /dev/null.
                ASSERT_EQ(system(("chown -hR " + owner + " .").c_str()), 0);
            }
            int report[2];
            ASSERT_EQ(pipe(report), 0);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(report[0]);
                // Groups are dropped before the user id, because after setuid the process no
                // longer has the right to change them.
                if (geteuid() == 0 && !asRoot && (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(ordinary) != 0))
                    _exit(3);
                AviSaveOptionsChoice = c.Choice;
                // A value no case expects, so a cancelled start passes with 0 only if the start
                // itself cleared the error.
                AviError = -1;
                // Braced initialisers are evaluated left to right, so AviError is read after the
                // start has set it.
                const int result[2] = {StartAviRecording("rec.avi") ? 1 : 0, AviError};
                // Runs after refused starts too, so recording and stopping must both do nothing
                // harmful when no recording exists.
                RecordAviFrame(256, 224);
                StopAviRecording();
                // Leaves with _exit so that the child does not run the parent's test clean-up or
                // exit handlers. The codes 3 and 4 tell a failed identity change from a failed
                // report.
                _exit(write(report[1], result, sizeof result) == (ssize_t)sizeof result ? 0 : 4);
            }
            // While the parent held the write end open, the read below would block forever if the
            // child died without reporting.
            close(report[1]);
            int status = -1;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            // Polls instead of waiting, so that a child stuck opening the FIFO can be killed at
            // the deadline. The second waitpid then reaps it.
            while (waitpid(child, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    kill(child, SIGKILL);
                    waitpid(child, &status, 0);
                    ADD_FAILURE() << "the start waited";
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            int result[2] = {-1, -1};
            // The child may already have exited: its few bytes stay in the pipe until read. A
            // killed child leaves the -1 values in place.
            const bool reported = read(report[0], result, sizeof result) == (ssize_t)sizeof result;
            close(report[0]);
            EXPECT_TRUE(reported && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            EXPECT_EQ(result[0], c.Starts ? 1 : 0);
            if (!c.Starts) {
                EXPECT_EQ(result[1], c.Error) << FileErrorText(result[1]);
            }
            c.Check();
            // Leaves the case's folder before the object that owns it goes out of scope.
            ASSERT_EQ(chdir("/"), 0);
        }
    }
}

// The runner's --avi records a real cartridge's every frame and its tone.
TEST_F(AviTest, RunnerRecordsTheDemoCartridge)
{
    const std::string file = Folder.File("demo.avi");
    const std::string command = std::string(TAMRIKOV_BINARY_DIR) + "/tamrikov-headless --frames 90 --sound-rate 22050 --avi " +
                                file + " " + OwnCartridge("demo") + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto video = Probe(file, "v:0");
    EXPECT_EQ(video.at("nb_read_frames"), "90");
    EXPECT_EQ(video.at("width"), "256");
    const auto audio = Probe(file, "a:0");
    EXPECT_EQ(audio.at("sample_rate"), "22050");
    EXPECT_EQ(audio.at("channels"), "2");
    // The null output decodes both streams and writes no file, so only errors could appear here.
    EXPECT_EQ(CommandOutput("ffmpeg -v error -i " + file + " -f null -"), "");
    // The tone is there: the sound is not all zero.
    const std::string pcm = Folder.File("demo.pcm");
    CommandOutput("ffmpeg -v error -i " + file + " -f s16le " + pcm);
    const std::vector<uint8> sound = ReadFileBytes(pcm);
    // Stereo 16-bit sound is 4 bytes per sample pair, so this asks for more than one second.
    // Ninety frames last longer than that at either 50 or 60 a second.
    EXPECT_GT(sound.size(), 22050u * 4);
    bool loud = false;
    // Samples are read as signed values, so that a quiet -1 does not count as 65535. The search
    // ends at the first loud one.
    for (size_t i = 0; i + 1 < sound.size() && !loud; i += 2)
        loud = std::abs((int16)ReadLe16(&sound[i])) > 1000;
    EXPECT_TRUE(loud);
}

}  // namespace
