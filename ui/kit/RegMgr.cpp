#include "ui/kit/RegMgr.h"

#include <QSettings>

#include "foundation/Diagnostics.h"

namespace {

// The key's sub-keys become the settings' groups.
QString GroupOf(const std::string& subKey)
{
    QString group = QString::fromStdString(subKey);
    group.replace('\\', '/');
    return group;
}

} // namespace

CRegMgr::CRegMgr(const std::string& subKey, const std::string& settingsFile)
{
    m_KeyPath = std::string("Software\\") + kMakerKey + "\\" + kApplicationName;
    if (!subKey.empty())
        m_KeyPath += "\\" + subKey;
    auto settings = settingsFile.empty()
                        ? std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kMakerKey,
                                                      kApplicationName)
                        : std::make_unique<QSettings>(QString::fromStdString(settingsFile), QSettings::IniFormat);
    if (settings->status() != QSettings::NoError || !settings->isWritable()) {
        DIAG_LOG(DF_INFO, DL_DETAIL, 0, "CRegMgr - Error - Could not open the registry key %s, ret: %u\n",
                 m_KeyPath.c_str(), static_cast<unsigned>(settings->status()));
        return;
    }
    if (!subKey.empty())
        settings->beginGroup(GroupOf(subKey));
    m_pSettings = std::move(settings);
}

CRegMgr::~CRegMgr()
{
    if (m_pSettings == nullptr)
        return;
    m_pSettings->sync();
    if (m_pSettings->status() != QSettings::NoError)
        ReportAssert("RegMgr", 29);
}

uint32_t CRegMgr::GetDWord(const std::string& name, const uint32_t* defaultValue) const
{
    const uint32_t fallback = defaultValue != nullptr ? *defaultValue : 0;
    if (m_pSettings == nullptr)
        return fallback;
    const QVariant value = m_pSettings->value(QString::fromStdString(name));
    bool ok = false;
    const uint32_t number = value.toUInt(&ok);
    return value.isValid() && ok ? number : fallback;
}

int32_t CRegMgr::SetDWord(const std::string& name, uint32_t value)
{
    if (m_pSettings == nullptr)
        return kErrorNoKey;
    m_pSettings->setValue(QString::fromStdString(name), value);
    m_pSettings->sync();
    return m_pSettings->status() == QSettings::NoError ? 0 : kErrorNotStored;
}

std::string CRegMgr::GetString(const std::string& name, const char* defaultText) const
{
    QVariant value;
    if (m_pSettings != nullptr)
        value = m_pSettings->value(QString::fromStdString(name));
    if (!value.isValid()) {
        const unsigned error = m_pSettings == nullptr ? static_cast<unsigned>(kErrorNoKey) : 2u; // 2: not found
        DIAG_LOG(DF_INFO, DL_DETAIL, 0, "GetString - Error - Could not retrieve the registry value %s, %s, ret: %u\n",
                 m_KeyPath.c_str(), name.c_str(), error);
        return defaultText != nullptr ? std::string(defaultText) : std::string();
    }
    return value.toString().toStdString();
}

int32_t CRegMgr::SetString(const std::string& name, const std::string& text)
{
    if (m_pSettings == nullptr)
        return kErrorNoKey;
    m_pSettings->setValue(QString::fromStdString(name), QString::fromStdString(text));
    m_pSettings->sync();
    return m_pSettings->status() == QSettings::NoError ? 0 : kErrorNotStored;
}
