// Times the seed-list window on a crawler-sized list, through the real window on the
// offscreen platform. Each run times `LC_ALL=C sort -u` of the same list file as its
// reference and prints every figure beside its ratio to it; peak memory is this process's
// against the sort's. One run does one of:
//
//   import    the click on "Importa Lista Da File .txt": to both seed files complete, and
//             to the window free with the count shown, each trial on a fresh window right
//             after its own reference, the trial of the median ratio shown; the import's
//             steps; the document text conversion, hand-made against Qt's
//   load      the start-up load of as many records, to the window free
//   edit      on a list of that many lines: a key and a line break typed at the top, a key
//             and a line break at the end (median time to the updated count over ten keys),
//             Ctrl+End, "Ordina Indirizzi" after a key, "Indirizzi UNICI" folding five lines
//   longline  the import of a file that is one line of LINES bytes, to the window free
//   repeats   the import of LINES lines drawn from a million distinct addresses, in a child
//             process whose memory a control group, then an address-space limit, holds to
//             1 GB; peak memory against the import of the million lines alone
//
// Usage: bench_norvale MODE FOLDER [LINES] [TRIALS]   (TRIALS of the import click, 3 by
// default; the folder is emptied of the seed files first)

#include "bench/norvale/ProcessorTime.h"
#include "norvale/TForm1.h"
#include "norvale/listbox/LineMemo.h"
#include "norvale/listbox/MemoText.h"
#include "norvale/logic/ImportReading.h"
#include "norvale/logic/ListOperations.h"
#include "norvale/logic/SeedFiles.h"
#include "runtime/AnsiText.h"
#include "runtime/ByteFile.h"
#include "runtime/ErrorBox.h"
#include "runtime/Memory.h"
#include "tests/norvale/listbox/LineMemoTesting.h"

#include <QAccessible>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One host and path line as an operator's export looks: mostly bare hosts with a path, some
// with a scheme, blanks and tabs here and there. The same number gives the same line.
std::string addressLine(std::uint32_t number)
{
    static const char* const prefixes[] = {"www.", "", "blog.", "shop.", "news.", "m."};
    static const char* const words[] = {"alba",  "borgo",  "casa", "dolce", "esta",  "fiume",
                                        "gatto", "isola",  "luna", "mare",  "nord",  "orto",
                                        "ponte", "quarzo", "rosa", "sole",  "terra", "vento"};
    static const char* const domains[] = {".it", ".com", ".org", ".net", ".eu", ".info"};
    static const char* const segments[] = {"news",      "index.html", "2026", "eventi",
                                           "sport",     "cronaca",    "wiki", "prodotti",
                                           "chi-siamo", "blog"};
    std::mt19937 random(number);
    const auto pick = [&random](const auto& table) {
        return std::string(table[random() % std::size(table)]);
    };
    std::string line = random() % 20 == 0 ? "http://" : "";
    line += pick(prefixes) + pick(words) + pick(words) + std::to_string(random() % 5000) +
            pick(domains);
    const int depth = static_cast<int>(random() % 4);
    for (int level = 0; level < depth; ++level) {
        line += '/';
        line += pick(segments);
        if (level == 0)
            line += std::to_string(random() % 100);
    }
    if (random() % 50 == 0)
        line = std::string("  ") + line + "\t";
    return line;
}

// A fifth of the lines repeat an earlier one. Written as it is made, so that making it
// leaves no mark on this process's peak memory. Files made for a run are synced before
// anything is timed, so that no timing pays for their way to the disk.
void writeImportFile(const std::string& name, int lineCount)
{
    std::mt19937 random(20261215);
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    for (int index = 0; index < lineCount; ++index) {
        const bool repeat = index > 0 && random() % 5 == 0;
        const auto position = static_cast<std::uint32_t>(index);
        const auto number = repeat ? static_cast<std::uint32_t>(random() % position) : position;
        out << addressLine(number + 1) << "\r\n";
    }
}

