/*
 * Compresses a text by sliding a 4096-byte ring over it and using per-first-byte binary search
 * trees (InsertNode, DeleteNode) to find the longest earlier match at each position. Each step is
 * arithmetic-coded as either a literal or a match length from an adaptive model, followed for a
 * match by a distance from a fixed model. EncodeBlock drives the window and the trees, while
 * DecodeBlock replays the same ring without trees. Both start from ResetCoder and StartModel, so
 * the two sides' rings and models evolve identically. Coder state, bit buffers and spans are
 * members set up on each call, and the code bytes follow a CodecHeader holding both checksums and
 * the plain length.
 */
#include "encode/BlockCodec.h"

#include <algorithm>
#include <string>

#include "encode/CodecHeader.h"

namespace tunovex {
namespace {

constexpr int N = 4096;  // ring buffer size
constexpr int F = 60;    // look-ahead size
constexpr int kThreshold = 2;
constexpr int kNil = N;
// With kThreshold 2 and F 60 there are 314 symbols: a match of length L is sent as 253 + L, so
// length 3 gives 256 and length 60 gives 313.
constexpr int kCharCount = 256 - kThreshold + F;  // literals 0-255, then match lengths 3-60

constexpr int M = 15;
// Quarter points of the coder's 17-bit interval: Q1 is 32768 and Q4 is 131072.
constexpr uint32_t Q1 = 1u << M;
constexpr uint32_t Q2 = 2 * Q1;
constexpr uint32_t Q3 = 3 * Q1;
constexpr uint32_t Q4 = 4 * Q1;
// UpdateModel halves the frequencies once the symbol total reaches this.
constexpr uint32_t kMaxCum = Q1 - 1;

Status Refused(const std::string& why) {
    return Status::Failure(StatusCode::InvalidInput, why);
}

}  // namespace

// The ring has F - 1 bytes past N for the mirror; lson_ and dad_ have a spare slot at kNil; rson_
// also holds the 256 roots at N + 1 to N + 256; the symbol tables are 1-based, with index 0 for
// the total.
BlockCodec::BlockCodec()
    : ring_(N + F - 1),
      lson_(N + 1),
      rson_(N + 257),
      dad_(N + 1),
      charToSym_(kCharCount),
      symToChar_(kCharCount + 1),
      symFreq_(kCharCount + 1),
      symCum_(kCharCount + 1),
      positionCum_(N + 1) {}

Status BlockCodec::Run(char mode, std::span<const uint8_t> input, std::span<uint8_t> output,
                       size_t& outLength) {
    outLength = 0;
    // Whatever buffer the caller gives, neither side writes past kCapacity bytes of output.
    const std::span<uint8_t> limited = output.first(std::min(output.size(), kCapacity));
    if (mode == 'e' || mode == 'E') {
        return EncodeBlock(input, limited, outLength);
    }
    return DecodeBlock(input, limited, outLength);
}

Status BlockCodec::Encode(std::span<const uint8_t> plain, std::vector<uint8_t>& block) {
    // Sized to the full capacity first, then cut to the written length, or to nothing on failure.
    block.assign(kCapacity, 0);
    size_t length = 0;
    const Status status = Run('e', plain, block, length);
    block.resize(status.ok() ? length : 0);
    return status;
}

Status BlockCodec::Decode(std::span<const uint8_t> block, std::vector<uint8_t>& plain) {
    plain.assign(kCapacity, 0);
    size_t length = 0;
    const Status status = Run('d', block, plain, length);
    plain.resize(status.ok() ? length : 0);
    return status;
}

void BlockCodec::ResetCoder() {
    // The ring's tail past N - F, and its mirror past N, start as zero bytes: short inputs
    // compare against them while looking for matches, so they must not carry an earlier call's
    // text.
    std::fill(ring_.begin(), ring_.end(), 0);
    // The first N - F bytes are spaces, the same in encoder and decoder, so early matches may
    // reach back into them.
    std::fill(ring_.begin(), ring_.begin() + (N - F), ' ');
    low_ = 0;
    high_ = Q4;
    value_ = 0;
    shifts_ = 0;
    outPos_ = 0;
    overflow_ = false;
    putBuffer_ = 0;
    // putMask_ starts at the top bit for output; getMask_ starts at 0 so that the first GetBit
    // loads a byte.
    putMask_ = 128;
    inPos_ = 0;
    getBuffer_ = 0;
    getMask_ = 0;
    matchPosition_ = 0;
    matchLength_ = 0;
}

Status BlockCodec::EncodeBlock(std::span<const uint8_t> plain, std::span<uint8_t> output,
                               size_t& outLength) {
    // A longer text could not be decoded again within the capacity.
    if (plain.size() > kCapacity) {
        return Refused("the text is longer than " + std::to_string(kCapacity) + " bytes");
    }
    if (output.size() < CodecHeader::kSize) {
        return Refused("the output has no room for the block header");
    }
    ResetCoder();
    out_ = output;
    in_ = plain;
    // Header bytes are zeroed and skipped here and filled in at the end, once the sums are known.
    std::fill_n(output.begin(), CodecHeader::kSize, 0);
    outPos_ = CodecHeader::kSize;

    // An empty text writes only the header, with length 0.
    if (!plain.empty()) {
        StartModel();
        InitTree();
        int s = 0;
        // r is where the look-ahead starts and s is the oldest ring byte, the next to be
        // overwritten; the decoder starts at the same r.
        int r = N - F;
        int len = 0;
        while (len < F && inPos_ < plain.size()) {
            ring_[static_cast<size_t>(r + len)] = plain[inPos_++];
            ++len;
        }
        // The F strings just before the look-ahead lie in the space run; inserting them lets the
        // first bytes match against spaces.
        for (int i = 1; i <= F; ++i) {
            InsertNode(r - i);
        }
        InsertNode(r);
        do {
            // Near the end the look-ahead is shorter than F, and a match found against stale bytes
            // must not reach past it.
            if (matchLength_ > len) {
                matchLength_ = len;
            }
            // Matches of two bytes or fewer are sent as a literal; matchLength_ becomes 1 so that
            // exactly one byte slides below.
            if (matchLength_ <= kThreshold) {
                matchLength_ = 1;
                EncodeChar(ring_[static_cast<size_t>(r)]);
            } else {
                EncodeChar(255 - kThreshold + matchLength_);
                // Distances are at least 1, so one is subtracted here and the decoder adds it
                // back.
                EncodePosition(matchPosition_ - 1);
            }
            const int lastMatchLength = matchLength_;
            int i = 0;
            // Each consumed input byte replaces the oldest ring byte at s, whose node leaves the
            // tree first. Bytes among the first F - 1 are mirrored past N so comparisons at p + i
            // read on without wrapping.
            for (; i < lastMatchLength && inPos_ < plain.size(); ++i) {
                const uint8_t c = plain[inPos_++];
                DeleteNode(s);
                ring_[static_cast<size_t>(s)] = c;
                if (s < F - 1) {
                    ring_[static_cast<size_t>(s + N)] = c;
                }
                s = (s + 1) & (N - 1);
                r = (r + 1) & (N - 1);
                InsertNode(r);
            }
            // Once the input is used up, the window still slides for the rest of the match and the
            // look-ahead shrinks; a string is inserted only while bytes remain in it.
            while (i++ < lastMatchLength) {
                DeleteNode(s);
                s = (s + 1) & (N - 1);
                r = (r + 1) & (N - 1);
                if (--len != 0) {
                    InsertNode(r);
                }
            }
        } while (len > 0);
        EncodeEnd();
    }
    // Overflow was only flagged while coding went on, so the whole block is refused here.
    if (overflow_) {
        return Refused("the block would be longer than " + std::to_string(kCapacity) + " bytes");
    }

    CodecHeader header;
    // Sums of the plain text and of the code bytes after the header; plain.size() is at most
    // kCapacity, so it fits the 16-bit length.
    header.plainSum = CodecByteSum(plain);
    header.codeSum = CodecByteSum(output.subspan(CodecHeader::kSize, outPos_ - CodecHeader::kSize));
    header.length = static_cast<uint16_t>(plain.size());
    header.Write(output.first<CodecHeader::kSize>());
    outLength = outPos_;
    return Status::Success();
}

Status BlockCodec::DecodeBlock(std::span<const uint8_t> block, std::span<uint8_t> output,
                               size_t& outLength) {
    if (block.size() < CodecHeader::kSize) {
        return Refused("the block is shorter than its header");
    }
    const CodecHeader header = CodecHeader::Read(block.first<CodecHeader::kSize>());
    // The sum covers every byte after the header, not only the bytes the decoder goes on to read.
    if (CodecByteSum(block.subspan(CodecHeader::kSize)) != header.codeSum) {
        return Refused("the block's code bytes do not match their checksum");
    }
    const size_t length = header.length;
    // Checked before decoding, so every write below stays within output.
    if (length > output.size()) {
        return Refused("the block's text would be longer than " + std::to_string(output.size()) +
                       " bytes");
    }
    ResetCoder();
    in_ = block;
    inPos_ = CodecHeader::kSize;

    size_t count = 0;
    if (length != 0) {
        StartDecode();
        StartModel();
        // The same starting point and space-filled ring as the encoder, so distances resolve to
        // the same bytes.
        int r = N - F;
        while (count < length) {
            // c is 0 to 255 for a literal and 256 or more for a match length.
            const int c = DecodeChar();
            if (c < 256) {
                output[count++] = static_cast<uint8_t>(c);
                ring_[static_cast<size_t>(r++)] = static_cast<uint8_t>(c);
                r &= (N - 1);
            } else {
                // The encoder sent distance - 1. Example: r = 100 and a decoded position 4 give
                // from = 95, five bytes back.
                const int from = (r - DecodePosition() - 1) & (N - 1);
                // A valid block never copies past the length; a damaged one must not either.
                const size_t copy =
                    std::min(static_cast<size_t>(c - 255 + kThreshold), length - count);
                // Copied one byte at a time, so a match longer than its distance repeats the bytes
                // it has just written.
                for (size_t k = 0; k < copy; ++k) {
                    const uint8_t byte = ring_[(static_cast<size_t>(from) + k) & (N - 1)];
                    output[count++] = byte;
                    ring_[static_cast<size_t>(r++)] = byte;
                    r &= (N - 1);
                }
            }
        }
    }
    // Also checked for length 0, against the sum of no bytes.
    if (CodecByteSum(output.first(count)) != header.plainSum) {
        return Refused("the decoded text does not match its checksum");
    }
    outLength = count;
    return Status::Success();
}

// Empties the 256 roots and marks every ring position as outside the trees; the children of a ring
// node are set when that node is inserted.
void BlockCodec::InitTree() {
    for (int i = N + 1; i <= N + 256; ++i) {
        rson_[static_cast<size_t>(i)] = kNil;
    }
    for (int i = 0; i < N; ++i) {
        dad_[static_cast<size_t>(i)] = kNil;
    }
}

// Inserts the string at r into its tree and leaves the longest match in matchLength_ and
// matchPosition_ (a distance), preferring the nearer of equally long matches. A full-length match
// replaces the older node.
void BlockCodec::InsertNode(int r) {
    const auto at = [](int i) { return static_cast<size_t>(i); };
    const uint8_t* key = &ring_[at(r)];
    // cmp starts positive so the walk leaves the root through rson_. Bytes are compared from the
    // second one on, because the root already fixes the first.
    int cmp = 1;
    int p = N + 1 + key[0];
    rson_[at(r)] = lson_[at(r)] = kNil;
    matchLength_ = 0;
    for (;;) {
        if (cmp >= 0) {
            if (rson_[at(p)] != kNil) {
                p = rson_[at(p)];
            } else {
                rson_[at(p)] = r;
                dad_[at(r)] = p;
                return;
            }
        } else {
            if (lson_[at(p)] != kNil) {
                p = lson_[at(p)];
            } else {
                lson_[at(p)] = r;
                dad_[at(r)] = p;
                return;
            }
        }
        int i = 1;
        for (; i < F; ++i) {
            cmp = key[i] - ring_[at(p + i)];
            if (cmp != 0) {
                break;
            }
        }
        // Matches of kThreshold bytes or fewer are not recorded.
        if (i > kThreshold) {
            if (i > matchLength_) {
                matchPosition_ = (r - p) & (N - 1);
                matchLength_ = i;
                // A full-length match stops the walk, and r then takes p's place in the tree
                // below.
                if (matchLength_ >= F) {
                    break;
                }
            } else if (i == matchLength_) {
                const int distance = (r - p) & (N - 1);
                if (distance < matchPosition_) {
                    matchPosition_ = distance;
                }
            }
        }
    }
    // r takes p's parent and both children, and p is left outside the tree with dad_ set to kNil.
    // Writes for an empty child land in the spare kNil slot of dad_.
    dad_[at(r)] = dad_[at(p)];
    lson_[at(r)] = lson_[at(p)];
    rson_[at(r)] = rson_[at(p)];
    dad_[at(lson_[at(p)])] = r;
    dad_[at(rson_[at(p)])] = r;
    if (rson_[at(dad_[at(p)])] == p) {
        rson_[at(dad_[at(p)])] = r;
    } else {
        lson_[at(dad_[at(p)])] = r;
    }
    dad_[at(p)] = kNil;
}

// A p already outside the tree (dad_ kNil) is left alone, which covers nodes that InsertNode
// replaced.
void BlockCodec::DeleteNode(int p) {
    const auto at = [](int i) { return static_cast<size_t>(i); };
    if (dad_[at(p)] == kNil) {
        return;
    }
    int q = 0;
    if (rson_[at(p)] == kNil) {
        q = lson_[at(p)];
    } else if (lson_[at(p)] == kNil) {
        q = rson_[at(p)];
    } else {
        // With two children, p is replaced by its predecessor, the rightmost node of its left
        // subtree, which is unhooked first when it is not p's own left child.
        q = lson_[at(p)];
        if (rson_[at(q)] != kNil) {
            do {
                q = rson_[at(q)];
            } while (rson_[at(q)] != kNil);
            rson_[at(dad_[at(q)])] = lson_[at(q)];
            dad_[at(lson_[at(q)])] = dad_[at(q)];
            lson_[at(q)] = lson_[at(p)];
            dad_[at(lson_[at(p)])] = q;
        }
        rson_[at(q)] = rson_[at(p)];
        dad_[at(rson_[at(p)])] = q;
    }
    dad_[at(q)] = dad_[at(p)];
    if (rson_[at(dad_[at(p)])] == p) {
        rson_[at(dad_[at(p)])] = q;
    } else {
        lson_[at(dad_[at(p)])] = q;
    }
    dad_[at(p)] = kNil;
}

// Each byte ch starts as symbol ch + 1 with frequency 1. symCum_[i] sums the frequencies of the
// symbols above i, so symCum_[0] is the total, 314 at first, and the table falls as i grows.
void BlockCodec::StartModel() {
    symCum_[kCharCount] = 0;
    for (int sym = kCharCount; sym >= 1; --sym) {
        const int ch = sym - 1;
        charToSym_[static_cast<size_t>(ch)] = sym;
        symToChar_[static_cast<size_t>(sym)] = ch;
        symFreq_[static_cast<size_t>(sym)] = 1;
        symCum_[static_cast<size_t>(sym - 1)] =
            symCum_[static_cast<size_t>(sym)] + symFreq_[static_cast<size_t>(sym)];
    }
    symFreq_[0] = 0;  // sentinel, never equal to symFreq_[1]
    positionCum_[N] = 0;
    // The fixed distance table gives index i - 1 a share of 10000 / (i + 200): 49 for the nearest
    // distance and 2 for the farthest, so near matches cost fewer bits.
    for (int i = N; i >= 1; --i) {
        positionCum_[static_cast<size_t>(i - 1)] =
            positionCum_[static_cast<size_t>(i)] + static_cast<uint32_t>(10000 / (i + 200));
    }
}

void BlockCodec::UpdateModel(int sym) {
    const auto at = [](int i) { return static_cast<size_t>(i); };
    // Halving rounds up, so no frequency drops to zero; the cumulative table is then rebuilt from
    // the top.
    if (symCum_[0] >= kMaxCum) {
        uint32_t c = 0;
        for (int i = kCharCount; i > 0; --i) {
            symCum_[at(i)] = c;
            symFreq_[at(i)] = (symFreq_[at(i)] + 1) >> 1;
            c += symFreq_[at(i)];
        }
        symCum_[0] = c;
    }
    // Frequencies fall as the index grows, and sym moves to the first slot of its run of equal
    // frequencies before the increment, so that order holds. Example: frequencies 5, 3, 3, 3 at
    // symbols 4 to 7 with sym 7 give i = 5, whose char swaps with sym 7's.
    int i = sym;
    while (symFreq_[at(i)] == symFreq_[at(i - 1)]) {
        --i;
    }
    if (i < sym) {
        const int chI = symToChar_[at(i)];
        const int chSym = symToChar_[at(sym)];
        symToChar_[at(i)] = chSym;
        symToChar_[at(sym)] = chI;
        charToSym_[at(chI)] = sym;
        charToSym_[at(chSym)] = i;
    }
    ++symFreq_[at(i)];
    // Each cumulative count below i grows by one, the total included.
    while (--i >= 0) {
        ++symCum_[at(i)];
    }
}

// Bits fill a byte from the top. When the output is full, bytes are dropped and overflow_ is set
// while coding goes on.
void BlockCodec::PutBit(bool bit) {
    if (bit) {
        putBuffer_ |= putMask_;
    }
    putMask_ >>= 1;
    if (putMask_ == 0) {
        if (outPos_ < out_.size()) {
            out_[outPos_++] = static_cast<uint8_t>(putBuffer_);
        } else {
            overflow_ = true;
        }
        putBuffer_ = 0;
        putMask_ = 128;
    }
}

// Seven zero bits complete any partly filled byte. When none is pending they stay in the buffer
// unwritten, and the decoder reads bits past the end as zero anyway.
void BlockCodec::FlushBitBuffer() {
    for (int i = 0; i < 7; ++i) {
        PutBit(false);
    }
}

// Emits the bit, then one opposite bit for each deferred step counted in shifts_.
void BlockCodec::Output(bool bit) {
    PutBit(bit);
    for (; shifts_ > 0; --shifts_) {
        PutBit(!bit);
    }
}

// Bits past the end of the block read as 0.
int BlockCodec::GetBit() {
    getMask_ >>= 1;
    if (getMask_ == 0) {
        getBuffer_ = inPos_ < in_.size() ? in_[inPos_++] : 0;
        getMask_ = 128;
    }
    return (getBuffer_ & getMask_) != 0 ? 1 : 0;
}

// Shifts out the bits on which low and high already agree, widening the interval again.
void BlockCodec::EmitSettledBits() {
    // An interval in the lower half gives 0, one in the upper half gives 1 and a shift down, and
    // one straddling the middle half is deferred as a shift; each case doubles the interval.
    for (;;) {
        if (high_ <= Q2) {
            Output(false);
        } else if (low_ >= Q2) {
            Output(true);
            low_ -= Q2;
            high_ -= Q2;
        } else if (low_ >= Q1 && high_ <= Q3) {
            ++shifts_;
            low_ -= Q1;
            high_ -= Q1;
        } else {
            break;
        }
        low_ += low_;
        high_ += high_;
    }
}

void BlockCodec::EncodeChar(int ch) {
    const int sym = charToSym_[static_cast<size_t>(ch)];
    const uint32_t range = high_ - low_;
    // high_ is set first because both lines must scale from the old low_; symbol sym owns the span
    // from symCum_[sym] to symCum_[sym - 1].
    high_ = low_ + (range * symCum_[static_cast<size_t>(sym - 1)]) / symCum_[0];
    low_ += (range * symCum_[static_cast<size_t>(sym)]) / symCum_[0];
    EmitSettledBits();
    // The model is updated after coding, as the decoder does after decoding.
    UpdateModel(sym);
}

void BlockCodec::EncodePosition(int position) {
    const uint32_t range = high_ - low_;
    high_ = low_ + (range * positionCum_[static_cast<size_t>(position)]) / positionCum_[0];
    low_ += (range * positionCum_[static_cast<size_t>(position + 1)]) / positionCum_[0];
    EmitSettledBits();
}

void BlockCodec::EncodeEnd() {
    // A final bit, followed by its deferred opposites, fixes which quarter the interval lies in.
    ++shifts_;
    Output(low_ >= Q1);
    FlushBitBuffer();
}

// symCum_ falls as the index grows, so the search finds the smallest symbol whose lower bound
// symCum_[sym] is at or below x.
int BlockCodec::BinarySearchSym(uint32_t x) const {
    int i = 1;
    int j = kCharCount;
    while (i < j) {
        const int k = (i + j) / 2;
        if (symCum_[static_cast<size_t>(k)] > x) {
            i = k + 1;
        } else {
            j = k;
        }
    }
    return i;
}

// Returns the position p with positionCum_[p + 1] <= x < positionCum_[p].
int BlockCodec::BinarySearchPos(uint32_t x) const {
    int i = 1;
    int j = N;
    while (i < j) {
        const int k = (i + j) / 2;
        if (positionCum_[static_cast<size_t>(k)] > x) {
            i = k + 1;
        } else {
            j = k;
        }
    }
    return i - 1;
}

void BlockCodec::StartDecode() {
    // Fills value_ with M + 2 = 17 bits, the width of the interval up to Q4.
    for (int i = 0; i < M + 2; ++i) {
        value_ = 2 * value_ + static_cast<uint32_t>(GetBit());
    }
}

// The decoder's side of EmitSettledBits: drops the settled bits and reads as many new ones.
void BlockCodec::ReadSettledBits() {
    for (;;) {
        // Shifts the same way as the encoder, and only doubles when high_ is at most Q2; each pass
        // reads one new bit into value_.
        if (low_ >= Q2) {
            value_ -= Q2;
            low_ -= Q2;
            high_ -= Q2;
        } else if (low_ >= Q1 && high_ <= Q3) {
            value_ -= Q1;
            low_ -= Q1;
            high_ -= Q1;
        } else if (high_ > Q2) {
            break;
        }
        low_ += low_;
        high_ += high_;
        value_ = 2 * value_ + static_cast<uint32_t>(GetBit());
    }
}

int BlockCodec::DecodeChar() {
    const uint32_t range = high_ - low_;
    // x is value_'s offset in the interval, scaled to the symbol total; the symbol whose span
    // holds x is the one that was coded.
    const int sym = BinarySearchSym(((value_ - low_ + 1) * symCum_[0] - 1) / range);
    high_ = low_ + (range * symCum_[static_cast<size_t>(sym - 1)]) / symCum_[0];
    low_ += (range * symCum_[static_cast<size_t>(sym)]) / symCum_[0];
    ReadSettledBits();
    // Read before UpdateModel, which may swap symbols and chars.
    const int ch = symToChar_[static_cast<size_t>(sym)];
    UpdateModel(sym);
    return ch;
}

int BlockCodec::DecodePosition() {
    const uint32_t range = high_ - low_;
    const int position = BinarySearchPos(((value_ - low_ + 1) * positionCum_[0] - 1) / range);
    high_ = low_ + (range * positionCum_[static_cast<size_t>(position)]) / positionCum_[0];
    low_ += (range * positionCum_[static_cast<size_t>(position + 1)]) / positionCum_[0];
    ReadSettledBits();
    return position;
}

}  // namespace tunovex
