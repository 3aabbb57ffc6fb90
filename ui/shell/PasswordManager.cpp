#include "ui/shell/PasswordManager.h"

#include <sodium.h>

#include <array>

#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"
#include "foundation/tables/sample/DefaultAccessLevelPasswords.inc"
#include "model/ApplicationState.h"
#include "settings/Profile.h"
#include "settings/SecurityProfile.h"

namespace {

constexpr const char* kModule = "PasswordManager";
constexpr int kSymbols = 255;
constexpr size_t kMarkerDigits = 22;
constexpr size_t kCheckDigits = 2;
constexpr size_t kMaxTransformDigits = 84;
// Interactive limits: a check answers within a fraction of a second.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

constexpr std::array<unsigned char, kSymbols> Inverse(const unsigned char (&table)[kSymbols])
{
    std::array<unsigned char, kSymbols> inverse{};
    for (int i = 0; i < kSymbols; ++i)
        inverse[table[i]] = static_cast<unsigned char>(i);
    return inverse;
}

constexpr bool IsPermutation(const unsigned char (&table)[kSymbols])
{
    std::array<bool, kSymbols> seen{};
    for (unsigned char value : table) {
        if (value >= kSymbols || seen[value])
            return false;
        seen[value] = true;
    }
    return true;
}

constexpr bool IsSelfInverse(const unsigned char (&table)[kSymbols])
{
    for (int i = 0; i < kSymbols; ++i) {
        if (table[i] >= kSymbols || table[table[i]] != i)
            return false;
    }
    return true;
}

static_assert(IsPermutation(kSamplePasswordRotor1) && IsPermutation(kSamplePasswordRotor2) &&
              IsPermutation(kSamplePasswordRotor3));
static_assert(IsSelfInverse(kSamplePasswordReflector));
static_assert(sizeof(SAMPLE_STORED_PASSWORD_MARKER) - 1 == kMarkerDigits);

constexpr const unsigned char* kRotors[3] = {kSamplePasswordRotor1, kSamplePasswordRotor2, kSamplePasswordRotor3};
constexpr std::array<unsigned char, kSymbols> kInverseRotors[3] = {
    Inverse(kSamplePasswordRotor1), Inverse(kSamplePasswordRotor2), Inverse(kSamplePasswordRotor3)};
constexpr int kTurnovers[3] = {SAMPLE_ROTOR1_TURNOVER, SAMPLE_ROTOR2_TURNOVER, SAMPLE_ROTOR3_TURNOVER};

int Wrap(int value)
{
    value %= kSymbols;
    return value < 0 ? value + kSymbols : value;
}

void AdvanceRotors(int (&positions)[3])
{
    positions[0] = Wrap(positions[0] + 1);
    if (positions[0] != kTurnovers[0])
        return;
    positions[1] = Wrap(positions[1] + 1);
    if (positions[1] == kTurnovers[1])
        positions[2] = Wrap(positions[2] + 1);
}

// The hex text's bytes: a final single digit is a high half.
template <class Each>
void ForEachPairByte(const std::string& hexText, Each each)
{
    for (size_t i = 0; i < hexText.size(); i += 2) {
        const int high = HexDigitValueChecked(hexText[i]);
        const int low = i + 1 < hexText.size() ? HexDigitValueChecked(hexText[i + 1]) : 0;
        each(static_cast<uint8_t>(high * 16 + low));
    }
}

// The older stored form read with the level: the password's text form when the
// marker and the check byte are right.
bool DecodeScrambled(const std::string& value, int32_t level, std::string& text)
{
    std::string plain;
    PasswordRotorTransform(value, level, plain);
    if (plain.size() < kMarkerDigits + kCheckDigits || plain.size() % 2 != 0) {
        ReportAssert(kModule, 212);
        return false;
    }
    const std::string body = plain.substr(0, plain.size() - kCheckDigits);
    // The scrambler takes a byte 0 as 1, so a check byte of 0 was stored as 1.
    const uint8_t check = PasswordTextChecksum(body);
    const std::string expected = FormatHexByte(check == 0 ? 1 : check);
    if (plain.compare(plain.size() - kCheckDigits, kCheckDigits, expected) != 0) {
        ReportAssert(kModule, 218);
        return false;
    }
    if (body.compare(body.size() - kMarkerDigits, kMarkerDigits, SAMPLE_STORED_PASSWORD_MARKER) != 0) {
        ReportAssert(kModule, 223);
        return false;
    }
    text = body.substr(0, body.size() - kMarkerDigits);
    return true;
}

// Reads a decimal field of the encoded string at `at`: 1 to 10 digits, as a
// 32-bit field of the encoding has at most.
bool ReadCostField(const std::string& value, size_t& at, const char* name, uint64_t& number)
{
    const size_t nameLength = std::char_traits<char>::length(name);
    if (value.compare(at, nameLength, name) != 0)
        return false;
    at += nameLength;
    const size_t first = at;
    number = 0;
    while (at < value.size() && value[at] >= '0' && value[at] <= '9' && at - first < 10)
        number = number * 10 + static_cast<uint64_t>(value[at++] - '0');
    return at > first && (at == value.size() || value[at] < '0' || value[at] > '9');
}

enum class HashCheck { Unreadable, TooCostly, Readable };

// Whether the encoded string can be verified here. Its memory and time costs
// are the string's own, so a hand-edited profile could make one access check
// take gigabytes or minutes: costs above this program's own are refused
// before anything is hashed.
HashCheck CheckHash(const std::string& value)
{
    if (value.rfind(CPasswordManager::kHashPrefix, 0) != 0)
        return HashCheck::Unreadable;
    size_t at = std::char_traits<char>::length(CPasswordManager::kHashPrefix);
    if (value.compare(at, 2, "v=") == 0) {
        uint64_t version = 0;
        if (!ReadCostField(value, at, "v=", version) || value.compare(at, 1, "$") != 0)
            return HashCheck::Unreadable;
        ++at;
    }
    uint64_t memoryKiB = 0;
    uint64_t passes = 0;
    uint64_t lanes = 0;
    if (!ReadCostField(value, at, "m=", memoryKiB) || !ReadCostField(value, at, ",t=", passes) ||
        !ReadCostField(value, at, ",p=", lanes) || value.compare(at, 1, "$") != 0)
        return HashCheck::Unreadable;
    if (memoryKiB > kMemLimit / 1024 || passes > kOpsLimit)
        return HashCheck::TooCostly;
    // -1: not a string this library can read.
    return crypto_pwhash_str_needs_rehash(value.c_str(), kOpsLimit, kMemLimit) == -1 ? HashCheck::Unreadable
                                                                                     : HashCheck::Readable;
}

// A readable hash made with other costs than this program's (necessarily lower).
bool IsWeakerHash(const std::string& value)
{
    return crypto_pwhash_str_needs_rehash(value.c_str(), kOpsLimit, kMemLimit) == 1;
}

bool HashMatches(const std::string& hash, const std::string& text)
{
    return crypto_pwhash_str_verify(hash.c_str(), text.data(), text.size()) == 0;
}

} // namespace

