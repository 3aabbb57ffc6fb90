/*
 * Walks the line once with a single pointer: the outer loop skips separators and starts an
 * argument, the inner loop builds it up to an unquoted separator or the NUL. A quote left open
 * therefore runs to the end of the line.
 */
#include "platform/CommandLineArgs.h"

#include <cstring>

namespace platform {

std::vector<std::string> SplitCommandLine(const std::string& commandLine)
{
    const char* p = commandLine.c_str();
    std::vector<std::string> arguments;
    for (;;) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p == '\0')
            return arguments;

        std::string argument;
        bool inQuotes = false;
        while (*p != '\0' && (inQuotes || (*p != ' ' && *p != '\t'))) {
            if (*p == '\\') {
                const size_t backslashes = std::strspn(p, "\\");
                p += backslashes;
                if (*p == '"') {
                    // Three backslashes and a quote give one backslash and a literal quote; two
                    // give one backslash, and the quote then opens or closes a quoted part.
                    argument.append(backslashes / 2, '\\');
                    if (backslashes % 2 == 1) {
                        argument += '"';
                        ++p;
                    }
                    // An even run leaves the quote to the branch below.
                } else {
                    argument.append(backslashes, '\\');
                }
                continue;
            }
            if (*p == '"') {
                if (inQuotes && p[1] == '"') {
                    argument += '"';
                    p += 2;
                } else {
                    inQuotes = !inQuotes;
                    ++p;
                }
                continue;
            }
            argument += *p++;
        }
        // Stored even when empty, which is how "" becomes an argument.
        arguments.push_back(std::move(argument));
    }
}

} // namespace platform
