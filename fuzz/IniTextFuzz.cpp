// The settings file from outside and values from the user: a file reads and writes back to
// itself, and every value set reads back exactly, through the text and through the file store.
#include <fuzzer/FuzzedDataProvider.h>

#include <map>
#include <string>
#include <utility>

#include "core/IniSettingsStore.h"
#include "core/IniText.h"
#include "core/TextCase.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/ScratchFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunovex;
    using namespace tunovex::fuzz;
    static const ScratchFolder scratch;
    FuzzedDataProvider input(data, size);
    const std::string initial = input.ConsumeRandomLengthString(2000);

    IniText ini = IniText::Parse(initial);
    const std::string first = ini.Serialize();
    FUZZ_CHECK(IniText::Parse(first).Serialize() == first,
               "a written file does not read back as itself");

    const std::string path = scratch.File("tunovex.ini");
    WriteBytes(path, initial);
    IniSettingsStore store(path);
    // Names match without regard to ASCII case; the last value set wins.
    std::map<std::pair<std::string, std::string>, std::string> expected;
    while (input.remaining_bytes() > 0) {
        const std::string section = input.ConsumeRandomLengthString(12);
        const std::string name = input.ConsumeRandomLengthString(12);
        const std::string value = input.ConsumeRandomLengthString(40);
        ini.Set(section, name, value);
        expected[{LowerAscii(section), LowerAscii(name)}] = value;
        FUZZ_CHECK(store.SetString(section, name, value).ok(), "the store could not write");
        FUZZ_CHECK(store.GetString(section, name, "\x01missing") == value,
                   "the store does not give back the value just set");
    }
    const std::string written = ini.Serialize();
    const IniText reread = IniText::Parse(written);
    for (const auto& [key, value] : expected) {
        const std::string* found = reread.Find(key.first, key.second);
        FUZZ_CHECK(found != nullptr && *found == value, "a value does not read back as set");
    }
    FUZZ_CHECK(expected.empty() || ReadBytes(path) == written,
               "the store's file differs from the text's");
    return 0;
}
