#pragma once

namespace tunovex {

class OutputFile;
class SplitProgress;

// Where one track capture writes and what its status line counts. The encode job creates both
// files before the capture and commits or discards them after it.
struct CaptureTarget {
    OutputFile& audio;    // receives the WAV header, the audio and its padding
    OutputFile* records;  // receives the graphics records; none without R-W sub-code
    int songNumber = 1;   // of songCount, for "(%d/%d)"
    int songCount = 1;
};

// The capture session as the encode job drives it: the disc in the selected drive, read one
// track at a time into a WAV file and, with R-W sub-code, a record stream file. Progress, the
// status line and the Stop request go through `progress`; the session lets messages through and
// asks its own cancel question.
class DiscCapture {
public:
    static constexpr int kCaptureFailed = 0;
    static constexpr int kCaptureDone = 1;

    virtual ~DiscCapture() = default;

    // Whether the selected drive delivers R-W sub-code (the last sub-code test).
    virtual bool SubcodeCapable() const = 0;

    // Reads track `trackNumber` of the disc into `target`. kCaptureDone when the track was read
    // whole, when the user confirmed a Stop (the stop request then stays set) or when the drive
    // was not ready (nothing written); kCaptureFailed when a read error stopped it part way.
    virtual int CaptureTrack(int trackNumber, const CaptureTarget& target,
                             SplitProgress& progress) = 0;
};

}  // namespace tunovex
