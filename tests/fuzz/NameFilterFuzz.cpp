// A browse filter and the names it is matched against, as an automation
// caller sends them: the bytes up to the first zero are the filter, and each
// run after it up to the next zero is a name. Matching must stay within the
// time of the name's length times the filter's whatever the filter is, so an
// input that makes it backtrack ends the run on its time-out. Two laws of
// the wildcards are checked on every name: "*" takes anything, and a filter
// that is the name itself (with no wildcard byte in it) takes it.
#include <string_view>

#include "opc/NameFilter.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

bool HasWildcardByte(std::string_view text)
{
    return text.find_first_of("*?#[") != std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t end = input.find('\0');
    const std::string_view filter = input.substr(0, end);
    const CNameFilter matcher(filter);
    const CNameFilter everything("*");
    std::string_view rest = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    for (;;) {
        const size_t next = rest.find('\0');
        const std::string_view name = rest.substr(0, next);
        matcher.Matches(name);
        fuzz::Check(everything.Matches(name), "\"*\" refused a name");
        if (!HasWildcardByte(name))
            fuzz::Check(CNameFilter(name).Matches(name), "a name refused itself as a filter");
        if (next == std::string_view::npos)
            break;
        rest = rest.substr(next + 1);
    }
    return 0;
}
