/*
 * Handles mode pages of the simulated drive, reading and writing the SimDriveState it shares with
 * the other command handlers. Page and BlockDescriptor each build their bytes in three forms:
 * current values from the state, a changeable form that is a mask of writable bits, and fixed
 * defaults. ModeSense joins the descriptor and the selected pages behind a 6- or 10-byte header
 * and trims the result to the allocation length. ModeSelect validates the header, the descriptor
 * and every page through CheckPage before it changes anything, so a rejected list leaves the state
 * as it was. Only then does ApplyPage store the accepted pages.
 */
#include "disc/SimModeCommands.h"

#include <algorithm>
#include <array>

#include "disc/CdbFields.h"

namespace tunovex {
namespace {

constexpr uint8_t kErrorRecoveryPage = 0x01;
constexpr uint8_t kCdParametersPage = 0x0D;
constexpr uint8_t kAllPages = 0x3F;
// These pages count as known only when the image describes a SCSI-2 command set; see KnownPage.
constexpr std::array<uint8_t, 4> kVendorPages = {0x20, 0x21, 0x23, 0x31};
// These are the block lengths MODE SELECT accepts. Read10's switch has a case for each of them.
constexpr std::array<uint32_t, 6> kBlockLengths = {2048, 2336, 2340, 2352, 2368, 2448};
constexpr std::array<uint8_t, 4> kDensities = {0x00, 0x81, 0x82, 0x83};
constexpr size_t kBlockDescriptorSize = 8;
constexpr uint8_t kModeSense6 = 0x1A;
constexpr uint8_t kModeSelect6 = 0x15;

// Vendor pages 21h and 23h carry six bytes after the page header; the others carry two.
uint8_t VendorPageLength(uint8_t code) {
    return code == 0x21 || code == 0x23 ? 6 : 2;
}

SimReply ParameterListLengthError() {
    return SimReply::Check(SenseKey::kIllegalRequest, 0x1A, 0x00);
}

}  // namespace

bool SimModeCommands::KnownPage(uint8_t code) const {
    if (code == kErrorRecoveryPage || code == kCdParametersPage) {
        return true;
    }
    return image_.description().commandSet == CommandSet::Scsi2 &&
           std::find(kVendorPages.begin(), kVendorPages.end(), code) != kVendorPages.end();
}

// Changeable returns write masks, Current returns the state, and Default returns fixed values.
// Each page has the same length in all three forms, and CheckPage relies on that.
std::vector<uint8_t> SimModeCommands::Page(uint8_t code, PageControl control) const {
    const bool changeable = control == PageControl::Changeable;
    const bool current = control == PageControl::Current;
    if (code == kErrorRecoveryPage) {
        // In page 01h, bytes 2 and 3 are fully changeable. Their defaults are 0 and 10h retries.
        return {code,
                6,
                changeable ? uint8_t{0xFF}
                : current  ? state_.errorRecovery
                           : uint8_t{0},
                changeable ? uint8_t{0xFF}
                : current  ? state_.readRetries
                           : uint8_t{0x10},
                0,
                0,
                0,
                0};
    }
    if (code == kCdParametersPage) {
        if (changeable) {
            // Only the low four bits of byte 3, the inactivity timer, may be changed.
            return {code, 6, 0, 0x0F, 0, 0, 0, 0};
        }
        // 60 S units a minute, 75 F units a second.
        return {code, 6, 0, current ? state_.inactivityTimer : uint8_t{0}, 0, 60, 0, 75};
    }
    // A vendor page is zero by default and all of its bits are changeable. Its current form
    // overlays the bytes stored by the last MODE SELECT, which CheckPage has already held to this
    // length.
    std::vector<uint8_t> page = {code, VendorPageLength(code)};
    page.resize(2 + page[1], changeable ? 0xFF : 0x00);
    const auto stored = state_.vendorPages.find(code);
    if (current && stored != state_.vendorPages.end()) {
        std::copy(stored->second.begin(), stored->second.end(), page.begin() + 2);
    }
    return page;
}

std::vector<uint8_t> SimModeCommands::BlockDescriptor(PageControl control) const {
    // The density code and the three block-length bytes are fully changeable. The block count is
    // not.
    if (control == PageControl::Changeable) {
        return {0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF};
    }
    // The block count field is 24 bits, so the lead-out is clipped to FFFFFFh.
    const uint32_t blocks = std::min<uint32_t>(static_cast<uint32_t>(image_.leadOut()), 0xFFFFFF);
    // The default descriptor reports density 0 and 2048-byte blocks. Only the current one reflects
    // MODE SELECT.
    const uint32_t length = control == PageControl::Current ? state_.blockLength : 2048;
    return {control == PageControl::Current ? state_.density : uint8_t{0},
            static_cast<uint8_t>(blocks >> 16),
            static_cast<uint8_t>(blocks >> 8),
            static_cast<uint8_t>(blocks),
            0,
            static_cast<uint8_t>(length >> 16),
            static_cast<uint8_t>(length >> 8),
            static_cast<uint8_t>(length)};
}

SimReply SimModeCommands::ModeSense(std::span<const uint8_t> cdb) {
    CdbFields f(cdb);
    // The opcode decides between MODE SENSE(6) and MODE SENSE(10). Bytes 4 to 6 must be clear only
    // in the 10-byte form.
    const bool six = f.Byte(0) == kModeSense6;
    const uint8_t pageControl = f.Byte(2) >> 6;
    const uint8_t code = f.Byte(2) & 0x3F;
    // Bit 3 (DBD) is left out of the mask for byte 1 because it is read below. The page code must
    // be 3Fh or a known page.
    f.Clear(1, 0x17).Require(code == kAllPages || KnownPage(code), 2).Clear(3);
    if (!six) {
        f.Clear(4).Clear(5).Clear(6);
    }
    if (!f.ok()) {
        return f.failure();
    }
    // Page control 3 asks for saved values. This is checked only after the field checks, so a bad
    // field is reported first.
    if (pageControl == 3) {
        return SimReply::Check(SenseKey::kIllegalRequest, 0x39, 0x00);  // saving not supported
    }
    const PageControl control = static_cast<PageControl>(pageControl);
    std::vector<uint8_t> body;
    // When DBD is set there is no block descriptor, and the header then reports a descriptor
    // length of 0.
    if ((f.Byte(1) & 0x08) == 0) {
        body = BlockDescriptor(control);
    }
    const size_t descriptorLength = body.size();
    std::vector<uint8_t> codes = {kErrorRecoveryPage, kCdParametersPage};
    codes.insert(codes.end(), kVendorPages.begin(), kVendorPages.end());
    // For 3Fh, pages come out in the fixed order 01h, 0Dh and then the vendor pages. KnownPage
    // drops the vendor pages on drives that are not SCSI-2.
    for (const uint8_t page : codes) {
        if ((code == kAllPages || code == page) && KnownPage(page)) {
            const std::vector<uint8_t> bytes = Page(page, control);
            body.insert(body.end(), bytes.begin(), bytes.end());
        }
    }
    SimReply reply;
    if (six) {
        // The mode data length counts the bytes after itself. With an 8-byte descriptor and page
        // 01h (8 bytes), the body is 16, so the 6-byte header reports 19 and the 10-byte header
        // reports 22.
        reply.data = {static_cast<uint8_t>(body.size() + 3), 0, 0,
                      static_cast<uint8_t>(descriptorLength)};
    } else {
        const size_t length = body.size() + 6;
        reply.data = {
            static_cast<uint8_t>(length >> 8),     static_cast<uint8_t>(length), 0, 0, 0, 0, 0,
            static_cast<uint8_t>(descriptorLength)};
    }
    reply.data.insert(reply.data.end(), body.begin(), body.end());
    // An allocation length of 0 returns no data at all.
    const size_t allocation = six ? f.Byte(4) : f.BigEndian(7, 2);
    if (reply.data.size() > allocation) {
        reply.data.resize(allocation);
    }
    return reply;
}

// The PS and SPF bits must be clear, the page must be known and its length must match the current
// page. Each byte may differ from the current value only in changeable bits. For example, with
// current 0, byte 3 of page 0Dh set to 05h passes, but 15h fails at offset + 3.
SimReply SimModeCommands::CheckPage(std::span<const uint8_t> page, size_t offset) const {
    const uint8_t code = page[0] & 0x3F;
    if ((page[0] & 0xC0) != 0 || !KnownPage(code)) {
        return SimReply::InvalidParameter(static_cast<uint16_t>(offset));
    }
    const std::vector<uint8_t> current = Page(code, PageControl::Current);
    const std::vector<uint8_t> changeable = Page(code, PageControl::Changeable);
    if (page.size() != current.size()) {
        return SimReply::InvalidParameter(static_cast<uint16_t>(offset + 1));
    }
    for (size_t i = 2; i < page.size(); ++i) {
        if (((page[i] ^ current[i]) & ~changeable[i]) != 0) {
            return SimReply::InvalidParameter(static_cast<uint16_t>(offset + i));
        }
    }
    return SimReply{};
}

// This is called only for pages CheckPage accepted, so the page length matches what each branch
// reads.
void SimModeCommands::ApplyPage(std::span<const uint8_t> page) {
    const uint8_t code = page[0] & 0x3F;
    if (code == kErrorRecoveryPage) {
        state_.errorRecovery = page[2];
        state_.readRetries = page[3];
    } else if (code == kCdParametersPage) {
        state_.inactivityTimer = page[3] & 0x0F;
    } else {
        state_.vendorPages[code].assign(page.begin() + 2, page.end());
    }
}

SimReply SimModeCommands::ModeSelect(std::span<const uint8_t> cdb,
                                     std::span<const uint8_t> parameters) {
    CdbFields f(cdb);
    const bool six = f.Byte(0) == kModeSelect6;
    const bool pageFormat = (f.Byte(1) & 0x10) != 0;
    f.Clear(1, 0x0F).Clear(2).Clear(3);  // saving pages (SP) is not supported
    if (!six) {
        f.Clear(4).Clear(5).Clear(6);
    }
    if (!f.ok()) {
        return f.failure();
    }
    const size_t headerSize = six ? 4 : 8;
    // A zero-length parameter list changes nothing and is accepted.
    if (parameters.empty()) {
        return SimReply{};
    }
    if (parameters.size() < headerSize) {
        return ParameterListLengthError();
    }
    // The block descriptor length is in header byte 3 for the 6-byte form and in bytes 6 and 7 for
    // the 10-byte form.
    const size_t descriptorLength = six ? parameters[3] : (parameters[6] << 8 | parameters[7]);
    if (descriptorLength != 0 && descriptorLength != kBlockDescriptorSize) {
        // The reported field offset is the last header byte, the low byte of the descriptor
        // length.
        return SimReply::InvalidParameter(static_cast<uint16_t>(headerSize - 1));
    }
    if (parameters.size() < headerSize + descriptorLength) {
        return ParameterListLengthError();
    }
    std::optional<uint8_t> density;
    std::optional<uint32_t> blockLength;
    if (descriptorLength != 0) {
        const std::span<const uint8_t> d = parameters.subspan(headerSize, kBlockDescriptorSize);
        const uint32_t length = static_cast<uint32_t>(d[5] << 16 | d[6] << 8 | d[7]);
        if (std::find(kDensities.begin(), kDensities.end(), d[0]) == kDensities.end()) {
            // The offsets point at the density byte (headerSize) and at the block length bytes
            // (headerSize + 5).
            return SimReply::InvalidParameter(static_cast<uint16_t>(headerSize));
        }
        if (std::find(kBlockLengths.begin(), kBlockLengths.end(), length) == kBlockLengths.end()) {
            return SimReply::InvalidParameter(static_cast<uint16_t>(headerSize + 5));
        }
        density = d[0];
        blockLength = length;
    }
    std::vector<std::span<const uint8_t>> pages;
    // The loop runs only when bytes follow the descriptor. Without the PF bit, any such bytes are
    // refused.
    for (size_t at = headerSize + descriptorLength; at < parameters.size();) {
        if (!pageFormat) {
            return SimReply::InvalidField(1);  // pages need the page-format bit
        }
        // Both the two-byte page header and the length it declares must fit in the list. Otherwise
        // a truncated page would be read past the end.
        if (at + 2 > parameters.size() || at + 2 + parameters[at + 1] > parameters.size()) {
            return ParameterListLengthError();
        }
        const std::span<const uint8_t> page = parameters.subspan(at, 2 + parameters[at + 1]);
        if (SimReply checked = CheckPage(page, at); checked.sense) {
            return checked;
        }
        pages.push_back(page);
        at += page.size();
    }
    // The state changes only here, after the descriptor and all pages have passed.
    if (density) {
        state_.density = *density;
        state_.blockLength = *blockLength;
    }
    for (const std::span<const uint8_t> page : pages) {
        ApplyPage(page);
    }
    return SimReply{};
}

// Byte 1 outside mask 1Eh and bytes 6 to 10 must be clear. Only the read speed in bytes 2 and 3 is
// stored; FFFFh, the initial value, asks for the maximum.
SimReply SimModeCommands::SetCdSpeed(std::span<const uint8_t> cdb) {
    CdbFields f(cdb);
    f.Clear(1, 0x1E);
    for (size_t at = 6; at <= 10; ++at) {
        f.Clear(at);
    }
    if (!f.ok()) {
        return f.failure();
    }
    state_.readSpeed = static_cast<uint16_t>(f.BigEndian(2, 2));
    return SimReply{};
}

}  // namespace tunovex
