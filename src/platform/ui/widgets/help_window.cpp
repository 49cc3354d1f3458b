/*
 * Builds a window's help page as HTML and shows it in a dialog opened with F1. The page joins the
 * topic's resource text, a table of keys read from the window's live child objects, and a footer
 * with the program's name and version. The keys are collected when the dialog is constructed, so a
 * help window left open keeps the state of that moment and one opened after closing reads them
 * afresh.
 */
#include "platform/ui/widgets/help_window.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace ui {

namespace {

// A topic without a resource still gives a page with an <h1>, so the window title is found in the
// same way.
QString helpSource(const QString& topic) {
    QFile file(QStringLiteral(":/help/%1.html").arg(topic));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<h1>%1</h1><p>Brak opisu tego okna.</p>").arg(topic.toHtmlEscaped());
    return QString::fromUtf8(file.readAll());
}

// A caption as the user reads it: without its access-key marks and the blanks round it.
QString readable(QString caption) {
    // A doubled mark is parked as \x01 while the single marks are removed, so "A && B" becomes "A
    // & B" and "&Zapisz" becomes "Zapisz".
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(u'&');
    caption.replace(u'\x01', u'&');
    return caption.simplified();
}

// A button the window shows (now or in another of its states): not one of the parts of a tab
// bar, a spin box or a calendar that draw themselves.
bool ownButton(const QAbstractButton& b, const QWidget& window) {
    for (const QWidget* w = b.parentWidget(); w && w != &window; w = w->parentWidget()) {
        if (qobject_cast<const QTabBar*>(w) || w->objectName().startsWith(QLatin1String("qt_")))
            return false;
    }
    return !b.objectName().startsWith(QLatin1String("qt_"));
}

} // namespace

std::vector<WindowKey> windowKeys(const QWidget& window) {
    std::vector<WindowKey> keys;
    for (const QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        // findChildren also reaches into child dialogs, so the button's top-level window is
        // compared. isVisibleTo ignores whether the window itself is shown yet.
        if (b->window() != &window || !ownButton(*b, window) || b->shortcut().isEmpty() ||
            !b->isVisibleTo(&window))
            continue;
        QString what = readable(b->text());
        if (what.isEmpty())
            what = b->toolTip();
        keys.push_back({b->shortcut().toString(QKeySequence::NativeText), what});
    }
    for (const QShortcut* s : window.findChildren<QShortcut*>()) {
        const auto* owner = qobject_cast<const QWidget*>(s->parent());
        // A shortcut without whatsThis is left out, which keeps the F1 shortcut of installHelp off
        // the table; the footer names that key instead.
        if (!s->whatsThis().isEmpty() && owner && owner->window() == &window)
            keys.push_back({s->key().toString(QKeySequence::NativeText), s->whatsThis()});
    }
    return keys;
}

QShortcut* windowShortcut(QWidget* window, const QKeySequence& key, const QString& what) {
    auto* shortcut = new QShortcut(key, window);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setWhatsThis(what);
    return shortcut;
}

QString helpPage(const QWidget& window, const QString& topic) {
    QString page = helpSource(topic);
    const std::vector<WindowKey> keys = windowKeys(window);
    if (!keys.empty()) {
        page += QStringLiteral(
            "<h2>Przyciski i skróty</h2><table cellspacing=\"2\" cellpadding=\"2\">");
        // Both values go in with one arg call, so a caption that contains "%2" is not taken for a
        // place marker.
        for (const WindowKey& k : keys)
            page += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                        .arg(k.key.toHtmlEscaped(), k.what.toHtmlEscaped());
        page += QStringLiteral("</table>");
    }
    page += QStringLiteral("<p><b>F1</b> – ta pomoc; <b>Esc</b> zamyka ją.</p>");
    page += QStringLiteral("<hr><p>TALVEN %1, wersja %2</p>")
                .arg(QCoreApplication::applicationName().toHtmlEscaped(),
                     QCoreApplication::applicationVersion().toHtmlEscaped());
    return page;
}

HelpWindow::HelpWindow(QWidget* window, const QString& topic)
    : QDialog(window, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      html_(helpPage(*window, topic)) {
    setObjectName(QStringLiteral("pomoc"));
    // Closing deletes the dialog, which clears the QPointer held by installHelp, so the next F1
    // builds a new page.
    setAttribute(Qt::WA_DeleteOnClose);
    static const QRegularExpression heading(QStringLiteral("<h1>(.*?)</h1>"));
    const QString name = heading.match(html_).captured(1);
    setWindowTitle(QStringLiteral("Pomoc – %1").arg(name.isEmpty() ? topic : name));
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("tekst"));
    browser_->setHtml(html_);
    browser_->setOpenLinks(false);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close =
        buttons->addButton(QStringLiteral("&Zamknij"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("zamknij"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_);
    layout->addWidget(buttons);
    // As tall as the text, within the screen.
    browser_->document()->setTextWidth(480);
    // With 900 pixels available, a text 1000 high gives 1070, cut to 720; a text 100 high gives
    // 170, raised to 300 below. The lower limit is applied last, so it wins on a very low screen.
    int height = static_cast<int>(browser_->document()->size().height()) + 70;
    if (const QScreen* screen = window->screen())
        height = std::min(height, screen->availableGeometry().height() * 4 / 5);
    resize(520, std::max(height, 300));
}

void installHelp(QWidget* window, const QString& topic) {
    auto* f1 = new QShortcut(QKeySequence::HelpContents, window);
    f1->setObjectName(QStringLiteral("F1"));
    f1->setContext(Qt::WindowShortcut);
    // The lambda shares this pointer between key presses. It turns null when the dialog is
    // deleted, so it tells an open help window from one already closed.
    auto shown = std::make_shared<QPointer<HelpWindow>>();
    QObject::connect(f1, &QShortcut::activated, window, [window, topic, shown] {
        if (!*shown)
            *shown = new HelpWindow(window, topic);
        (*shown)->show();
        (*shown)->raise();
        (*shown)->activateWindow();
    });
}

} // namespace ui
