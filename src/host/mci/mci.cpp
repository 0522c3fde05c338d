// The media control interface's command messages over two players: WAVE
// files and CD audio (a drive, or a disc image named by CD_IMAGE_VARIABLE).
// Both stream through track streams into the sound output. Device ids count
// up and are never given twice, so a stale id names no device. Commands come
// from the main thread.
#include "mci.h"
#include "files.h"

#include "trackstream.h"
#include "wavefile.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

// Carries out MCI commands on a list of open devices, each holding a WAVE file or a disc and one
// track stream. mciSendCommandA passes a command to the dispatcher and logs the outcome when
// asked. Opening attaches the stream, and a play starts it with a read callback that fetches
// samples from the device's own position. The callback runs on the stream's worker, so a play from
// a given position halts the stream before moving that position, and the disc is used under
// DiscLock once playing can begin.
std::vector<MciLogEntry> MciLog;
bool MciLogOn = false;

namespace {

// The drives libcdio finds.
std::vector<std::string> ListOpticalDrives()
{
    std::vector<std::string> found;
    char **drives = cdio_get_devices(DRIVER_DEVICE);
    // The list ends with a null entry, and the list itself may be null when no drive is found.
    for (int i = 0; drives && drives[i]; i++)
        found.push_back(drives[i]);
    if (drives)
        cdio_free_device_list(drives);
    return found;
}

}  // namespace

MciDriveLister MciListDrives = ListOpticalDrives;

namespace {

constexpr uint32 CD_FRAMES_PER_SECTOR = 588;  // 2352 bytes of 16-bit stereo
constexpr uint32 CD_RATE = 44100;
// The most sectors one read callback takes; it also sizes the raw buffer in ReadCdFrames.
constexpr uint32 READ_SECTORS = 4;

enum DeviceKind : uint8 { DEVICE_WAVE, DEVICE_CD };

// One record serves both kinds, and Kind tells which half is in use. The handles start as null so
// that CloseDevice can also release a device whose opening stopped halfway.
struct MciDevice {
    MCIDEVICEID Id = 0;
    DeviceKind Kind = DEVICE_WAVE;
    TrackStream Stream;
    bool Started = false;       // the stream has a worker (playing or paused)
    // WAVE
    FILE *File = nullptr;
    WaveFormat Format{};
    uint64 DataRead = 0;        // bytes of the data chunk the worker has read
    // CD
    CdIo_t *Disc = nullptr;
    // Verified extraction where the disc allows it; plain reads otherwise.
    cdrom_drive_t *Drive = nullptr;
    cdrom_paranoia_t *Paranoia = nullptr;
    // The initial -1 differs from any place a play starts at, so the first verified read seeks.
    lsn_t ParanoiaSector = -1;  // where the verified reader stands
    std::mutex DiscLock;        // the worker's reads against the main thread's
    lsn_t NextSector = 0;       // where the worker reads on
    lsn_t EndSector = 0;        // one past the disc's last sector
};

// Devices are held by pointer because a stream's source keeps the device's address, which must not
// move when this list grows or shrinks.
std::vector<std::unique_ptr<MciDevice>> Devices;
MCIDEVICEID NextDeviceId = 1;

MciDevice *FindDevice(MCIDEVICEID id)
{
    for (auto &d : Devices)
        if (d->Id == id)
            return d.get();
    return nullptr;
}

// ---------------------------------------------------------------------------
// File names: backslashes are separators, and a name that is not there as
// written is looked for in its folder without regard to case.
// ---------------------------------------------------------------------------

std::string FindNoCase(const std::string &folder, const std::string &name)
{
    // An absolute path is walked from an empty prefix, so an empty folder here stands for the
    // root.
    DIR *dir = opendir(folder.empty() ? "/" : folder.c_str());
    std::string found;
    if (!dir)
        return found;
    while (dirent *entry = readdir(dir))
        if (strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = entry->d_name;
            break;
        }
    closedir(dir);
    return found;
}

// Tries the name as written first, then walks it part by part and replaces only the parts that do
// not exist. With a folder "music" on disk, "Music\a.wav" becomes "Music/a.wav" and then
// "./music/a.wav".
std::string ResolvePath(const char *element)
{
    std::string path(element);
    std::replace(path.begin(), path.end(), '\\', '/');
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) == 0)
        return path;
    // The loop puts a slash before each part, so an absolute path starts from nothing and a
    // relative one from the current folder.
    std::string resolved = path[0] == '/' ? "" : ".";
    size_t at = 0;
    while (at < path.size()) {
        const size_t slash = path.find('/', at);
        const std::string part = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        at = slash == std::string::npos ? path.size() : slash + 1;
        if (part.empty())
            continue;
        std::string next = resolved + "/" + part;
        if (stat(next.c_str(), &st) != 0) {
            const std::string match = FindNoCase(resolved, part);
            // No entry matches even without regard to case: the caller gets the whole name back
            // unresolved, and its own check reports the missing file.
            if (match.empty())
                return path;
            next = resolved + "/" + match;
        }
        resolved = next;
    }
    return resolved;
}

