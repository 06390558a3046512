/*
 * Writes a text trace of SCSI commands. Command prints the address, the opcode's name and the CDB
 * bytes, and Outcome adds the status line once the command returns, so each command expects the
 * two calls in that order. Both do nothing while no file is open.
 */
#include "disc/CommandTrace.h"

#include <cerrno>
#include <cstring>

#include "disc/CommandNameTable.h"

namespace tunovex {

CommandTrace::~CommandTrace() {
    Close();
}

Status CommandTrace::Open(const std::string& path) {
    // Closing first keeps a second Open from leaking the earlier handle.
    Close();
    file_ = std::fopen(path.c_str(), "w");
    if (file_ == nullptr) {
        return Status::Failure(StatusCode::IoError,
                               "cannot write the trace file " + path + ": " + std::strerror(errno));
    }
    return Status::Success();
}

void CommandTrace::Close() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

void CommandTrace::Command(const ScsiAddress& address, std::span<const uint8_t> cdb) {
    if (file_ == nullptr) {
        return;
    }
    std::fprintf(file_, "%u:%u:%u - %s\n", address.adapter, address.target, address.lun,
                 CommandName(cdb.empty() ? 0 : cdb[0]));
    std::fputs("  CDB Contents: ", file_);
    for (const uint8_t byte : cdb) {
        std::fprintf(file_, "%02Xh ", byte);
    }
    std::fputs("\n", file_);
}

void CommandTrace::Outcome(uint8_t requestStatus, uint8_t adapterStatus, uint8_t targetStatus,
                           uint8_t senseKey, uint8_t asc, uint8_t ascq) {
    if (file_ == nullptr) {
        return;
    }
    std::fprintf(file_, "  ASPI Status : %02Xh %02Xh %02Xh %02Xh %02Xh %02Xh\n\n", requestStatus,
                 adapterStatus, targetStatus, senseKey, asc, ascq);
    // A trace is read when something went wrong, often after a crash: keep it on disk.
    std::fflush(file_);
}

}  // namespace tunovex
