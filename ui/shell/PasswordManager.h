#pragma once
// The passwords of the access levels 1 to 5, kept in the security profile
// ("Level1" to "Level5"), and the access check that every guarded place calls.
// Levels 1 to 4 guard the user modes above the lowest; level 5 guards single
// operations.
//
// A password is handled in its text form: two lower-case hex digits per byte
// of its UTF-8 text (empty: no password). A password set here is stored as a
// salted Argon2id string of that text, never in a form it can be read back
// from. A value in the older scrambled form (the default document, an
// installation's "Default Level1" to "Default Level5") is read by its marker
// and check byte and becomes a hash once its password has been proved; so does
// a hash with lower costs than the program's. A hash with higher costs is
// unreadable, so a profile cannot make a check take gigabytes or minutes.
// Nothing secret, neither a password nor a stored value, is ever logged.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "ui/shell/DevelopmentBuild.h"
#include "ui/shell/AccessLevelCheck.h"
#include "ui/shell/PasswordPrompt.h"

class CApplicationState;
class CSecurityProfile;

// The older form's scrambler, the same call scrambling and unscrambling: the
// hex text's bytes pass a three-rotor substitution, rotor 1 starting at the
// level. The result is appended to out; an input of 85 digits or more is an
// assertion and leaves out unchanged.
void PasswordRotorTransform(const std::string& hexText, int32_t level, std::string& out);
// The sum of the hex text's bytes, modulo 256 (0 and an assertion from 84 digits on).
uint8_t PasswordTextChecksum(const std::string& hexText);
// Two lower-case hex digits per byte.
std::string HexEncodeText(const std::string& bytes);
// A hex digit's value is foundation/StringUtils' HexDigitValueChecked (any
// other character is an assertion and counts as 0).
std::string FormatHexByte(uint8_t value);
// "Level1" to "Level5"; another level is an assertion and gives "Level1".
std::string GetAccessLevelKey(int32_t level);
// The built-in default of the level in text form: levels 1 to 3 share one.
std::string GetDefaultAccessLevelPassword(int32_t level);

class CPasswordManager final : public IAccessLevelCheck {
public:
    static constexpr uint32_t kHighestUserMode = 0x10000000;
    static constexpr const char* kHashPrefix = "$argon2id$";

    struct Options {
        // Developer mode (an "Enabled Options" bit or the "BRENIK_D" variable,
        // which anyone can set) grants every user-mode level without a
        // password: only in development builds.
        bool developmentShortcuts = kDevelopmentShortcuts;
        // Reads developer mode; by default IsDeveloperModeEnabled.
        std::function<bool()> isDeveloperMode;
    };

    CPasswordManager(CSecurityProfile& profile, CApplicationState& state, IPasswordPrompt& prompt);
    CPasswordManager(CSecurityProfile& profile, CApplicationState& state, IPasswordPrompt& prompt, Options options);

    // IAccessLevelCheck
    bool CheckAccessLevelPassword(int32_t level, bool remember, int32_t mode) override;
    bool IsAccessLevelOpen(int32_t level) override;
    void SetCurrentAccessLevel(int32_t level) override;
    int32_t GetCurrentAccessLevel() override { return m_CurrentAccessLevel; }
    // Only a password still in the older form can be given back; a hashed one
    // cannot (false, text empty, and nothing is reset).
    bool GetAccessLevelPassword(int32_t level, std::string& text) override;
    void SetAccessLevelPassword(const std::string& text, int32_t level) override;

    // Whether the text form is the level's password, as the entry dialog asks.
    // A right password in the older form is stored as a hash from then on.
    PasswordAnswer VerifyAccessLevelPassword(int32_t level, const std::string& text);

    int32_t GetCurrentOperationLevel() const { return m_CurrentOperationLevel; }

private:
    enum class StoredKind { Unreadable, Scrambled, Hash };
    struct Stored {
        StoredKind kind = StoredKind::Unreadable;
        std::string value; // as the profile holds it
        std::string text;  // Scrambled: the password's text form
    };

    // The level's stored password; an unreadable one resets the security
    // profile to its defaults (the value moved aside as ".corrupted").
    Stored ReadStored(int32_t level);
    // Empty or the shared default of levels 1 to 3: granted without a prompt;
    // openText, when given, receives which of the two it is.
    bool IsOpenValue(int32_t level, const Stored& stored, std::string* openText = nullptr);
    // After a right password (text): a value in the older form, or a hash
    // with lower costs than this program's, is stored again as its hash.
    // asked: the password was typed, not granted as an open value.
    void StoreInCurrentForm(int32_t level, const Stored& stored, const std::string& text, bool asked);
    bool StoreHash(const std::string& text, int32_t level);
    bool Matches(const Stored& stored, const std::string& text) const;
    bool DeveloperModeGrants() const;
    bool Ask(int32_t level);

    CSecurityProfile& m_Profile;
    CApplicationState& m_State;
    IPasswordPrompt& m_Prompt;
    Options m_Options;
    int32_t m_CurrentAccessLevel = 0;
    int32_t m_CurrentOperationLevel = 0;
    // Whether a stored value is open, per level and stored value: a hash
    // takes two slow verifications to tell.
    struct OpenEntry {
        std::string value;
        bool open = false;
        std::string text; // the open text it matched: empty or the shared default
    };
    std::map<int32_t, OpenEntry> m_OpenCache;
};
