#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "disc/DiscImageDescription.h"

namespace tunovex::fuzz {

// The 2448 bytes an image made here holds for an LBA: audio and sub-code from a pattern of the
// LBA, a data track's sectors as a drive returns them raw.
std::vector<uint8_t> FixtureSector(const DiscImageDescription& description, int32_t lba);

// Writes NAME.disc, NAME.img and, with packs, NAME.cdt into `folder`; the description's file
// names are set to them. Returns the description's path.
std::string WriteFixtureImage(const std::string& folder, const std::string& name,
                              DiscImageDescription description,
                              const std::vector<uint8_t>& cdText = {});

}  // namespace tunovex::fuzz
