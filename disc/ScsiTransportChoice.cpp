/*
 * Chooses and builds the SCSI transport from a setting string. It gives the SG_IO transport over
 * the Linux system, the simulated manager over a folder of images, or nothing together with a
 * failure status. The environment variant only reads the variable and passes its value on.
 */
#include "disc/ScsiTransportChoice.h"

#include <cstdlib>

#include "disc/LinuxSgSystem.h"
#include "disc/SgTransport.h"
#include "disc/SimulatedScsiManager.h"

namespace tunovex {

std::unique_ptr<ScsiTransport> MakeScsiTransport(const std::optional<std::string>& setting,
                                                 Clock& clock, std::ostream& errors,
                                                 Status& status) {
    // Status is set to success first, so both paths that return a transport leave it ok.
    status = Status::Success();
    const std::string value = setting.value_or("");
    if (value.empty() || value == "sg") {
        return std::make_unique<SgTransport>(std::make_unique<LinuxSgSystem>(), errors);
    }
    constexpr std::string_view kSim = "sim:";
    // The folder part must be non-empty, so "sim:" alone falls through to the failure.
    if (value.starts_with(kSim) && value.size() > kSim.size()) {
        return std::make_unique<SimulatedScsiManager>(value.substr(kSim.size()), clock, errors);
    }
    status = Status::Failure(StatusCode::InvalidInput,
                             std::string(kScsiTransportVariable) + "='" + value +
                                 "' is not understood: leave it unset or give 'sg' for the "
                                 "drives of this machine, 'sim:FOLDER' for the disc images in "
                                 "FOLDER");
    return nullptr;
}

std::unique_ptr<ScsiTransport> MakeScsiTransportFromEnvironment(Clock& clock, std::ostream& errors,
                                                                Status& status) {
    const char* value = std::getenv(kScsiTransportVariable);
    return MakeScsiTransport(value != nullptr ? std::optional<std::string>(value) : std::nullopt,
                             clock, errors, status);
}

}  // namespace tunovex
