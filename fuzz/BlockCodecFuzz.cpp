// The key block codec from outside: hostile blocks decode within their bounds, and any text
// within the capacity encodes and decodes to itself, into any output size.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "encode/BlockCodec.h"
#include "encode/CodecHeader.h"
#include "fuzz/support/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunovex;
    static BlockCodec codec;  // reused on purpose: every call must start afresh
    FuzzedDataProvider input(data, size);
    const bool fixChecksum = input.ConsumeBool();
    const size_t outputSize = input.ConsumeIntegralInRange<size_t>(0, BlockCodec::kCapacity + 16);
    std::vector<uint8_t> bytes = input.ConsumeRemainingBytes<uint8_t>();

    // As a block: a decoded text stays within the capacity and its header's length, and encodes
    // and decodes to itself.
    if (fixChecksum && bytes.size() >= CodecHeader::kSize) {
        CodecHeader header = CodecHeader::Read(std::span(bytes).first<CodecHeader::kSize>());
        header.codeSum = CodecByteSum(std::span(bytes).subspan(CodecHeader::kSize));
        header.Write(std::span(bytes).first<CodecHeader::kSize>());
        // The plain checksum too, from what the block decodes to, so that the fuzzer reaches
        // past both checks.
        std::vector<uint8_t> probe(BlockCodec::kCapacity, 0);
        size_t ignored = 0;
        if (!codec.Run('d', bytes, probe, ignored).ok() && header.length <= probe.size()) {
            header.plainSum = CodecByteSum(std::span(probe).first(header.length));
            header.Write(std::span(bytes).first<CodecHeader::kSize>());
        }
    }
    std::vector<uint8_t> plain;
    if (codec.Decode(bytes, plain).ok()) {
        const CodecHeader header = CodecHeader::Read(std::span(bytes).first<CodecHeader::kSize>());
        FUZZ_CHECK(plain.size() == header.length && plain.size() <= BlockCodec::kCapacity,
                   "decoded text has the wrong length");
        std::vector<uint8_t> block;
        FUZZ_CHECK(codec.Encode(plain, block).ok(), "a decoded text cannot be encoded");
        std::vector<uint8_t> again;
        FUZZ_CHECK(codec.Decode(block, again).ok() && again == plain,
                   "a decoded text does not survive encoding");
    }

    // As a text: encoding gives a block that decodes to it, or a refusal when it is too long.
    std::vector<uint8_t> block;
    const Status encoded = codec.Encode(bytes, block);
    FUZZ_CHECK(!encoded.ok() || bytes.size() <= BlockCodec::kCapacity,
               "a text past the capacity was encoded");
    if (encoded.ok()) {
        const CodecHeader header = CodecHeader::Read(std::span(block).first<CodecHeader::kSize>());
        FUZZ_CHECK(header.length == bytes.size() && header.plainSum == CodecByteSum(bytes),
                   "the header does not describe the text");
        std::vector<uint8_t> decoded;
        FUZZ_CHECK(codec.Decode(block, decoded).ok() && decoded == bytes,
                   "an encoded text does not decode to itself");
    }

    // Into a caller's buffer of any size: nothing is written past it, and what fits is whole.
    std::vector<uint8_t> output(outputSize + 8, 0xA5);
    size_t length = 0;
    const Status run = codec.Run('e', bytes, std::span(output).first(outputSize), length);
    for (size_t k = outputSize; k < output.size(); ++k) {
        FUZZ_CHECK(output[k] == 0xA5, "encoding wrote past the caller's buffer");
    }
    if (run.ok()) {
        FUZZ_CHECK(length <= outputSize && encoded.ok() &&
                       std::equal(block.begin(), block.end(), output.begin(),
                                  output.begin() + static_cast<ptrdiff_t>(length)),
                   "a smaller buffer gave another block");
    }
    return 0;
}
