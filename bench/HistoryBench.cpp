// Two figures of the history logs, each against a plain baseline measured in
// the same run:
//
// BM_HistoryAppend: 1 000 000 records appended to a history (a workgroup
// history's ring of 10 MiB), every second record a repeat of the one before,
// which the history merges into its entry; against appending the same records
// (their bytes copied) to a std::vector. Counters: ns_per_entry and
// ratio_vs_vector (the history's time over the vector's).
//
// BM_SessionLogWriter: entries written as session-file lines (cells made,
// quoted and written, the stream flushed after every line as the logs do, a
// new file at 1 MiB); against fwrite of the same lines to one file without a
// flush per line. Counters: writer_MBps, fwrite_MBps and ratio_vs_fwrite (the
// writer's time over fwrite's for the same bytes).
//
// Figures to watch, not limits.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "devices/HistoryBaseDE.h"
#include "devices/LogDE.h"
#include "settings/UserProfile.h"
#include "tests/support/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kAppendedRecords = 1'000'000;
constexpr uint32_t kWorkgroupBuffer = 0xA00000;
constexpr uint16_t kRecordBytes = 24;
constexpr uint32_t kLoggedLines = 20'000;

double Seconds(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double>(end - start).count();
}

// Record n: its number in the first word, so that record 2k + 1 repeats 2k.
std::array<uint8_t, kRecordBytes> Record(uint32_t n)
{
    std::array<uint8_t, kRecordBytes> bytes{};
    const uint32_t key = n / 2;
    std::memcpy(bytes.data(), &key, sizeof key);
    return bytes;
}

class BenchHistory : public CHistoryBaseDE {
public:
    BenchHistory() : CHistoryBaseDE("Bench", kWorkgroupBuffer, 1500) {}
};

void BM_HistoryAppend(benchmark::State& state)
{
    BenchHistory history;
    std::vector<std::array<uint8_t, kRecordBytes>> records;
    records.reserve(kAppendedRecords);
    for (uint32_t n = 0; n < kAppendedRecords; ++n)
        records.push_back(Record(n));
    std::vector<std::array<uint8_t, kRecordBytes>> plain;
    double ours = 0, vector = 0;
    for (auto _ : state) {
        history.ClearEntries();
        plain.clear();
        const auto start = Clock::now();
        for (const auto& record : records)
            history.AddEntry(record.data(), kRecordBytes, 0, 0);
        const auto middle = Clock::now();
        for (const auto& record : records)
            plain.push_back(record);
        const auto end = Clock::now();
        benchmark::DoNotOptimize(plain.data());
        ours += Seconds(start, middle);
        vector += Seconds(middle, end);
        state.SetIterationTime(Seconds(start, middle));
    }
    if (history.GetTotalEntryCount() == 0 || history.GetTotalEntryCount() > kAppendedRecords / 2 + 1) {
        state.SkipWithError("the repeats were not merged");
        return;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["ns_per_entry"] = ours * 1e9 / (iterations * kAppendedRecords);
    state.counters["ratio_vs_vector"] = vector > 0 ? ours / vector : 0;
}
BENCHMARK(BM_HistoryAppend)->UseManualTime()->Unit(benchmark::kMillisecond);

// A log whose cells are the base's: number, time, the record as text.
class BenchLog : public CLogDE {
public:
    BenchLog() : CLogDE("Bench", 0x200000, 1500) {}
    void Add(const std::string& text)
    {
        AddLogEntry(text.data(), static_cast<uint16_t>(text.size()), 0);
        CheckLogFileSize();
    }
};

uint64_t BytesIn(const std::filesystem::path& folder)
{
    uint64_t bytes = 0;
    std::error_code code;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, code))
        if (entry.is_regular_file(code))
            bytes += entry.file_size(code);
    return bytes;
}

void BM_SessionLogWriter(benchmark::State& state)
{
    TempFolder folder{"tessary-history-bench"};
    if (folder.path.empty()) {
        state.SkipWithError("no folder for the session files");
        return;
    }
    CUserProfile& profile = GetUserProfile();
    const std::string oldRepository = profile.GetString(CLogDE::kRepositoryPathKey);
    profile.SetString(CLogDE::kRepositoryPathKey, folder / "logs");

    std::vector<std::string> texts;
    for (uint32_t n = 0; n < kLoggedLines; ++n)
        texts.push_back("SysXCallSceneLastTP group " + std::to_string(n % 97) + ", scene " + std::to_string(n % 16) +
                        ", fade 0.0 s, from 192.0.2." + std::to_string(10 + n % 200));
    double ours = 0, theirs = 0;
    uint64_t written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder / "logs");
        auto log = std::make_unique<BenchLog>();
        log->SetLogFolder(CLogDE::kLogToFile);
        if (log->GetCurrentFile() == nullptr) {
            state.SkipWithError("the session file could not be made");
            break;
        }
        state.ResumeTiming();
        const auto start = Clock::now();
        for (const std::string& text : texts)
            log->Add(text);
        const auto end = Clock::now();
        state.PauseTiming();
        log->StopLogging();
        log.reset();
        // The same lines, as the files hold them, in one stream without flushes.
        std::string lines;
        const std::filesystem::path sessionFolder = folder.Path() / "logs" / "Bench" / "History Log";
        for (const auto& entry : std::filesystem::directory_iterator(sessionFolder)) {
            FILE* in = std::fopen(entry.path().c_str(), "rb");
            if (in == nullptr)
                continue;
            char buffer[65536];
            size_t got = 0;
            while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
                lines.append(buffer, got);
            std::fclose(in);
        }
        const uint64_t bytes = BytesIn(folder / "logs");
        const std::string plainPath = folder / "plain.tsv";
        state.ResumeTiming();
        const auto plainStart = Clock::now();
        FILE* out = std::fopen(plainPath.c_str(), "w");
        size_t at = 0;
        while (out != nullptr && at < lines.size()) {
            const size_t lineEnd = lines.find('\n', at);
            const size_t length = (lineEnd == std::string::npos ? lines.size() : lineEnd + 1) - at;
            std::fwrite(lines.data() + at, 1, length, out);
            at += length;
        }
        if (out != nullptr)
            std::fclose(out);
        const auto plainEnd = Clock::now();
        ours += Seconds(start, end);
        theirs += Seconds(plainStart, plainEnd);
        written += bytes;
    }
    profile.SetString(CLogDE::kRepositoryPathKey, oldRepository);
    if (written == 0)
        return;
    const double megabytes = static_cast<double>(written) / 1e6;
    state.counters["writer_MBps"] = ours > 0 ? megabytes / ours : 0;
    state.counters["fwrite_MBps"] = theirs > 0 ? megabytes / theirs : 0;
    state.counters["ratio_vs_fwrite"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(BM_SessionLogWriter)->Unit(benchmark::kMillisecond);

} // namespace
