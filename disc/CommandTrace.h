#pragma once

#include <cstdio>
#include <span>
#include <string>

#include "core/Status.h"
#include "disc/ScsiTypes.h"

namespace tunovex {

inline constexpr const char* kTraceFileName = "ASPI.LOG";

// The command trace file: each command as it is sent and its status when it came back.
class CommandTrace {
public:
    CommandTrace() = default;
    ~CommandTrace();
    CommandTrace(const CommandTrace&) = delete;
    CommandTrace& operator=(const CommandTrace&) = delete;

    // Opens (and empties) the file.
    Status Open(const std::string& path);
    void Close();
    bool open() const { return file_ != nullptr; }

    // "A:T:L - NAME", then "  CDB Contents: " and "XXh " per byte.
    void Command(const ScsiAddress& address, std::span<const uint8_t> cdb);
    // "  ASPI Status : " with request, adapter and target status, sense key, ASC and ASCQ.
    void Outcome(uint8_t requestStatus, uint8_t adapterStatus, uint8_t targetStatus,
                 uint8_t senseKey, uint8_t asc, uint8_t ascq);

private:
    std::FILE* file_ = nullptr;
};

}  // namespace tunovex
