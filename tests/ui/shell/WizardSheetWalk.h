#pragma once
// Drives the modal wizard sheet from a timer, one step a turn, as a user
// would: a page still posting its buttons is waited for, the intro page is
// passed with Next, and every other page goes to the walk's step, which
// answers true once the walk is done; the sheet is then cancelled, unless
// the walk ends with the step's own press of Finish. Bounded: after 3000
// turns the sheet is cancelled whatever the walk reached.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <QWizard>

#include <functional>
#include <memory>

#include "ui/wizards/WizardIntroPage.h"
#include "ui/wizards/WizardPage.h"
#include "ui/wizards/WizardSheet.h"

using WizardWalkStep = std::function<bool(CWizardSheet& sheet, CWizardPage& page)>;

enum class WizardWalkEnd { Cancel, StepFinished };

inline void WalkWizardSheet(QObject& owner, WizardWalkStep step, WizardWalkEnd end = WizardWalkEnd::Cancel)
{
    auto* timer = new QTimer(&owner);
    auto turns = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, turns, end, step = std::move(step)] {
        auto* sheet = qobject_cast<CWizardSheet*>(QApplication::activeModalWidget());
        if (sheet == nullptr)
            return;
        if (++*turns > 3000) {
            timer->stop();
            sheet->reject();
            return;
        }
        auto* page = qobject_cast<CWizardPage*>(sheet->currentPage());
        if (page == nullptr || page->HasPostedButtons())
            return;
        if (qobject_cast<CWizardIntroPage*>(page) != nullptr) {
            sheet->button(QWizard::NextButton)->click();
            return;
        }
        if (!step(*sheet, *page))
            return;
        timer->stop();
        timer->deleteLater();
        if (end == WizardWalkEnd::Cancel)
            sheet->reject();
    });
    timer->start(10);
}

// The two ways a user picks an entry of a drop-down that completes what is typed.
enum class DropDownPick { InTheOpenList, ByTypingAndEnter };

struct DropDownPickCase {
    DropDownPick pick;
    const char* name;
};

inline constexpr DropDownPickCase kDropDownPicks[] = {{DropDownPick::InTheOpenList, "in the open list"},
                                                      {DropDownPick::ByTypingAndEnter, "by typing and Enter"}};

// The entry chosen in the drop-down's open list as a click chooses it (Enter
// there): the list closes and gives the focus back before the choice is
// reported. False while the list does not hold it.
inline bool ChooseInOpenList(QComboBox& box, const QString& text)
{
    const int row = box.findText(text);
    if (row < 0)
        return false;
    QAbstractItemView* list = box.view();
    list->setCurrentIndex(list->model()->index(row, 0));
    QTest::keyClick(list, Qt::Key_Return);
    return true;
}

// The drop-down given the focus by a press on its arrow, which fills and opens
// it as the user's first click does; opened outright should the press not.
inline void PressOpen(QComboBox& box)
{
    box.setFocus(Qt::MouseFocusReason);
    const QPoint arrow(box.width() - 8, box.height() / 2);
    QTest::mousePress(&box, Qt::LeftButton, {}, arrow);
    QTest::mouseRelease(&box, Qt::LeftButton, {}, arrow);
    if (!box.view()->isVisible())
        box.showPopup();
}
