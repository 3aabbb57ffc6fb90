/*
 * Checks that the locale variables are read in the order LC_ALL, LC_MESSAGES, LANG, and that the
 * winner loses its charset or modifier and gets a hyphen: "fr_FR@euro" becomes "fr-FR". Each row
 * puts all three variables in place before the one call.
 */
#include "platform/SystemLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(SystemLocale, WindowsFormOfTheLocaleVariables)
{
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        bool found;
        const char* name;
    };
    const Case cases[] = {
        {nullptr, nullptr, "de_CH.UTF-8", true, "de-CH"},
        {nullptr, nullptr, "fr_FR@euro", true, "fr-FR"},
        {nullptr, nullptr, "nl", true, "nl"},
        {nullptr, "it_IT.UTF-8", "de_DE.UTF-8", true, "it-IT"},
        {"es_ES.ISO-8859-1", "it_IT", "de_DE", true, "es-ES"},
        {"", "", "pt_BR.UTF-8", true, "pt-BR"}, // an empty variable is not set
        {nullptr, nullptr, "C.UTF-8", false, ""},
        {nullptr, nullptr, "POSIX", false, ""},
        {nullptr, nullptr, nullptr, false, ""},
    };
    for (const Case& c : cases) {
        const auto put = [](const char* name, const char* value) {
            if (value == nullptr)
                unsetenv(name);
            else
                setenv(name, value, 1);
        };
        put("LC_ALL", c.all);
        put("LC_MESSAGES", c.messages);
        put("LANG", c.lang);
        // The old text shows that a failed lookup clears the output: the C, POSIX and unset rows
        // expect "" here.
        std::string name = "stale";
        EXPECT_EQ(platform::GetSystemLocaleName(name), c.found) << (c.lang ? c.lang : "(none)");
        EXPECT_EQ(name, c.name);
    }
}
