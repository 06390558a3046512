#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/Status.h"

namespace tunovex {

class MessagePump;
class Mp3Encoder;
class Prompt;
class SplitProgress;
class SubcodeConverter;

// Splits a raw capture (".bin", sectors of audio plus R-W subcode) into a WAV file and a record
// stream file, then starts the MP3 encoding of the WAV file.
class RawCaptureSplitter {
public:
    // The files made from one raw capture: "<dir>/<base>.wav", ".rw" and ".mp3", where base is
    // the capture's file name up to its last ".".
    struct Outputs {
        std::string audio;
        std::string records;
        std::string mp3;
    };
    static Outputs OutputsFor(const std::string& binPath, const std::string& directory);

    // `sectorBuffer` is the sector buffer shared with capture (kSectorBufferSize bytes).
    RawCaptureSplitter(SubcodeConverter& converter, std::span<uint8_t> sectorBuffer,
                       SplitProgress& progress, MessagePump& pump, Prompt& prompt);

    // The file work. Pending messages go through after every chunk of sectors, and a Stop request
    // is confirmed with the user there; a confirmed Stop removes both outputs and returns
    // Cancelled. A source that cannot be read or an output that cannot be written is shown to
    // the user and returned; no output is left behind then.
    Status SplitFile(const std::string& binPath, const std::string& audioPath,
                     const std::string& recordPath);

    // The whole step: shows the capture's name, splits it into the temporary directory and
    // hands the WAV file to the encoder (MP3 beside it), storing the encoder's total. The caller
    // resets its own encoding progress before the encoder's first event.
    Status BinaryDataSplit(const std::string& binPath, const std::string& tempDirectory,
                           Mp3Encoder& encoder, int32_t bitRate, int32_t& encoderTotal);

private:
    Status Fail(const Status& failure);

    SubcodeConverter& converter_;
    std::span<uint8_t> buffer_;
    SplitProgress& progress_;
    MessagePump& pump_;
    Prompt& prompt_;
};

}  // namespace tunovex
