#pragma once
// Waits, on the event loop, for the sheet's current page to be of the class
// and to have the button word mapped, with nothing more posted.
#include <QApplication>

#include "tests/support/WaitUntil.h"
#include "ui/wizards/WizardPage.h"
#include "ui/wizards/WizardSheet.h"

template <typename Page>
Page* CurrentPageWith(CWizardSheet& sheet, int word)
{
    Page* page = nullptr;
    const bool mapped = WaitUntil([&] {
        QApplication::processEvents();
        page = qobject_cast<Page*>(sheet.currentPage());
        return page != nullptr && !page->HasPostedButtons() && page->GetMappedButtons() == word;
    });
    return mapped ? page : nullptr;
}
