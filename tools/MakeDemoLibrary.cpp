// make-demo-library OUTDIR [--songs N] [--key KEYFILE]
// Writes a folder of demo songs: audio, CD+G graphics, graphics files, song files, ENGLISH.INX
// and Juke.txt. The key file defaults to key-qdx.bin beside the program, and the song files are
// logged in the program's log like any others.
#include <charconv>
#include <iostream>
#include <string>
#include <vector>

#include "core/AppLog.h"
#include "core/ProgramPaths.h"
#include "core/Prompt.h"
#include "tools/demo/DemoLibrary.h"
#include "tools/demo/DemoSongs.h"

namespace {

// Stands in for the interactive prompt on a console: each question is printed to standard error,
// and the answer is decided without any input.
class ConsolePrompt : public tunovex::Prompt {
public:
    // Answers Ok only when the request offers the Ok button alone; any other button set is
    // answered Cancel, so a run never blocks waiting for a reply.
    tunovex::PromptAnswer Ask(const tunovex::PromptRequest& request) override {
        std::cerr << "make-demo-library: " << request.text << '\n';
        return request.buttons == tunovex::PromptButtons::Ok ? tunovex::PromptAnswer::Ok
                                                             : tunovex::PromptAnswer::Cancel;
    }
    // File choices are always declined.
    std::optional<std::string> ChooseOpenFile(const tunovex::FileChoiceRequest&) override {
        return std::nullopt;
    }
    std::optional<std::string> ChooseSaveFile(const tunovex::FileChoiceRequest&) override {
        return std::nullopt;
    }
};

// Exit status 2 marks bad arguments, unlike 1 for a failed build and 0 for success.
int Usage() {
    std::cerr << "usage: make-demo-library OUTDIR [--songs N] [--key KEYFILE]\n";
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The output directory must come first, so "make-demo-library --songs 3 out" is rejected
    // rather than taking "--songs" as a folder.
    if (args.empty() || args[0].empty() || args[0].starts_with("--")) {
        return Usage();
    }
    const tunovex::ProgramPaths paths = tunovex::ProgramPaths::ForRunningExecutable();
    tunovex::demo::DemoLibraryOptions options;
    options.outputDirectory = args[0];
    options.keyFilePath = paths.keyFilePath();
    // Flags are read as flag/value pairs from the second argument on. A flag left without a value,
    // or an unknown flag, ends the run with usage. A repeated flag keeps its last value.
    for (size_t i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) {
            return Usage();
        }
        const std::string& value = args[i + 1];
        if (args[i] == "--songs") {
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), options.songCount);
            // The whole value must be a plain decimal number. For example, "3x" fails the end
            // check, "0" fails the lower bound, and a count above the number of demo songs fails
            // the upper bound.
            if (error != std::errc() || end != value.data() + value.size() ||
                options.songCount < 1 ||
                static_cast<size_t>(options.songCount) > tunovex::demo::DemoSongs().size()) {
                std::cerr << "make-demo-library: --songs takes 1 to "
                          << tunovex::demo::DemoSongs().size() << '\n';
                return Usage();
            }
        } else if (args[i] == "--key") {
            options.keyFilePath = value;
        } else {
            return Usage();
        }
    }
    ConsolePrompt prompt;
    // The log lives in the program's directory, which is where the song files written below are
    // recorded.
    tunovex::AppLog log(paths.programDirectory());
    // The prompt, the log and standard output are passed in, so progress goes to standard output
    // and any question goes to the console prompt.
    const tunovex::Status made = tunovex::demo::MakeDemoLibrary(options, prompt, log, std::cout);
    if (!made.ok()) {
        std::cerr << "make-demo-library: " << made.message() << '\n';
        return 1;
    }
    return 0;
}
