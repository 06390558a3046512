#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/Status.h"

namespace tunovex {

// Compresses and expands the key block of song files: LZARI (LZSS with adaptive arithmetic
// coding, 1989) with its original model and coder, behind a CodecHeader of two checksums and the
// plain length. Old files must stay readable and new ones byte-identical, so the coder is kept
// bit for bit, ties between equally long matches included.
//
// Blocks and texts are limited to kCapacity bytes; anything that would be longer is refused and
// nothing is ever stored past that limit. Each call starts from a fresh state, so one object may
// be reused; it is not meant for use from two threads at once.
class BlockCodec {
public:
    static constexpr size_t kCapacity = 1024;

    BlockCodec();

    // 'e' or 'E' encodes `input` into a block; any other mode decodes the block in `input`. The
    // result goes to the front of `output` (at most min(output.size(), kCapacity) bytes are
    // written) and its length to `outLength`. InvalidInput when refused.
    Status Run(char mode, std::span<const uint8_t> input, std::span<uint8_t> output,
               size_t& outLength);

    Status Encode(std::span<const uint8_t> plain, std::vector<uint8_t>& block);
    Status Decode(std::span<const uint8_t> block, std::vector<uint8_t>& plain);

private:
    Status EncodeBlock(std::span<const uint8_t> plain, std::span<uint8_t> output,
                       size_t& outLength);
    Status DecodeBlock(std::span<const uint8_t> block, std::span<uint8_t> output,
                       size_t& outLength);

    void ResetCoder();
    void InitTree();
    void InsertNode(int r);
    void DeleteNode(int p);
    void StartModel();
    void UpdateModel(int sym);

    void PutBit(bool bit);
    void FlushBitBuffer();
    void Output(bool bit);
    int GetBit();
    void ReadSettledBits();
    void EmitSettledBits();
    void EncodeChar(int ch);
    void EncodePosition(int position);
    void EncodeEnd();
    int DecodeChar();
    int DecodePosition();
    void StartDecode();
    int BinarySearchSym(uint32_t x) const;
    int BinarySearchPos(uint32_t x) const;

    // Binary search trees over the ring buffer; the roots hang off rson_[N + 1 + first byte].
    std::vector<uint8_t> ring_;
    std::vector<int> lson_;
    std::vector<int> rson_;
    std::vector<int> dad_;
    int matchPosition_ = 0;
    int matchLength_ = 0;

    // Adaptive symbol model and the fixed position model.
    std::vector<int> charToSym_;
    std::vector<int> symToChar_;
    std::vector<uint32_t> symFreq_;
    std::vector<uint32_t> symCum_;
    std::vector<uint32_t> positionCum_;

    // Arithmetic coder; 32-bit arithmetic as in the original.
    uint32_t low_ = 0;
    uint32_t high_ = 0;
    uint32_t value_ = 0;
    int shifts_ = 0;

    // Bit output into the caller's buffer and bit input from the block.
    std::span<uint8_t> out_;
    size_t outPos_ = 0;
    bool overflow_ = false;
    uint32_t putBuffer_ = 0;
    uint32_t putMask_ = 128;
    std::span<const uint8_t> in_;
    size_t inPos_ = 0;
    uint32_t getBuffer_ = 0;
    uint32_t getMask_ = 0;
};

}  // namespace tunovex
