#include "foundation/NameField.h"

#include <cstring>

#include "foundation/Diagnostics.h"

namespace {

void CopyIfItFits(NameField& field, const char* text, size_t length)
{
    if (length >= kNameFieldSize) {
        ReportAssert("NameField", __LINE__);
        return;
    }
    std::memcpy(field, text, length);
    field[length] = '\0';
}

} // namespace

char* CopyName64(NameField& field, const char* text)
{
    if (text == nullptr) {
        ReportAssert("NameField", __LINE__);
        return field;
    }
    CopyIfItFits(field, text, ::strnlen(text, kNameFieldSize));
    return field;
}

void CopyName64Checked(NameField& field, const char* text)
{
    if (text == nullptr) {
        ReportAssert("NameField", __LINE__);
        return;
    }
    CopyIfItFits(field, text, ::strnlen(text, kNameFieldSize));
}

char* CopyName64Checked(NameField& field, const std::string& text)
{
    CopyIfItFits(field, text.c_str(), text.size());
    return field;
}
