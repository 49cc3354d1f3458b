#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace chart {

// Breaks a text into lines no wider than `width` as `measure` measures them: after a slash, a
// comma or a semicolon and at blanks, and inside a word only when the word alone is wider than
// a line and `breakWords` allows it (otherwise that word stays on a line of its own, too wide,
// for the caller to cut). The lines hold the text's characters in order but for the blanks at
// which they break.
QStringList wrapText(const QString& text, double width,
                     const std::function<double(const QString&)>& measure, bool breakWords);

} // namespace chart