// ---------------------------------------------------------------------------
// WAVE devices
// ---------------------------------------------------------------------------

bool ReadAt(void *context, uint64 offset, void *buffer, uint32 n)
{
    FILE *f = (FILE *)context;
    // A short read counts as a failure, so the header parser never works on a partly filled
    // buffer.
    return fseeko(f, (off_t)offset, SEEK_SET) == 0 && fread(buffer, 1, n, f) == n;
}

// Fetches the next piece of the data chunk for the stream and returns the number of frames
// decoded; 0 means that nothing was read.
uint32 ReadWaveFrames(void *context, int16 *out, uint32 frames)
{
    MciDevice &d = *(MciDevice *)context;
    uint8 raw[2352 * 4];
    const uint64 left = d.Format.DataBytes - d.DataRead;
    // The smallest of three limits applies: what is left of the chunk, what was asked for and what
    // the local buffer holds.
    uint32 bytes = (uint32)std::min<uint64>({left, (uint64)frames * d.Format.BlockAlign, sizeof raw});
    // Only whole blocks are read. With a BlockAlign of 4, a limit of 9407 bytes becomes 9404; a
    // split block would shift the samples after it.
    bytes -= bytes % d.Format.BlockAlign;
    if (bytes == 0 || fseeko(d.File, (off_t)(d.Format.DataOffset + d.DataRead), SEEK_SET) != 0)
        return 0;
    bytes = (uint32)fread(raw, 1, bytes, d.File);
    // The file can end before its header says, so the count is trimmed again and DataRead advances
    // only by whole blocks really read.
    bytes -= bytes % d.Format.BlockAlign;
    d.DataRead += bytes;
    return DecodeWaveFrames(d.Format, raw, bytes, out);
}

MCIERROR OpenWave(MciDevice &d, const char *element)
{
    const std::string path = ResolvePath(element);
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return MCIERR_FILE_NOT_FOUND;
    d.File = OpenFileToRead(path.c_str(), nullptr);  // never waits on a FIFO put there since
    if (!d.File)
        return MCIERR_FILE_NOT_FOUND;
    if (!ParseWaveHeader(ReadAt, d.File, (uint64)st.st_size, &d.Format))
        return MCIERR_FILE_NOT_FOUND;
    return MMSYSERR_NOERROR;
}

// ---------------------------------------------------------------------------
// CD devices
// ---------------------------------------------------------------------------

