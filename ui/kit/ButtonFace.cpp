/*
 * Decides between picture, caption and blank, and cuts the caption out of a language text, keeping
 * no state.
 */
#include "ui/kit/ButtonFace.h"

ButtonFace::Kind ButtonFace::Choose(bool hasPicture, const std::string& caption)
{
    if (hasPicture)
        return Kind::Picture;
    return caption.empty() ? Kind::Blank : Kind::Text;
}

std::string ButtonFace::CaptionOf(const std::string& languageText)
{
    // Without a backslash, find gives npos and the whole text is kept.
    std::string caption = languageText.substr(0, languageText.find('\\'));
    const char* const blanks = " \t\r\n";
    const size_t first = caption.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    // For " Save " first is 1 and the last non-blank 4, so 4 characters remain.
    return caption.substr(first, caption.find_last_not_of(blanks) - first + 1);
}
