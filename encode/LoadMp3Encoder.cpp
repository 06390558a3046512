/*
 * Loads the LAME library and wraps it in a LameMp3Encoder that uses `poster`; if loading fails, it
 * returns null and leaves `status` as the loader set it.
 */
#include "encode/LoadMp3Encoder.h"

#include "encode/LameLibrary.h"
#include "encode/LameMp3Encoder.h"

namespace tunovex {

std::unique_ptr<Mp3Encoder> LoadMp3Encoder(EventPoster& poster, Status& status) {
    std::shared_ptr<const LameLibrary> library = LameLibrary::Load(status);
    if (!library) {
        return nullptr;
    }
    return std::make_unique<LameMp3Encoder>(std::move(library), poster);
}

}  // namespace tunovex
