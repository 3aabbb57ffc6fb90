/*
 * Reports a fatal signal to a new file in the crash folder, or to standard error when no file can
 * be opened, and then lets the signal end the process. InstallCrashHandler does the work that may
 * allocate beforehand: it stores the header and folder in static buffers, loads the unwinder and
 * registers the handler. OnCrashSignal then takes the backtrace and the time, and formats
 * everything in fixed buffers on its stack.
 */
#include "platform/CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kTextSize = 1024;
constexpr size_t kPathSize = 4096;
constexpr int kMaxFrames = 64;

// Prepared at installation; the handler only reads them. The lengths are
// published last, so a handler running during a second installation reads
// either an old complete text or an empty one.
char g_header[kTextSize];
std::atomic<size_t> g_headerLength{0};
char g_folder[kPathSize];
std::atomic<size_t> g_folderLength{0};
// Set by the first crash and not cleared again, so one process writes at most one report.
std::atomic<bool> g_inHandler{false};

// Lets the handler run after a stack overflow, when the normal stack has no room left. The
// handler's three Line buffers take about 4 KiB each, so they fit easily.
alignas(16) char g_alternateStack[64 * 1024];

// A small fixed buffer the handler formats into without allocating.
struct Line {
    char text[kPathSize];
    size_t length = 0;

    void Add(const char* chunk, size_t count)
    {
        // One byte stays reserved for the terminating NUL; text that does not fit is cut off
        // instead of overrunning the buffer.
        const size_t room = sizeof(text) - 1 - length;
        if (count > room)
            count = room;
        std::memcpy(text + length, chunk, count);
        length += count;
        text[length] = '\0';
    }
    void Add(const char* chunk) { Add(chunk, std::strlen(chunk)); }
    void AddNumber(uint64_t value, int minDigits = 1)
    {
        char digits[24];
        int count = 0;
        // Digits are collected from the last to the first and written out in reverse: 7 with two
        // digits is stored as 7, 0 and comes out as 07. The loop body runs once even for zero, and
        // 24 places hold the 20 digits of the largest value.
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0 && count < 24);
        while (count < minDigits && count < 24)
            digits[count++] = '0';
        while (count > 0)
            Add(&digits[--count], 1);
    }
};

void WriteAll(int fd, const char* text, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written < 0 && errno == EINTR)
            continue;
        // A short write continues with the remainder, but any other error drops the rest, since a
        // crashing process has nobody to tell.
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

struct CivilTime {
    int64_t year;
    unsigned month, day, hour, minute, second;
};

// gmtime is not safe in a signal handler: the calendar from the day count,
// by arithmetic only.
CivilTime ToCivil(int64_t seconds)
{
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // Division rounds towards zero, so times before 1970 are moved down to a full day: -1 second
    // becomes day -1 with 86399 seconds, which is 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Counts the days from 1 March of year 0 instead of 1 January 1970. With years starting in
    // March the leap day comes last and does not shift the months. An era is 400 years, or 146097
    // days, after which the calendar repeats.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days before dividing by 365. For second 0 the day is 719468: era 4, day
    // 135080 of the era, year 369 of the era, day 306 of the year.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Month 0 is March. Day 306 gives month index 10, which is January, and day 1.
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    CivilTime civil {};
    civil.day = static_cast<unsigned>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    civil.month = static_cast<unsigned>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    // January and February end a year that began in March, so they belong to the next calendar
    // year: 369 + 1600 + 1 = 1970.
    civil.year = yearOfEra + era * 400 + (civil.month <= 2 ? 1 : 0);
    civil.hour = static_cast<unsigned>(rest / 3600);
    civil.minute = static_cast<unsigned>(rest / 60 % 60);
    civil.second = static_cast<unsigned>(rest % 60);
    return civil;
}

// One routine serves both forms, as in 1970-01-01 00:00:00 for the report and 19700101-000000 for
// the file name.
void AddStamp(Line& line, const CivilTime& time, const char* dateSeparator, const char* dateTimeGap,
              const char* timeSeparator)
{
    line.AddNumber(static_cast<uint64_t>(time.year < 0 ? 0 : time.year), 4);
    line.Add(dateSeparator);
    line.AddNumber(time.month, 2);
    line.Add(dateSeparator);
    line.AddNumber(time.day, 2);
    line.Add(dateTimeGap);
    line.AddNumber(time.hour, 2);
    line.Add(timeSeparator);
    line.AddNumber(time.minute, 2);
    line.Add(timeSeparator);
    line.AddNumber(time.second, 2);
}

