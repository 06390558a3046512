// Build step: encodes the key template into the key file supplied beside the program.
//   encode-key-file TEMPLATE OUTPUT
// Line ends become CR LF whatever the checkout made of them.
#include <cstdio>
#include <string>
#include <vector>

#include "core/AtomicFile.h"
#include "encode/BlockCodec.h"

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: encode-key-file TEMPLATE OUTPUT\n");
        return 2;
    }
    std::string source;
    if (tunovex::Status read = tunovex::ReadWholeFile(argv[1], source); !read.ok()) {
        std::fprintf(stderr, "encode-key-file: %s\n", read.message().c_str());
        return 1;
    }
    std::string text;
    for (const char c : source) {
        if (c == '\n') {
            text += "\r\n";
        } else if (c != '\r') {
            text += c;
        }
    }
    tunovex::BlockCodec codec;
    std::vector<uint8_t> block;
    const tunovex::Status encoded =
        codec.Encode({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, block);
    if (!encoded.ok()) {
        std::fprintf(stderr, "encode-key-file: %s\n", encoded.message().c_str());
        return 1;
    }
    const tunovex::Status written = tunovex::ReplaceFileContents(
        argv[2], std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));
    if (!written.ok()) {
        std::fprintf(stderr, "encode-key-file: %s\n", written.message().c_str());
        return 1;
    }
    return 0;
}
