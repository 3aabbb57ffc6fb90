#pragma once
// A stand-in grid for the in-place editors: a shown, active window that
// answers the editors' checks from the test's rules, records what they ask
// of it and ends an edit the way the grid does (commit takes the editor's
// text, then the editor is ended and forgotten).
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/QtApp.h"
#include "ui/grids/CustomEditCtrlBase.h"
#include "ui/grids/GridEditorHost.h"

struct EndCall {
    bool commit;
    bool refocus;
    bool clearSelection;
    bool operator==(const EndCall&) const = default;
};

// The application exists before the window does.
struct QtAppFirst {
    QtAppFirst() { TestQtApp(); }
};

class FakeGridEditorHost : private QtAppFirst, public QWidget, public IGridEditorHost {
public:
    FakeGridEditorHost()
    {
        resize(400, 300);
        other = new QLineEdit(this);
        other->setGeometry(300, 250, 80, 20);
        show();
        activateWindow();
        windowActive = QTest::qWaitForWindowActive(this, 30000);
    }

    // Starts the editor on display cell (3, 5) at (40, 20), 120 x 24.
    void Begin(CCustomEditCtrlBase& editor, QPoint click, const std::string& text, char32_t first = 0)
    {
        active = &editor;
        editor.StartEdit(this, click, 3, 5, text, QRect(40, 20, 120, 24), false, 4, first);
    }

    bool ValidateCharAt(int32_t column, int32_t row, char32_t* character) override
    {
        askedCells.emplace_back(column, row);
        if (refusedChars.count(*character) != 0)
            return false;
        if (mapChar)
            *character = mapChar(*character);
        return true;
    }
    bool ValidateTextAt(int32_t column, int32_t row, std::string* text) override
    {
        askedCells.emplace_back(column, row);
        checkedTexts.push_back(*text);
        return !textAccepted || textAccepted(*text);
    }
    void EndEditCell(bool commit, bool refocus, bool clearSelection) override
    {
        ends.push_back({commit, refocus, clearSelection});
        if (active == nullptr)
            return;
        if (commit) {
            std::string text;
            active->GetEditText(text);
            committed.push_back(text);
        }
        CCustomEditCtrlBase* editor = active;
        active = nullptr;
        editor->EndEdit();
        if (refocus)
            setFocus();
    }
    void OnEditorKillFocus(QWidget* newFocus) override
    {
        killFocusTo.push_back(newFocus);
        EndEditCell(true, false, false);
    }
    void ForwardKeyDown(QKeyEvent* event) override
    {
        forwarded.push_back(event->key());
        if (arrowsMoveSelection && event->key() != Qt::Key_Tab)
            EndEditCell(true, false, false);
    }
    QFont NormalFont() const override { return font(); }
    QRect DataArea() const override { return dataArea; }
    QWidget* EditorParent() override { return this; }
    void SetPreTranslation(bool on) override { preTranslation = on; }

    bool windowActive = false;
    QLineEdit* other = nullptr;
    CCustomEditCtrlBase* active = nullptr;
    std::set<char32_t> refusedChars;
    std::function<bool(const std::string&)> textAccepted;
    // What the character check turns an accepted character into.
    std::function<char32_t(char32_t)> mapChar;
    bool arrowsMoveSelection = false;
    QRect dataArea{0, 0, 400, 300};
    bool preTranslation = true;
    std::vector<std::pair<int32_t, int32_t>> askedCells;
    std::vector<std::string> checkedTexts;
    std::vector<EndCall> ends;
    std::vector<std::string> committed;
    std::vector<QWidget*> killFocusTo;
    std::vector<int> forwarded;
};
