// The tag block of an MP3 file from outside: reading it, and writing title and singer into it.
#include <fuzzer/FuzzedDataProvider.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/IndexFileCodec.h"
#include "core/TagBlock.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/ScratchFolder.h"

namespace tunovex::fuzz {
namespace {

constexpr size_t kTitleField = 3;
constexpr size_t kSingerField = 33;

// Two reads match only if all five fields agree, including whether the file opened and whether a
// tag was found.
bool SameTag(const TagInfo& a, const TagInfo& b) {
    return a.opened == b.opened && a.found == b.found && a.title == b.title &&
           a.singer == b.singer && a.format == b.format;
}

// The field as written: at most 29 bytes of the text, zeros after.
std::string WrittenField(std::string_view text) {
    // Example: a 40-byte text keeps its first kMaxWrittenText bytes, and zeros pad it to
    // kTextFieldWidth. A 2-byte text becomes those 2 bytes followed by zeros.
    std::string field(text.substr(0, TagBlock::kMaxWrittenText));
    field.resize(TagBlock::kTextFieldWidth, '\0');
    return field;
}

}  // namespace
}  // namespace tunovex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunovex;
    using namespace tunovex::fuzz;
    static const ScratchFolder scratch;
    FuzzedDataProvider input(data, size);
    // Bit 0 of this byte chooses a new title and bit 1 a new singer. A field left as nullopt must
    // keep whatever the old block held.
    const uint8_t which = input.ConsumeIntegral<uint8_t>();
    const std::optional<std::string> title =
        (which & 1) ? std::optional(input.ConsumeRandomLengthString(64)) : std::nullopt;
    const std::optional<std::string> singer =
        (which & 2) ? std::optional(input.ConsumeRandomLengthString(64)) : std::nullopt;
    // Whatever input is left is the whole MP3 file, so it may be empty, shorter than a tag block,
    // or end in a tag.
    const std::string file = input.ConsumeRemainingBytesAsString();
    const std::string path = scratch.File("song.mp3");
    WriteBytes(path, file);

    const TagInfo before = ReadTag(path);
    // Passing the file length the caller already knows must give the same result as letting
    // ReadTag find the length itself.
    FUZZ_CHECK(SameTag(before, ReadTag(path, static_cast<int64_t>(file.size()))),
               "reading with the known length differs");
    // A tag is present exactly when the last TagBlock::kSize bytes begin with "TAG". A file
    // shorter than the block never has one.
    const bool hadTag = file.size() >= TagBlock::kSize &&
                        file.compare(file.size() - TagBlock::kSize, 3, "TAG") == 0;
    FUZZ_CHECK(before.opened && before.found == hadTag, "tag block not found where it is");
    if (hadTag) {
        // The reader's fields are compared with a block parsed straight from the file's last
        // bytes, and the format label is derived from the block's comment.
        const TagBlock block = TagBlock::FromBytes(file.data() + file.size() - TagBlock::kSize);
        FUZZ_CHECK(before.title == block.Title() && before.singer == block.Singer() &&
                       before.format == FormatLabel(block.Comment()),
                   "read fields differ from the block's");
        // However the raw field is filled, the title read back never runs past the field width and
        // never holds a zero byte.
        FUZZ_CHECK(before.title.size() <= TagBlock::kTextFieldWidth &&
                       before.title.find('\0') == std::string::npos,
                   "a title runs past its field or its zero");
    }

    // The write must succeed on any file, whether or not it already ends in a tag.
    const Status written = UpdateTag(path, title, singer);
    FUZZ_CHECK(written.ok(), "the tag could not be written");
    const std::string after = ReadBytes(path);
    // A tagged file has its last block replaced and an untagged file gets one appended. Either way
    // the result is audio + kSize bytes: a 1000-byte file without a tag becomes 1000 + kSize.
    const size_t audio = hadTag ? file.size() - TagBlock::kSize : file.size();
    FUZZ_CHECK(after.size() == audio + TagBlock::kSize, "the file has the wrong length");
    FUZZ_CHECK(after.compare(0, audio, file, 0, audio) == 0, "the audio changed");
    // A blank block is the baseline when no tag existed, so any field not written must equal the
    // blank block's field.
    const std::string old = hadTag ? file.substr(audio)
                                   : std::string(TagBlock::Blank().bytes().data(), TagBlock::kSize);
    const std::string_view block = std::string_view(after).substr(audio);
    FUZZ_CHECK(block.substr(0, kTitleField) == "TAG", "the marker is missing");
    // The title field is the 30 bytes after the "TAG" marker, and the singer field is the 30 bytes
    // after it from offset 33; each must equal what was written or its old bytes.
    FUZZ_CHECK(block.substr(kTitleField, 30) ==
                   (title ? WrittenField(*title) : old.substr(kTitleField, 30)),
               "the title field is not what was written");
    FUZZ_CHECK(block.substr(kSingerField, 30) ==
                   (singer ? WrittenField(*singer) : old.substr(kSingerField, 30)),
               "the singer field is not what was written");
    // Everything from offset 63 to the end of the block must survive the write untouched.
    FUZZ_CHECK(block.substr(63) == std::string_view(old).substr(63),
               "album, year, comment or genre changed");

    // Read back, each text written must give its first 29 bytes, cut at the first zero, the same
    // limit WrittenField applies.
    const TagInfo reread = ReadTag(path);
    FUZZ_CHECK(reread.found, "the written tag is not found");
    if (title) {
        FUZZ_CHECK(reread.title == CText(std::string_view(*title).substr(0, 29)),
                   "the title reads back changed");
    }
    if (singer) {
        FUZZ_CHECK(reread.singer == CText(std::string_view(*singer).substr(0, 29)),
                   "the singer reads back changed");
    }
    return 0;
}
