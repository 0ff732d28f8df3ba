// Benchmarks of the edit control, the document set, find and replace, the conversions and typing
// while a recovery copy is written, each against a tool (or typing with no copy being written)
// that does the same work on the same data.
#include "dialogs/NamedStrings.h"
#include "documents/DocumentSet.h"
#include "documents/RecoveryKeeper.h"
#include "find/FindCommands.h"
#include "messenger/StandardMessengers.h"
#include "platform/CommandState.h"
#include "platform/FileSystem.h"
#include "platform/PlusMemo.h"
#include "platform/Readings.h"
#include "platform/Utf8.h"
#include "tabstrip/TabControl.h"
#include "textcommands/ConversionCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int Rounds = 5; // the machines are shared: the best of a few runs is the steadiest figure

// Best time of a few rounds, in seconds; what `prepare` does before each round is not timed.
double BestOf(const std::function<void()>& work, const std::function<void()>& prepare = {}) {
    double best = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        if (prepare)
            prepare();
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

enum class TLineShape {
    Plain,  // "line <n> " filled up with one letter to 48 characters
    Tabbed, // a tab, "line <n>", a tab, filled up the same way to 46 characters
    Utf8,   // "line <n> " filled up to 48 bytes with two- and three-byte UTF-8 characters
};

// A text of `lines` lines of about 50 characters with CR LF.
std::string GenerateFile(const std::string& name, std::size_t lines,
                         TLineShape shape = TLineShape::Plain) {
    std::ofstream out(name, std::ios::binary);
    std::string line;
    for (std::size_t number = 0; number < lines; ++number) {
        const std::string label = "line " + std::to_string(number);
        line = shape == TLineShape::Tabbed ? "\t" + label + "\t" : label + " ";
        if (shape == TLineShape::Utf8) {
            const char* const pieces[] = {"\xC3\xA9", "\xE6\x97\xA5", "a", "\xC3\xBC", " "};
            for (std::size_t piece = number; line.size() + 3 <= 48; ++piece)
                line += pieces[piece % 5];
        }
        line.resize(shape == TLineShape::Tabbed ? 46 : 48, static_cast<char>('a' + number % 26));
        out << line << "\r\n";
    }
    return name;
}

struct TLoadFigures {
    double Seconds = 1e9; // the best load
    double Wc = 0;        // wc -l of the same file
    double AboveEmptyMegabytes = 0;
    TCharSet CharSet = TCharSet::Windows1252;
};

void Report(const char* what, double seconds, double reference, const char* referenceName,
            double target) {
    const double ratio = seconds / reference;
    std::printf("%-40s %8.3f s  %-8s %8.3f s  ratio %6.2f  (target <= %g) %s\n", what, seconds,
                referenceName, reference, ratio, target, ratio <= target ? "ok" : "OVER");
}

// A run that was stopped at its time limit: the ratio is at least the one printed.
void ReportStopped(const char* what, double seconds, double reference, const char* referenceName,
                   double target, const std::string& progress) {
    std::printf("%-40s > %6.1f s  %-8s %8.3f s  ratio > %5.0f  (target <= %g) OVER, stopped "
                "with %s\n",
                what, seconds, referenceName, reference, seconds / reference, target,
                progress.c_str());
}

void ReportMemory(const char* what, double megabytes, double textMegabytes, double target) {
    std::printf("%-40s %8.1f MB above the loaded text, %.2f times the text  (target <= %.0f) %s\n",
                what, megabytes, megabytes / textMegabytes, target,
                megabytes / textMegabytes <= target ? "ok" : "OVER");
}

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A small text of prose lines, rich in the letter "e" (about one character in twelve).
std::string GenerateProseFile(const std::string& name, std::size_t bytes) {
    static const char* const sentences[] = {
        "The editor keeps every line of the text where the user left it.",
        "Seven letters were entered here, then deleted and entered once more.",
        "A short note: see the header for the general rules of the interface.",
        "Return values are checked before the next step is taken, always.",
    };
    std::ofstream out(name, std::ios::binary);
    std::size_t written = 0;
    for (std::size_t index = 0; written < bytes; ++index) {
        const std::string line = sentences[index % 4];
        out << line << "\r\n";
        written += line.size() + 2;
    }
    return name;
}

QStringList Names(const std::vector<std::string>& files) {
    QStringList names;
    for (const std::string& file : files)
        names << QString::fromStdString(file);
    return names;
}

// The parts of the main window that find and replace and the conversions work on.
struct TEditor {
    TEditor() {
        ConfigureMainWindowMessenger(MsgError, mwmError);
        ConfigureMainWindowMessenger(MsgTabSpc, mwmTabSize);
        ConfigureMainWindowMessenger(MsgBusy, mwmBusy);
        Memo.resize(800, 600);
        Memo.show();
        QApplication::processEvents();
    }
    TVkTabControl Tabs;
    TPlusMemo Memo;
    TSomeStrings Strings{MainWindowStrings()};
    TDocumentSet Documents{Tabs, Memo, Strings};
    TFindCommands Find{TFindCommandParts{Documents, Memo, Tabs, nullptr}};
    TMessenger MsgError, MsgTabSpc, MsgBusy;
    TCommandState State{
        .TopMostAllowed = true, .Initialised = true, .LastDir = {}, .LastFilter = 1, .Filter = {}};
    TConversionCommands Conversions{
        TConversionCommandParts{Memo, Documents, Strings, MsgError, MsgTabSpc, MsgBusy}, State};
};

struct TTimedRun {
    double Seconds = 0;
    bool Finished = true;
};

// Replace All without prompt, from the start of the text or of the first text; Abort is pressed
// once the run has taken `limit` seconds.
TTimedRun ReplaceAll(TEditor& editor, const std::string& find, const std::string& replace,
                     TSearchScope scope, double limit) {
    editor.Find.ItemFindReplaceClick();
    TFindForm& form = *editor.Find.Form();
    form.SetFindText(find);
    form.SetReplaceText(replace);
    form.CheckPrompt->setChecked(false);
    (scope == TSearchScope::AllDocs ? form.RadioAllDocs : form.RadioCurrentDoc)->click();
    form.RadioDocStart->click();
    TTimedRun run;
    QElapsedTimer timer;
    const std::function<void()> processMessages = editor.Find.ProcessMessages;
    // The time limit is looked at every 1024th step, so that the watch costs the run nothing.
    unsigned steps = 0;
    editor.Find.ProcessMessages = [&] {
        processMessages();
        if (run.Finished && ++steps % 1024 == 0 && timer.elapsed() > limit * 1000) {
            run.Finished = false;
            editor.Find.MsgReplaceAll.ClickButton(1);
        }
    };
    timer.start();
    form.BtnReplaceAll->click();
    run.Seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    editor.Find.ProcessMessages = processMessages;
    form.hide();
    return run;
}

// CPU time of one key handled by the window (press, release, repaint), typed at the end.
double KeystrokeCpu(TPlusMemo& memo, Qt::Key key, Qt::KeyboardModifiers modifiers,
                    const QString& text) {
    QWidget* surface = memo.focusProxy();
    memo.SetSelStart(memo.CharCount());
    memo.ScrollInView();
    QApplication::processEvents();
    constexpr int Keys = 100;
    double best = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        const double start = CpuSeconds();
        for (int index = 0; index < Keys; ++index) {
            QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
            QApplication::sendEvent(surface, &press);
            QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
            QApplication::sendEvent(surface, &release);
            surface->repaint();
            QApplication::processEvents();
        }
        best = std::min(best, (CpuSeconds() - start) / Keys);
    }
    return best;
}

