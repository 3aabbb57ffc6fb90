/*
 * Appends the reader's new messages to a read-only text, one coloured line after another.
 * m_NextMessage remembers where the last call stopped, so repeated calls add just what came since.
 */
#include "ui/diagnostics/DiagnosticConsoleView.h"

#include <QColor>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include "diagnostics/DiagnosticReader.h"
#include "ui/diagnostics/ConsoleLine.h"

CDiagnosticConsoleView::CDiagnosticConsoleView(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setUndoRedoEnabled(false);
    setObjectName(QStringLiteral("Diagnostics Console View"));
}

void CDiagnosticConsoleView::ShowNewMessages(const CDiagnosticReader& reader)
{
    // Qt takes a block count of 0 as no limit, hence at least 1.
    setMaximumBlockCount(static_cast<int>(std::max<uint32_t>(reader.GetMaxMessages(), 1)));
    uint32_t next = 0;
    const std::vector<DiagnosticsMessage> messages = reader.GetMessagesFrom(m_NextMessage, next);
    m_NextMessage = next;
    if (messages.empty())
        return;
    // A view scrolled back stays where the user put it; one at the bottom follows.
    QScrollBar* bar = verticalScrollBar();
    // Measured before the insertion, because new lines raise the maximum and a view at the bottom
    // would no longer look so.
    const bool following = bar == nullptr || bar->value() == bar->maximum();
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    for (const DiagnosticsMessage& message : messages) {
        // An empty document already has one block; starting another would leave a blank first
        // line.
        if (!document()->isEmpty())
            cursor.insertBlock();
        const DiagnosticsColour colour = CConsoleLine::Colour(message, reader);
        QTextCharFormat format;
        // Red is in the lowest byte: 0x000080FF gives red 255, green 128, blue 0.
        format.setForeground(QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                                    static_cast<int>((colour >> 16) & 0xFF)));
        cursor.insertText(QString::fromStdString(CConsoleLine::Text(message)), format);
    }
    if (following && bar != nullptr)
        bar->setValue(bar->maximum());
}