double peakMegabytes(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void report(const char* what, double seconds, double reference)
{
    std::printf("%-52s %8.3f s   %6.2fx reference\n", what, seconds, seconds / reference);
}

// A child's peak counts the memory it shared with this process when forked, so the sort's
// own peak is the one read after its first run, while this process is still small.
double referencePeak = 0;

// This process's peak memory as it stands now, and the reference sort's.
struct Peaks {
    double self = peakMegabytes(RUSAGE_SELF);
    double sort = referencePeak;
};

void reportPeak(const char* after, const Peaks& peaks = {})
{
    std::printf("peak memory %s: %.0f MB, sort -u %.0f MB   %.2fx reference\n", after, peaks.self,
                peaks.sort, peaks.self / peaks.sort);
}

// `LC_ALL=C sort -u` of the file, timed; its peak memory is read with the children's.
double referenceSort(const std::string& name)
{
    const std::string command = "LC_ALL=C sort -u " + name + " -o sorted-reference.txt";
    int status = 0;
    const double seconds = secondsOf([&] { status = std::system(command.c_str()); });
    if (status != 0) {
        std::fprintf(stderr, "the reference sort failed\n");
        std::exit(1);
    }
    if (referencePeak == 0)
        referencePeak = peakMegabytes(RUSAGE_CHILDREN);
    return seconds;
}

double printedReference(const std::string& name)
{
    const double seconds = referenceSort(name);
    std::printf("%-52s %8.3f s\n", "reference: LC_ALL=C sort -u", seconds);
    return seconds;
}

std::string prepareImportFile(int lineCount)
{
    std::string name = "import-" + std::to_string(lineCount) + ".txt";
    if (!std::filesystem::exists(name)) {
        writeImportFile(name, lineCount);
        sync();
    }
    std::printf("import file: %d lines, %.1f MB\n", lineCount,
                static_cast<double>(std::filesystem::file_size(name)) / 1e6);
    return name;
}

// The window on an empty folder, shown and settled.
std::unique_ptr<TForm1> emptyWindow()
{
    std::filesystem::remove(SeedListFileName);
    std::filesystem::remove(SeedIndexFileName);
    auto window = std::make_unique<TForm1>();
    window->show();
    QApplication::processEvents();
    return window;
}

// The lines of the saved seed list, one record each.
std::uintmax_t savedLines()
{
    std::error_code missing;
    const std::uintmax_t size = std::filesystem::file_size(SeedListFileName, missing);
    return missing ? 0 : size / sizeof(TSeedRecord);
}

// One trial of the click: the reference, then the click on a window of its own, back to
// back, so that both meet the same state of a shared machine.
struct ClickTrial {
    double reference = 0;
    double filesComplete = 0;
    double windowFree = 0;
    // The longest the event loop went without a turn during the click, as the desktop
    // sees a window that does not answer.
    double longestPause = 0;
    std::string count;
    std::size_t firstLineLength = 0;
};

// From the click until both files are complete, and until the window is free with the new
// count shown.
ClickTrial clickImport(const std::string& name, TForm1& window)
{
    ClickTrial trial;
    window.Edit1->setText(runtime::toQString(name));
    QTimer pulse;
    auto lastTurn = std::chrono::steady_clock::now();
    const auto notePause = [&] {
        const auto now = std::chrono::steady_clock::now();
        trial.longestPause =
            std::max(trial.longestPause, std::chrono::duration<double>(now - lastTurn).count());
        lastTurn = now;
    };
    QObject::connect(&pulse, &QTimer::timeout, notePause);
    pulse.start(10);
    trial.windowFree = secondsOf([&] {
        trial.filesComplete =
            secondsOf([&] { runtime::guard(&window, [&window] { window.Button3Click(); }); });
        QApplication::processEvents();
        window.Timer1Timer();
    });
    notePause();
    trial.count = runtime::fromQString(window.Label1->text());
    const LineStore& lines = window.Memo1->view();
    trial.firstLineLength = lines.empty() ? 0 : lines.front().size();
    return trial;
}

ClickTrial timeImportClick(const std::string& name, TForm1& window)
{
    const double reference = referenceSort(name);
    ClickTrial trial = clickImport(name, window);
    trial.reference = reference;
    return trial;
}

ClickTrial timeImportClick(const std::string& name)
{
    std::unique_ptr<TForm1> window = emptyWindow();
    return timeImportClick(name, *window);
}

// The trial of the median ratio, then the ratio of each trial in turn: the first one runs
// in a fresh process, the later ones reuse the memory it freed.
void reportImportClicks(const std::vector<ClickTrial>& trials, const char* where = "")
{
    const auto ratio = [](const ClickTrial& trial) {
        return trial.filesComplete / trial.reference;
    };
    std::vector<ClickTrial> sorted = trials;
    std::sort(sorted.begin(), sorted.end(),
              [&ratio](const ClickTrial& left, const ClickTrial& right) {
                  return ratio(left) < ratio(right);
              });
    const ClickTrial& median = sorted[sorted.size() / 2];
    std::printf("%-52s %8.3f s\n", "reference: LC_ALL=C sort -u", median.reference);
    report("import click -> both seed files complete", median.filesComplete, median.reference);
    report("import click -> window free, count shown", median.windowFree, median.reference);
    report("longest the window did not answer meanwhile", median.longestPause, median.reference);
    std::printf("  %s\n", median.count.c_str());
    if (trials.size() < 2)
        return;
    std::printf("  median of %zu trials%s; files complete in each:", trials.size(), where);
    for (const ClickTrial& trial : trials)
        std::printf(" %.2fx", ratio(trial));
    std::printf(" (the first in a fresh process)\n");
}

void timeImportSteps(TForm1& window, const std::string& name)
{
    using Clock = std::chrono::steady_clock;
    double read = 0, sort = 0, unique = 0, save = 0;
    const Clock::time_point start = Clock::now();
    ImportList(*window.Memo1, name, [&] {
        read = std::chrono::duration<double>(Clock::now() - start).count();
        sort = secondsOf([&] { window.Button2Click(); });
        unique = secondsOf([&] { window.Button4Click(); });
        save = secondsOf([&] { window.Button1Click(); });
    });
    const double show = secondsOf([] { QApplication::processEvents(); });
    std::printf("  steps: read and cut %.3f s, sort %.3f s, unique %.3f s, save %.3f s, "
                "then showing %.3f s\n",
                read, sort, unique, save, show);
}

// The document text of the list both ways, hand-made and through QString.
void compareConversions(const LineStore& lines)
{
    std::size_t sink = 0;
    const double handMade = secondsOf([&] {
        for (const std::string_view line : lines)
            sink += memoTextFromBytes(line).size();
    });
    const double qt = secondsOf([&] {
        for (const std::string_view line : lines) {
            QString text = runtime::toQString(line);
            text.replace(QLatin1Char('\r'), QChar(0x240D))
                .replace(QLatin1Char('\n'), QChar(0x240A));
            sink += static_cast<std::size_t>(text.toUtf8().size());
        }
    });
    std::printf("  document text of the list: hand-made %.3f s, through QString %.3f s   "
                "%.2fx hand-made (%zu bytes)\n",
                handMade, qt, qt / handMade, sink / 2);
}

int runImport(int lineCount, int trialCount)
{
    const std::string name = prepareImportFile(lineCount);
    // The peaks of the first trial, before later ones reuse what it freed.
    std::vector<ClickTrial> trials{timeImportClick(name)};
    const Peaks first;
    while (static_cast<int>(trials.size()) < trialCount)
        trials.push_back(timeImportClick(name));
    reportImportClicks(trials);
    reportPeak("after import", first);
    std::unique_ptr<TForm1> window = emptyWindow();
    timeImportSteps(*window, name);
    compareConversions(window->Memo1->view());
    return 0;
}

// As a user works: one window, one import of the same file after another.
int runImportAgain(int lineCount, int importCount)
{
    const std::string name = prepareImportFile(lineCount);
    std::unique_ptr<TForm1> window = emptyWindow();
    std::vector<ClickTrial> trials;
    for (int import = 1; import <= importCount; ++import) {
        trials.push_back(timeImportClick(name, *window));
        if (import == 1)
            reportPeak("after the first import");
    }
    reportImportClicks(trials, " into one window");
    reportPeak("after the last import into the same window");
    return 0;
}

// A file the machine cannot hold as a list, or the editor cannot show: one gigabyte of
// empty lines, or 2.24 GB of lines of 4,000 bytes. The import must end, with the list or a
// box, while the window goes on answering; the reference is reading the file with wc -l.
int runHugeImport(const std::string& kind)
{
    const std::string name = "huge-" + kind + ".txt";
    {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        if (kind == "empty") {
            const std::string block(1 << 20, '\n');
            for (int written = 0; written < 1024; ++written)
                out << block;
        } else {
            // Distinct lines, so that no fold can bring them down to what the box holds.
            std::string line = std::string(4000, 'x') + "\r\n";
            for (int written = 0; written < 560000; ++written) {
                const std::string number = std::to_string(written);
                line.replace(0, number.size(), number);
                out << line;
            }
        }
    }
    sync();
    const double fileMegabytes = static_cast<double>(std::filesystem::file_size(name)) / 1e6;
    const double reference = secondsOf([&] {
        [[maybe_unused]] const int status =
            std::system(("LC_ALL=C wc -l " + name + " >/dev/null").c_str());
    });
    std::printf("import file: %s, %.0f MB\n%-52s %8.3f s\n", kind.c_str(), fileMegabytes,
                "reference: LC_ALL=C wc -l", reference);
    // Empty lines fold to one, so the import is held to what sort -u takes for the same.
    const double sortReference = kind == "empty" ? printedReference(name) : 0;
    // After the window's start, whose "File not found." on an empty folder is expected.
    std::unique_ptr<TForm1> window = emptyWindow();
    std::string shown = "none";
    runtime::setErrorSink([&shown](const std::string& text) { shown = text; });
    const ClickTrial trial = clickImport(name, *window);
    report("import click -> window free", trial.windowFree, reference);
    if (sortReference > 0)
        report("import click -> window free, against sort -u", trial.windowFree, sortReference);
    report("longest the window did not answer meanwhile", trial.longestPause, reference);
    std::printf("  box: %s; %s; saved list: %ju lines\n", shown.c_str(), trial.count.c_str(),
                static_cast<std::uintmax_t>(savedLines()));
    const double peak = peakMegabytes(RUSAGE_SELF);
    std::printf("peak memory: %.0f MB for a file of %.0f MB   %.2fx the file\n", peak,
                fileMegabytes, peak / fileMegabytes);
    std::filesystem::remove(name);
    return 0;
}

int runLoad(int lineCount)
{
    const std::string name = prepareImportFile(lineCount);
    {
        // Line by line, so that making the records leaves no mark on the peak memory.
        runtime::ByteFile in;
        in.openExisting(name);
        std::ofstream out(SeedListFileName, std::ios::binary | std::ios::trunc);
        std::ofstream text("records.txt", std::ios::binary | std::ios::trunc);
        while (!in.eof()) {
            const TSeedRecord record = StringToSeedRecord(CutAtSeparator(ReadUrlLine(in), 1));
            out.write(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size());
            text << SeedRecordToString(record) << '\n';
        }
    }
    sync();
    const double reference = printedReference("records.txt");
    std::unique_ptr<TForm1> window;
    const double start = secondsOf([&] {
        window = std::make_unique<TForm1>();
        window->show();
        QApplication::processEvents();
        window->Timer1Timer();
    });
    report("start-up load of the records -> window free", start, reference);
    std::printf("  %s\n", runtime::fromQString(window->Label1->text()).c_str());
    reportPeak("after load");
    return 0;
}

void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &up);
}

