// Entry point: fills the parameter list, creates the main window, runs the message loop.
#include "app/CommandLine.h"
#include "app/QL16Main.h"
#include "platform/FileSystem.h"
#include "platform/SessionSignals.h"
#include "tabstrip/VkTab.h"

#include <QApplication>

int main(int argc, char** argv) {
    FileSystem::PrepareProcess();
    QApplication application(argc, argv); // takes Qt's own options out of argv
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    QApplication::setApplicationName(QStringLiteral("Quillet 16bit"));
    TParamList paramList = FillParamList(arguments);
    int result = 0;
    {
        // From here on the three signals wait for the message loop. One that comes while the
        // window is still being built (a message of the start-up is up) ends that message's loop
        // at once; the session then ends as soon as the window exists.
        TSessionEndSignals sessionEnd;
        TQuillet16Form* running = nullptr;
        bool endedEarly = false;
        sessionEnd.OnSessionEnd = [&running, &endedEarly](int) {
            if (running) {
                running->EndSessionBySignal();
            } else {
                endedEarly = true;
                QCoreApplication::exit(0);
            }
        };
        TQuillet16Form form(paramList);
        running = &form;
        if (endedEarly)
            form.EndSessionBySignal();
        if (form.SessionEnded())
            return 0;
        if (form.Tabs->Count() == 0)
            return 1; // not even an untitled text could be made; the reason has been shown
        form.show();
        result = QApplication::exec();
    }
    return result;
}
