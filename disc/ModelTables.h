#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tunovex {

// One row of a drive model table: a product id (at most 17 characters) and its class code.
struct ModelRow {
    std::string productId;
    uint16_t classCode = 0;
    friend bool operator==(const ModelRow&, const ModelRow&) = default;
};

enum class DeviceKind { Recorder, Reader, MediumChanger };

std::span<const ModelRow> RecorderModelTable();
std::span<const ModelRow> ReaderModelTable();
std::span<const ModelRow> MediumChangerModelTable();

// Product ids and adapter names compare without regard to ASCII letter case.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// The first row whose product id equals `productId` without regard to letter case.
std::optional<uint16_t> LookupModel(std::span<const ModelRow> table, std::string_view productId);

// The host adapter identifiers of ATAPI adapters, whose unknown drives speak MMC.
std::span<const char* const> AtapiAdapterNames();
// Whether the identifier is one of them, compared in full without regard to letter case.
bool IsAtapiAdapterName(std::string_view adapterId);

}  // namespace tunovex
