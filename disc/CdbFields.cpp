/*
 * Decodes big-endian CDB fields, reading bytes past the CDB's end as zero, and keeps only the
 * first failed check's byte position for the reply.
 */
#include "disc/CdbFields.h"

namespace tunovex {

uint32_t CdbFields::BigEndian(size_t at, size_t count) const {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        value = value << 8 | Byte(at + i);
    }
    return value;
}

CdbFields& CdbFields::Clear(size_t at, uint8_t mask) {
    return Require((Byte(at) & mask) == 0, at);
}

CdbFields& CdbFields::Require(bool valid, size_t at) {
    if (!valid && !failure_) {
        failure_ = static_cast<uint16_t>(at);
    }
    return *this;
}

}  // namespace tunovex
