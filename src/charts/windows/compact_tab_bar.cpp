#include "charts/windows/compact_tab_bar.h"

#include <QPainter>
#include <QStyleOptionTab>
#include <algorithm>

namespace charts {

namespace {
// Room left on either side of a caption that a narrowed tab writes itself.
constexpr int kLabelMargin = 3;
} // namespace

CompactTabBar::CompactTabBar(QWidget* parent) : QTabBar(parent) {
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideRight);
    setExpanding(false);
}

void CompactTabBar::relayout() {
    setElideMode(elideMode());
}

QSize CompactTabBar::tabSizeHint(int index) const {
    QSize hint = QTabBar::tabSizeHint(index);
    if (isTabEnabled(index))
        return hint;
    // The frame's width less its edges, with a little to spare, so that the enabled tabs are
    // never squeezed along with the others.
    constexpr int kSlack = 30;
    const int room = (parentWidget() ? parentWidget()->width() : width()) - kSlack;
    int full = 0;
    int enabledWidth = 0;
    int disabled = 0;
    for (int i = 0; i < count(); ++i) {
        const int w = QTabBar::tabSizeHint(i).width();
        full += w;
        if (isTabEnabled(i))
            enabledWidth += w;
        else
            ++disabled;
    }
    if (full <= room)
        return hint;
    // Room for the ellipsis at least.
    const int least = fontMetrics().horizontalAdvance(QStringLiteral("\u2026")) + 12;
    const int share = (room - enabledWidth) / disabled;
    hint.setWidth(std::clamp(share, std::min(least, hint.width()), hint.width()));
    return hint;
}

void CompactTabBar::paintEvent(QPaintEvent* event) {
    QTabBar::paintEvent(event);
    // The style keeps a padding on each side of a caption, and a tab narrowed below it gets
    // no caption at all, not even the ellipsis: such a tab writes its caption itself, dimmed,
    // in what room it has.
    QPainter painter(this);
    for (int i = 0; i < count(); ++i) {
        if (isTabEnabled(i))
            continue;
        QStyleOptionTab option;
        initStyleOption(&option, i);
        if (!option.text.isEmpty())
            continue;
        const QRect room = tabRect(i).adjusted(kLabelMargin, 0, -kLabelMargin, 0);
        const QString caption = fontMetrics().elidedText(tabText(i), Qt::ElideRight, room.width());
        style()->drawItemText(&painter, room, Qt::AlignCenter, palette(), false, caption,
                              QPalette::WindowText);
    }
}

} // namespace charts
