#include "foundation/TextEncoding.h"

#include <cerrno>
#include <string_view>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "platform/AnsiCodePage.h"
#include "platform/ErrorText.h"
#include "platform/Utf16.h"

namespace {

constexpr const char* kModule = "TextEncoding";

// For the log line only: the text as UTF-8 with each unpaired surrogate shown
// as U+FFFD, so that the whole text can be read even where it cannot convert.
std::string ReadableUtf8(std::u16string_view text)
{
    std::u16string repaired;
    repaired.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool lead = unit >= 0xD800 && unit <= 0xDBFF;
        const bool trail = unit >= 0xDC00 && unit <= 0xDFFF;
        if (lead && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            repaired.push_back(unit);
            repaired.push_back(text[++i]);
        } else {
            repaired.push_back(lead || trail ? u'\uFFFD' : unit);
        }
    }
    std::string utf8;
    platform::Utf16ToUtf8(repaired, utf8);
    return utf8;
}

} // namespace

std::u16string Utf8ToWide(const char* text)
{
    std::u16string wide;
    if (text == nullptr)
        return wide;
    std::string valid(text);
    platform::ReplaceInvalidUtf8(valid);
    if (!platform::Utf8ToUtf16(valid, wide))
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "Exception Thrown while converting %s, text string will be incomplete!",
                 valid.c_str());
    return wide;
}

std::string WideToUtf8(const char16_t* text)
{
    std::string utf8;
    if (text == nullptr)
        return utf8;
    const std::u16string_view wide(text);
    if (!platform::Utf16ToUtf8(wide, utf8))
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "Exception Thrown while converting %s, text string will be incomplete!",
                 ReadableUtf8(wide).c_str());
    return utf8;
}

void ReplaceInvalidUtf8(std::string& text) { platform::ReplaceInvalidUtf8(text); }

std::u16string AnsiToWString(const char* text)
{
    std::u16string wide;
    if (text == nullptr)
        return wide;
    if (!platform::Utf8ToUtf16(platform::AnsiToUtf8(text), wide))
        LogConversionError();
    return wide;
}

std::string WStringToAnsi(const char16_t* text)
{
    std::string ansi;
    if (text == nullptr)
        return ansi;
    std::string utf8;
    const bool whole = platform::Utf16ToUtf8(text, utf8);
    const int code = errno; // the second conversion must not hide the first one's error
    const bool mapped = platform::Utf8ToAnsi(utf8, ansi);
    if (!whole || !mapped) {
        errno = whole ? errno : code;
        LogConversionError();
    }
    return ansi;
}

size_t WideToNarrowCopy(char* out, const char16_t* text, size_t size)
{
    if (out == nullptr || text == nullptr)
        return 0;
    const size_t length = std::u16string_view(text).size();
    if (length == 0 || length >= size)
        return 0;
    for (size_t i = 0; i <= length; ++i)
        out[i] = static_cast<char>(text[i] & 0xFF);
    return length;
}

void LogConversionError()
{
    const int code = errno;
    std::string message;
    if (!platform::GetErrorText(code, message))
        ReportAssert(kModule, __LINE__);
    DIAG_LOG(DF_INFO, DL_ERROR, 0, "%s %d %s", GetLang().GetTextA(kConversionErrorTextId).c_str(), code,
             message.c_str());
}
