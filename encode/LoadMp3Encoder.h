#pragma once

#include <memory>

#include "encode/EventPoster.h"
#include "encode/Mp3Encoder.h"

namespace tunovex {

// The encoder component over the MP3 library the environment chooses; null, with the loader's
// reason in `status`, when that library cannot be loaded.
std::unique_ptr<Mp3Encoder> LoadMp3Encoder(EventPoster& poster, Status& status);

}  // namespace tunovex
