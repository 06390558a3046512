#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "core/Status.h"
#include "disc/Clock.h"
#include "disc/ScsiTransport.h"

namespace tunovex {

inline constexpr const char* kScsiTransportVariable = "TUNOVEX_SCSI";

// The SCSI manager the environment variable TUNOVEX_SCSI asks for: unset, empty or "sg" for the
// Linux SG_IO transport, "sim:FOLDER" for the simulated drives of the images in FOLDER. Any other
// value gives nullptr and a message that says what is understood.
std::unique_ptr<ScsiTransport> MakeScsiTransport(const std::optional<std::string>& setting,
                                                 Clock& clock, std::ostream& errors,
                                                 Status& status);

// The same with the variable read from the environment.
std::unique_ptr<ScsiTransport> MakeScsiTransportFromEnvironment(Clock& clock, std::ostream& errors,
                                                                Status& status);

}  // namespace tunovex