uint32 ReadCdFrames(void *context, int16 *out, uint32 frames)
{
    MciDevice &d = *(MciDevice *)context;
    std::lock_guard<std::mutex> hold(d.DiscLock);
    // Reads whole sectors only: a request for 2000 frames gives 2000 / 588 = 3 sectors, and one
    // for fewer than 588 frames gives none. Nothing is read at or past EndSector.
    const lsn_t sectors = std::min<lsn_t>({(lsn_t)(frames / CD_FRAMES_PER_SECTOR), (lsn_t)READ_SECTORS,
                                            d.EndSector - d.NextSector});
    if (sectors <= 0 || !d.Disc)
        return 0;
    const uint32 samples = (uint32)sectors * CD_FRAMES_PER_SECTOR * 2;
    if (d.Paranoia) {
        // A play from elsewhere or a halt moves NextSector without telling the verified reader,
        // which would otherwise read on from its old place.
        if (d.ParanoiaSector != d.NextSector)
            cdio_paranoia_seek(d.Paranoia, d.NextSector, SEEK_SET);
        for (lsn_t i = 0; i < sectors; i++) {
            // Samples in the host's order; an unreadable sector plays as silence.
            const int16_t *sector = cdio_paranoia_read(d.Paranoia, nullptr);
            int16 *to = out + (size_t)i * CD_FRAMES_PER_SECTOR * 2;
            if (sector)
                std::memcpy(to, sector, CDIO_CD_FRAMESIZE_RAW);
            else
                std::memset(to, 0, CDIO_CD_FRAMESIZE_RAW);
        }
        d.NextSector += sectors;
        d.ParanoiaSector = d.NextSector;
        return samples / 2;
    }
    uint8 raw[CDIO_CD_FRAMESIZE_RAW * READ_SECTORS];
    // A failed read turns the whole batch into silence, and NextSector still moves on below, so a
    // damaged spot does not hold up the track.
    if (cdio_read_audio_sectors(d.Disc, raw, d.NextSector, (uint32_t)sectors) != DRIVER_OP_SUCCESS)
        std::memset(raw, 0, sizeof raw);
    d.NextSector += sectors;
    // Plain reads give bytes with the low one first, so each sample is put together by hand: 0x34
    // then 0x12 gives 0x1234 on any host.
    for (uint32 i = 0; i < samples; i++)
        out[i] = (int16)(raw[i * 2] | raw[i * 2 + 1] << 8);
    return samples / 2;
}

MCIERROR OpenDrive(MciDevice &d, int wanted);

