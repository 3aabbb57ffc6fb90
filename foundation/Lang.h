#pragma once
// The process-wide language table: every user-visible text by number, 3304 of
// them (ids 0 to 3303). The English file is read when the table is built, so a
// text that a later language leaves out stays English.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ExLock.h"

struct LangEntry {
    std::string text; // UTF-8
};

class CLang {
public:
    static constexpr uint32_t kTextCount = 3304;

    // Current language "English" ("EN"), every text empty, then the English file.
    CLang();
    CLang(const CLang&) = delete;
    CLang& operator=(const CLang&) = delete;

    // The UTF-8 text of the id, by reference into the table (a later language load
    // changes it in place). An id of 3304 or more reports an assertion and gives
    // the shared empty text.
    const std::string& GetTextA(uint32_t id) const;

    // Reads a language file into the table: three bytes (the byte-order mark)
    // skipped, line 1 the title, line n + 2 the text of id n; an empty line leaves
    // its id's text as it was. False, with the table unchanged, when the file
    // cannot be opened.
    bool ReadLanguageFile(const std::string& path);

    // The folder of the language files, computed once.
    static const std::string& GetLanguageFolder();

    const std::string& GetCurrentLanguageName() const { return m_strCurrentLanguageName; }
    const std::string& GetCurrentLanguageCode() const { return m_strCurrentLanguageCode; }
    // The title line of the last language file read.
    const std::string& GetTitle() const { return m_strTitle; }

private:
    CExLock m_pcs{"CLang::m_pcs"}; // guards the table's observer list
    std::string m_strCurrentLanguageName{"English"};
    std::string m_strCurrentLanguageCode{"EN"};
    std::vector<LangEntry> m_Table;
    std::string m_strTitle;
};

// The table, built on first use and destroyed at process exit.
CLang& GetLang();
