#include <unistd.h>

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "core/ProgramPaths.h"
#include "disc/ScsiManagerLoader.h"
#include "disc/capture/DiscCaptureSession.h"
#include "encode/LoadMp3Encoder.h"
#include "ui/ProgramOptions.h"
#include "ui/window/CManagerApp.h"
#include "ui/window/QtPrompt.h"
#include "ui/window/QtSettingsStore.h"

int main(int argc, char* argv[]) {
    // Chromium refuses to start its sandbox as root; the shop browser then runs without one.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    QApplication application(argc, argv);
    // Desktops match the window to its menu entry (and icon) by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.tunovex.Tunovex"));
    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments().mid(1)) {
        arguments.push_back(argument.toStdString());
    }
    const tunovex::ProgramOptions options = tunovex::ParseProgramOptions(arguments);
    if (!options.error.empty()) {
        std::fprintf(stderr, "%s\n", options.error.c_str());
        return 2;
    }
    // The settings' application name is the executable's base name, as Qt takes it by default.
    tunovex::QtSettingsStore settings(QCoreApplication::applicationName());
    tunovex::QtPrompt prompt;
    const tunovex::ProgramPaths paths = tunovex::ProgramPaths::ForRunningExecutable();
    // TUNOVEX_SCSI chooses the drives: the Linux SG_IO ones, or simulated ones over disc images.
    tunovex::SystemClock clock;
    tunovex::EnvironmentScsiManagerLoader loader(clock, std::cerr);
    const tunovex::DiscManagerServices disc{loader, clock, tunovex::DefaultDiscLibraryPaths(paths),
                                            std::cerr};
    tunovex::CManagerApp app({settings, prompt, paths, &tunovex::LoadMp3Encoder,
                              QDir::homePath().toStdString(), options.engineView, &disc});
    return app.Run();
}
