#pragma once
// The process-wide language table: every user-visible text by number, 3317 of
// them (ids 0 to 3316; those from 3304 are this program's own, past the
// maker's 3304). The English file is read when the table is built and a chosen
// language is read over it, so a text that the chosen language leaves out
// stays English. Windows observe the table (every observer registered with the
// notification registry is attached to it) and hear ONT_LanguageChanged after
// every language file read.
//
// Wide texts are held as UTF-8 here, so an entry keeps one text that serves
// both the 8-bit and the wide getters.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/Subject.h"

struct LangEntry {
    std::string text; // UTF-8
};

class CLang : public CSubject {
public:
    static constexpr uint32_t kTextCount = 3517;
    // Shown, with the highest user level, for an id that the file read leaves empty.
    static constexpr const char* kUntranslatedText = "UNTRANSLATED";
    // The multi-line text fetched with CR LF breaks.
    static constexpr uint32_t kCrLfTextId = 1668;

    // Current language "English" ("en"), every text empty, then the English file.
    CLang();
    ~CLang();
    CLang(const CLang&) = delete;
    CLang& operator=(const CLang&) = delete;

    // Texts by reference into the table (a later language load changes them in
    // place). An id of kTextCount or more reports an assertion and gives the shared empty text.
    const std::string& GetText(uint32_t id) const;
    const std::string& GetTextA(uint32_t id) const;
    // The text, or the built-in wording when the table has none for the id
    // (an empty entry or an id out of range, without a report).
    std::string GetTextOr(uint32_t id, const char* builtIn) const;
    // The text as the English file gave it, whatever language is current; an
    // id of kTextCount or more reports an assertion and gives the shared empty text.
    const std::string& GetEnglishText(uint32_t id) const;
    // An id out of range gives an empty entry.
    const LangEntry& GetEntry(uint32_t id) const;
    // Every backslash of the text turned into a line feed.
    const std::string& GetTextMultiline(std::string& out, uint32_t id) const;
    // Text 1668 with every backslash turned into CR LF.
    const std::string& GetTextWithCrLf(std::string& out) const;
    // The part before the first backslash (the whole text without one).
    const std::string& GetTextTitle(std::string& out, uint32_t id) const;
    // The part after the first backslash (the whole text without one), its first "&" removed.
    const std::string& GetTextDetail(std::string& out, uint32_t id) const;

    // Start-up: the language from the user profile's "Language" entry, else from
    // the system locale, read over the English texts.
    void InitLanguage();
    // Makes the code current and reads its file; a missing file reads English instead.
    void LoadLang(const std::string& code);
    // Reads '<folder>/<current code>.LNG' (the name matched without regard to case).
    bool LoadLanguageFromFolder(const std::string& folder);
    // Reads a language file into the table: the byte-order mark skipped, line 1
    // the title, line n + 2 the text of id n, placeholders converted; an empty line
    // leaves its id's text as it was. While the current code is "en" the file read
    // gives the English texts; in any other language a text whose printf
    // conversions differ from the English text's keeps the English text. False,
    // with the table unchanged, when the file cannot be opened or read.
    bool ReadLanguageFile(const std::string& path);
    // Records title, name and code of a language file's first three lines.
    void ReadLanguageHeader(const std::string& path);

    // The folder of the language files, computed once.
    static const std::string& GetLanguageFolder();

    // Lists the languages whose file has a ".png" picture beside it.
    void ScanLanguageFiles();
    void AddLanguage(uint32_t id, const std::string& code);
    const std::string& GetLanguageName(uint32_t id) const;
    const std::string& GetLanguageCode(uint32_t id) const;
    const std::string& GetLanguageNameByCode(const std::string& code) const;
    // The installed languages' base names, sorted.
    const std::vector<std::string>& GetInstalledLanguages() const { return m_InstalledLanguages; }
    // The id whose name is the current language name; 0 when none is.
    uint32_t GetCurrentLanguageId() const;
    // Makes the id's language current and stores its code in the user profile;
    // the caller then loads it with LoadLang.
    void SelectLanguage(uint32_t id);

    void SetCurrentLanguageName(const std::string& name) { m_strCurrentLanguageName = name; }
    // Only a code of exactly two characters is taken.
    void SetCurrentLanguageCode(const std::string& code);
    const std::string& GetCurrentLanguageName() const { return m_strCurrentLanguageName; }
    const std::string& GetCurrentLanguageCode() const { return m_strCurrentLanguageCode; }
    // The title line of the last language file read.
    const std::string& GetTitle() const { return m_strTitle; }

    // Logs every text under DF_FILES at the detail level.
    void DumpTable() const;

    // Placeholder conversion of one line, as the file reader does it: the named
    // placeholders first, then (for texts) the one-letter brackets. 'Value [n] of
    // [t]' gives 'Value %u of %s'. A malformed placeholder is logged and kept.
    static std::string ReplacePlaceholders(const std::string& line);
    static std::string ConvertBrackets(const std::string& line);

private:
    std::string m_strCurrentLanguageName{"English"};
    std::string m_strCurrentLanguageCode{"en"};
    std::vector<LangEntry> m_Table;
    // The texts of the English file, which a language's format texts must agree with.
    std::vector<std::string> m_EnglishTexts;
    uint32_t m_BaseId = 0;
    std::map<uint32_t, std::string> m_IdToName;
    std::map<uint32_t, std::string> m_IdToCode;
    std::map<std::string, std::string> m_CodeToName;
    std::map<std::string, std::string> m_NameToCode;
    std::map<std::string, std::string> m_CodeToTitle;
    std::vector<std::string> m_InstalledLanguages;
    std::string m_strTitle;
};

// The table, built on first use and destroyed at process exit.
CLang& GetLang();

// What the language table reads of the settings and the application state,
// which stand on floors above it; the start-up installs them. Until then it
// reads no stored choice, no alternative folder and no product names, and
// shows no untranslated texts.
struct LangSettings {
    std::string (*productName)() = nullptr;
    std::string (*companyNameEx)() = nullptr;
    // Whether the user has the highest access level (who sees untranslated texts).
    bool (*isHighestUserLevel)() = nullptr;
    // A text of the user profile; false when the profile has no such entry.
    bool (*readUserText)(const char* entry, std::string& value) = nullptr;
    void (*writeUserText)(const char* entry, const std::string& value) = nullptr;
};
void SetLangSettings(const LangSettings& settings);
