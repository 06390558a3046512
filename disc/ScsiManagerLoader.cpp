#include "disc/ScsiManagerLoader.h"

#include <ostream>

#include "disc/ScsiTransportChoice.h"

namespace tunovex {

EnvironmentScsiManagerLoader::EnvironmentScsiManagerLoader(Clock& clock, std::ostream& errors)
    : clock_(clock), errors_(errors) {}

ScsiTransport* EnvironmentScsiManagerLoader::Load(int /*order*/,
                                                  const std::optional<std::string>& managerName) {
    // There is one manager per setting on Linux, so the order has nothing to choose between.
    Status status;
    manager_ = managerName ? MakeScsiTransport(managerName, clock_, errors_, status)
                           : MakeScsiTransportFromEnvironment(clock_, errors_, status);
    if (!status.ok()) {
        errors_ << "Tunovex: " << status.message() << '\n';
    }
    return manager_.get();
}

}  // namespace tunovex