void TypingFigures(const std::string& folder, const std::string& large) {
    const std::string small = GenerateFile(folder + "/10k.txt", 200);
    double smallKey = 0, largeKey = 0, smallJump = 0, largeJump = 0;
    for (const std::string& file : {small, large}) {
        TPlusMemo memo;
        memo.resize(800, 600);
        memo.show();
        memo.LoadFromFile(file);
        memo.FocusText();
        const double key = KeystrokeCpu(memo, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        // Ctrl+Home and Ctrl+End in turn, each a jump across the whole text.
        const double jump = (KeystrokeCpu(memo, Qt::Key_Home, Qt::ControlModifier, {}) +
                             KeystrokeCpu(memo, Qt::Key_End, Qt::ControlModifier, {})) /
                            2;
        (file == small ? smallKey : largeKey) = key;
        (file == small ? smallJump : largeJump) = jump;
    }
    std::printf("%-40s %8.3f ms 10 KB     %8.3f ms  ratio %6.1f  (target <= 2) %s\n",
                "CPU per keystroke at the end of 50 MB", largeKey * 1000, smallKey * 1000,
                largeKey / smallKey, largeKey / smallKey <= 2 ? "ok" : "OVER");
    std::printf("%-40s %8.3f ms 10 KB     %8.3f ms  ratio %6.1f  (target <= 2) %s\n",
                "CPU per Ctrl+Home / Ctrl+End in 50 MB", largeJump * 1000, smallJump * 1000,
                largeJump / smallJump, largeJump / smallJump <= 2 ? "ok" : "OVER");
}

constexpr double TimeLimit = 60; // seconds; a run this long is stopped and reported as such

void ReplaceAllFigures(const std::string& large) {
    const double sed = BestOfCommand("sed", {"s/line/LINE/g", QString::fromStdString(large)});
    TEditor editor;
    editor.Documents.OpenFile(large);
    const long loadedKilobytes = StatusKilobytes("VmRSS:");
    ResetPeak();
    const TTimedRun run = ReplaceAll(editor, "line", "LINE", TSearchScope::CurrentDoc, TimeLimit);
    const double peak = static_cast<double>(StatusKilobytes("VmHWM:") - loadedKilobytes) / 1024;
    const char* what = "Replace All 1,000,000 in 50 MB";
    if (run.Finished) {
        Report(what, run.Seconds, sed, "sed", 10);
        ReportMemory("peak memory of that Replace All", peak, 50, 3);
    } else {
        const std::string_view text = editor.Memo.TextView();
        const auto done = std::count(text.begin(), text.end(), 'L');
        ReportStopped(what, run.Seconds, sed, "sed", 10,
                      std::to_string(done) + " of 1000000 replaced");
    }
}

// Replace All by regular expression, each "line <n>" to "L<n>" with the number taken from its
// group, against sed -E doing the same to the same file; the two results must be alike.
void RegexReplaceAllFigures(const std::string& folder, const std::string& large) {
    const QStringList sedArguments = {"-E", "s/line ([0-9]+)/L\\1/g",
                                      QString::fromStdString(large)};
    const double sed = BestOfCommand("sed", sedArguments);
    QProcess reference;
    reference.setStandardOutputFile(QString::fromStdString(folder + "/sed.txt"));
    reference.start("sed", sedArguments);
    reference.waitForFinished(-1);
    TEditor editor;
    editor.Documents.OpenFile(large);
    editor.Find.ItemFindReplaceClick();
    TFindForm& form = *editor.Find.Form();
    if (!form.RegularExpressions())
        form.ItemRegexClick();
    const TTimedRun run =
        ReplaceAll(editor, "line ([0-9]+)", "L$1", TSearchScope::CurrentDoc, TimeLimit);
    form.ItemRegexClick();
    const char* what = "regex Replace All 1,000,000 in 50 MB";
    if (!run.Finished) {
        ReportStopped(what, run.Seconds, sed, "sed -E", 3, "Abort");
        return;
    }
    Report(what, run.Seconds, sed, "sed -E", 3);
    if (editor.Memo.TextView() != FileSystem::ReadWholeFile(folder + "/sed.txt"))
        std::printf("%-40s the result differs from sed's\n", what);
}

// Tabs -> Spaces against expand, a few rounds of each taken in turn (a fresh text each round,
// as the conversion leaves none with a tab) so that both see the same load of a shared machine;
// the peak memory is that of the first round, before the heap holds what earlier rounds freed.
void TabsToSpacesFigures(const std::string& folder) {
    const std::string tabbed = GenerateFile(folder + "/tabbed.txt", 1000000, TLineShape::Tabbed);
    const auto expand = [&] {
        QProcess process;
        process.setStandardOutputFile(QString::fromStdString(folder + "/expanded.txt"));
        process.start("expand", {"-t", "8", QString::fromStdString(tabbed)});
        process.waitForFinished(-1);
    };
    TEditor editor;
    const TMessengerAnswererScope answer([](const TMessengerQuestion&) {
        return TMessengerAnswer{mrOk, QStringLiteral("8")};
    });
    bool stopped = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&] {
        stopped = true;
        editor.MsgBusy.ClickButton(1);
    });
    double reference = 1e9, seconds = 1e9, peak = 0;
    constexpr int TabsRounds = 3; // each round loads the 50 MB text again
    for (int round = 0; round < TabsRounds && !stopped; ++round) {
        QElapsedTimer timer;
        timer.start();
        expand();
        reference = std::min(reference, static_cast<double>(timer.nsecsElapsed()) / 1e9);
        editor.Documents.FreeAll();
        editor.Documents.OpenFile(tabbed);
        const long loadedKilobytes = StatusKilobytes("VmRSS:");
        ResetPeak();
        limit.start(static_cast<int>(TimeLimit * 1000));
        timer.start();
        editor.Conversions.ItemTabsToSpacesClick();
        const double elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        seconds = stopped ? elapsed : std::min(seconds, elapsed); // a stopped round tells its own
        limit.stop();
        if (round == 0)
            peak = static_cast<double>(StatusKilobytes("VmHWM:") - loadedKilobytes) / 1024;
    }
    const char* what = "Tabs -> Spaces on 1,000,000 lines";
    if (stopped) {
        ReportStopped(what, seconds, reference, "expand", 3,
                      std::to_string(editor.MsgBusy.Gauge().Progress()) + " lines done");
        return;
    }
    Report(what, seconds, reference, "expand", 3);
    ReportMemory("peak memory of Tabs -> Spaces", peak, 50, 3);
}

