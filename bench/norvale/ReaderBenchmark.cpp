// Times the seed-list window as a blind user meets it, with Orca itself when
// `scripts/on-x.sh --orca` started one, and without any reader otherwise, on a list of LINES
// lines: the start until the count shows, line moves, ctrl+Home and ctrl+End, two letters and
// six line breaks typed at the top, six at the end, "Ordina Indirizzi", "Indirizzi UNICI"
// and an import, each whole-list operation followed by a line move; then twice more the
// start and the whole-list operations, in new windows on the same list, whose medians come
// last. Keys go through the X server (xdotool), as a user's do. Each step runs until the
// window and the reader have settled, and reports the processor time each process spent
// meanwhile: the window (less what it takes idle over as long), and with Orca, the part of
// the window's time the list's own answers to Orca took, and Orca, the AT-SPI bus daemon and
// its registry. With Orca it also reports the delay to Orca's first word (from Orca's debug
// log) and what Orca said last (the run's Speech Dispatcher writes it to a file), which after
// a line move must be the line the caret is on.
//
// A run without a reader writes its figures to FOLDER/reader-without.txt; a run with Orca
// prints each of its window's figures beside that one, as a ratio.
//
// Usage: bench_norvale_reader FOLDER [LINES]

#include "bench/norvale/ProcessorTime.h"
#include "norvale/TForm1.h"
#include "norvale/listbox/LineMemo.h"
#include "norvale/listbox/LineMemoAccessible.h"
#include "norvale/listbox/MemoEditor.h"
#include "norvale/logic/SeedFiles.h"
#include "runtime/ErrorBox.h"
#include "runtime/Memory.h"
#include "tests/norvale/listbox/LineMemoTesting.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A reader's process whose processor time a step counts.
struct ReaderProcess {
    std::string name;
    int pid = 0;
};

double secondsOfTicks(long long ticks)
{
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// User and system time of another process so far, from /proc.
double processorSecondsOf(int pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)), {});
    // The fields after the command name, which may hold blanks, from the state on.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long long user = 0;
    long long system = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            user = std::stoll(field);
        if (index == 15) {
            system = std::stoll(field);
            break;
        }
    }
    return secondsOfTicks(user + system);
}

