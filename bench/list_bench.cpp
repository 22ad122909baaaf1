// How long loading pikarin.dat takes, and how much memory it needs, for the
// example list and for two 1 GB files: a list of short entries (refused at
// its thirteenth entry) and one line without a line end (refused at its
// 256th character), and 1 GB of blank lines, which is read whole. Each load runs in a fresh child,
// whose peak resident size the kernel reports; the files are written to a temporary folder.
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "list/ListLoader.h"
#include "runtime/RuntimeError.h"

using list::LoadWinningList;
using list::WinningList;

namespace fs = std::filesystem;

namespace {

constexpr std::size_t Gigabyte = std::size_t(1) << 30;

// Writes head, then unit again and again up to size bytes.
void WriteFile(const fs::path& file, const std::string& head, const std::string& unit,
               std::size_t size) {
    std::string block;
    while (block.size() < (1 << 20)) block += unit;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << head;
    for (std::size_t written = head.size(); written < size; written += block.size()) {
        out.write(block.data(),
                  static_cast<std::streamsize>(std::min(block.size(), size - written)));
    }
}

struct Result {
    double milliseconds;
    long peakKilobytes;
    int status;  // the child's: 0 loaded, 1 refused
};

Result LoadInChild(const fs::path& folder) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) std::abort();
    const pid_t child = fork();
    if (child == 0) {
        fs::current_path(folder);
        const auto start = std::chrono::steady_clock::now();
        int status = 0;
        try {
            const WinningList list = LoadWinningList();
            (void)list;
        } catch (const runtime::RuntimeError&) {
            status = 1;
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (write(pipeEnds[1], &ms, sizeof ms) != sizeof ms) _exit(2);
        _exit(status);
    }
    close(pipeEnds[1]);
    Result result{};
    if (read(pipeEnds[0], &result.milliseconds, sizeof result.milliseconds) <= 0) std::abort();
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    result.peakKilobytes = usage.ru_maxrss;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

void Report(const char* what, const Result& result, long baseline) {
    std::printf("%-36s %10.2f ms   peak %7.1f MB (%+.1f MB)   %s\n", what, result.milliseconds,
                result.peakKilobytes / 1024.0, (result.peakKilobytes - baseline) / 1024.0,
                result.status == 0   ? "loaded"
                : result.status == 1 ? "refused"
                                     : "failed");
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path examples = argc > 1 ? fs::path(argv[1]) : fs::path("examples");
    std::string pattern = (fs::temp_directory_path() / "pikarin-list-bench-XXXXXX").string();
    const fs::path folder = mkdtemp(pattern.data());
    const fs::path list = folder / "pikarin.dat";

    fs::copy_file(examples / "pikarin.dat", list);
    const Result example = LoadInChild(folder);
    Report("example list", example, example.peakKilobytes);

    // 一等 123456 CR LF in Shift_JIS, after a title.
    WriteFile(list, "title\r\n", "\x88\xEA\x93\x99 123456\r\n", Gigabyte);
    Report("1 GB of short entries", LoadInChild(folder), example.peakKilobytes);

    WriteFile(list, "", "x", Gigabyte);
    Report("1 GB one-line file", LoadInChild(folder), example.peakKilobytes);

    WriteFile(list, "\"", "x", Gigabyte);
    Report("1 GB title in an unclosed quote", LoadInChild(folder), example.peakKilobytes);

    // Blank lines hold no record, so this one is read to its end.
    WriteFile(list, "", "\r\n", Gigabyte);
    Report("1 GB of blank lines", LoadInChild(folder), example.peakKilobytes);

    fs::remove_all(folder);
    return 0;
}