void FindAcrossTextsFigures(const std::string& folder, const std::string& medium) {
    std::vector<std::string> files;
    for (int index = 0; index < 20; ++index) {
        const std::string name = folder + "/find" + std::to_string(index) + ".txt";
        QFile::remove(QString::fromStdString(name));
        QFile::copy(QString::fromStdString(medium), QString::fromStdString(name));
        files.push_back(name);
    }
    std::ofstream(files.back(), std::ios::app) << "needle\r\n";
    const double grep = BestOfCommand("grep", QStringList{"-c", "needle"} + Names(files));
    TEditor editor;
    for (const std::string& file : files)
        editor.Documents.OpenFile(file);
    editor.Find.ItemFindReplaceClick();
    TFindForm& form = *editor.Find.Form();
    form.SetFindText("needle");
    form.RadioAllDocs->click();
    // Each round starts in the first text, as the search ends in the last.
    const double find = BestOf([&] { form.BtnFind->click(); }, [&] { editor.Tabs.ChangeTab(0); });
    const bool found = editor.Tabs.ActiveIndex() == 19 && editor.Memo.SelText() == "needle";
    form.hide();
    Report("Find across 20 open 10 MB texts", find, grep, "grep -c", 2);
    if (!found)
        std::printf("%-40s did not end at the needle in the last text\n", "");
}

