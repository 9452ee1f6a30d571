// The editor program: registers the document operations' workers, then runs the program.
#include "MainThreadDispatcher.h"
#include "OpenFileLimit.h"
#include "SampleEdits.h"
#include "StructuralEdits.h"
#include "TLoadWorker.h"
#include "TProgram.h"
#include "TSaveOperations.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Every argument after the program's name is a file to open, whatever it looks like: the
    // toolkit is given the name alone and takes its options from the environment
    // (QT_QPA_PLATFORM, QT_STYLE_OVERRIDE, ...).
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i)
        files.emplace_back(argv[i]);
    char programName[] = "sondrix";
    char* toolkitArguments[] = {argc > 0 ? argv[0] : programName, nullptr};
    int toolkitCount = 1;
    QApplication application(toolkitCount, toolkitArguments);
    // The taskbar progress names the program by its desktop entry.
    QGuiApplication::setDesktopFileName("sondrix");
    MainThreadDispatcher::SetMainThread();
    RaiseOpenFileLimit();
    TLoadWorker::Register();
    StructuralEdits::Register();
    SampleEdits::Register();
    TSaveOperations::Register();
    TProgram program(std::move(files));
    return program.Run();
}
