#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "disc/SimReply.h"

namespace tunovex {

// Reads and checks the fields of a CDB; the first wrong field becomes the reply (ILLEGAL
// REQUEST, INVALID FIELD IN CDB, with the byte's position).
class CdbFields {
public:
    explicit CdbFields(std::span<const uint8_t> cdb) : cdb_(cdb) {}

    uint8_t Byte(size_t at) const { return at < cdb_.size() ? cdb_[at] : 0; }
    uint32_t BigEndian(size_t at, size_t count) const;

    // The bits of `mask` in byte `at` must be clear.
    CdbFields& Clear(size_t at, uint8_t mask = 0xFF);
    CdbFields& Require(bool valid, size_t at);

    bool ok() const { return !failure_; }
    SimReply failure() const { return SimReply::InvalidField(*failure_); }

private:
    std::span<const uint8_t> cdb_;
    std::optional<uint16_t> failure_;
};

}  // namespace tunovex