void PasswordRotorTransform(const std::string& hexText, int32_t level, std::string& out)
{
    if (hexText.size() > kMaxTransformDigits) {
        ReportAssert(kModule, 120);
        return;
    }
    int positions[3] = {Wrap(level), SAMPLE_ROTOR2_START, SAMPLE_ROTOR3_START};
    ForEachPairByte(hexText, [&](uint8_t byte) {
        int x = byte > 0 ? byte - 1 : 0;
        for (int r = 0; r < 3; ++r)
            x = Wrap(kRotors[r][Wrap(x + positions[r])] - positions[r]);
        x = kSamplePasswordReflector[x];
        for (int r = 2; r >= 0; --r)
            x = Wrap(kInverseRotors[r][static_cast<size_t>(Wrap(x + positions[r]))] - positions[r]);
        out += FormatHexByte(static_cast<uint8_t>(x + 1));
        AdvanceRotors(positions);
    });
}

uint8_t PasswordTextChecksum(const std::string& hexText)
{
    if (hexText.size() >= kMaxTransformDigits) {
        ReportAssert(kModule, 140);
        return 0;
    }
    unsigned sum = 0;
    ForEachPairByte(hexText, [&](uint8_t byte) { sum += byte; });
    return static_cast<uint8_t>(sum % 256);
}

