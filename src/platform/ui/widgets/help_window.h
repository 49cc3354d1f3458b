#pragma once

#include <QDialog>
#include <QString>
#include <vector>

class QKeySequence;
class QShortcut;
class QTextBrowser;

namespace ui {

// The short help of a window: what the window is for and its keys. Its text lies in the
// program's resources as ":/help/<topic>.html" (an <h1> with the window's name, then the
// text); the help adds the keys of the window's buttons, as they are at that moment, and
// names the program and its version (the application's name and version).
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    HelpWindow(QWidget* window, const QString& topic);

    QString html() const { return html_; }
    QTextBrowser* browser() const { return browser_; }

private:
    QString html_;
    QTextBrowser* browser_;
};

// The whole page of a window's help, as the help window shows it.
QString helpPage(const QWidget& window, const QString& topic);

// Each key of the window's shown buttons with what the button does ("Alt+Z" for "&Zapisz", a
// button's own shortcut; the caption, or the tooltip of a button without one), then the
// window's own shortcuts that say what they do (their whatsThis).
struct WindowKey {
    QString key;
    QString what;
};
std::vector<WindowKey> windowKeys(const QWidget& window);

// A shortcut of the window that its help lists.
QShortcut* windowShortcut(QWidget* window, const QKeySequence& key, const QString& what);

// F1 in the window opens its help beside it; F1 again brings the same help forward.
void installHelp(QWidget* window, const QString& topic);

} // namespace ui