struct KeyCost {
    double wall = 0;
    double processor = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
}

// The processor time of running the event loop for a pause.
double processorOverPause()
{
    const double before = processorSeconds();
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    return processorSeconds() - before;
}

// Medians over ten keys: from a typed key to the count shown and painted, and the processor
// time the key costs. Part of that comes after it (Qt's D-Bus thread sends what a screen
// reader is told), so the processor time runs on through a pause after the key, less that of
// the same pause idle just before it.
KeyCost medianKey(TForm1& window, int key, const QString& text)
{
    std::vector<double> walls;
    std::vector<double> processors;
    for (int count = 0; count < 10; ++count) {
        const double idle = processorOverPause();
        const double processorBefore = processorSeconds();
        walls.push_back(secondsOf([&] {
            press(window.Memo1->focusProxy(), key, Qt::NoModifier, text);
            window.Timer1Timer();
            QApplication::processEvents();
        }));
        processors.push_back(processorSeconds() - processorBefore + processorOverPause() - idle);
    }
    return {median(walls), median(processors)};
}

void reportKey(const char* what, const KeyCost& cost, double reference)
{
    std::printf("%-52s %8.4f s   %6.4fx reference   processor %.4f s\n", what, cost.wall,
                cost.wall / reference, cost.processor);
}