void ReplaceAcrossTextsFigures(const std::string& folder) {
    std::vector<std::string> files;
    for (int index = 0; index < 120; ++index)
        files.push_back(
            GenerateProseFile(folder + "/prose" + std::to_string(index) + ".txt", 12 * 1024));
    const double sed = BestOfCommand("sed", QStringList{"s/e/E/g"} + Names(files));
    TEditor editor;
    editor.Memo.SetWordWrap(true);
    for (const std::string& file : files)
        editor.Documents.OpenFile(file);
    editor.Tabs.ChangeTab(0);
    const TTimedRun run = ReplaceAll(editor, "e", "E", TSearchScope::AllDocs, TimeLimit);
    const char* what = "Replace All in 120 texts of 12 KB, wrap";
    if (run.Finished)
        Report(what, run.Seconds, sed, "sed", 100);
    else
        ReportStopped(what, run.Seconds, sed, "sed", 100,
                      "text " + std::to_string(editor.Tabs.ActiveIndex() + 1) + " of 120");
}

// Replace All of "e" by "E" over copies of 120 of the system's C headers, each open in a tab,
// against sed doing the same to the same files; every text holds an "e", so each is entered.
void ReplaceAcrossHeadersFigures(const std::string& folder) {
    QStringList headers = QDir(QStringLiteral("/usr/include"))
                              .entryList({QStringLiteral("*.h")}, QDir::Files, QDir::Name);
    if (headers.size() < 120) {
        std::printf("%-40s skipped: fewer than 120 headers in /usr/include\n",
                    "Replace All over 120 C headers");
        return;
    }
    const std::string copies = folder + "/headers";
    QDir().mkpath(QString::fromStdString(copies));
    std::vector<std::string> files;
    for (const QString& header : headers.mid(0, 120)) {
        const std::string name = copies + "/" + header.toStdString();
        QFile::remove(QString::fromStdString(name));
        QFile::copy(QStringLiteral("/usr/include/") + header, QString::fromStdString(name));
        files.push_back(name);
    }
    const double sed = BestOfCommand("sed", QStringList{"s/e/E/g"} + Names(files));
    TEditor editor;
    editor.Documents.OpenFiles(files);
    double best = 1e9;
    bool finished = true;
    for (int round = 0; round < Rounds && finished; ++round) {
        // A fresh set of texts each round: Replace All leaves none with an "e".
        editor.Documents.FreeAll();
        editor.Documents.OpenFiles(files);
        editor.Tabs.ChangeTab(0);
        const TTimedRun run = ReplaceAll(editor, "e", "E", TSearchScope::AllDocs, TimeLimit);
        best = std::min(best, run.Seconds);
        finished = run.Finished;
    }
    const char* what = "Replace All e->E over 120 C headers";
    if (finished)
        Report(what, best, sed, "sed", 3);
    else
        ReportStopped(what, best, sed, "sed", 3,
                      "text " + std::to_string(editor.Tabs.ActiveIndex() + 1) + " of 120");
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
// text rests and written on another thread, so the keys typed meanwhile take no longer than
// keys with no copy at all.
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

// The best of a few loads of a file into a new control, and the memory above the empty control.
TLoadFigures MeasureLoad(const std::string& file) {
    TLoadFigures figures;
    figures.Wc = BestOfCommand("wc", {"-l", QString::fromStdString(file)});
    long emptyKilobytes = 0;
    long peakKilobytes = 0;
    for (int round = 0; round < Rounds; ++round) {
        TPlusMemo memo;
        emptyKilobytes = StatusKilobytes("VmRSS:");
        ResetPeak();
        QElapsedTimer timer;
        timer.start();
        memo.LoadFromFile(file);
        figures.Seconds =
            std::min(figures.Seconds, static_cast<double>(timer.nsecsElapsed()) / 1e9);
        peakKilobytes = StatusKilobytes("VmHWM:");
        figures.CharSet = memo.CharSet();
    }
    figures.AboveEmptyMegabytes = static_cast<double>(peakKilobytes - emptyKilobytes) / 1024.0;
    return figures;
}

// Two files' loads, measured by turns: the machine's memory moves between states in which every
// load of a few in a row is a third slower, and a ratio of figures taken in two of them measured
// the machine, not the loads.
std::pair<TLoadFigures, TLoadFigures> MeasureLoadsByTurns(const std::string& first,
                                                          const std::string& second) {
    std::pair<TLoadFigures, TLoadFigures> figures{MeasureLoad(first), MeasureLoad(second)};
    for (int turn = 1; turn < 3; ++turn) {
        figures.first.Seconds = std::min(figures.first.Seconds, MeasureLoad(first).Seconds);
        figures.second.Seconds = std::min(figures.second.Seconds, MeasureLoad(second).Seconds);
    }
    return figures;
}

// The figures of a 50 MB UTF-8 text beside those of the Windows-1252 one: its load, memory,
// telling its reading, a keystroke at its end and a Replace All in it should cost alike.
void Utf8Figures(const std::string& folder, const std::string& large) {
    const std::string utf8 = GenerateFile(folder + "/utf8.txt", 1000000, TLineShape::Utf8);
    const auto [ansi, unicode] = MeasureLoadsByTurns(large, utf8);
    if (!unicode.CharSet.Unicode())
        std::printf("the UTF-8 text was not read as UTF-8\n");
    const auto compare = [](const char* what, double utf8Figure, double ansiFigure,
                            const char* unit) {
        std::printf("%-40s %8.3f %s UTF-8  %8.3f %s Windows-1252  ratio %6.2f  (target <= 1.2) "
                    "%s\n",
                    what, utf8Figure, unit, ansiFigure, unit, utf8Figure / ansiFigure,
                    utf8Figure / ansiFigure <= 1.2 ? "ok" : "OVER");
    };
    compare("load 50 MB", unicode.Seconds, ansi.Seconds, "s");
    compare("peak memory of that load", unicode.AboveEmptyMegabytes, ansi.AboveEmptyMegabytes,
            "MB");
    for (const std::string* file : {&large, &utf8}) {
        const std::string bytes = FileSystem::ReadWholeFile(*file);
        const double telling = BestOf(
            [&] { [[maybe_unused]] volatile TCharSet charSet = Utf8::DetectCharSet(bytes); });
        // Told while the file is read, so it is part of each load above.
        std::printf("%-40s %8.3f s  %.2f of the Windows-1252 load\n",
                    file == &large ? "reading of 50 MB ASCII told" : "reading of 50 MB UTF-8 told",
                    telling, telling / ansi.Seconds);
    }
    double keystroke[2] = {0, 0};
    double replace[2] = {0, 0};
    for (int index = 0; index < 2; ++index) {
        const std::string& file = index == 0 ? utf8 : large;
        {
            TPlusMemo memo;
            memo.resize(800, 600);
            memo.show();
            memo.LoadFromFile(file);
            memo.FocusText();
            keystroke[index] = KeystrokeCpu(memo, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        }
        TEditor editor;
        editor.Documents.OpenFile(file);
        replace[index] =
            ReplaceAll(editor, "line", "LINE", TSearchScope::CurrentDoc, TimeLimit).Seconds;
    }
    compare("CPU per keystroke at the end of 50 MB", keystroke[0] * 1000, keystroke[1] * 1000,
            "ms");
    compare("Replace All 1,000,000 in 50 MB", replace[0], replace[1], "s");
}

// A 5 MB UTF-8 text on one line against the same words in lines of about 80 bytes: opening it
// in a shown control, the End key, a key typed at the end and the CPU while the caret blinks
// there.
void LongLineFigures(const std::string& folder) {
    const char* const words[] = {
        "caf\xC3\xA9 ", "\xE6\x97\xA5\xE6\x9C\xAC ", "editor ", "line ", "na\xC3\xAFve ", "keeps ",
        "every "};
    std::string line, lines;
    for (std::size_t index = 0; line.size() < (5u << 20); ++index) {
        line += words[index * 5 % 7];
        lines += words[index * 5 % 7];
        if (index % 12 == 11)
            lines += "\r\n";
    }
    const std::string single = folder + "/oneline.txt", multi = folder + "/lines80.txt";
    std::ofstream(single, std::ios::binary) << line;
    std::ofstream(multi, std::ios::binary) << lines;
    double open[2] = {0, 0}, end[2] = {0, 0}, key[2] = {0, 0}, rest[2] = {0, 0};
    for (int index = 0; index < 2; ++index) {
        TPlusMemo memo;
        memo.resize(800, 600);
        memo.show();
        QApplication::processEvents();
        memo.FocusText();
        open[index] = BestOf([&] {
            memo.LoadFromFile(index == 0 ? single : multi);
            memo.repaint();
        });
        QWidget* surface = memo.focusProxy();
        const auto press = [&](Qt::Key pressed, Qt::KeyboardModifiers modifiers,
                               const QString& text) {
            const double start = CpuSeconds();
            QKeyEvent down(QEvent::KeyPress, pressed, modifiers, text);
            QApplication::sendEvent(surface, &down);
            QKeyEvent up(QEvent::KeyRelease, pressed, modifiers, text);
            QApplication::sendEvent(surface, &up);
            surface->repaint();
            QApplication::processEvents();
            return CpuSeconds() - start;
        };
        // The line's end: End on the one line, Ctrl+End in the lines.
        end[index] = press(Qt::Key_End, index == 0 ? Qt::NoModifier : Qt::ControlModifier, {});
        // The median of a few keys: one key alone may meet the machine's other work.
        std::vector<double> keys;
        for (int typed = 0; typed < 9; ++typed)
            keys.push_back(press(Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
        std::nth_element(keys.begin(), keys.begin() + keys.size() / 2, keys.end());
        key[index] = keys[keys.size() / 2];
        const double start = CpuSeconds();
        QEventLoop resting;
        QTimer::singleShot(3000, &resting, &QEventLoop::quit);
        resting.exec();
        rest[index] = (CpuSeconds() - start) / 3;
    }
    // The one line is laid out whole, the lines only as far as they are shown.
    Report("open a 5 MB single-line UTF-8 text", open[0], open[1], "80-byte", 15);
    std::printf("%-40s %8.3f ms 80-byte  %8.3f ms  (target <= 50 ms) %s\n",
                "End key on that line (CPU)", end[0] * 1000, end[1] * 1000,
                end[0] <= 0.05 ? "ok" : "OVER");
    std::printf("%-40s %8.3f ms 80-byte  %8.3f ms\n", "a key typed at its end (CPU)", key[0] * 1000,
                key[1] * 1000);
    std::printf("%-40s %8.2f %%  80-byte  %8.2f %%  (target < 2 %%) %s\n",
                "CPU at rest, caret at the end of it", rest[0] * 100, rest[1] * 100,
                rest[0] < 0.02 ? "ok" : "OVER");
}

// Saving a 50 MB text read from an LF-only file with its line ends kept, against saving the
// same text with CR LF: CPU time of each, best of a few.
void SaveFigures(const std::string& folder, const std::string& large) {
    const std::string unix = folder + "/unix.txt";
    {
        std::string bytes = FileSystem::ReadWholeFile(large);
        bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
        std::ofstream(unix, std::ios::binary) << bytes;
    }
    TPlusMemo memo;
    const TLineEndStyle ends = memo.LoadFromFile(unix);
    const auto cpu = [&](TLineEndStyle style) {
        double best = 1e9;
        for (int round = 0; round < Rounds; ++round) {
            const double start = CpuSeconds();
            memo.SaveToFile(folder + "/saved.txt", TWriteOptions{}, style);
            best = std::min(best, CpuSeconds() - start);
        }
        return best;
    };
    const double crlf = cpu(TLineEndStyle::CrLf);
    const double kept = cpu(ends);
    std::printf("%-40s %8.3f s  %-8s %8.3f s  ratio %6.2f  (target <= 1.2) %s%s\n",
                "save 50 MB LF-only, line ends kept (CPU)", kept, "CR LF", crlf, kept / crlf,
                kept / crlf <= 1.2 ? "ok" : "OVER",
                ends == TLineEndStyle::Lf ? "" : "  (NOT READ AS LF-ONLY)");
}

// The load of a UTF-16 LE text (with its mark) beside the load of the same text in UTF-8.
void Utf16Figures(const std::string& folder) {
    const std::string utf8 = GenerateFile(folder + "/utf8.txt", 1000000, TLineShape::Utf8);
    const std::string utf16 = folder + "/utf16.txt";
    FileSystem::WriteWholeFile(
        utf16,
        Readings::FileBytes(FileSystem::ReadWholeFile(utf8),
                            TCharSet::Utf16Le.WithMark(TByteOrderMark::Present)),
        TDurability::NoFlush);
    const auto [wide, narrow] = MeasureLoadsByTurns(utf16, utf8);
    if (wide.CharSet != TCharSet::Utf16Le.WithMark(TByteOrderMark::Present))
        std::printf("the UTF-16 text was not read as UTF-16 LE\n");
    const double megabytes =
        static_cast<double>(FileSystem::FileSize(utf16).value_or(0)) / (1024.0 * 1024.0);
    std::printf(
        "%-40s %8.3f s  UTF-8 %8.3f s  ratio %6.2f  (target <= 2) %s\n",
        ("load " + std::to_string(static_cast<int>(megabytes)) + " MB of UTF-16 LE").c_str(),
        wide.Seconds, narrow.Seconds, wide.Seconds / narrow.Seconds,
        wide.Seconds / narrow.Seconds <= 2 ? "ok" : "OVER");
    std::printf("%-40s %8.1f MB  UTF-8 %8.1f MB\n", "peak memory of that load",
                wide.AboveEmptyMegabytes, narrow.AboveEmptyMegabytes);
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
    const TLoadFigures load = MeasureLoad(large);
    Report("load 50 MB, 1,000,000 lines", load.Seconds, load.Wc, "wc -l", 30);
    std::printf("%-40s %8.1f MB above the empty control, %.2f times the text  (target <= 1.5) %s\n",
                "peak memory with the 50 MB text", load.AboveEmptyMegabytes,
                load.AboveEmptyMegabytes / largeMegabytes,
                load.AboveEmptyMegabytes / largeMegabytes <= 1.5 ? "ok" : "OVER");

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

    // A second argument picks one group of figures (keeping, typing, replace, regex, tabs, find,
    // many, headers, utf8, utf16, longline, save).
    const std::string only = argc > 2 ? argv[2] : "";
    const auto wanted = [&](const char* name) { return only.empty() || only == name; };
    if (wanted("keeping"))
        TypingWhileKeeping(folder, large);
    if (wanted("typing"))
        TypingFigures(folder, large);
    if (wanted("replace"))
        ReplaceAllFigures(large);
    if (wanted("regex"))
        RegexReplaceAllFigures(folder, large);
    if (wanted("tabs"))
        TabsToSpacesFigures(folder);
    if (wanted("find"))
        FindAcrossTextsFigures(folder, medium);
    if (wanted("many"))
        ReplaceAcrossTextsFigures(folder);
    if (wanted("headers"))
        ReplaceAcrossHeadersFigures(folder);
    if (wanted("utf8"))
        Utf8Figures(folder, large);
    if (wanted("longline"))
        LongLineFigures(folder);
    if (wanted("save"))
        SaveFigures(folder, large);
    if (wanted("utf16"))
        Utf16Figures(folder);
    return 0;
}
