#include "ui/wizards/WizardEntry.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

#include <string>

#include "foundation/Lang.h"
#include "ui/kit/GdipButton.h"
#include "ui/wizards/WizardEntryState.h"

namespace {

constexpr uint32_t kStarPicture = 1343;
constexpr uint32_t kChainPicture = 1342;
constexpr const char* kPermanentText =
    "Only show if SHIFT is pressed (the selected strategy will be used as default)";

std::string Multiline(uint32_t id)
{
    std::string text;
    GetLang().GetTextMultiline(text, id);
    return text;
}

} // namespace

CWizardEntry::CWizardEntry(CWizardEntryState& state, CWizardSheet& sheet)
    : CWizardPage(state, sheet),
      m_Entry(state),
      m_pStar(new CGdipButton(this)),
      m_pChain(new CGdipButton(this)),
      m_pDescription(new QLabel(this)),
      m_pPermanent(new QCheckBox(QString::fromUtf8(kPermanentText), this))
{
    m_pStar->setObjectName("starStrategy");
    m_pChain->setObjectName("chainStrategy");
    m_pDescription->setObjectName("strategyDescription");
    m_pPermanent->setObjectName("permanentStrategy");
    // Without its picture a button shows its caption.
    m_pStar->setText(QStringLiteral("Star"));
    m_pChain->setText(QStringLiteral("Chain"));
    m_pStar->LoadImage(kStarPicture, "PNG");
    m_pChain->LoadImage(kChainPicture, "PNG");
    m_pDescription->setWordWrap(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_pStar, 0, 0);
    layout->addWidget(m_pChain, 0, 1);
    layout->addWidget(m_pDescription, 1, 0, 1, 2);
    layout->addWidget(m_pPermanent, 2, 0, 1, 2);

    connect(m_pStar, &QAbstractButton::clicked, this, [this] { Choose(CWizardEntryState::kStar); });
    connect(m_pChain, &QAbstractButton::clicked, this, [this] { Choose(CWizardEntryState::kChain); });
    Choose(CWizardEntryState::kStar);
}

void CWizardEntry::Choose(int strategy)
{
    m_Entry.Choose(strategy);
    m_pDescription->setText(QString::fromStdString(Multiline(m_Entry.GetDescriptionTextId())));
}

void CWizardEntry::OnActivated()
{
    m_pPermanent->setChecked(m_Entry.IsPermanent());
}

void CWizardEntry::OnLeaving()
{
    m_Entry.SetPermanent(m_pPermanent->isChecked());
}
