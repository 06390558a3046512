// DEVICES.DEF from outside: never more than 100 rows, ids cut to 16 characters, and the rows
// written back one a line read back as the same rows.
#include <cstdio>
#include <sstream>
#include <string>

#include "disc/DevicesDef.h"
#include "fuzz/support/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunovex;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const std::vector<ModelRow> rows = ReadDevicesDef(in);
    FUZZ_CHECK(rows.size() <= kMaxDevicesDefRows, "more rows than a file may give");

    std::string written;
    for (const ModelRow& row : rows) {
        FUZZ_CHECK(!row.productId.empty() && row.productId.size() <= 16,
                   "a product id outside 1 to 16 characters");
        FUZZ_CHECK(row.productId.find('"') == std::string::npos, "a product id with a quote");
        FUZZ_CHECK(row.productId.find('\n') == std::string::npos, "a product id with a line end");
        char code[8];
        std::snprintf(code, sizeof code, "%04X", row.classCode);
        written += '"' + row.productId + "\" " + code + '\n';
    }
    std::istringstream again(written);
    FUZZ_CHECK(ReadDevicesDef(again) == rows, "written rows do not read back as themselves");
    return 0;
}