int runEdit(int lineCount)
{
    const std::string name = prepareImportFile(lineCount);
    const double reference = printedReference(name);
    std::unique_ptr<TForm1> window = emptyWindow();
    // A sorted list of distinct lines, every one of them ending below "z".
    LineStore lines;
    lines.reserve(static_cast<std::size_t>(lineCount));
    for (int index = 0; index < lineCount; ++index)
        lines.push_back("www.sito" + std::to_string(1000000000 + index) + ".it/");
    window->Memo1->setLines(lines);
    QApplication::processEvents();
    window->Memo1->setFocus();

    // The keys keep the list sorted: "a" before the first line, "z" after the last one.
    LineMemoTesting::editor(*window->Memo1).SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0);
    std::printf("accessibility %s\n", QAccessible::isActive() ? "active: a client listens" : "off");
    const KeyCost top = medianKey(*window, Qt::Key_A, QStringLiteral("a"));
    reportKey("key at the top -> count shown (median of ten)", top, reference);
    reportKey("line break at the top -> count shown (median of ten)",
              medianKey(*window, Qt::Key_Return, QStringLiteral("\r")), reference);
    const auto sortAfterKeys = [&](const char* what) {
        report(what, secondsOf([&] {
                   window->Button2Click();
                   QApplication::processEvents();
               }),
               reference);
    };
    sortAfterKeys("\"Ordina Indirizzi\" after keys at the top");
    const double end = secondsOf([&] {
        press(window->Memo1->focusProxy(), Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
    });
    report("Ctrl+End", end, reference);
    reportKey("key at the end -> count shown (median of ten)",
              medianKey(*window, Qt::Key_Z, QStringLiteral("z")), reference);
    sortAfterKeys("\"Ordina Indirizzi\" after keys at the end");
    press(window->Memo1->focusProxy(), Qt::Key_End, Qt::ControlModifier);
    reportKey("line break at the end -> count shown (median of ten)",
              medianKey(*window, Qt::Key_Return, QStringLiteral("\r")), reference);

    // Five lines that repeat the line before them, spread over the list.
    for (int copy = 1; copy <= 5; ++copy) {
        const auto at = static_cast<std::size_t>(lineCount) * static_cast<std::size_t>(copy) / 6;
        lines.insert(at, {lines[at]});
    }
    window->Memo1->setLines(lines);
    QApplication::processEvents();
    const int before = window->Memo1->count();
    const double unique = secondsOf([&] {
        window->Button4Click();
        QApplication::processEvents();
    });
    report("\"Indirizzi UNICI\" folding five lines", unique, reference);
    std::printf("  lines before %d, after %d\n", before, window->Memo1->count());
    return 0;
}

