#pragma once

#include <lame/lame.h>

#include <memory>
#include <string>

#include "core/Status.h"

namespace tunovex {

// libmp3lame, loaded at run time: the program must start and say what is missing when the
// encoder library is not installed, instead of failing to load at all.
class LameLibrary {
public:
    static constexpr const char* kDefaultFile = "libmp3lame.so.0";
    static constexpr const char* kOverrideVariable = "TUNOVEX_MP3ENC_LIBRARY";

    // Loads the file the environment variable names, or the default library.
    static std::shared_ptr<const LameLibrary> Load(Status& status);
    static std::shared_ptr<const LameLibrary> LoadFile(const std::string& file, Status& status);

    ~LameLibrary();
    LameLibrary(const LameLibrary&) = delete;
    LameLibrary& operator=(const LameLibrary&) = delete;

    decltype(&lame_init) init = nullptr;
    decltype(&lame_close) close = nullptr;
    decltype(&lame_set_in_samplerate) setInSampleRate = nullptr;
    decltype(&lame_set_num_channels) setNumChannels = nullptr;
    decltype(&lame_set_brate) setBitRate = nullptr;
    decltype(&lame_set_VBR) setVbr = nullptr;
    decltype(&lame_set_quality) setQuality = nullptr;
    decltype(&lame_set_bWriteVbrTag) setWriteVbrTag = nullptr;
    decltype(&lame_init_params) initParams = nullptr;
    decltype(&lame_encode_buffer_interleaved) encodeInterleaved = nullptr;
    decltype(&lame_encode_flush) flush = nullptr;

private:
    explicit LameLibrary(void* handle) : handle_(handle) {}
    void* handle_;
};

}  // namespace tunovex
