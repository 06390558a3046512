#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/TerminalText.h"

namespace tunovex::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

struct CliStreams {
    std::ostream& out;         // data; code-page text converted through `text`
    std::ostream& err;         // messages and progress
    const TerminalText& text;  // arguments in, code-page text out
};

using Arguments = std::vector<std::string>;

// Each verb gets the arguments after its own name and returns the exit status.
int RunKindVerb(const Arguments& args, CliStreams& io);
int RunTagVerb(const Arguments& args, CliStreams& io);
int RunSettingsVerb(const Arguments& args, CliStreams& io);
int RunEncodeVerb(const Arguments& args, CliStreams& io);
int RunCodecVerb(const Arguments& args, CliStreams& io);
int RunSplitVerb(const Arguments& args, CliStreams& io);
int RunCdgToRwVerb(const Arguments& args, CliStreams& io);
int RunQdxVerb(const Arguments& args, CliStreams& io);
int RunIndexVerb(const Arguments& args, CliStreams& io);
int RunMuxVerb(const Arguments& args, CliStreams& io);
int RunCatalogVerb(const Arguments& args, CliStreams& io);
int RunDownloadVerb(const Arguments& args, CliStreams& io);
int RunUnzipVerb(const Arguments& args, CliStreams& io);
int RunDownlistVerb(const Arguments& args, CliStreams& io);
int RunOrderAddressVerb(const Arguments& args, CliStreams& io);
int RunRenderVerb(const Arguments& args, CliStreams& io);
int RunDrivesVerb(const Arguments& args, CliStreams& io);
int RunTocVerb(const Arguments& args, CliStreams& io);
int RunReadSectorsVerb(const Arguments& args, CliStreams& io);
int RunJobVerb(const Arguments& args, CliStreams& io);
int RunCaptureVerb(const Arguments& args, CliStreams& io);

// Prints "usage: tunovex-cli <line>" and returns kExitUsage.
int Usage(CliStreams& io, const char* line);

}  // namespace tunovex::cli
