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

class TMessenger;
class TMessengerButton;
class TPlusMemo;
class TSomeStrings;

// Hooks itself to the edit control's loads. A load that still runs after `delay` shows the busy
// dialog (its animated picture, a gauge of the bytes read, Abort) and lets window messages
// through after each block; meanwhile the main window takes no input, so that nothing touches
// the text being loaded. Abort, or AbortLoad, stops the load at its next block. A load quicker
// than the delay shows nothing and lets nothing through, exactly as before.
class TLoadProgress {
public:
    TLoadProgress(TPlusMemo& memo, TMessenger& busy, QWidget& mainWindow,
                  const TSomeStrings& strings,
                  std::chrono::milliseconds delay = std::chrono::milliseconds(500));
    ~TLoadProgress();
    TLoadProgress(const TLoadProgress&) = delete;
    TLoadProgress& operator=(const TLoadProgress&) = delete;

    bool Loading() const { return Running; }
    // True while the busy dialog is up.
    bool Shown() const { return DialogShown; }
    void AbortLoad() { Aborted = true; }
    void SetDelay(std::chrono::milliseconds delay) { Delay = delay; }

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
    QElapsedTimer Clock;
    std::string Path;
    std::uint64_t Size = 0;
    bool Running = false;
    bool DialogShown = false;
    bool Aborted = false;
    bool WasEnabled = true;
    std::function<void(TMessenger&, TMessengerButton&)> PreviousButtonClick;
};