int runLongLine(int byteCount)
{
    const std::string name = "one-line.txt";
    {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        const std::string chunk(1 << 20, 'x');
        for (int written = 0; written < byteCount; written += static_cast<int>(chunk.size()))
            out.write(chunk.data(),
                      std::min<int>(static_cast<int>(chunk.size()), byteCount - written));
    }
    std::printf("import file: one line of %.1f MB\n", byteCount / 1e6);
    sync();
    const ClickTrial trial = timeImportClick(name);
    reportImportClicks({trial});
    std::printf("  length of the line in the list: %zu bytes\n", trial.firstLineLength);
    reportPeak("after import");
    return 0;
}

// A crawler operator's export: lines drawn at random from a table of distinct addresses, each
// many times over; and the table alone, each address once. Made in a child process, so that
// the table leaves no mark on this process's peak memory.
void writeRepeatsFiles(const std::string& repeats, const std::string& alone, long long lineCount,
                       int distinct)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        std::vector<std::string> table;
        table.reserve(static_cast<std::size_t>(distinct));
        std::ofstream once(alone, std::ios::binary | std::ios::trunc);
        for (int number = 0; number < distinct; ++number) {
            table.push_back(addressLine(static_cast<std::uint32_t>(number) + 1) + "\r\n");
            once << table.back();
        }
        std::mt19937 random(20261217);
        std::ofstream out(repeats, std::ios::binary | std::ios::trunc);
        for (long long line = 0; line < lineCount; ++line)
            out << table[random() % table.size()];
        // _exit leaves the streams as they are: they are closed, and so flushed, first.
        out.close();
        once.close();
        _exit(out && once ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (status != 0) {
        std::fprintf(stderr, "the repeats files could not be written\n");
        std::exit(1);
    }
    sync();
}

