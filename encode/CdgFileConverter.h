#pragma once

#include <string>

#include "core/Status.h"

namespace tunovex {

class Prompt;
class SplitProgress;
class SubcodeConverter;

// Converts a ".cdg" file (subcode packs alone) into a record stream file.
class CdgFileConverter {
public:
    CdgFileConverter(SubcodeConverter& converter, SplitProgress& progress, Prompt& prompt);

    // Converts every whole 96-byte block; a partial block at the end is ignored. A source that
    // cannot be read or an output that cannot be written is shown to the user and returned, and
    // no output is left behind then.
    Status ConvertCdgFile(const std::string& cdgPath, const std::string& recordPath);

private:
    Status Fail(const Status& failure);

    SubcodeConverter& converter_;
    SplitProgress& progress_;
    Prompt& prompt_;
};

}  // namespace tunovex
