/*
 * Opens the encoder shared library with dlopen and binds each entry point it needs by name into
 * LameLibrary's function pointers. A load fails when the file cannot be opened, or when any symbol
 * is missing; in that case the status names every missing one. The handle stays open for the
 * object's lifetime.
 */
#include "encode/LameLibrary.h"

#include <dlfcn.h>

#include <cstdlib>

namespace tunovex {
namespace {

template <typename Function>
bool Resolve(void* handle, const char* name, Function& function, std::string& missing) {
    // Resolve records the failure and returns, so the caller keeps going and every missing name
    // ends up in one message.
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    if (function == nullptr) {
        missing += missing.empty() ? name : std::string(", ") + name;
    }
    return function != nullptr;
}

}  // namespace

std::shared_ptr<const LameLibrary> LameLibrary::Load(Status& status) {
    // An environment variable that is set but empty counts as unset.
    const char* override = std::getenv(kOverrideVariable);
    return LoadFile(override != nullptr && override[0] != '\0' ? override : kDefaultFile, status);
}

std::shared_ptr<const LameLibrary> LameLibrary::LoadFile(const std::string& file, Status& status) {
    // RTLD_NOW resolves all of the library's symbols at load time, so broken dependencies fail
    // here rather than at the first call.
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        status = Status::Failure(StatusCode::NotFound, why != nullptr ? why : file);
        return nullptr;
    }
    // The object is built before the symbols are bound, so returning nullptr on a missing symbol
    // destroys it and its destructor closes the handle. Plain new is used because the constructor
    // is private.
    std::shared_ptr<LameLibrary> library(new LameLibrary(handle));
    std::string missing;
    Resolve(handle, "lame_init", library->init, missing);
    Resolve(handle, "lame_close", library->close, missing);
    Resolve(handle, "lame_set_in_samplerate", library->setInSampleRate, missing);
    Resolve(handle, "lame_set_num_channels", library->setNumChannels, missing);
    Resolve(handle, "lame_set_brate", library->setBitRate, missing);
    Resolve(handle, "lame_set_VBR", library->setVbr, missing);
    Resolve(handle, "lame_set_quality", library->setQuality, missing);
    Resolve(handle, "lame_set_bWriteVbrTag", library->setWriteVbrTag, missing);
    Resolve(handle, "lame_init_params", library->initParams, missing);
    Resolve(handle, "lame_encode_buffer_interleaved", library->encodeInterleaved, missing);
    Resolve(handle, "lame_encode_flush", library->flush, missing);
    if (!missing.empty()) {
        status = Status::Failure(StatusCode::Unsupported,
                                 file + " lacks the encoder functions " + missing);
        return nullptr;
    }
    status = Status::Success();
    return library;
}

LameLibrary::~LameLibrary() {
    ::dlclose(handle_);
}

}  // namespace tunovex
