#include <ostream>

#include "cli/CliVerbs.h"
#include "core/IniSettingsStore.h"

namespace tunovex::cli {

// Reads and writes the program's own settings file, the one the windows use. Values are UTF-8
// there; section and value names are taken as they are.
int RunSettingsVerb(const Arguments& args, CliStreams& io) {
    IniSettingsStore settings(IniSettingsStore::DefaultFilePath());
    if (args.size() == 3 && args[0] == "get") {
        io.out << io.text.FromUtf8(settings.GetString(args[1], args[2], "")) << '\n';
        return kExitOk;
    }
    if (args.size() == 4 && args[0] == "set") {
        const Status status = settings.SetString(args[1], args[2], io.text.ToUtf8(args[3]));
        if (!status.ok()) {
            io.err << "tunovex-cli: " << status.message() << '\n';
            return kExitFailed;
        }
        return kExitOk;
    }
    return Usage(io, "settings get SECTION NAME | settings set SECTION NAME VALUE");
}

}  // namespace tunovex::cli
