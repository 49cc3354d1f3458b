/*
 * Fills a popup menu from a fixed table of edit actions and runs the chosen one by calling, by
 * name, the slot the table gives for it on the text box. The box is held through a guarded
 * pointer, so an entry triggered after the box is gone does nothing.
 */
#include "classes/narzedzia.h"

#include "classes/panel_icons.h"

#include <QKeySequence>

namespace classes {

const std::vector<Narzedzia::Entry>& Narzedzia::entries() {
    static const std::vector<Entry> kEntries = {
        {QStringLiteral("Kopiuj"), QStringLiteral("Ctrl+C"), "copy"},
        {QStringLiteral("Wklej"), QStringLiteral("Ctrl+V"), "paste"},
        {QStringLiteral("Wytnij"), QStringLiteral("Ctrl+X"), "cut"},
        {QStringLiteral("Cofnij"), QStringLiteral("Ctrl+Z"), "undo"},
        {QStringLiteral("Powtórz"), QStringLiteral("Ctrl+R"), "redo"},
    };
    return kEntries;
}

Narzedzia::Narzedzia(QWidget* box, QWidget* parent) : QMenu(parent), box_(box) {
    setObjectName(QStringLiteral("narzedzia"));
    // Paired with entries() by position, so both need the same order and length.
    const PanelIcon icons[] = {PanelIcon::Copy, PanelIcon::Paste, PanelIcon::Cut, PanelIcon::Undo,
                               PanelIcon::Redo};
    int i = 0;
    for (const Entry& e : entries()) {
        QAction* a = addAction(panelIcon(icons[i++]), e.caption);
        a->setObjectName(e.caption);
        // The key is shown beside the entry; the box itself handles the keys.
        a->setShortcut(QKeySequence(e.key));
        a->setShortcutContext(Qt::WidgetShortcut);
        const char* slot = e.slot;
        connect(a, &QAction::triggered, this, [this, slot] {
            if (box_)
                QMetaObject::invokeMethod(box_, slot);
        });
    }
}

Narzedzia* Narzedzia::open(QWidget* box, const QPoint& globalPos) {
    // With the box as its parent, the menu is also deleted if the box goes first. It lives on the
    // heap because popup returns while the menu is still open.
    auto* menu = new Narzedzia(box, box);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
    return menu;
}

} // namespace classes