void WriteReport(int fd, int signal, const CivilTime& time, void* const* frames, int frameCount)
{
    WriteAll(fd, g_header, g_headerLength.load(std::memory_order_acquire));
    Line line;
    line.Add("Signal: ");
    line.Add(SignalName(signal));
    line.Add(" (");
    line.AddNumber(static_cast<uint64_t>(signal));
    line.Add(")\nTime: ");
    AddStamp(line, time, "-", " ", ":");
    line.Add(" UTC\nProcess: ");
    line.AddNumber(static_cast<uint64_t>(::getpid()));
    line.Add("\nBacktrace:\n");
    WriteAll(fd, line.text, line.length);
    // Writes the symbols straight to the descriptor; backtrace_symbols would allocate its result
    // with malloc.
    backtrace_symbols_fd(frames, frameCount, fd);
}

// Opens the crash file, or answers -1; its path is left in path.
int OpenCrashFile(Line& path, const CivilTime& time)
{
    const size_t folderLength = g_folderLength.load(std::memory_order_acquire);
    // Length zero means that no usable folder was installed, and the caller falls back to standard
    // error.
    if (folderLength == 0)
        return -1;
    path.Add(g_folder, folderLength);
    path.Add("/");
    path.Add(kCrashFilePrefix);
    AddStamp(path, time, "", "-", "");
    path.Add("-");
    path.AddNumber(static_cast<uint64_t>(::getpid()));
    path.Add(".txt");
    // O_EXCL makes the open fail if the name already exists, so an earlier report is not
    // overwritten; O_NOFOLLOW refuses a symbolic link as the last part of the path.
    int fd;
    do
        fd = ::open(path.text, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    while (fd < 0 && errno == EINTR);
    return fd;
}

void RestoreDefaultAndRaise(int signal)
{
    // The default action must be back before the raise, or the signal would enter OnCrashSignal
    // again.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    // The signal is blocked while its handler runs: it ends the process as
    // soon as the handler returns. A fault that was not raised recurs then too.
    ::raise(signal);
}

void OnCrashSignal(int signal)
{
    const int savedErrno = errno;
    // A crash while reporting (another thread, or the report itself) only ends the process.
    if (!g_inHandler.exchange(true)) {
        void* frames[kMaxFrames];
        const int frameCount = backtrace(frames, kMaxFrames);
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const CivilTime time = ToCivil(static_cast<int64_t>(now.tv_sec));

        Line path;
        const int fd = OpenCrashFile(path, time);
        if (fd >= 0) {
            WriteReport(fd, signal, time, frames, frameCount);
            ::close(fd);
            Line note;
            note.Add("Crash file: ");
            note.Add(path.text, path.length);
            note.Add("\n");
            WriteAll(STDERR_FILENO, note.text, note.length);
        } else {
            WriteReport(STDERR_FILENO, signal, time, frames, frameCount);
        }
    }
    RestoreDefaultAndRaise(signal);
    errno = savedErrno;
}

void SetText(char* buffer, std::atomic<size_t>& length, const std::string& text)
{
    length.store(0, std::memory_order_release);
    // The buffer must hold at least kTextSize bytes; longer text is cut to 1023 bytes and the NUL.
    const size_t count = text.size() < kTextSize - 1 ? text.size() : kTextSize - 1;
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    length.store(count, std::memory_order_release);
}

} // namespace

// The result only tells whether crash files can be written to the folder. The handler is installed
// either way, and without a folder it reports to standard error.
bool InstallCrashHandler(const std::string& applicationName, const std::string& folder)
{
    // Loads the unwinder now: the first backtrace call may allocate.
    void* frames[4];
    backtrace(frames, 4);

    SetText(g_header, g_headerLength, "Application: " + applicationName + "\n");

    bool usable = false;
    g_folderLength.store(0, std::memory_order_release);
    std::string trimmed = folder;
    // Turns "/var/crash//" into "/var/crash" but keeps a lone "/".
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    // Limiting the folder to half the buffer leaves the other half of the path line for the file
    // name.
    if (!trimmed.empty() && trimmed.size() < kPathSize / 2) {
        std::error_code error;
        std::filesystem::create_directories(trimmed, error);
        // This check decides, not the result of the creation, so a folder that already exists is
        // accepted.
        if (std::filesystem::is_directory(trimmed, error)) {
            std::memcpy(g_folder, trimmed.data(), trimmed.size());
            g_folder[trimmed.size()] = '\0';
            g_folderLength.store(trimmed.size(), std::memory_order_release);
            usable = true;
        }
    }

    // The alternate stack is registered for the calling thread alone, so this must be called on
    // the thread whose stack overflow is to be reported.
    stack_t stack {};
    stack.ss_sp = g_alternateStack;
    stack.ss_size = sizeof(g_alternateStack);
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = OnCrashSignal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // Each registration copies the mask, so it is filled first. It holds back all five signals on
    // the handling thread while the handler runs.
    for (const int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
    return usable;
}

} // namespace platform
