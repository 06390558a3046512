/*
 * Trims the identifier fields of an adapter inquiry and stores them with the adapter number and
 * the inquiry as given.
 */
#include "disc/HostAdapter.h"

namespace tunovex {

// " ASPI\0junk" gives "ASPI": the scan cuts at the zero byte, then the blanks are removed. Bytes
// from 80h up count as kept, because they are compared unsigned.
std::string TrimControlAndBlanks(std::string_view text) {
    const auto kept = [](char c) { return static_cast<unsigned char>(c) > 0x20; };
    size_t begin = 0;
    size_t end = text.size();
    // A zero byte ends the field as it would a C string.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0') {
            end = i;
            break;
        }
    }
    while (begin < end && !kept(text[begin])) {
        ++begin;
    }
    while (end > begin && !kept(text[end - 1])) {
        --end;
    }
    return std::string(text.substr(begin, end - begin));
}

// Each view covers the whole fixed array, so a field with no zero byte is read only to its end.
HostAdapter::HostAdapter(uint8_t number, const AdapterInquiry& inquiry)
    : number_(number),
      inquiry_(inquiry),
      managerId_(TrimControlAndBlanks({inquiry.managerId.data(), inquiry.managerId.size()})),
      adapterId_(TrimControlAndBlanks({inquiry.adapterId.data(), inquiry.adapterId.size()})) {}

}  // namespace tunovex
