// A language file as the user drops it into the languages folder. The first
// byte picks how it is read: as the English file, or as another language over
// the shipped English texts. Every text the table then holds is UTF-8 without
// a NUL, and in another language every text takes as many arguments as its
// English text does, so that no translation can make a log call read
// arguments it was not given.
#include <cstdio>
#include <fstream>
#include <string>

#include <utf8cpp/utf8.h>

#include "foundation/Lang.h"
#include "platform/ProgramFolder.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

// The printf conversions of a text ("%%" is none).
size_t ConversionCount(const std::string& text)
{
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        if (i + 1 < text.size() && text[i + 1] == '%')
            ++i;
        else
            ++count;
    }
    return count;
}

const std::string& FilePath()
{
    static const std::string path = fuzz::HomeFolder() + "/language-fuzz.LNG";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool english = (data[0] & 1) != 0;
    {
        std::ofstream file(FilePath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    CLang lang;
    if (!english) {
        lang.SetCurrentLanguageCode("de");
        lang.SetCurrentLanguageName("Deutsch");
    }
    const bool read = lang.ReadLanguageFile(FilePath());
    std::remove(FilePath().c_str());
    fuzz::Check(read, "a file that exists is read");
    for (uint32_t id = 0; id < CLang::kTextCount; ++id) {
        const std::string& text = lang.GetTextA(id);
        fuzz::Check(text.find('\0') == std::string::npos && utf8::is_valid(text.begin(), text.end()),
                    "every text is UTF-8 without a NUL");
        if (!english)
            fuzz::Check(ConversionCount(text) == ConversionCount(lang.GetEnglishText(id)),
                        "a translation takes the English text's arguments");
        std::string part;
        lang.GetTextTitle(part, id);
        lang.GetTextDetail(part, id);
        lang.GetTextMultiline(part, id);
    }
    return 0;
}
