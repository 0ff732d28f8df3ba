// Entry point: answers --help and --version, fills the parameter list, hands the names to an
// editor that runs already or creates the main window, runs the message loop.
#include "app/AppIdentity.h"
#include "app/CommandLine.h"
#include "app/HandOverQueue.h"
#include "app/MainWindow.h"
#include "platform/ConfigFolder.h"
#include "platform/FileSystem.h"
#include "platform/InstanceChannel.h"
#include "platform/SessionSignals.h"
#include "platform/WindowActivation.h"
#include "tabstrip/TabControl.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

QtMessageHandler PreviousHandler = nullptr;
QStringList HeldBackMessages;

// While the application object connects to the display, the toolkit reports a missing display
// with a warning and then a fatal error that aborts. Hold its messages back and turn the fatal
// one into a single clear line and exit status 1.
void StartUpMessageHandler(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (type == QtFatalMsg) {
        std::fputs("quillet: cannot open the display; set DISPLAY or WAYLAND_DISPLAY to a running "
                   "desktop session\n",
                   stderr);
        std::_Exit(1);
    }
    if (QByteArrayView(context.category).startsWith("qt.qpa"))
        HeldBackMessages.append(qFormatLogMessage(type, context, message));
    else if (PreviousHandler)
        PreviousHandler(type, context, message);
}

int PrintInformation(TInformationRequest request) {
    const std::string text = request == TInformationRequest::Help ? UsageText() : VersionText();
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// The socket of the editors of this user, display and settings folder.
std::string InstanceSocketName() {
    const std::string configFolder = ChooseConfigFolder(CurrentConfigSources());
    const std::string folder = InstanceChannel::SocketFolder(
        qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString(), configFolder);
    return InstanceChannel::SocketName(folder, InstanceChannel::CurrentDisplayKey(), configFolder);
}

} // namespace

int main(int argc, char** argv) {
    const TInformationRequest information =
        FindInformationRequest(std::vector<std::string>(argv + 1, argv + argc));
    if (information != TInformationRequest::None)
        return PrintInformation(information);
    FileSystem::PrepareProcess();
    const std::string activationToken = LauncherActivationToken();
    PreviousHandler = qInstallMessageHandler(StartUpMessageHandler);
    QApplication application(argc, argv); // takes Qt's own options out of argv
    qInstallMessageHandler(PreviousHandler);
    for (const QString& message : HeldBackMessages)
        std::fprintf(stderr, "%s\n", qPrintable(message));
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    for (const std::string& argument : arguments)
        if (DecodeFileUrl(argument).Kind == TUrlArgument::Refused)
            std::fprintf(stderr, "quillet: %s names no local file; left out\n", argument.c_str());
    ApplyApplicationIdentity();
    TParamList paramList = FillParamList(arguments);
    std::unique_ptr<TInstanceServer> instanceServer;
    if (!RequestsNewWindow(arguments)) {
        TInstanceStart start =
            ClaimOrHandOver(InstanceSocketName(), {activationToken, HandOverNames(paramList)});
        if (start.Role == TInstanceStart::HandedOver)
            return 0;
        if (!start.Note.empty())
            std::fprintf(stderr, "quillet: %s; this editor runs on its own\n", start.Note.c_str());
        instanceServer = std::move(start.Server);
    }
    THandOverQueue handOvers;
    if (instanceServer)
        instanceServer->OnHandOver = [&handOvers](const THandOver& handOver) {
            handOvers.Add(handOver);
        };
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
        form.OnTextsKept = [&sessionEnd](int exitStatus) { sessionEnd.TextsKept(exitStatus); };
        running = &form;
        handOvers.Ready = [&form] { return form.ReadyForHandOver(); };
        handOvers.Take = [&form](const THandOver& handOver) { form.TakeHandOver(handOver); };
        if (endedEarly)
            form.EndSessionBySignal();
        if (form.SessionEnded())
            return form.SessionEndStatus();
        if (!form.HasTexts())
            return 1; // not even an untitled text could be made; the reason has been shown
        form.show();
        result = QApplication::exec();
        handOvers.Ready = nullptr; // the window goes now; what still waits stays unopened
        handOvers.Take = nullptr;
    }
    return result;
}