std::string HexEncodeText(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size() * 2);
    for (char c : bytes)
        text += FormatHexByte(static_cast<uint8_t>(c));
    return text;
}

std::string FormatHexByte(uint8_t value)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

std::string GetAccessLevelKey(int32_t level)
{
    if (level < 1 || level > 5) {
        ReportAssert(kModule, 178);
        level = 1;
    }
    return "Level" + std::to_string(level);
}

std::string GetDefaultAccessLevelPassword(int32_t level)
{
    switch (level) {
    case 4:
        return SAMPLE_LEVEL4_DEFAULT_PASSWORD_TEXT;
    case 5:
        return SAMPLE_LEVEL5_DEFAULT_PASSWORD_TEXT;
    default:
        return SAMPLE_SHARED_DEFAULT_PASSWORD_TEXT;
    }
}

CPasswordManager::CPasswordManager(CSecurityProfile& profile, CApplicationState& state, IPasswordPrompt& prompt)
    : CPasswordManager(profile, state, prompt, Options{})
{
}

CPasswordManager::CPasswordManager(CSecurityProfile& profile, CApplicationState& state, IPasswordPrompt& prompt,
                                   Options options)
    : m_Profile(profile), m_State(state), m_Prompt(prompt), m_Options(std::move(options))
{
    if (!m_Options.isDeveloperMode)
        m_Options.isDeveloperMode = [] { return IsDeveloperModeEnabled(); };
    if (sodium_init() < 0)
        DIAG_LOG(DF_UI, DL_ERROR, 0, "The password hashing library cannot start: every access check is refused");
}

bool CPasswordManager::DeveloperModeGrants() const
{
    return m_Options.developmentShortcuts && m_Options.isDeveloperMode();
}

CPasswordManager::Stored CPasswordManager::ReadStored(int32_t level)
{
    Stored stored;
    stored.value = m_Profile.GetString(GetAccessLevelKey(level), "");
    if (stored.value.empty()) {
        DIAG_LOG(DF_INFO, DL_INFO, 0, "\x1b[38mGetValue failed for security profile, using defaul value instead");
        stored.value = CSecurityProfile::GetDefaultStoredPassword(static_cast<unsigned>(level));
    }
    if (stored.value.rfind(kHashPrefix, 0) == 0) {
        const HashCheck check = CheckHash(stored.value);
        if (check == HashCheck::Readable) {
            stored.kind = StoredKind::Hash;
            return stored;
        }
        if (check == HashCheck::TooCostly)
            DIAG_LOG(DF_UI, DL_ERROR, 0, "The stored password of access level %d asks for more memory or time "
                                         "than this program allows", static_cast<int>(level));
    } else if (DecodeScrambled(stored.value, level, stored.text)) {
        stored.kind = StoredKind::Scrambled;
        return stored;
    }
    // Every later check reads the defaults, and asks for them as for any password.
    DIAG_LOG(DF_UI, DL_ERROR, 0, "The stored password of access level %d cannot be read: the security profile "
                                 "is reset to its default passwords", static_cast<int>(level));
    m_Profile.RecoverCorruptFile();
    m_OpenCache.clear();
    return Stored{};
}

bool CPasswordManager::Matches(const Stored& stored, const std::string& text) const
{
    switch (stored.kind) {
    case StoredKind::Scrambled:
        return stored.text == text;
    case StoredKind::Hash:
        return HashMatches(stored.value, text);
    case StoredKind::Unreadable:
        break;
    }
    return false;
}

bool CPasswordManager::IsOpenValue(int32_t level, const Stored& stored, std::string* openText)
{
    if (stored.kind == StoredKind::Unreadable)
        return false;
    auto found = m_OpenCache.find(level);
    if (found == m_OpenCache.end() || found->second.value != stored.value) {
        OpenEntry entry;
        entry.value = stored.value;
        // The shared default of levels 1 to 3 opens every level, as it always has.
        for (const std::string& text : {std::string(), GetDefaultAccessLevelPassword(1)}) {
            if (Matches(stored, text)) {
                entry.open = true;
                entry.text = text;
                break;
            }
        }
        found = m_OpenCache.insert_or_assign(level, std::move(entry)).first;
    }
    if (found->second.open && openText != nullptr)
        *openText = found->second.text;
    return found->second.open;
}

