#pragma once
// The window a pane gets until its own view is built: an empty label with
// the pane's title, so that showing, tabbing and layouts work already.
class QWidget;

class CPanePlaceholder {
public:
    static QWidget* Make(int paneId);
};
