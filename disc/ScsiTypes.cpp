/*
 * Packs text into a blank-padded 16-character identifier field, cutting longer text at 16.
 */
#include "disc/ScsiTypes.h"

#include <algorithm>

namespace tunovex {

std::array<char, 16> IdentifierField(std::string_view text) {
    std::array<char, 16> field;
    field.fill(' ');
    std::copy_n(text.begin(), std::min(text.size(), field.size()), field.begin());
    return field;
}

}  // namespace tunovex
