#pragma once
// The access check that raising the user level goes through. The password
// store behind it (CPasswordManager) is installed by the application object;
// while none is installed (before it, after it, in a program without
// windows), every check is refused and logged, so no level is ever granted
// without one.
#include <cstdint>
#include <string>

class IAccessLevelCheck {
public:
    virtual ~IAccessLevelCheck() = default;
    // Whether the level (1 to 5) is granted: asks for its password when needed.
    // mode 0 is the user-level check, 1 the check of a single operation;
    // remember keeps the level granted for later checks.
    virtual bool CheckAccessLevelPassword(int32_t level, bool remember, int32_t mode) = 0;
    // Whether the level would be granted without any prompt.
    virtual bool IsAccessLevelOpen(int32_t level) = 0;
    // The level up to which later checks ask no password.
    virtual void SetCurrentAccessLevel(int32_t level) = 0;
    virtual int32_t GetCurrentAccessLevel() = 0;
    // The level's password in its text form (two hex digits per byte of the
    // UTF-8 text; empty: no password); false when the store cannot give it.
    virtual bool GetAccessLevelPassword(int32_t level, std::string& text) = 0;
    // Stores the level's new password, given in its text form.
    virtual void SetAccessLevelPassword(const std::string& text, int32_t level) = 0;
};

// Installs the password store's check (null goes back to the refusing one).
void SetAccessLevelCheck(IAccessLevelCheck* check);
// The installed check, or the one that refuses every level.
IAccessLevelCheck& GetAccessLevelCheck();
