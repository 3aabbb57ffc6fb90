#pragma once
// The diagnostics console's view: the messages of the diagnostics reader, one
// line each, oldest at the top; new messages are added at the bottom, and the
// view keeps at most as many lines as the reader keeps messages.
#include <QPlainTextEdit>

#include <cstdint>

class CDiagnosticReader;

class CDiagnosticConsoleView : public QPlainTextEdit {
public:
    explicit CDiagnosticConsoleView(QWidget* parent = nullptr);

    // Adds the reader's messages this view has not shown yet.
    void ShowNewMessages(const CDiagnosticReader& reader);

private:
    uint32_t m_NextMessage = 0;
};
