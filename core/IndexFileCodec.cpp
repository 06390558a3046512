/*
 * Writes and reads the ENGLISH.INX layout. EncodeIndexFile emits the header, then every singer
 * record, then every title record, each a zero-padded text field followed by two big-endian
 * integers. DecodeIndexFile checks the magic and reads back as many whole records as the bytes
 * hold, singers first. Text is cut at its first zero byte and after 23 bytes, so a written field
 * keeps at least one trailing zero.
 */
#include "core/IndexFileCodec.h"

#include <algorithm>
#include <cstring>

namespace tunovex {
namespace {

constexpr char kMagic[4] = {'E', 'N', 'G', '\0'};

// Most significant byte first: 0x01020304 is stored as the bytes 01 02 03 04.
void PutBigEndian(char* at, uint32_t value) {
    at[0] = static_cast<char>(value >> 24);
    at[1] = static_cast<char>(value >> 16);
    at[2] = static_cast<char>(value >> 8);
    at[3] = static_cast<char>(value);
}

uint32_t GetBigEndian(const char* at) {
    // Read as unsigned bytes so that a byte of 0x80 or above does not sign-extend into the upper
    // bits.
    const auto* bytes = reinterpret_cast<const unsigned char*>(at);
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
           uint32_t{bytes[3]};
}

void PutRecord(std::string& out, std::string_view text, int32_t first, int32_t second) {
    // Zero-initialized, so the text field is padded with zeros after the copied bytes.
    char record[kIndexRecordSize] = {};
    const std::string_view stored = CText(text).substr(0, kIndexMaxText);
    std::memcpy(record, stored.data(), stored.size());
    // A negative value is stored as its two's-complement bit pattern; the decoder casts it back to
    // int32_t.
    PutBigEndian(record + kIndexTextField, static_cast<uint32_t>(first));
    PutBigEndian(record + kIndexTextField + 4, static_cast<uint32_t>(second));
    out.append(record, sizeof record);
}

std::string FieldText(const char* record) {
    return std::string(CText(std::string_view(record, kIndexTextField)));
}

}  // namespace

std::string_view CText(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

std::string IndexText(std::string_view text) {
    return std::string(CText(text).substr(0, kIndexMaxText));
}

std::string EncodeIndexFile(const std::vector<SingerRecord>& singers,
                            const std::vector<TitleRecord>& titles) {
    std::string out;
    out.reserve(kIndexHeaderSize + kIndexRecordSize * (singers.size() + titles.size()));
    char header[kIndexHeaderSize] = {};
    std::memcpy(header, kMagic, sizeof kMagic);
    // The header holds the title count before the singer count, although the singer records are
    // written first; its last four bytes stay zero.
    PutBigEndian(header + 4, static_cast<uint32_t>(titles.size()));
    PutBigEndian(header + 8, static_cast<uint32_t>(singers.size()));
    out.append(header, sizeof header);
    for (const SingerRecord& singer : singers) {
        PutRecord(out, singer.name, singer.songCount, singer.ordinal);
    }
    for (const TitleRecord& title : titles) {
        PutRecord(out, title.title, title.singerOrdinal, title.indexNumber);
    }
    return out;
}

DecodedIndexFile DecodeIndexFile(std::string_view bytes) {
    DecodedIndexFile decoded;
    if (bytes.size() < kIndexHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        return decoded;
    }
    decoded.hasMagic = true;
    decoded.announcedTitles = GetBigEndian(bytes.data() + 4);
    decoded.announcedSingers = GetBigEndian(bytes.data() + 8);

    // Safe from wrapping because the size check above guarantees a full header. Example: 16 + 3×32
    // + 10 bytes hold 3 whole records; with 2 singers and 5 titles announced, 2 singers and 1
    // title are read and complete is false.
    const size_t wholeRecords = (bytes.size() - kIndexHeaderSize) / kIndexRecordSize;
    const size_t singerCount = std::min<size_t>(decoded.announcedSingers, wholeRecords);
    // singerCount never exceeds wholeRecords, so the subtraction cannot wrap; titles only get the
    // records the singers left.
    const size_t titleCount = std::min<size_t>(decoded.announcedTitles, wholeRecords - singerCount);
    decoded.complete =
        singerCount == decoded.announcedSingers && titleCount == decoded.announcedTitles;

    const char* record = bytes.data() + kIndexHeaderSize;
    decoded.singers.reserve(singerCount);
    for (size_t k = 0; k < singerCount; ++k, record += kIndexRecordSize) {
        decoded.singers.push_back(
            {FieldText(record), static_cast<int32_t>(GetBigEndian(record + kIndexTextField)),
             static_cast<int32_t>(GetBigEndian(record + kIndexTextField + 4))});
    }
    decoded.titles.reserve(titleCount);
    for (size_t k = 0; k < titleCount; ++k, record += kIndexRecordSize) {
        decoded.titles.push_back(
            {FieldText(record), static_cast<int32_t>(GetBigEndian(record + kIndexTextField)),
             static_cast<int32_t>(GetBigEndian(record + kIndexTextField + 4))});
    }
    return decoded;
}

}  // namespace tunovex
