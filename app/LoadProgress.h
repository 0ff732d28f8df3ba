// TLoadProgress: the busy message dialog over a load from a file that takes long.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Named files that together take longer than a glance to load (more than 64 MB): the main
// window is shown first, and they load after it.
bool LoadAfterTheWindow(const std::vector<std::string>& names);

// Lets the window be drawn before a long load starts: window messages, but no input, until it is
// on the screen or the time is up.
void WaitUntilExposed(QWidget& window, std::chrono::milliseconds longest);

class TMessenger;
class TMessengerButton;
class TPlusMemo;
class TSomeStrings;

// Hooks itself to the edit control's loads. A load that runs longer than `answerAfter` lets
// window messages through after each block, so that the window repaints and moves; input waits
// until the load is done. A load that still runs after `delay` shows the busy dialog (its
// animated picture, a gauge of the bytes read, Abort) and lets every message through; meanwhile
// the main window takes no input, so that nothing touches the text being loaded. Abort, or
// AbortLoad, stops the load at its next block. A load quicker than `answerAfter` lets nothing
// through, so that the window shows no state between the text before and the text loaded.
class TLoadProgress {
public:
    TLoadProgress(TPlusMemo& memo, TMessenger& busy, QWidget& mainWindow,
                  const TSomeStrings& strings,
                  std::chrono::milliseconds delay = std::chrono::milliseconds(500),
                  std::chrono::milliseconds answerAfter = std::chrono::milliseconds(40));
    ~TLoadProgress();
    TLoadProgress(const TLoadProgress&) = delete;
    TLoadProgress& operator=(const TLoadProgress&) = delete;

    bool Loading() const { return Running; }
    // True while the busy dialog is up.
    bool Shown() const { return DialogShown; }
    void AbortLoad() { Aborted = true; }
    void SetDelay(std::chrono::milliseconds delay) { Delay = delay; }
    void SetAnswerAfter(std::chrono::milliseconds answerAfter) { AnswerAfter = answerAfter; }

private:
    void Started(const std::string& path, std::uint64_t size);
    bool Read(std::uint64_t bytesRead);
    void Ended();
    void ShowDialog();

    TPlusMemo& Memo;
    TMessenger& Busy;
    QPointer<QWidget> MainWindow;
    const TSomeStrings& Strings;
    std::chrono::milliseconds Delay;
    std::chrono::milliseconds AnswerAfter;
    QElapsedTimer Clock;
    std::string Path;
    std::uint64_t Size = 0;
    bool Running = false;
    bool DialogShown = false;
    bool Aborted = false;
    bool WasEnabled = true;
    std::function<void(TMessenger&, TMessengerButton&)> PreviousButtonClick;
};
