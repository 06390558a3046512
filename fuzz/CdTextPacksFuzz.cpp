// CD-Text packs from a disc: the parse either gives at most 100 entries with texts no longer
// than the packs could hold, or refuses the packs with its error; the valid-pack count never
// passes its limit or the packs there are.
#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

#include "disc/CdTextInfo.h"
#include "disc/DiscError.h"
#include "fuzz/support/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunovex;
    FuzzedDataProvider input(data, size);
    const size_t limit = input.ConsumeIntegralInRange<size_t>(0, 4096);
    const std::vector<uint8_t> packs = input.ConsumeRemainingBytes<uint8_t>();

    const size_t valid = CountValidCdTextPacks(packs, limit);
    FUZZ_CHECK(valid <= limit && valid <= packs.size() / 18, "more valid packs than there are");

    try {
        const CdTextInfo info = ParseCdTextPacks(packs);
        FUZZ_CHECK(info.entries.size() <= kMaxCdTextEntries, "more than 100 CD-Text entries");
        for (const CdTextEntry& entry : info.entries) {
            for (const std::string& text : entry.fields) {
                FUZZ_CHECK(text.size() <= packs.size(), "a text longer than the packs");
            }
        }
    } catch (const DiscError&) {
        // An unknown pack type: the disc's CD-Text is refused as a whole.
    }
    return 0;
}