double secondsSinceEpoch()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Seconds since the local midnight of an epoch time, the clock of Orca's debug log.
double secondsOfDay(double sinceEpoch)
{
    const auto whole = static_cast<std::time_t>(sinceEpoch);
    std::tm local{};
    localtime_r(&whole, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
           (sinceEpoch - static_cast<double>(whole));
}

// One thing Orca said: when, in seconds since the epoch, and what.
struct Utterance {
    double at = 0;
    std::string text;
};

// What Orca said, read once the run is over, since Orca writes its log through a buffer: the
// times it sent speech, from its debug log (in seconds since the local midnight), and the
// texts the speech server received, each with its own time.
struct OrcaLog {
    std::vector<double> speechSent;
    std::vector<Utterance> said;

    explicit OrcaLog(const std::filesystem::path& folder)
    {
        std::ifstream debug(folder / "orca-debug.txt", std::ios::binary);
        for (std::string line; std::getline(debug, line);) {
            int hours = 0;
            int minutes = 0;
            double seconds = 0;
            if (line.find(" - SPEECH OUTPUT: ") != std::string::npos &&
                std::sscanf(line.c_str(), "%d:%d:%lf", &hours, &minutes, &seconds) == 3)
                speechSent.push_back(hours * 3600.0 + minutes * 60.0 + seconds);
        }
        std::ifstream spoken(folder / "spoken.txt", std::ios::binary);
        for (std::string line; std::getline(spoken, line);) {
            const std::size_t blank = line.find(' ');
            if (blank != std::string::npos)
                said.push_back({std::atof(line.c_str()), line.substr(blank + 1)});
        }
    }

    // The delay from `from` (since the epoch) to the first speech sent before `to`.
    std::optional<double> firstWord(double from, double to) const
    {
        const double start = secondsOfDay(from);
        const double end = start + (to - from);
        for (const double sent : speechSent) {
            if (sent >= start && sent < end)
                return sent - start;
        }
        return std::nullopt;
    }

    // The last thing said before `to`, where a line read after a key's echo comes.
    std::string lastSaid(double from, double to) const
    {
        std::string last;
        for (const Utterance& utterance : said) {
            if (utterance.at >= from && utterance.at < to)
                last = utterance.text;
        }
        return last;
    }
};

double threadProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The processor time the list's own answers to the reader took, apart from what Qt's bridge
// then does with them (converting, copying and sending): the window's share that is the
// list's. Every answer comes on the window's thread.
double answerSeconds = 0;

class TimedAnswer {
public:
    TimedAnswer() : began_(depth_++ == 0 ? threadProcessorSeconds() : 0) {}
    ~TimedAnswer()
    {
        if (--depth_ == 0)
            answerSeconds += threadProcessorSeconds() - began_;
    }
    TimedAnswer(const TimedAnswer&) = delete;
    TimedAnswer& operator=(const TimedAnswer&) = delete;

private:
    static inline int depth_ = 0;
    double began_;
};

// The list's accessible, timing each answer whose cost grows with the list.
class TimedLineMemoAccessible : public LineMemoAccessible {
public:
    using LineMemoAccessible::LineMemoAccessible;
    using LineMemoAccessible::text;

    QString text(int startOffset, int endOffset) const override
    {
        const TimedAnswer timed;
        return LineMemoAccessible::text(startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override
    {
        const TimedAnswer timed;
        return LineMemoAccessible::textBeforeOffset(offset, boundaryType, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override
    {
        const TimedAnswer timed;
        return LineMemoAccessible::textAfterOffset(offset, boundaryType, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override
    {
        const TimedAnswer timed;
        return LineMemoAccessible::textAtOffset(offset, boundaryType, startOffset, endOffset);
    }
    int characterCount() const override
    {
        const TimedAnswer timed;
        return LineMemoAccessible::characterCount();
    }
    int cursorPosition() const override
    {
        const TimedAnswer timed;
        return LineMemoAccessible::cursorPosition();
    }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        const TimedAnswer timed;
        LineMemoAccessible::selection(selectionIndex, startOffset, endOffset);
    }
    QRect characterRect(int offset) const override
    {
        const TimedAnswer timed;
        return LineMemoAccessible::characterRect(offset);
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        const TimedAnswer timed;
        return LineMemoAccessible::attributes(offset, startOffset, endOffset);
    }
};

// Asked before the list's own factory, which is installed first.
QAccessibleInterface* timedMemoAccessible(const QString& className, QObject* object)
{
    auto* editor =
        className == QLatin1String("QsciScintilla") ? dynamic_cast<MemoEditor*>(object) : nullptr;
    return editor ? new TimedLineMemoAccessible(editor) : nullptr;
}

struct StepCost {
    // When the step began, in seconds since the epoch.
    double began = 0;
    // The window's processor time, less what it takes idle over as long.
    double window = 0;
    // Of which the list's answers to the reader.
    double answers = 0;
    std::map<std::string, double> readers;
};

class ReaderBench {
public:
    explicit ReaderBench(std::vector<ReaderProcess> readers) : readers_(std::move(readers)) {}

    // Runs a step and the event loop after it until every process has settled.
    StepCost measure(const std::function<void()>& step)
    {
        StepCost cost;
        const double window = processorSeconds();
        const double answers = answerSeconds;
        std::map<std::string, double> before;
        for (const ReaderProcess& reader : readers_)
            before[reader.name] = processorSecondsOf(reader.pid);
        cost.began = secondsSinceEpoch();
        step();
        settle();
        cost.window = std::max(0.0, processorSeconds() - window -
                                        idlePerSecond_ * (secondsSinceEpoch() - cost.began));
        cost.answers = answerSeconds - answers;
        for (const ReaderProcess& reader : readers_)
            cost.readers[reader.name] = processorSecondsOf(reader.pid) - before[reader.name];
        return cost;
    }

    // Measures what the window takes idle, with the event loop turning as it settles.
    void measureIdle()
    {
        const double before = processorSeconds();
        const double began = secondsSinceEpoch();
        while (secondsSinceEpoch() - began < 2)
            turnEventLoop();
        idlePerSecond_ = (processorSeconds() - before) / (secondsSinceEpoch() - began);
    }

private:
    static void turnEventLoop()
    {
        // The window answers the reader's questions meanwhile, as soon as they come.
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }

    double busySeconds() const
    {
        double total = processorSeconds();
        for (const ReaderProcess& reader : readers_)
            total += processorSecondsOf(reader.pid);
        return total;
    }

    // Settled: half a second in which no process took more than a tick of processor time.
    void settle() const
    {
        QElapsedTimer quiet;
        quiet.start();
        QElapsedTimer all;
        all.start();
        double last = busySeconds();
        while (quiet.elapsed() < 500 && all.elapsed() < 60000) {
            turnEventLoop();
            const double now = busySeconds();
            if (now - last > 0.02)
                quiet.restart();
            last = now;
        }
    }

    std::vector<ReaderProcess> readers_;
    double idlePerSecond_ = 0;
};

std::vector<ReaderProcess> readerProcesses()
{
    std::vector<ReaderProcess> readers;
    std::istringstream named(qEnvironmentVariable("ZEBRIK_READER_PIDS").toStdString());
    for (std::string pair; named >> pair;) {
        const std::size_t equals = pair.find('=');
        readers.push_back({pair.substr(0, equals), std::stoi(pair.substr(equals + 1))});
    }
    return readers;
}

// A crawler's seed address of about fifty characters, as the lists it starts from have.
std::string lineName(int number)
{
    char line[64];
    std::snprintf(line, sizeof(line), "www.sito%07d.example.it/archivio/pagina-di-esempio.html",
                  number);
    return line;
}

// The seed list at the start: LINES distinct lines in falling order, five of them twice,
// so that the sort and the fold each change the whole list.
void writeSeedList(int lineCount)
{
    std::ofstream out(SeedListFileName, std::ios::binary | std::ios::trunc);
    for (int number = lineCount - 1; number >= 0; --number) {
        const int copies = number % (lineCount / 5 + 1) == 1 ? 2 : 1;
        for (int copy = 0; copy < copies; ++copy) {
            const TSeedRecord record = StringToSeedRecord(lineName(number));
            out.write(reinterpret_cast<const char*>(record.bytes.data()),
                      static_cast<std::streamsize>(record.bytes.size()));
        }
    }
    std::filesystem::remove(SeedIndexFileName);
}

void writeImportFile(const std::string& name, int lineCount)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    for (int number = 0; number < lineCount; ++number)
        // A host alone, which the import keeps whole.
        out << "www.nuovo" << number << ".example.it\r\n";
}

// Keys as the user types them, on the X server (xdotool and its arguments), so that the
// AT-SPI bridge first offers them to the reader; and on until the editor has taken them and
// xdotool has ended.
// xdotool starts through posix_spawn, which, unlike a fork, does not copy this process's
// page tables, a cost that would fall on the window's figures.
void type(QsciScintilla& editor, const std::vector<std::string>& keys)
{
    const auto state = [&editor] {
        return std::pair(editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS),
                         editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    };
    const auto before = state();
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), keys.begin(), keys.end());
    std::vector<char*> arguments;
    arguments.reserve(command.size() + 1);
    for (std::string& argument : command)
        arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    pid_t xdotool = 0;
    if (posix_spawnp(&xdotool, "xdotool", nullptr, nullptr, arguments.data(), environ) != 0) {
        std::fprintf(stderr, "xdotool could not start\n");
        std::exit(1);
    }
    // The window answers the reader all along, as it would while a hand holds a key.
    QElapsedTimer waited;
    waited.start();
    bool ended = false;
    while (waited.elapsed() < 10000 && (state() == before || !ended)) {
        // Sleeps until an event comes or a few milliseconds have passed.
        QTimer::singleShot(5, [] {});
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ended = ended || waitpid(xdotool, nullptr, WNOHANG) == xdotool;
    }
    if (!ended)
        waitpid(xdotool, nullptr, 0);
}

// The control key held a moment around `key`, as a hand does, so that Orca takes the two
// together.
std::vector<std::string> withControl(const std::string& key)
{
    return {"keydown", "ctrl", "key", key, "sleep", "0.3", "keyup", "ctrl"};
}

std::string caretLine(TForm1& window)
{
    QsciScintilla& editor = LineMemoTesting::editor(*window.Memo1);
    const long caret = editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const auto line = static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                            static_cast<unsigned long>(caret)));
    return window.Memo1->get(line);
}

const std::string StartStep = "start until the count shows";
constexpr int WholeListTrials = 3;

std::string trialSuffix(int trial)
{
    return trial == 1 ? std::string() : ", trial " + std::to_string(trial);
}

double median(std::vector<double> figures)
{
    std::sort(figures.begin(), figures.end());
    return figures.empty() ? 0.0 : figures[figures.size() / 2];
}

// The steps' figures, printed once the run is over. Without a reader they are kept in a
// file for the run with Orca, which prints each beside its own as a ratio.
class Report {
public:
    Report(bool withOrca, std::filesystem::path without)
        : withOrca_(withOrca), without_(std::move(without))
    {}

    // After a line move, `line` is the caret's line, which Orca should say.
    void add(std::string name, const StepCost& cost, std::optional<std::string> line = {})
    {
        steps_.push_back({std::move(name), cost, std::move(line)});
    }

    // What is said from now on belongs to no step.
    void close() { closedAt_ = secondsSinceEpoch(); }

    // Prints every step, and returns the number of lines Orca said wrong.
    int print(const std::optional<OrcaLog>& log) const
    {
        const std::map<std::string, double> without = withoutFigures();
        std::printf("%-46s %9s", "step (processor time)", "window");
        if (withOrca_)
            std::printf(" %9s %7s %9s %8s %8s %8s %11s  %s", "no Orca", "ratio", "answers", "Orca",
                        "bus", "registry", "first word", "said last");
        std::printf("\n");
        int wrong = 0;
        for (std::size_t index = 0; index < steps_.size(); ++index) {
            const Step& step = steps_[index];
            std::printf("%-46s %7.3f s", step.name.c_str(), step.cost.window);
            if (!withOrca_) {
                std::ofstream(without_, std::ios::app)
                    << step.name << '\t' << step.cost.window << '\n';
                std::printf("\n");
                continue;
            }
            // A ratio to a few milliseconds, which the idle time's estimate is as rough as,
            // says nothing.
            const auto known = without.find(step.name);
            if (known != without.end() && known->second >= 0.01)
                std::printf(" %7.3f s %6.2fx", known->second, step.cost.window / known->second);
            else if (known != without.end())
                std::printf(" %7.3f s %7s", known->second, "-");
            else
                std::printf(" %9s %7s", "-", "-");
            std::printf(" %7.3f s", step.cost.answers);
            for (const char* reader : {"orca", "bus", "registry"}) {
                const auto spent = step.cost.readers.find(reader);
                std::printf(" %6.3f s", spent == step.cost.readers.end() ? 0.0 : spent->second);
            }
            const double end = index + 1 < steps_.size() ? steps_[index + 1].cost.began : closedAt_;
            const std::optional<double> first = log->firstWord(step.cost.began, end);
            if (first)
                std::printf(" %9.3f s", *first);
            else
                std::printf(" %11s", "none");
            const std::string said = log->lastSaid(step.cost.began, end);
            std::printf("  \"%.40s\"", said.c_str());
            if (step.line) {
                // Orca says an empty line as "blank".
                const bool right = said == (step.line->empty() ? "blank" : *step.line);
                wrong += right ? 0 : 1;
                std::printf(" %s", right ? "the caret's line" : "NOT the caret's line");
            }
            std::printf("\n");
        }
        return wrong;
    }

    // The median over the trials of each of `names`, and with Orca the ratio of that median
    // to the median without a reader.
    void printMedians(const std::vector<std::string>& names) const
    {
        const std::map<std::string, double> without = withoutFigures();
        std::printf("%-46s %9s",
                    ("median of " + std::to_string(WholeListTrials) + " trials").c_str(), "window");
        if (withOrca_)
            std::printf(" %9s %7s", "no Orca", "ratio");
        std::printf("\n");
        for (const std::string& name : names) {
            std::vector<double> withFigures;
            std::vector<double> withoutFigures;
            for (int trial = 1; trial <= WholeListTrials; ++trial) {
                const std::string trialName = name + trialSuffix(trial);
                for (const Step& step : steps_) {
                    if (step.name == trialName)
                        withFigures.push_back(step.cost.window);
                }
                const auto known = without.find(trialName);
                if (known != without.end())
                    withoutFigures.push_back(known->second);
            }
            const double window = median(withFigures);
            std::printf("%-46s %7.3f s", name.c_str(), window);
            if (withOrca_) {
                const double alone = median(withoutFigures);
                std::printf(" %7.3f s %6.2fx", alone, window / alone);
            }
            std::printf("\n");
        }
    }

private:
    struct Step {
        std::string name;
        StepCost cost;
        std::optional<std::string> line;
    };

    std::map<std::string, double> withoutFigures() const
    {
        std::map<std::string, double> figures;
        std::ifstream file(without_);
        for (std::string line; std::getline(file, line);) {
            const std::size_t tab = line.find('\t');
            figures[line.substr(0, tab)] = std::stod(line.substr(tab + 1));
        }
        return figures;
    }

    bool withOrca_;
    std::filesystem::path without_;
    std::vector<Step> steps_;
    double closedAt_ = 0;
};

// Line moves, ctrl+Home and ctrl+End, letters and line breaks, in the window just started.
void typeKeys(
    ReaderBench& bench, Report& report, TForm1& window,
    const std::function<void(const std::string&, const std::vector<std::string>&)>& moveTo)
{
    QsciScintilla& editor = LineMemoTesting::editor(*window.Memo1);
    const std::vector<std::string> down{"key", "Down"};
    // The first line break in a place moves what the editor and the list keep after it; the
    // ones after it cost what a line break costs there.
    const auto typeLineBreaks = [&](const std::string& where) {
        constexpr int LineBreaks = 6;
        std::vector<StepCost> costs;
        costs.reserve(LineBreaks);
        for (int count = 0; count < LineBreaks; ++count) {
            costs.push_back(bench.measure([&] {
                type(editor, {"key", "Return"});
                window.Timer1Timer();
            }));
        }
        report.add("line break " + where + ", the first", costs.front());
        std::sort(costs.begin() + 1, costs.end(), [](const StepCost& left, const StepCost& right) {
            return left.window < right.window;
        });
        report.add("line break " + where + ", median of 5 more", costs[3]);
    };
    moveTo("line move after the start", down);
    moveTo("ctrl+Home", withControl("Home"));
    // Orca asks for the whole text after each letter; the first ask finds none kept.
    for (const char* which : {"first", "second"}) {
        report.add(std::string(which) + " letter typed at the top", bench.measure([&] {
            type(editor, {"key", "a"});
        }));
    }
    typeLineBreaks("at the top");
    moveTo("ctrl+End", withControl("End"));
    typeLineBreaks("at the end");
}

int run(int lineCount)
{
    const bool withOrca = qEnvironmentVariableIsSet("ZEBRIK_ORCA_FOLDER");
    ReaderBench bench(readerProcesses());
    writeSeedList(lineCount);
    const std::string importName = "reader-import.txt";
    writeImportFile(importName, lineCount);
    sync();
    std::printf("seed list: %d lines, import file: %d lines; %s\n", lineCount, lineCount,
                withOrca ? "with Orca" : "without a screen reader");
    const std::filesystem::path without = "reader-without.txt";
    if (!withOrca)
        std::filesystem::remove(without);
    Report report(withOrca, without);

    std::unique_ptr<TForm1> window;
    const std::vector<std::string> down{"key", "Down"};
    const auto moveTo = [&](const std::string& name, const std::vector<std::string>& keys) {
        const StepCost cost =
            bench.measure([&] { type(LineMemoTesting::editor(*window->Memo1), keys); });
        report.add(name, cost, caretLine(*window));
    };
    const auto start = [&](const std::string& name) {
        report.add(name, bench.measure([&] {
            window = std::make_unique<TForm1>();
            window->show();
            window->activateWindow();
            QApplication::processEvents();
            window->Timer1Timer();
        }));
        std::printf("  %s\n", window->Label1->text().toStdString().c_str());
    };
    const struct {
        const char* name;
        void (TForm1::*click)();
    } wholeList[] = {{"\"Ordina Indirizzi\"", &TForm1::Button2Click},
                     {"\"Indirizzi UNICI\"", &TForm1::Button4Click},
                     {"import", &TForm1::Button3Click}};
    const auto changeWholeList = [&](const std::string& trial) {
        window->Edit1->setText(QString::fromStdString(importName));
        for (const auto& operation : wholeList) {
            report.add(operation.name + trial, bench.measure([&] {
                runtime::guard(window.get(), [&] { (window.get()->*operation.click)(); });
                QApplication::processEvents();
                window->Timer1Timer();
            }));
            std::printf("  %s\n", window->Label1->text().toStdString().c_str());
            moveTo(std::string("line move after ") + operation.name + trial, down);
        }
    };

    start(StartStep);
    bench.measureIdle();
    typeKeys(bench, report, *window, moveTo);
    changeWholeList("");
    // A whole-list step taken once is as rough as the machine's noise: two more windows,
    // each on the same list, take them again.
    for (int trial = 2; trial <= WholeListTrials; ++trial) {
        const std::string suffix = trialSuffix(trial);
        // Unreported: until Orca has done with the window that goes.
        bench.measure([&] {
            window.reset();
            writeSeedList(lineCount);
        });
        start(StartStep + suffix);
        moveTo("line move after the start" + suffix, down);
        changeWholeList(suffix);
    }
    // One more move, so that Orca's log holds all of the last step.
    report.close();
    bench.measure([&] { type(LineMemoTesting::editor(*window->Memo1), down); });
    const std::optional<OrcaLog> log =
        withOrca ? std::optional(OrcaLog(qEnvironmentVariable("ZEBRIK_ORCA_FOLDER").toStdString()))
                 : std::nullopt;
    const int wrong = report.print(log);
    report.printMedians({StartStep, wholeList[0].name, wholeList[1].name, wholeList[2].name});
    if (wrong > 0)
        std::printf("Orca said a wrong line %d times\n", wrong);
    return wrong == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [LINES]\n", argv[0]);
        return 2;
    }
    const int lineCount = argc > 2 ? std::atoi(argv[2]) : 1000000;
    std::filesystem::create_directories(argv[1]);
    std::filesystem::current_path(argv[1]);
    // As the program itself does (runtime::runApplication).
    runtime::keepLargeBlocksApart();
    QApplication application(argc, argv);
    LineMemoAccessible::installFactory();
    QAccessible::installFactory(timedMemoAccessible);
    runtime::setErrorSink([](const std::string& text) { std::printf("box: %s\n", text.c_str()); });
    return run(lineCount);
}