// A limit on the memory of an import run in a child process.
enum class MemoryLimit { None, ControlGroup, AddressSpace };

// A control group of its own under this process's, holding at most `limit` bytes, for a
// child to enter; empty where none can be made (no permission, no memory controller).
std::filesystem::path makeMemoryGroup(std::uint64_t limit)
{
    std::ifstream cgroups("/proc/self/cgroup");
    for (std::string line; std::getline(cgroups, line);) {
        const std::size_t at = line.find(":memory:");
        if (at == std::string::npos)
            continue;
        std::filesystem::path group = std::filesystem::path("/sys/fs/cgroup/memory") /
                                      std::filesystem::path(line.substr(at + 8)).relative_path() /
                                      ("zebrik-bench-" + std::to_string(getpid()));
        std::error_code error;
        std::filesystem::create_directory(group, error);
        std::ofstream(group / "memory.limit_in_bytes") << limit;
        if (!error && std::filesystem::exists(group / "cgroup.procs"))
            return group;
    }
    return {};
}

struct ChildImport {
    double windowFree = 0;
    double longestPause = 0;
    double peak = 0;
    std::uintmax_t saved = 0;
    char box[160] = "none";
};

// Imports the file into a fresh window in a child process under the limit, which it enters
// before it starts, and reports what the user met and the child's peak memory.
ChildImport importInChild(const std::string& name, MemoryLimit limit, std::uint64_t bytes, int argc,
                          char** argv)
{
    const std::filesystem::path group =
        limit == MemoryLimit::ControlGroup ? makeMemoryGroup(bytes) : std::filesystem::path();
    ChildImport result;
    if (limit == MemoryLimit::ControlGroup && group.empty()) {
        std::snprintf(result.box, sizeof(result.box), "no control group could be made");
        return result;
    }
    int channel[2];
    if (pipe(channel) != 0)
        std::exit(1);
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        if (limit == MemoryLimit::ControlGroup)
            std::ofstream(group / "cgroup.procs") << getpid();
        if (limit == MemoryLimit::AddressSpace) {
            const rlimit space{bytes, bytes};
            setrlimit(RLIMIT_AS, &space);
        }
        QApplication application(argc, argv);
        // The empty folder's "File not found." at the window's start is expected.
        runtime::setErrorSink([](const std::string&) {});
        std::unique_ptr<TForm1> window = emptyWindow();
        runtime::setErrorSink([&result](const std::string& text) {
            std::snprintf(result.box, sizeof(result.box), "%s", text.c_str());
        });
        const ClickTrial trial = clickImport(name, *window);
        result.windowFree = trial.windowFree;
        result.longestPause = trial.longestPause;
        result.saved = savedLines();
        result.peak = peakMegabytes(RUSAGE_SELF);
        [[maybe_unused]] const auto written = write(channel[1], &result, sizeof(result));
        _exit(0);
    }
    close(channel[1]);
    const auto got = read(channel[0], &result, sizeof(result));
    close(channel[0]);
    waitpid(child, nullptr, 0);
    if (!group.empty())
        std::filesystem::remove(group);
    if (got != static_cast<ssize_t>(sizeof(result)))
        std::snprintf(result.box, sizeof(result.box), "the import process died");
    return result;
}

