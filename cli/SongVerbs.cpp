/*
 * Two small verbs: kind prints the word for the kind derived from a name, and tag reads or writes
 * a file's title and singer, converting between terminal text and the code page through io.text.
 */
#include <ostream>

#include "cli/CliVerbs.h"
#include "core/SongKind.h"
#include "core/TagBlock.h"

namespace tunovex::cli {

int RunKindVerb(const Arguments& args, CliStreams& io) {
    if (args.size() != 1) {
        return Usage(io, "kind NAME");
    }
    io.out << KindWord(KindOfName(args[0])) << '\n';
    return kExitOk;
}

int RunTagVerb(const Arguments& args, CliStreams& io) {
    if (args.size() == 2 && args[0] == "read") {
        const TagInfo tag = ReadTag(args[1]);
        // An unopened file still gets all four output lines, from whatever fields ReadTag
        // returned, and the verb then exits with failure.
        if (!tag.opened) {
            io.err << "tunovex-cli: cannot open " << args[1] << '\n';
        }
        io.out << "found=" << (tag.found ? 1 : 0) << '\n'
               << "title=" << io.text.FromCodePage(tag.title) << '\n'
               << "singer=" << io.text.FromCodePage(tag.singer) << '\n'
               << "format=" << tag.format << '\n';
        return tag.opened ? kExitOk : kExitFailed;
    }
    if (args.size() == 4 && args[0] == "write") {
        // Title and singer are converted to the code page and cut to whole characters within
        // kMaxWrittenText bytes before writing.
        const Status status =
            WriteTag(args[1], io.text.ToCodePage(args[2], TagBlock::kMaxWrittenText),
                     io.text.ToCodePage(args[3], TagBlock::kMaxWrittenText));
        if (!status.ok()) {
            io.err << "File TAG Update Error: " << args[1] << ": " << status.message() << '\n';
            return kExitFailed;
        }
        return kExitOk;
    }
    return Usage(io, "tag read FILE | tag write FILE TITLE SINGER");
}

}  // namespace tunovex::cli
