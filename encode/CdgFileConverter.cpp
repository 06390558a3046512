/*
 * Converts a ".cdg" file into a record stream file by passing each whole subcode block to the
 * SubcodeConverter, which writes its records to the output. Reads go through one buffer of up to
 * 1024 blocks that is reused for every read. Each failure goes through Fail, which shows a warning
 * to the user and returns the same status. The file progress shows 50 once both files are open and
 * 100 after the output is committed.
 */
#include "encode/CdgFileConverter.h"

#include <vector>

#include "core/Prompt.h"
#include "encode/InputFile.h"
#include "encode/OutputFile.h"
#include "encode/RawSector.h"
#include "encode/SplitProgress.h"
#include "encode/SubcodeConverter.h"

namespace tunovex {
namespace {

constexpr const char* kCaption = "Tunovex";
constexpr size_t kBlocksPerRead = 1024;

}  // namespace

CdgFileConverter::CdgFileConverter(SubcodeConverter& converter, SplitProgress& progress,
                                   Prompt& prompt)
    : converter_(converter), progress_(progress), prompt_(prompt) {}

Status CdgFileConverter::Fail(const Status& failure) {
    prompt_.Ask({failure.message(), kCaption, PromptIcon::Warning, PromptButtons::Ok});
    return failure;
}

Status CdgFileConverter::ConvertCdgFile(const std::string& cdgPath, const std::string& recordPath) {
    progress_.ShowStatus("Status : File convertting... Please wait");
    InputFile source;
    if (Status opened = source.Open(cdgPath); !opened.ok()) {
        return Fail(opened);
    }
    OutputFile records;
    if (Status created = records.Create(recordPath); !created.ok()) {
        return Fail(created);
    }
    progress_.SetFileProgress(50);
    // Resets the converter before the first block of this file, so the conversion starts from its
    // reset state.
    converter_.Reset();

    // Integer division drops a partial block at the end: with 96-byte blocks, a 200-byte file
    // gives 2 blocks and its last 8 bytes are never read.
    const uint64_t blocks = source.size() / kSubcodeBlockSize;
    std::vector<uint8_t> buffer(kBlocksPerRead * kSubcodeBlockSize);
    uint64_t done = 0;
    while (done < blocks) {
        // The last read is shorter: 2500 blocks are read as 1024, 1024 and 452.
        const size_t count = static_cast<size_t>(std::min<uint64_t>(kBlocksPerRead, blocks - done));
        const std::span<uint8_t> chunk = std::span(buffer).first(count * kSubcodeBlockSize);
        size_t got = 0;
        if (Status read = source.Read(chunk, got); !read.ok()) {
            return Fail(read);
        }
        // The block count came from the size measured at open, so a short read means the file
        // shrank since then.
        if (got < chunk.size()) {
            return Fail({StatusCode::IoError, "Cannot read " + cdgPath + ": the file got shorter"});
        }
        for (size_t b = 0; b < count; ++b) {
            converter_.ConvertSubcodeBlock(std::span<const uint8_t>(chunk)
                                               .subspan(b * kSubcodeBlockSize)
                                               .first<kSubcodeBlockSize>(),
                                           records);
        }
        // Write errors are checked once per chunk, on the output's own status, and not once per
        // block.
        if (!records.status().ok()) {
            return Fail(records.status());
        }
        done += count;
    }
    source.Close();
    // Every earlier return leaves the output uncommitted; only this commit makes it final.
    if (Status committed = records.Commit(); !committed.ok()) {
        return Fail(committed);
    }
    progress_.SetFileProgress(100);
    return Status::Success();
}

}  // namespace tunovex
