/*
 * Builds the summary's labels and lists once, then copies the summary state into them at each
 * activation. Lines, colours, tooltips and visibility are all read from the state, so it must hold
 * the current generation before OnActivated runs. Nothing flows back from the lists.
 */
#include "ui/wizards/WizardSummaryPage.h"

#include <QGridLayout>

#include "foundation/Lang.h"
#include "ui/kit/ColourRef.h"
#include "ui/wizards/WizardPageFonts.h"

namespace {

QString Multiline(uint32_t id)
{
    std::string text;
    GetLang().GetTextMultiline(text, id);
    return QString::fromStdString(text);
}

void Fill(CColourListBox& list, const std::vector<ColourLine>& lines)
{
    // Emptied first, because the page can be shown again and the old lines would otherwise stay
    // above the new ones.
    list.clear();
    for (const ColourLine& line : lines)
        list.AddLine(QString::fromStdString(line.text), FromColourRef(line.textColour),
                     FromColourRef(line.backColour));
    // Rows are painted in the scroll area's viewport, so that widget is updated.
    list.viewport()->update();
}

} // namespace

CWizardSummaryPage::CWizardSummaryPage(CWizardSummaryState& state, CWizardSheet& sheet)
    : CWizardPage(state, sheet), m_Summary(state)
{
    m_Title.setText(Multiline(state.GetLook().titleTextId));
    m_Title.setWordWrap(true);
    m_GroupsLabel.setText(Multiline(3263));
    m_EntriesLabel.setText(Multiline(3264));
    m_Legend.setText(Multiline(3244));
    m_Legend.setWordWrap(true);
    for (QLabel* mark : {&m_GroupsMark, &m_EntriesMark}) {
        mark->setText(QStringLiteral("?"));
        mark->setFont(WizardEmphasisFont());
        mark->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        mark->setVisible(false);
    }
    m_Legend.setVisible(false);

    auto* layout = new QGridLayout(this);
    // The layout makes the page the parent of these member widgets. As members they are destroyed
    // before the QWidget base, and so leave its child list before it deletes its children.
    layout->addWidget(&m_Title, 0, 0, 1, 2);
    layout->addWidget(&m_GroupsLabel, 1, 0);
    layout->addWidget(&m_Groups, 2, 0);
    layout->addWidget(&m_GroupsMark, 2, 1);
    layout->addWidget(&m_EntriesLabel, 3, 0);
    layout->addWidget(&m_Entries, 4, 0);
    layout->addWidget(&m_EntriesMark, 4, 1);
    layout->addWidget(&m_Legend, 5, 0, 1, 2);
}

void CWizardSummaryPage::OnActivated()
{
    Fill(m_Entries, m_Summary.GetEntryLines());
    Fill(m_Groups, m_Summary.GetGroupLines());
    m_GroupsMark.setToolTip(QString::fromStdString(m_Summary.GetGroupsMarkTooltip()));
    m_GroupsMark.setVisible(m_Summary.IsGroupsMarkShown());
    m_EntriesMark.setToolTip(QString::fromStdString(m_Summary.GetEntriesMarkTooltip()));
    m_EntriesMark.setVisible(m_Summary.IsEntriesMarkShown());
    m_Legend.setVisible(m_Summary.IsLegendShown());
}