// "X:" names the X - 'A'th optical drive found, unless an image stands in.
MCIERROR OpenCd(MciDevice &d, const char *element)
{
    // Exactly one capital letter and a colon are accepted; "a:", "D:\" and a null name are
    // refused.
    if (!element || element[0] < 'A' || element[0] > 'Z' || element[1] != ':' || element[2])
        return MCIERR_INVALID_DEVICE_NAME;
    cdio_loglevel_default = CDIO_LOG_ERROR;
    const char *image = std::getenv(CD_IMAGE_VARIABLE);
    // With an image named, the drive letter is checked for form but does not choose anything.
    if (image && *image)
        d.Disc = cdio_open(image, DRIVER_BINCUE);
    else {
        const MCIERROR found = OpenDrive(d, element[0] - 'A');
        if (found != MMSYSERR_NOERROR)
            return found;
    }
    // A disc that could not be opened is still a successful open with Disc left null. The commands
    // that need the disc report the failure later.
    if (d.Disc) {
        // A play without a position before any other plays the whole disc.
        const track_t first = cdio_get_first_track_num(d.Disc);
        const lsn_t start = first == CDIO_INVALID_TRACK ? CDIO_INVALID_LSN : cdio_get_track_lsn(d.Disc, first);
        d.NextSector = start == CDIO_INVALID_LSN ? 0 : start;
        d.EndSector = cdio_get_disc_last_lsn(d.Disc) + 1;
        // Each step towards verified reading may fail. Paranoia then stays null and ReadCdFrames
        // uses plain sector reads.
        d.Drive = cdio_cddap_identify_cdio(d.Disc, CDDA_MESSAGE_FORGETIT, nullptr);
        if (d.Drive && cdio_cddap_open(d.Drive) == 0) {
            d.Paranoia = cdio_paranoia_init(d.Drive);
            // Taking NEVERSKIP out of the full mode lets the reader give up on a bad sector
            // instead of retrying it without end.
            if (d.Paranoia)
                cdio_paranoia_modeset(d.Paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
        }
    }
    return MMSYSERR_NOERROR;
}

// The wanted'th optical drive found; none is a device name that fails.
MCIERROR OpenDrive(MciDevice &d, int wanted)
{
    const std::vector<std::string> drives = MciListDrives();
    // Letters are positions in the list, not system names: "C:" asks for index 2 and so needs at
    // least three drives.
    const std::string drive = wanted < (int)drives.size() ? drives[(size_t)wanted] : "";
    if (drive.empty())
        return MCIERR_INVALID_DEVICE_NAME;
    d.Disc = cdio_open(drive.c_str(), DRIVER_DEVICE);
    return MMSYSERR_NOERROR;
}

bool DiscTrackCount(MciDevice &d, uint32 *count)
{
    // The worker may be reading the same disc handle at this moment.
    std::lock_guard<std::mutex> hold(d.DiscLock);
    if (!d.Disc)
        return false;
    const track_t tracks = cdio_get_num_tracks(d.Disc);
    if (tracks == CDIO_INVALID_TRACK || tracks == 0)
        return false;
    *count = tracks;
    return true;
}

// The place a play from TMSF position from starts at, or false.
bool DiscPosition(MciDevice &d, DWORD from, lsn_t *sector)
{
    std::lock_guard<std::mutex> hold(d.DiscLock);
    if (!d.Disc)
        return false;
    const track_t first = cdio_get_first_track_num(d.Disc), tracks = cdio_get_num_tracks(d.Disc);
    const uint32 t = MCI_TMSF_TRACK(from);
    // Tracks are numbered from the disc's first one: with first 1 and 12 tracks, 1 to 12 pass and
    // 0 and 13 are refused.
    if (first == CDIO_INVALID_TRACK || tracks == CDIO_INVALID_TRACK || t < first || t >= (uint32)first + tracks)
        return false;
    const lsn_t start = cdio_get_track_lsn(d.Disc, (track_t)t);
    if (start == CDIO_INVALID_LSN)
        return false;
    // TMSF packs the track in the lowest byte, then minutes, seconds and frames, at 75 frames a
    // second. 0x03020102 is track 2 at 1:02 and 3 frames, which is (1 * 60 + 2) * 75 + 3 = 4653
    // sectors past the track's start.
    const uint32 m = (from >> 8) & 0xFF, s = (from >> 16) & 0xFF, f = (from >> 24) & 0xFF;
    *sector = start + (lsn_t)((m * 60 + s) * 75 + f);
    d.EndSector = cdio_get_disc_last_lsn(d.Disc) + 1;
    return *sector < d.EndSector;
}

// ---------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------

TrackSource SourceOf(MciDevice &d)
{
    // The source keeps a bare pointer to the device, so the device must outlive the stream's use
    // of it.
    if (d.Kind == DEVICE_WAVE)
        return TrackSource{&d, ReadWaveFrames, d.Format.Rate};
    return TrackSource{&d, ReadCdFrames, CD_RATE};
}

// Stops the worker; a CD keeps the place that was last heard.
void HaltDevice(MciDevice &d)
{
    const uint32 buffered = d.Stream.Head.load() - d.Stream.Tail.load();
    StreamHalt(d.Stream);
    if (d.Kind == DEVICE_CD && d.Started) {
        std::lock_guard<std::mutex> hold(d.DiscLock);
        // The worker reads ahead of what is heard, so the unplayed frames are taken back. With
        // NextSector at 1000 and 6000 frames buffered, 6000 / 588 = 10 sectors are returned and
        // the next play begins at 990.
        d.NextSector = std::max<lsn_t>(0, d.NextSector - (lsn_t)(buffered / CD_FRAMES_PER_SECTOR));
    }
    d.Started = false;
}

// Also takes a device whose opening failed, so each handle is tested before it is released. The
// pointer is null afterwards.
void CloseDevice(std::unique_ptr<MciDevice> &d)
{
    // The stream goes first because its callbacks use the handles below. The verified reader, its
    // drive and the disc follow in the reverse of the order they were made; closing the drive
    // leaves the disc handle for cdio_destroy.
    StreamDetach(d->Stream);
    if (d->File)
        fclose(d->File);
    if (d->Paranoia)
        cdio_paranoia_free(d->Paranoia);
    if (d->Drive)
        cdio_cddap_close_no_free_cdio(d->Drive);
    if (d->Disc)
        cdio_destroy(d->Disc);
    d.reset();
}

MCIERROR Open(DWORD flags, DWORD_PTR param)
{
    MCI_OPEN_PARMSA *open = (MCI_OPEN_PARMSA *)param;
    if (!open || !(flags & MCI_OPEN_ELEMENT) || !open->lpstrElementName)
        return MCIERR_UNSUPPORTED_FUNCTION;
    DWORD type = 0;
    // With this flag the pointer field carries a number, not text. It is tested before
    // MCI_OPEN_TYPE because both flags can be set together, and the number must not be read as a
    // string.
    if (flags & MCI_OPEN_TYPE_ID)
        type = (DWORD)(uintptr_t)open->lpstrDeviceType;
    else if (flags & MCI_OPEN_TYPE)
        type = open->lpstrDeviceType && strcasecmp(open->lpstrDeviceType, "cdaudio") == 0 ? MCI_DEVTYPE_CD_AUDIO
                                                                                          : MCI_DEVTYPE_WAVEFORM_AUDIO;
    auto device = std::make_unique<MciDevice>();
    MCIERROR result = MCIERR_INVALID_DEVICE_NAME;
    if (type == MCI_DEVTYPE_WAVEFORM_AUDIO) {
        device->Kind = DEVICE_WAVE;
        result = OpenWave(*device, open->lpstrElementName);
    } else if (type == MCI_DEVTYPE_CD_AUDIO) {
        device->Kind = DEVICE_CD;
        result = OpenCd(*device, open->lpstrElementName);
    }
    // A failed open releases what it had acquired, uses up no id and leaves the caller's wDeviceID
    // untouched.
    if (result != MMSYSERR_NOERROR) {
        CloseDevice(device);
        return result;
    }
    device->Id = NextDeviceId++;
    // MCI_ALL_DEVICE_ID means every device in a close, so it is never handed out as the id of one.
    if (NextDeviceId == MCI_ALL_DEVICE_ID)
        NextDeviceId = 1;
    open->wDeviceID = device->Id;
    StreamAttach(device->Stream);
    Devices.push_back(std::move(device));
    return MMSYSERR_NOERROR;
}

MCIERROR Close(MCIDEVICEID id)
{
    bool closed = false;
    // CloseDevice leaves null entries behind, which are removed only after the loop so that the
    // iteration stays valid. Closing all devices when none is open gives an invalid id error.
    for (auto &d : Devices)
        if (id == MCI_ALL_DEVICE_ID || d->Id == id) {
            CloseDevice(d);
            closed = true;
        }
    std::erase(Devices, nullptr);
    return closed ? MMSYSERR_NOERROR : MCIERR_INVALID_DEVICE_ID;
}

// Without MCI_FROM a paused device goes on where it was and a stopped one starts a new stream at
// its kept position. With MCI_FROM the position is checked before the halt, so a refused play does
// not disturb the sound now playing.
MCIERROR Play(MciDevice &d, DWORD flags, const MCI_PLAY_PARMS *play)
{
    if (flags & MCI_FROM) {
        if (!play)
            return MCIERR_UNSUPPORTED_FUNCTION;
        if (d.Kind == DEVICE_WAVE) {
            // Dividing before the multiplication by BlockAlign keeps the place on a block
            // boundary. 1500 ms at 22050 Hz with 2-byte blocks is 33075 frames, or byte 66150.
            const uint64 at = (uint64)play->dwFrom * d.Format.Rate / 1000 * d.Format.BlockAlign;
            if (at > d.Format.DataBytes)
                return MCIERR_OUTOFRANGE;
            HaltDevice(d);
            d.DataRead = at;
        } else {
            lsn_t sector;
            if (!DiscPosition(d, play->dwFrom, &sector))
                return MCIERR_OUTOFRANGE;
            HaltDevice(d);
            d.NextSector = sector;
        }
    } else if (d.Kind == DEVICE_CD && !d.Disc)
        return MCIERR_HARDWARE;
    // HaltDevice clears Started, so a play with MCI_FROM always comes to the start branch and gets
    // a fresh stream.
    if (d.Started)
        StreamSetPlaying(d.Stream, true);
    else {
        StreamStart(d.Stream, SourceOf(d));
        d.Started = true;
    }
    return MMSYSERR_NOERROR;
}

MCIERROR Command(MCIDEVICEID id, UINT message, DWORD flags, DWORD_PTR param)
{
    // Open and close come before the lookup: an open has no device yet, and a close may name all
    // devices at once.
    if (message == MCI_OPEN)
        return Open(flags, param);
    if (message == MCI_CLOSE)
        return Close(id);
    MciDevice *d = FindDevice(id);
    if (!d)
        return MCIERR_INVALID_DEVICE_ID;
    switch (message) {
    case MCI_PLAY:
        return Play(*d, flags, (const MCI_PLAY_PARMS *)param);
    case MCI_STOP:
        HaltDevice(*d);
        return MMSYSERR_NOERROR;
    case MCI_PAUSE:
        StreamSetPlaying(d->Stream, false);
        return MMSYSERR_NOERROR;
    case MCI_RESUME:
        // A stopped device has no stream to resume, and the command still succeeds without effect.
        if (d->Started)
            StreamSetPlaying(d->Stream, true);
        return MMSYSERR_NOERROR;
    case MCI_SET: {
        const MCI_SET_PARMS *set = (const MCI_SET_PARMS *)param;
        // TMSF on a CD is the only time format taken, which is what DiscPosition decodes. A set
        // command without a time format is accepted and changes nothing.
        if ((flags & MCI_SET_TIME_FORMAT) && (!set || d->Kind != DEVICE_CD || set->dwTimeFormat != MCI_FORMAT_TMSF))
            return MCIERR_UNSUPPORTED_FUNCTION;
        return MMSYSERR_NOERROR;
    }
    case MCI_STATUS: {
        MCI_STATUS_PARMS *status = (MCI_STATUS_PARMS *)param;
        uint32 count;
        // The number of tracks on a CD is the one status answered.
        if (!status || !(flags & MCI_STATUS_ITEM) || status->dwItem != MCI_STATUS_NUMBER_OF_TRACKS ||
            d->Kind != DEVICE_CD)
            return MCIERR_UNSUPPORTED_FUNCTION;
        if (!DiscTrackCount(*d, &count))
            return MCIERR_HARDWARE;
        status->dwReturn = count;
        return MMSYSERR_NOERROR;
    }
    default:
        return MCIERR_UNRECOGNIZED_COMMAND;
    }
}

} // namespace

MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR param)
{
    // The command runs before the entry is made, since the log needs its result and the id that an
    // open writes into the caller's record.
    const MCIERROR result = Command(device, message, (DWORD)flags, param);
    if (MciLogOn) {
        MciLogEntry entry{device, message, (DWORD)flags, "", 0, result, 0};
        if (message == MCI_OPEN && param) {
            const MCI_OPEN_PARMSA *open = (const MCI_OPEN_PARMSA *)param;
            entry.Element = open->lpstrElementName ? open->lpstrElementName : "";
            entry.Opened = result == MMSYSERR_NOERROR ? open->wDeviceID : 0;
        }
        if (message == MCI_PLAY && (flags & MCI_FROM) && param)
            entry.From = ((const MCI_PLAY_PARMS *)param)->dwFrom;
        MciLog.push_back(entry);
    }
    return result;
}

DWORD GetTickCount()
{
    using namespace std::chrono;
    // The count is cut to 32 bits and returns to 0 after about 49.7 days. Unsigned differences
    // between two readings stay right across that point.
    return (DWORD)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

uint32 MciOpenDeviceCount() { return (uint32)Devices.size(); }

bool MciWaitForStreams(uint32 timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        bool ready = true;
        // Devices that are stopped or were never played do not count, so with none started the
        // wait succeeds at once.
        for (auto &d : Devices)
            if (d->Started && !StreamReady(d->Stream))
                ready = false;
        if (ready)
            return true;
        // The clock is looked at after the streams, so even a timeout of 0 checks them once.
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
