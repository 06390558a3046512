#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "disc/Clock.h"
#include "disc/ScsiTransport.h"

namespace tunovex {

// Loads the SCSI manager for the disc library and unloads it again; what loading a manager
// module was on the original platform.
class ScsiManagerLoader {
public:
    virtual ~ScsiManagerLoader() = default;
    // The manager, or nullptr when none can be had. `order` says which manager to prefer;
    // `managerName` names one exactly.
    virtual ScsiTransport* Load(int order, const std::optional<std::string>& managerName) = 0;
    virtual void Unload() = 0;
};

// The manager TUNOVEX_SCSI asks for ("sg", "sim:FOLDER"), or the one `managerName` names in
// the same words. Why a manager cannot be had goes to `errors`.
class EnvironmentScsiManagerLoader : public ScsiManagerLoader {
public:
    EnvironmentScsiManagerLoader(Clock& clock, std::ostream& errors);
    ScsiTransport* Load(int order, const std::optional<std::string>& managerName) override;
    void Unload() override { manager_.reset(); }

private:
    Clock& clock_;
    std::ostream& errors_;
    std::unique_ptr<ScsiTransport> manager_;
};

// A manager that someone else owns (tests), or none at all.
class GivenScsiManagerLoader : public ScsiManagerLoader {
public:
    explicit GivenScsiManagerLoader(ScsiTransport* manager) : manager_(manager) {}
    ScsiTransport* Load(int, const std::optional<std::string>&) override { return manager_; }
    void Unload() override {}

private:
    ScsiTransport* manager_;
};

}  // namespace tunovex
