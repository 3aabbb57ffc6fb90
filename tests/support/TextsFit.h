#pragma once
// Whether every text label shown in a window has the room its text needs: a
// wrapped label is as tall as its text at its width, any other as wide and
// as tall as its text. The labels that do not fit, one line each, with their
// text and sizes, for a test's message.
#include <QLabel>
#include <QWidget>

#include <string>

inline std::string LabelsCut(const QWidget& window)
{
    std::string cut;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&window) || label->text().isEmpty() || label->pixmap().isNull() == false)
            continue;
        const QSize hint = label->sizeHint();
        const bool fits = label->wordWrap() ? label->height() >= label->heightForWidth(label->width())
                                            : label->width() >= hint.width() && label->height() >= hint.height();
        if (!fits)
            cut += "\"" + label->text().toStdString() + "\" has " + std::to_string(label->width()) + "x" +
                   std::to_string(label->height()) + ", needs " +
                   (label->wordWrap() ? std::to_string(label->heightForWidth(label->width())) + " high"
                                      : std::to_string(hint.width()) + "x" + std::to_string(hint.height())) +
                   "\n";
    }
    return cut;
}
