// Times the seed-list window on a crawler-sized list, through the real window on the
// offscreen platform: the import of a 1,000,000-line list file with its sort, unique and
// save, and the start-up load of a 1,000,000-record "firsturls.txt". `LC_ALL=C sort -u` of
// the same list file is timed in the same run as the reference. Prints each figure, the
// ratio to the reference and the peak memory of this process.
//
// Usage: bench_norvale FOLDER [LINES]   (the folder is emptied of the seed files first)

#include "Form1.h"
#include "LineMemo.h"
#include "LinkList.h"
#include "SeedFiles.h"
#include "runtime/AnsiText.h"
#include "runtime/ErrorBox.h"

#include <QApplication>
#include <QLineEdit>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr const char* ImportName = "import-list.txt";

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Host and path lines as an operator's export looks: mostly bare hosts with a path, some
// with a scheme, blanks and tabs here and there, a fifth of the lines repeated.
void writeImportFile(const std::string& name, int lineCount)
{
    static const char* const prefixes[] = {"www.", "", "blog.", "shop.", "news.", "m."};
    static const char* const words[] = {"alba", "borgo", "casa", "dolce", "esta", "fiume",
                                        "gatto", "isola", "luna", "mare", "nord", "orto",
                                        "ponte", "quarzo", "rosa", "sole", "terra", "vento"};
    static const char* const domains[] = {".it", ".com", ".org", ".net", ".eu", ".info"};
    static const char* const segments[] = {"news", "index.html", "2026", "eventi", "sport",
                                           "cronaca", "wiki", "prodotti", "chi-siamo", "blog"};
    std::mt19937 random(20261215);
    const auto pick = [&random](const auto& table) {
        return std::string(table[random() % std::size(table)]);
    };
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(lineCount));
    for (int index = 0; index < lineCount; ++index) {
        if (index > 0 && random() % 5 == 0) {
            lines.push_back(lines[random() % lines.size()]);
            continue;
        }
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
        lines.push_back(std::move(line));
    }
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines)
        out << line << "\r\n";
}

void writeSeedFile(int recordCount)
{
    std::ofstream out(SeedListFileName, std::ios::binary | std::ios::trunc);
    for (int index = 0; index < recordCount; ++index) {
        const TSeedRecord record = StringToSeedRecord("www.sito" + std::to_string(index) + ".it/");
        out.write(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size());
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
    std::printf("%-44s %8.3f s   %5.2fx reference\n", what, seconds, seconds / reference);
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
    std::filesystem::remove(SeedListFileName);
    std::filesystem::remove(SeedIndexFileName);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    runtime::setErrorSink([](const std::string& text) { std::printf("box: %s\n", text.c_str()); });

    writeImportFile(ImportName, lineCount);
    std::printf("import file: %d lines, %.1f MB\n", lineCount,
                static_cast<double>(std::filesystem::file_size(ImportName)) / 1e6);

    const std::string sortCommand =
        std::string("LC_ALL=C sort -u ") + ImportName + " -o sorted-reference.txt";
    int sortStatus = 0;
    const double reference = secondsOf([&] { sortStatus = std::system(sortCommand.c_str()); });
    if (sortStatus != 0) {
        std::fprintf(stderr, "the reference sort failed\n");
        return 1;
    }
    std::printf("%-44s %8.3f s\n", "reference: LC_ALL=C sort -u", reference);

    {
        TForm1 window;
        window.show();
        QApplication::processEvents();
        window.Edit1->setText(runtime::toQString(ImportName));
        const double import = secondsOf([&] {
            window.Button3Click();
            QApplication::processEvents();
        });
        report("import with sort, unique and save", import, reference);
        std::printf("  distinct cut lines: %d\n", window.Memo1->count());

        // The same import step by step, each step as the window runs it.
        using Clock = std::chrono::steady_clock;
        const auto since = [](Clock::time_point start) {
            return std::chrono::duration<double>(Clock::now() - start).count();
        };
        double read = 0, sort = 0, unique = 0, save = 0;
        const Clock::time_point start = Clock::now();
        ImportList(*window.Memo1, ImportName, [&] {
            read = since(start);
            sort = secondsOf([&] { window.Button2Click(); });
            unique = secondsOf([&] { window.Button4Click(); });
            save = secondsOf([&] { window.Button1Click(); });
        });
        const double show = secondsOf([] { QApplication::processEvents(); });
        std::printf("  read and cut %.3f s, sort %.3f s, unique %.3f s, save %.3f s, "
                    "then showing %.3f s\n",
                    read, sort, unique, save, show);
    }

    writeSeedFile(lineCount);
    std::unique_ptr<TForm1> window;
    const double start = secondsOf([&] {
        window = std::make_unique<TForm1>();
        window->show();
        QApplication::processEvents();
    });
    report("start-up loading 1,000,000 records", start, reference);
    std::printf("  lines loaded: %d\n", window->Memo1->count());
    const double close = secondsOf([&] { window.reset(); });
    report("closing (unique and save)", close, reference);

    std::printf("peak memory: %.0f MB (this process), %.0f MB (sort)\n",
                peakMegabytes(RUSAGE_SELF), peakMegabytes(RUSAGE_CHILDREN));
    return 0;
}
