// Reads a 50 MB file of crawler-like lines with ReadLine, a byte at a time underneath.
#include "common/ZebrikArchiveLibrary.h"
#include "runtime/ByteFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr std::size_t FileSize = std::size_t{50} * 1024 * 1024;

std::string makeFile()
{
    const auto path = std::filesystem::temp_directory_path() / "zebrik-readline-bench.txt";
    std::ofstream out(path, std::ios::binary);
    std::size_t written = 0;
    for (unsigned line = 0; written < FileSize; ++line) {
        const std::string text = "www.example" + std::to_string(line % 9973) + ".com/path/" +
                                 std::to_string(line) + "\r\n";
        out << text;
        written += text.size();
    }
    return path.string();
}

void BM_ReadLine50MB(benchmark::State& state)
{
    const std::string path = makeFile();
    std::size_t lines = 0;
    // The loop variable only counts the runs.
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores)
        runtime::ByteFile file;
        file.openExisting(path);
        lines = 0;
        while (!file.eof()) {
            benchmark::DoNotOptimize(ZebrikArchiveLibrary::ReadLine(file));
            ++lines;
        }
        file.close();
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
    std::filesystem::remove(path);
}

} // namespace

BENCHMARK(BM_ReadLine50MB)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
