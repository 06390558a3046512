// DownList.txt from outside, and links from a shop page written into it: every link a list
// holds reads back as it was written.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/ScratchFolder.h"
#include "shop/DownList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunovex;
    using namespace tunovex::fuzz;
    static const ScratchFolder scratch;
    FuzzedDataProvider input(data, size);
    // One flag chooses between links made from raw strings, as a page may give them, and a list
    // parsed from raw text.
    const bool asLinks = input.ConsumeBool();

    std::vector<DownloadLink> expected;
    std::vector<DownloadLink> links;
    if (asLinks) {
        // Links as a page may carry them, separators and references included.
        while (input.remaining_bytes() > 0) {
            DownloadLink link{input.ConsumeRandomLengthString(1200),
                              input.ConsumeRandomLengthString(2100)};
            links.push_back(link);
            // All links go to the writer unchanged, but a link whose address is too long is not
            // expected back, and one whose text is too long is expected cut to the limit.
            if (link.address.size() <= DownList::kMaxAddressBytes) {
                if (link.text.size() > DownList::kMaxTextBytes) {
                    link.text.resize(DownList::kMaxTextBytes);
                }
                expected.push_back(link);
            }
        }
    } else {
        const std::string text = input.ConsumeRemainingBytesAsString();
        // Links parsed from text are already within bounds, so they must come back exactly as they
        // are.
        links = DownList::Parse(text);
        for (const DownloadLink& link : links) {
            FUZZ_CHECK(link.text.size() <= DownList::kMaxTextBytes &&
                           link.address.size() <= DownList::kMaxAddressBytes,
                       "a link read past its bounds");
        }
        expected = links;
    }

    // The same expectation holds for the list in memory and for the file on disk.
    FUZZ_CHECK(DownList::Parse(DownList::Format(links)) == expected,
               "links do not read back as written");
    const std::string path = scratch.File(DownList::kFileName);
    FUZZ_CHECK(DownList::Write(path, links).ok(), "the list could not be written");
    std::vector<DownloadLink> read;
    FUZZ_CHECK(DownList::Read(path, read).ok() && read == expected,
               "links do not read back from the file");
    return 0;
}