// LINES lines drawn from a million distinct addresses, imported with the program's memory
// limited to 1 GB by a control group and then by an address-space limit, against sort -u of
// the same file without a limit; peak memory against the import of the distinct lines alone.
int runRepeats(long long lineCount, int argc, char** argv)
{
    constexpr int Distinct = 1000000;
    constexpr std::uint64_t Limit = std::uint64_t{1} << 30;
    const std::string repeats = "repeats-" + std::to_string(lineCount) + ".txt";
    const std::string alone = "repeats-alone.txt";
    writeRepeatsFiles(repeats, alone, lineCount, Distinct);
    std::printf("import file: %lld lines from %d distinct, %.0f MB\n", lineCount, Distinct,
                static_cast<double>(std::filesystem::file_size(repeats)) / 1e6);
    const ChildImport once = importInChild(alone, MemoryLimit::None, 0, argc, argv);
    std::printf("the distinct lines alone: window free %.3f s, peak memory %.0f MB, saved list "
                "%ju lines; box: %s\n",
                once.windowFree, once.peak, once.saved, once.box);
    const double reference = printedReference(repeats);
    const struct {
        const char* name;
        MemoryLimit limit;
    } runs[] = {{"1 GB control group", MemoryLimit::ControlGroup},
                {"1 GB address space", MemoryLimit::AddressSpace}};
    for (const auto& run : runs) {
        const ChildImport limited = importInChild(repeats, run.limit, Limit, argc, argv);
        std::printf("-- %s\n", run.name);
        report("import click -> window free", limited.windowFree, reference);
        report("longest the window did not answer meanwhile", limited.longestPause, reference);
        std::printf("  box: %s; saved list: %ju lines (%s the distinct lines alone)\n", limited.box,
                    limited.saved, limited.saved == once.saved ? "as" : "NOT as");
        std::printf("peak memory: %.0f MB, the distinct lines alone %.0f MB   %.2fx\n",
                    limited.peak, once.peak, limited.peak / once.peak);
    }
    std::filesystem::remove(repeats);
    std::filesystem::remove(alone);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(
            stderr,
            "usage: %s import|import-again|load|edit|longline|huge-empty|huge-long|repeats FOLDER "
            "[LINES] "
            "[TRIALS]\n",
            argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const int lineCount = argc > 3 ? std::atoi(argv[3]) : 1000000;
    std::filesystem::create_directories(argv[2]);
    std::filesystem::current_path(argv[2]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    runtime::keepLargeBlocksApart();
    // Each import runs in a process of its own, which makes its own application.
    if (mode == "repeats")
        return runRepeats(argc > 3 ? std::atoll(argv[3]) : 100000000, argc, argv);
    QApplication application(argc, argv);
    // The window on an empty folder reports the missing seed list; that box is expected.
    runtime::setErrorSink([](const std::string& text) {
        if (text != "File not found.")
            std::printf("box: %s\n", text.c_str());
    });
    if (mode == "import")
        return runImport(lineCount, argc > 4 ? std::atoi(argv[4]) : 3);
    if (mode == "import-again")
        return runImportAgain(lineCount, argc > 4 ? std::atoi(argv[4]) : 5);
    if (mode == "huge-empty" || mode == "huge-long")
        return runHugeImport(mode.substr(5));
    if (mode == "load")
        return runLoad(lineCount);
    if (mode == "edit")
        return runEdit(lineCount);
    if (mode == "longline")
        return runLongLine(lineCount);
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
}
