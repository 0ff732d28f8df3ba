// Load, switch and typing benchmarks of the edit control and the document set, against wc -l, cp
// and typing with no recovery copy being written.
#include "dialogs/SomeStr.h"
#include "documents/DocumentSet.h"
#include "documents/RecoveryKeeper.h"
#include "platform/PlusMemo.h"
#include "tabstrip/VkTab.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace {

constexpr int Rounds = 5; // the machines are shared: the best of a few runs is the steadiest figure

// Best time of a few rounds, in seconds.
double BestOf(const std::function<void()>& work) {
    double best = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

double BestOfCommand(const QString& program, const QStringList& arguments) {
    return BestOf([&] {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(program, arguments);
        process.waitForFinished(-1);
    });
}

// Kilobytes of a line of /proc/self/status ("VmRSS:", "VmHWM:").
long StatusKilobytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    return 0;
}

void ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// A text of about `bytes` bytes in lines of 48 characters plus CR LF.
std::string GenerateFile(const std::string& name, std::size_t lines) {
    std::ofstream out(name, std::ios::binary);
    std::string line;
    for (std::size_t number = 0; number < lines; ++number) {
        line = "line " + std::to_string(number) + " ";
        line.resize(48, static_cast<char>('a' + number % 26));
        out << line << "\r\n";
    }
    return name;
}

void Report(const char* what, double seconds, double reference, const char* referenceName,
            double target) {
    const double ratio = seconds / reference;
    std::printf("%-40s %8.3f s  %-8s %8.3f s  ratio %6.1f  (target <= %.0f) %s\n", what, seconds,
                referenceName, reference, ratio, target, ratio <= target ? "ok" : "OVER");
}

// One keystroke at the caret and the message loop's work after it, in seconds.
double Keystroke(TPlusMemo& memo) {
    QElapsedTimer timer;
    timer.start();
    memo.SetSelText("x");
    QCoreApplication::processEvents();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// The longest of `keys` keystrokes typed 5 ms apart, in seconds.
double LongestKeystroke(TPlusMemo& memo, int keys) {
    double longest = 0;
    for (int key = 0; key < keys; ++key) {
        longest = std::max(longest, Keystroke(memo));
        QThread::msleep(5);
    }
    return longest;
}

// Typing in a modified 50 MB text while its recovery copy is written: the copy is made when the
// text rests and written on another thread, so the keys typed meanwhile take no longer than keys
// with no copy at all.
void TypingWhileKeeping(const std::string& folder, const std::string& large) {
    constexpr int RestMilliseconds = 100; // shorter than the editor's 2 s: the same work, sooner
    constexpr int Rests = 10;
    TVkTabControl tabs;
    TPlusMemo memo;
    TSomeStrings strings{MainWindowStrings()};
    TDocumentSet documents(tabs, memo, strings);
    documents.OpenFile(large);
    memo.SetSelStart(memo.CharCount() / 2);
    const double plain = LongestKeystroke(memo, 10 * Rests);

    TRecoveryKeeper keeper(documents, memo, strings, folder + "/recovery", RestMilliseconds);
    documents.OnDocumentFreed = [&keeper](const TQuilletText& document) {
        keeper.DocumentFreed(document);
    };
    memo.OnChange = [&keeper] { keeper.TextChanged(); };
    keeper.Open();
    double whileWriting = 0;
    double longestPause = 0;
    int keysWhileWriting = 0;
    for (int rest = 0; rest < Rests; ++rest) {
        LongestKeystroke(memo, 10);
        // The rest: the loop runs until the copy has been made and handed to the writer.
        QElapsedTimer waited;
        waited.start();
        while (!keeper.WritesPending() && waited.elapsed() < 10 * RestMilliseconds) {
            QElapsedTimer step;
            step.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            longestPause = std::max(longestPause, static_cast<double>(step.nsecsElapsed()) / 1e9);
        }
        // Typing goes on at once, while the writer is busy.
        while (keeper.WritesPending()) {
            whileWriting = std::max(whileWriting, Keystroke(memo));
            ++keysWhileWriting;
        }
        keeper.WaitForWrites();
    }
    const auto written = FileSystem::FindFirst(folder + "/recovery/*.text");
    std::printf("%-40s %8.3f s  %-8s %8.3f s  ratio %6.1f  (target <= 3) %s  %d keys%s\n",
                "longest key, 50 MB copy being written", whileWriting, "no copy", plain,
                whileWriting / plain, whileWriting / plain <= 3 ? "ok" : "OVER", keysWhileWriting,
                written && keysWhileWriting > 0 ? "" : "  (NO KEY WHILE A COPY WAS WRITTEN)");
    const double copy = BestOfCommand(
        "cp", {QString::fromStdString(large), QString::fromStdString(folder + "/copy50.txt")});
    // The one piece of the work left on the input thread: a single copy of the text in memory,
    // made when the text has rested, so about what cp needs for the same bytes.
    Report("input thread's pause at rest, 50 MB", longestPause, copy, "cp", 2);
    memo.OnChange = nullptr;
    documents.OnDocumentFreed = nullptr;
    documents.FreeAll();
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::string folder = argc > 1 ? argv[1] : "/tmp";
    std::printf("generating test files in %s...\n", folder.c_str());
    const std::string large = GenerateFile(folder + "/large.txt", 1000000);  // 50 MB
    const std::string medium = GenerateFile(folder + "/medium.txt", 200000); // 10 MB
    const double largeMegabytes = 50.0;

    // Load of the 50 MB text against wc -l.
    const double wc = BestOfCommand("wc", {"-l", QString::fromStdString(large)});
    long emptyKilobytes = 0;
    long peakKilobytes = 0;
    double load = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        TPlusMemo memo;
        emptyKilobytes = StatusKilobytes("VmRSS:");
        ResetPeak();
        QElapsedTimer timer;
        timer.start();
        memo.LoadFromFile(large);
        load = std::min(load, static_cast<double>(timer.nsecsElapsed()) / 1e9);
        peakKilobytes = StatusKilobytes("VmHWM:");
    }
    Report("load 50 MB, 1,000,000 lines", load, wc, "wc -l", 30);
    const double aboveEmpty = static_cast<double>(peakKilobytes - emptyKilobytes) / 1024.0;
    std::printf("%-40s %8.1f MB above the empty control, %.2f times the text  (target <= 1.5) %s\n",
                "peak memory with the 50 MB text", aboveEmpty, aboveEmpty / largeMegabytes,
                aboveEmpty / largeMegabytes <= 1.5 ? "ok" : "OVER");

    // Switching away from and back to a modified 10 MB text, against cp of that file.
    const double copy = BestOfCommand(
        "cp", {QString::fromStdString(medium), QString::fromStdString(folder + "/copy.txt")});
    TVkTabControl tabs;
    TPlusMemo memo;
    TSomeStrings strings{MainWindowStrings()};
    TDocumentSet documents(tabs, memo, strings);
    documents.OpenFile(medium);
    documents.OpenFile(GenerateFile(folder + "/small.txt", 10));
    const double switching = BestOf([&] {
        tabs.ChangeTab(0);
        memo.SetSelStart(0);
        memo.SetSelText("x"); // modified, so it must go to its temporary file
        tabs.ChangeTab(1);
        tabs.ChangeTab(0);
    });
    Report("switch away from and back to 10 MB", switching, copy, "cp", 10);

    TypingWhileKeeping(folder, large);
    return 0;
}
