/*
 * Holds the built-in drive model tables for recorders, readers and medium changers, and the list
 * of ATAPI adapter names, and answers lookups on them with an ASCII case-insensitive compare. Each
 * table lives in a function-local static array, so the spans handed out stay valid for the whole
 * program. LookupModel scans one such span for a product id, and IsAtapiAdapterName scans the
 * adapter list.
 */
#include "disc/ModelTables.h"

#include <array>

namespace tunovex {
namespace {

// The model tables hold the rows we know; DEVICES.DEF adds others. A row whose class code has
// no class of its own builds the generic class for its adapter.
const std::array<ModelRow, 4>& RecorderRows() {
    static const std::array<ModelRow, 4> rows = {{
        {"CRW-3212A", 0x0203},
        {"CRW-4012A", 0x0204},
        {"DVD+RW 4X4X12", 0x1400},
        {"DVD DUAL 8X4X12", 0x1402},
    }};
    return rows;
}

const std::array<ModelRow, 3>& ReaderRows() {
    static const std::array<ModelRow, 3> rows = {{
        {"CD-ROM UCR-415", 0x2001},
        {"CD-ROM CR-503", 0x2003},
        {"CD-ROM DRIVE:500", 0x2008},
    }};
    return rows;
}

const std::array<ModelRow, 1>& ChangerRows() {
    static const std::array<ModelRow, 1> rows = {{{"DISC TRANSPORTER", 0x0501}}};
    return rows;
}

constexpr std::array<const char*, 41> kAtapiAdapterNames = {
    "AGAATAPI",  "AMDEIDE",  "ATAPI",    "ATAPI_CD", "ATDISK",   "BAYMGR",   "BMIDE",
    "CPATAPI",   "CSA64XX",  "CTQATAPI", "CX5530",   "EPATAP9X", "EPATAPNT", "ESDI_506",
    "ESDIO_506", "ETEQDSK",  "FX001IDE", "IDE",      "IDEATAPI", "IDECHNDR", "IMGATAPI",
    "INTELATA",  "M5229",    "MKEATAPI", "NS87410",  "PIIXDRV",  "PIIXIDE",  "PPA3NT",
    "PTCDRUSB",  "SBIDE",    "SIIG66",   "SISIDE",   "SISIDE3X", "SISIDE40", "TXHDD",
    "TXIDE",     "TYNBMNT4", "ULTRA",    "UM8673",   "VIADSK",   "VIAIDE",
};

}  // namespace

// Sizes are compared first, so strings of different length are never equal; only A to Z are
// folded, so every other byte must match exactly.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            // Adding 32 maps an ASCII capital to its lower-case letter, e.g. 'A' (65) to 'a' (97).
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

std::span<const ModelRow> RecorderModelTable() {
    return RecorderRows();
}

std::span<const ModelRow> ReaderModelTable() {
    return ReaderRows();
}

std::span<const ModelRow> MediumChangerModelTable() {
    return ChangerRows();
}

// Gives the class code of the first match, so of duplicate ids only the earlier one counts; e.g.
// "crw-4012a" gives 0x0204, and an unknown id gives nullopt.
std::optional<uint16_t> LookupModel(std::span<const ModelRow> table, std::string_view productId) {
    for (const ModelRow& row : table) {
        if (row.productId.empty()) {
            break;  // a table ends at a row without a product id
        }
        if (EqualIgnoringCase(row.productId, productId)) {
            return row.classCode;
        }
    }
    return std::nullopt;
}

std::span<const char* const> AtapiAdapterNames() {
    return kAtapiAdapterNames;
}

// The whole name must match, so a name that only starts with an entry, such as "ATAPI2", matches
// none.
bool IsAtapiAdapterName(std::string_view adapterId) {
    for (const char* name : kAtapiAdapterNames) {
        if (EqualIgnoringCase(name, adapterId)) {
            return true;
        }
    }
    return false;
}

}  // namespace tunovex
