/*
 * Reads the model rows of a DEVICES.DEF text and finds that file in a list of folders.
 * ReadDevicesDef pulls pieces of at most 79 characters with ReadPiece. It hands each piece to
 * MatchLine, which parses it like the scanf pattern into a product id and a 16-bit class code; the
 * first piece that fails ends the reading.
 */
#include "disc/DevicesDef.h"

#include <filesystem>
#include <istream>

#include "core/NameResolver.h"

namespace tunovex {
namespace {

constexpr size_t kLineLimit = 80;  // characters a line is read with, its end included
constexpr size_t kProductIdLength = 16;

// Reads like fgets with an 80-byte buffer: up to 79 characters, through the line end.
bool ReadPiece(std::istream& in, std::string& piece) {
    piece.clear();
    char c;
    // A line longer than 79 characters is split, and its remainder is read as the next piece,
    // which must match on its own or reading stops.
    while (piece.size() < kLineLimit - 1 && in.get(c)) {
        piece += c;
        if (c == '\n') {
            break;
        }
    }
    return !piece.empty();
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The line as the scan pattern "%[\"]%[^\"]%[\"] %hx" takes it: quotes, a product id without
// quotes, quotes, white space, a hexadecimal number (sign and 0x allowed, kept to 16 bits).
bool MatchLine(const std::string& line, ModelRow& row) {
    size_t at = 0;
    const auto run = [&](bool quotes) {
        const size_t start = at;
        while (at < line.size() && (line[at] == '"') == quotes) {
            ++at;
        }
        return at - start;
    };
    if (run(true) == 0) {
        return false;
    }
    const size_t idStart = at;
    if (run(false) == 0) {
        return false;
    }
    std::string id = line.substr(idStart, at - idStart);
    if (run(true) == 0) {
        return false;
    }
    while (at < line.size() && IsSpace(line[at])) {
        ++at;
    }
    bool negative = false;
    if (at < line.size() && (line[at] == '+' || line[at] == '-')) {
        negative = line[at] == '-';
        ++at;
    }
    // The 0x prefix is skipped only when a hex digit follows: in "0xg" the 0 is read as the value
    // and parsing stops at x.
    if (at + 2 < line.size() && line[at] == '0' && (line[at + 1] == 'x' || line[at + 1] == 'X') &&
        HexDigit(line[at + 2]) >= 0) {
        at += 2;
    }
    uint32_t value = 0;
    size_t digits = 0;
    for (; at < line.size() && HexDigit(line[at]) >= 0; ++at, ++digits) {
        // Digits past eight overflow and wrap in 32 bits, and only the low 16 bits are kept below.
        value = value * 16 + static_cast<uint32_t>(HexDigit(line[at]));
    }
    if (digits == 0) {
        return false;
    }
    if (id.size() > kProductIdLength) {
        id.resize(kProductIdLength);
    }
    row.productId = id;
    // A minus sign negates modulo 2^16: "-1" gives FFFFh.
    row.classCode = static_cast<uint16_t>(negative ? 0u - value : value);
    return true;
}

}  // namespace

std::vector<ModelRow> ReadDevicesDef(std::istream& in) {
    std::vector<ModelRow> rows;
    std::string line;
    while (rows.size() < kMaxDevicesDefRows && ReadPiece(in, line)) {
        ModelRow row;
        if (!MatchLine(line, row)) {
            break;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<std::string> FindDevicesDef(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        if (folder.empty()) {
            continue;
        }
        const std::string path = ResolveExistingName(folder, kDevicesDefName);
        std::error_code error;
        // The error_code overload makes an unreadable path count as absent instead of throwing.
        if (std::filesystem::is_regular_file(path, error)) {
            return path;
        }
    }
    return std::nullopt;
}

}  // namespace tunovex
