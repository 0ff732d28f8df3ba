// The busy dialog of a long load: when it shows, what it shows, and its Abort.
#include "app/LoadProgress.h"

#include "dialogs/NamedStrings.h"
#include "messenger/Messenger.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/PlusMemo.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace {

// The gauge counts in KiB, so that any file fits its int range.
int Kibibytes(std::uint64_t bytes) {
    // The limit is applied in 64 bits, before the cast could lose high bits. Division rounds down:
    // 1023 bytes count as 0.
    return static_cast<int>(std::min<std::uint64_t>(bytes / 1024, INT32_MAX));
}

// 64 * 1,048,576 = 67,108,864 bytes.
constexpr std::uint64_t LargeStartLoad = 64 << 20;

} // namespace

// Adds up all the sizes, so several middling files count like one large one. A file whose size
// cannot be had counts as 0, and a total of exactly the limit is not yet large.
bool LoadAfterTheWindow(const std::vector<std::string>& names) {
    std::uint64_t total = 0;
    for (const std::string& name : names)
        total += FileSystem::FileSize(name).value_or(0);
    return total > LargeStartLoad;
}

void WaitUntilExposed(QWidget& window, std::chrono::milliseconds longest) {
    // Null when the widget has no native window yet, and it turns null if that window is destroyed
    // during the wait; either way there is nothing to wait for.
    const QPointer<QWindow> handle = window.windowHandle();
    if (!handle || handle->isExposed())
        return;
    QEventLoop wait;
    QTimer look;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&look, &QTimer::timeout, &wait, [&] {
        if (!handle || handle->isExposed() || clock.elapsed() >= longest.count())
            wait.quit();
    });
    // Looks every 5 ms, so the wait can outlast the given time by about one step.
    look.start(5);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}

TLoadProgress::TLoadProgress(TPlusMemo& memo, TMessenger& busy, QWidget& mainWindow,
                             const TSomeStrings& strings, std::chrono::milliseconds delay,
                             std::chrono::milliseconds answerAfter)
    : Memo(memo), Busy(busy), MainWindow(&mainWindow), Strings(strings), Delay(delay),
      AnswerAfter(answerAfter) {
    Memo.LoadWatch.Started = [this](const std::string& path, std::uint64_t size) {
        Started(path, size);
    };
    Memo.LoadWatch.Read = [this](std::uint64_t bytesRead) { return Read(bytesRead); };
    Memo.LoadWatch.Ended = [this] { Ended(); };
}

TLoadProgress::~TLoadProgress() {
    // The hooks capture this object, so they must go before it does, or the next load would call
    // into freed memory.
    Memo.LoadWatch = {};
}

void TLoadProgress::Started(const std::string& path, std::uint64_t size) {
    Path = path;
    Size = size;
    Running = true;
    // An Abort of the previous load must not stop this one.
    Aborted = false;
    Clock.start();
}

bool TLoadProgress::Read(std::uint64_t bytesRead) {
    // A load already aborted through AbortLoad no longer brings up the dialog.
    if (!DialogShown && !Aborted && Clock.elapsed() >= Delay.count())
        ShowDialog();
    if (DialogShown) {
        // A file that grows while it is read can yield more than its size at the start; the end of
        // the gauge then moves along.
        Busy.Gauge().SetMaxValue(std::max(Kibibytes(Size), Kibibytes(bytesRead)));
        Busy.Gauge().SetProgress(Kibibytes(bytesRead));
        QCoreApplication::processEvents(); // repaints, moves, and a click on Abort
    } else if (Clock.elapsed() >= AnswerAfter.count()) {
        // Keys and clicks stay queued for the text once it is there.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Asked after the messages were processed, so a click on Abort during this call stops the load
    // at once.
    return !Aborted;
}

void TLoadProgress::ShowDialog() {
    DialogShown = true;
    // The dialog is shared with the long commands; its Abort is the load's while it shows.
    PreviousButtonClick = Busy.OnButtonClick;
    Busy.OnButtonClick = [this](TMessenger&, TMessengerButton&) { Aborted = true; };
    Busy.Gauge().SetMinValue(0);
    // At least 1, so that a file below 1 KiB does not leave the gauge with an empty range.
    Busy.Gauge().SetMaxValue(std::max(1, Kibibytes(Size)));
    Busy.Gauge().SetProgress(0);
    Busy.SetMsg(Strings.Lookup(QStringLiteral("BusyLoading"))
                    .replace(QStringLiteral("%s"), DisplayFileName(Path)));
    if (MainWindow) {
        // Remembered so that Ended does not enable a window that was already disabled before the
        // load.
        WasEnabled = MainWindow->isEnabled();
        MainWindow->setEnabled(false);
    }
    Busy.Show();
}

void TLoadProgress::Ended() {
    Running = false;
    // A quick load changed neither the dialog nor the main window, so there is nothing to put
    // back.
    if (!DialogShown)
        return;
    DialogShown = false;
    Busy.Hide();
    Busy.OnButtonClick = PreviousButtonClick;
    if (MainWindow)
        MainWindow->setEnabled(WasEnabled);
}
