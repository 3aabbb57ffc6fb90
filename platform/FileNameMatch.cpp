#include "platform/FileNameMatch.h"

#include <dirent.h>
#include <locale.h>
#include <sys/stat.h>
#include <wctype.h>

#include <vector>

namespace platform {

namespace {

// Invalid bytes become values that no valid character folds to, so they match
// only the same byte.
constexpr char32_t kRawByteBase = 0x110000;

std::vector<char32_t> Decode(std::string_view text)
{
    std::vector<char32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        char32_t value = 0;
        if (lead < 0x80) {
            length = 1;
            value = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
        }
        bool valid = length != 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                valid = false;
            else
                value = (value << 6) | (next & 0x3F);
        }
        // Overlong forms and surrogates are not characters.
        static constexpr char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && (value < kMinimum[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)))
            valid = false;
        if (!valid) {
            out.push_back(kRawByteBase + lead);
            ++i;
            continue;
        }
        out.push_back(value);
        i += length;
    }
    return out;
}

// The case-folding locale, built once; null when the system has no UTF-8 locale
// (then only ASCII letters fold).
locale_t FoldingLocale()
{
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

char32_t Fold(char32_t c)
{
    if (c >= kRawByteBase)
        return c;
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
    const locale_t locale = FoldingLocale();
    if (locale == static_cast<locale_t>(nullptr))
        return c;
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale));
}

std::vector<char32_t> DecodeFolded(std::string_view text)
{
    std::vector<char32_t> out = Decode(text);
    for (char32_t& c : out)
        c = Fold(c);
    return out;
}

bool MatchFolded(const std::vector<char32_t>& pattern, const std::vector<char32_t>& name)
{
    // Iterative wildcard match: on a mismatch, let the last "*" take one more character.
    size_t p = 0;
    size_t n = 0;
    size_t starAt = std::string::npos;
    size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == U'*') {
            starAt = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (starAt != std::string::npos) {
            p = starAt + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*')
        ++p;
    return p == pattern.size();
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// The entry of the folder whose name equals the given one but for case; empty when none.
std::string FindEntryIgnoringCase(const std::string& folder, const std::string& name)
{
    DIR* listing = opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr)
        return {};
    const std::vector<char32_t> wanted = DecodeFolded(name);
    std::string found;
    while (const dirent* entry = readdir(listing)) {
        if (DecodeFolded(entry->d_name) == wanted) {
            found = entry->d_name;
            break;
        }
    }
    closedir(listing);
    return found;
}

} // namespace

bool FileNamesEqualIgnoringCase(std::string_view a, std::string_view b)
{
    return DecodeFolded(a) == DecodeFolded(b);
}

bool MatchFileNamePattern(std::string_view pattern, std::string_view name)
{
    const std::vector<char32_t> folded = DecodeFolded(name);
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*") {
        if (MatchFolded(DecodeFolded(pattern), folded))
            return true;
        return MatchFolded(DecodeFolded(pattern.substr(0, pattern.size() - 2)), folded);
    }
    if (!pattern.empty() && pattern.back() == '.') {
        if (name.find('.') != std::string_view::npos)
            return false;
        return MatchFolded(DecodeFolded(pattern.substr(0, pattern.size() - 1)), folded);
    }
    return MatchFolded(DecodeFolded(pattern), folded);
}

std::string ResolvePathCase(const std::string& path)
{
    if (path.empty() || Exists(path))
        return path;

    std::string resolved = path[0] == '/' ? "/" : "";
    size_t start = path[0] == '/' ? 1 : 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (!part.empty()) {
            const std::string folder = resolved;
            const std::string exact = folder + part;
            std::string use = part;
            if (part != "." && part != ".." && !Exists(exact)) {
                const std::string other = FindEntryIgnoringCase(folder, part);
                if (other.empty()) // not there in any case: the rest stays as given
                    return resolved + path.substr(start);
                use = other;
            }
            resolved += use;
            if (end < path.size())
                resolved += '/';
        }
        start = end + 1;
    }
    return resolved;
}

} // namespace platform