void CPasswordManager::StoreInCurrentForm(int32_t level, const Stored& stored, const std::string& text, bool asked)
{
    if (stored.kind == StoredKind::Scrambled) {
        // The untouched default, granted without a question, is what a reset
        // restores anyway: it stays as the default document has it.
        if (!asked && stored.value == CSecurityProfile::GetDefaultStoredPassword(static_cast<unsigned>(level)))
            return;
    } else if (stored.kind != StoredKind::Hash || !IsWeakerHash(stored.value)) {
        return;
    }
    if (!StoreHash(text, level))
        return;
    // The profile's backup is the file as it was before this write, the older
    // value with it: one more write makes the backup a copy of the new file.
    m_Profile.Save();
}

bool CPasswordManager::Ask(int32_t level)
{
    return m_Prompt.AskPassword(level,
                                [this, level](const std::string& text) { return VerifyAccessLevelPassword(level, text); });
}

bool CPasswordManager::CheckAccessLevelPassword(int32_t level, bool remember, int32_t mode)
{
    if (mode == 1) {
        if (level == m_CurrentOperationLevel)
            return true;
        const Stored stored = ReadStored(level);
        if (stored.kind == StoredKind::Unreadable)
            return false;
        if (Matches(stored, "")) {
            StoreInCurrentForm(level, stored, "", false);
            return true;
        }
        if (!Ask(level))
            return false;
        if (remember)
            m_CurrentOperationLevel = level;
        return true;
    }
    if (mode != 0) {
        ReportAssert(kModule, 301);
        return false;
    }
    if (DeveloperModeGrants() || m_State.GetUserMode() == kHighestUserMode ||
        (remember && level <= m_CurrentAccessLevel)) {
        SetCurrentAccessLevel(level);
        return true;
    }
    const Stored stored = ReadStored(level);
    if (stored.kind == StoredKind::Unreadable)
        return false;
    std::string openText;
    if (IsOpenValue(level, stored, &openText)) {
        StoreInCurrentForm(level, stored, openText, false);
        SetCurrentAccessLevel(level);
        return true;
    }
    if (!Ask(level))
        return false;
    if (remember)
        SetCurrentAccessLevel(level);
    return true;
}

bool CPasswordManager::IsAccessLevelOpen(int32_t level)
{
    if (level == 0 || DeveloperModeGrants() || m_State.GetUserMode() == kHighestUserMode)
        return true;
    return IsOpenValue(level, ReadStored(level));
}

void CPasswordManager::SetCurrentAccessLevel(int32_t level)
{
    if (level > 4)
        ReportAssert(kModule, 52);
    m_CurrentAccessLevel = level;
}

bool CPasswordManager::GetAccessLevelPassword(int32_t level, std::string& text)
{
    text.clear();
    const Stored stored = ReadStored(level);
    if (stored.kind != StoredKind::Scrambled)
        return false;
    text = stored.text;
    return true;
}

void CPasswordManager::SetAccessLevelPassword(const std::string& text, int32_t level)
{
    StoreHash(text, level);
}

bool CPasswordManager::StoreHash(const std::string& text, int32_t level)
{
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, text.data(), text.size(), kOpsLimit, kMemLimit) != 0) {
        // Never kept in a readable form instead.
        DIAG_LOG(DF_UI, DL_ERROR, 0, "The new password of access level %d cannot be hashed: not stored",
                 static_cast<int>(level));
        return false;
    }
    if (!m_Profile.SetString(GetAccessLevelKey(level), hash)) {
        DIAG_LOG(DF_UI, DL_ERROR, 0, "The new password of access level %d cannot be stored",
                 static_cast<int>(level));
        return false;
    }
    return true;
}

PasswordAnswer CPasswordManager::VerifyAccessLevelPassword(int32_t level, const std::string& text)
{
    const Stored stored = ReadStored(level);
    if (stored.kind == StoredKind::Unreadable)
        return PasswordAnswer::Unreadable;
    if (!Matches(stored, text))
        return PasswordAnswer::Wrong;
    StoreInCurrentForm(level, stored, text, true);
    return PasswordAnswer::Right;
}
