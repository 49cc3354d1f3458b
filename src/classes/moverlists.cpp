/*
 * Moves fields between an offered and a chosen list and lets the user order the chosen one.
 * Buttons, double clicks, Enter, Ctrl with the arrows and drags all end in moveRows() or
 * reorderChosen(), which emit changed() once per operation. Only item texts travel: a move takes
 * items out of one list and adds their texts to the other. A drag carries row numbers, not texts,
 * and the drop does the whole move, so the list it started from has nothing left to remove. Lists
 * and buttons report lost focus through the mover.
 */
#include "classes/moverlists.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace classes {

namespace {

// A format of the mover's own, so text or files dragged in from elsewhere are not taken for rows.
const QString kMime = QStringLiteral("application/x-talven-moverlists-rows");

// Walking by index gives the rows in ascending order; shiftChosen() relies on this when it takes
// front() and back() as the topmost and lowest row.
QList<int> highlightedRows(const QListWidget* list) {
    QList<int> rows;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected())
            rows.append(i);
    }
    return rows;
}

} // namespace

MoverList::MoverList(Moverlists& mover, bool chosen, QWidget* parent)
    : QListWidget(parent), mover_(&mover), chosen_(chosen) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragEnabled(false); // drags start here, after kDragStart pixels
    setDropIndicatorShown(true);
}

// The distance is the sum of both directions: 3 pixels across and 4 down count as 7.
bool MoverList::dragStarts(QPoint pressed, QPoint now) {
    return (now - pressed).manhattanLength() >= kDragStart;
}

// The question mark is matched by the text typed, not by a key code, so it works wherever a
// keyboard layout puts it. Handled keys return without reaching QListWidget, which would otherwise
// search or move the current item as well.
void MoverList::keyPressEvent(QKeyEvent* event) {
    if (event->text() == QLatin1String("?")) {
        selectAll();
        return;
    }
    // Enter on the numeric keypad arrives with KeypadModifier set and would fail the comparison
    // with NoModifier below.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Enter does what a double click does: the current item to the end of the other list.
    if (mover_ && modifiers == Qt::NoModifier &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        const int row = currentRow();
        if (row >= 0) {
            mover_->moveRows(this, {row});
            // The current row stays at the same place, which now holds the item that followed.
            // With 5 items, Enter on row 1 leaves row 1 current; Enter on row 4, the last, leaves
            // 4 items and makes row 3 current.
            if (count() > 0)
                setCurrentRow(std::min(row, count() - 1));
        }
        return;
    }
    // Ctrl+Up and Ctrl+Down move the highlighted fields of the chosen list, as a drag does.
    if (mover_ && chosen_ && modifiers == Qt::ControlModifier &&
        (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        mover_->shiftChosen(event->key() == Qt::Key_Up ? -1 : 1);
        return;
    }
    QListWidget::keyPressEvent(event);
}

void MoverList::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    pressPos_ = event->position().toPoint();
    QListWidget::mousePressEvent(event);
}

void MoverList::mouseMoveEvent(QMouseEvent* event) {
    // Until the pointer has gone far enough with the left button down, moves go to QListWidget, so
    // a slightly shaky click still selects as usual.
    if (!pressed_ || !(event->buttons() & Qt::LeftButton) ||
        !dragStarts(pressPos_, event->position().toPoint())) {
        QListWidget::mouseMoveEvent(event);
        return;
    }
    // The press is used up before exec(), which returns only when the drag is over; one press thus
    // starts at most one drag.
    pressed_ = false;
    if (highlightedRows(this).isEmpty())
        return;
    auto* drag = new QDrag(this); // owned by this list, as Qt wants
    // QDrag takes ownership of the data, hence release().
    drag->setMimeData(mover_->dragData(this).release());
    // The result is not needed: by the time exec() returns, an accepted drop has already moved the
    // rows in both lists.
    drag->exec(Qt::MoveAction);
}

void MoverList::dragEnterEvent(QDragEnterEvent* event) {
    if (mover_->dropAccepted(event->mimeData(), this))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MoverList::dragMoveEvent(QDragMoveEvent* event) {
    if (mover_->dropAccepted(event->mimeData(), this))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MoverList::dropEvent(QDropEvent* event) {
    // A drop on an item means the place before it, and a drop on the empty area below means the
    // end. The place matters only when the chosen list is reordered, as rows from the other list
    // are appended.
    QListWidgetItem* at = itemAt(event->position().toPoint());
    if (!mover_->drop(event->mimeData(), this, at ? row(at) : count())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

// The signal also comes when the focus merely goes to another list or button of the same mover, so
// a receiver that cares must check where the focus went.
void MoverList::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    if (mover_)
        emit mover_->focusLeft();
}

Moverlists::Moverlists(QWidget* parent) : QWidget(parent) {
    leftLabel_ = new QLabel(QStringLiteral(" Lista pól do wyboru "), this);
    leftLabel_->setObjectName(QStringLiteral("lblLeft"));
    rightLabel_ = new QLabel(QStringLiteral(" Pola na raport "), this);
    rightLabel_->setObjectName(QStringLiteral("lblRight"));
    left_ = new MoverList(*this, false, this);
    left_->setObjectName(QStringLiteral("lstLeft"));
    right_ = new MoverList(*this, true, this);
    right_->setObjectName(QStringLiteral("lstRight"));

    auto button = [this](const char* name, const QString& tip, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setIcon(style()->standardIcon(icon));
        b->setAutoRaise(false);
        // A button has no override of its own to report lost focus; eventFilter() does it for all
        // four.
        b->installEventFilter(this);
        return b;
    };
    add_ = button("cmdAdd", QStringLiteral("Dodaj do listy"), QStyle::SP_ArrowRight);
    addAll_ =
        button("cmdAddAll", QStringLiteral("Dodaj wszystkie pozycje"), QStyle::SP_MediaSkipForward);
    remove_ = button("cmdRemove", QStringLiteral("Usuń z listy"), QStyle::SP_ArrowLeft);
    removeAll_ = button("cmdRemoveAll", QStringLiteral("Usuń wszystkie pozycje"),
                        QStyle::SP_MediaSkipBackward);
    // The arrows' directions, with Shift for all the items.
    add_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Right));
    addAll_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Right));
    remove_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Left));
    removeAll_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left));

    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    for (QToolButton* b : {add_, addAll_, remove_, removeAll_})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(leftLabel_, 0, 0);
    layout->addWidget(rightLabel_, 0, 2);
    layout->addWidget(left_, 1, 0);
    layout->addLayout(buttons, 1, 1);
    layout->addWidget(right_, 1, 2);

    // Tab walks the mover as it is laid out: offered list, the buttons, chosen list.
    QWidget* const order[] = {left_, add_, addAll_, remove_, removeAll_, right_};
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    connect(add_, &QToolButton::clicked, this, &Moverlists::addHighlighted);
    connect(addAll_, &QToolButton::clicked, this, &Moverlists::addAll);
    connect(remove_, &QToolButton::clicked, this, &Moverlists::removeHighlighted);
    connect(removeAll_, &QToolButton::clicked, this, &Moverlists::removeAll);
    // Only the item clicked moves, whatever else is highlighted. Its row is looked up at the
    // click, since earlier moves may have shifted it.
    connect(left_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { moveRows(left_, {left_->row(item)}); });
    connect(right_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { moveRows(right_, {right_->row(item)}); });
}

Moverlists::~Moverlists() {
    // Qt deletes the lists and buttons after this destructor; the focus they lose on the way
    // must not be reported through a mover that is no longer whole.
    left_->detach();
    right_->detach();
    for (QToolButton* b : {add_, addAll_, remove_, removeAll_})
        b->removeEventFilter(this);
}

bool Moverlists::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut &&
        (watched == add_ || watched == addAll_ || watched == remove_ || watched == removeAll_))
        emit focusLeft();
    return QWidget::eventFilter(watched, event);
}

QStringList Moverlists::itemsOf(const QListWidget* list) const {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->item(i)->text());
    return items;
}

// Replaces the list without emitting changed() and without comparing it with the chosen list;
// keeping a field out of both is up to the caller.
void Moverlists::setOffered(const QStringList& items) {
    left_->clear();
    left_->addItems(items);
}

// Clearing also drops the highlighting and the current row, which is why reorderChosen() selects
// its rows again afterwards. It emits nothing; callers that need changed() emit it themselves.
void Moverlists::setChosen(const QStringList& items) {
    right_->clear();
    right_->addItems(items);
}

QStringList Moverlists::offered() const {
    return itemsOf(left_);
}

QStringList Moverlists::chosen() const {
    return itemsOf(right_);
}

// Takes rows in any order and appends their texts to the other list in list order. Rows 3 and 1 of
// A, B, C, D are sorted to 1 and 3; D is taken first, then B, and prepending gives B, D.
void Moverlists::moveRows(MoverList* from, QList<int> rows) {
    MoverList* to = from == left_ ? right_ : left_;
    std::sort(rows.begin(), rows.end());
    // A row given twice would otherwise take a second item, the one that slid into the gap.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QStringList moved;
    // From the bottom up, so that taking an item leaves the numbers of the rows still to come
    // unchanged.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        if (*it < 0 || *it >= from->count())
            continue;
        // takeItem() hands the item over to the caller, so it is deleted here once its text has
        // been copied.
        std::unique_ptr<QListWidgetItem> item(from->takeItem(*it)); // taken out: ours now
        moved.prepend(item->text());
    }
    if (moved.isEmpty())
        return;
    to->addItems(moved);
    emit changed();
}

// The target `before` counts in the list as it was before anything is taken out. Moving rows 0 and
// 2 of A, B, C, D, E before row 4 lowers insertAt from 4 to 2, leaves B, D, E, and gives B, D, A,
// C, E. Separate rows end up next to each other.
void Moverlists::reorderChosen(QList<int> rows, int before) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QStringList items = chosen();
    QStringList moving;
    int insertAt = before;
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        if (*it < 0 || *it >= items.size())
            continue;
        moving.prepend(items.takeAt(*it));
        if (*it < before)
            --insertAt;
    }
    if (moving.isEmpty())
        return;
    // Keeps the insertion within the shortened list even when `before` lies outside the original
    // one.
    insertAt = std::clamp(insertAt, 0, static_cast<int>(items.size()));
    for (qsizetype i = 0; i < moving.size(); ++i)
        items.insert(insertAt + i, moving[i]);
    setChosen(items);
    for (qsizetype i = 0; i < moving.size(); ++i)
        right_->item(insertAt + static_cast<int>(i))->setSelected(true);
    // Emitted even when the rows land where they were, as when a row is dropped on itself.
    emit changed();
}

// Without any highlighting the current row is moved. Nothing happens when a highlighted row is
// already at the edge it would move towards.
void Moverlists::shiftChosen(int step) {
    QList<int> rows = highlightedRows(right_);
    if (rows.isEmpty() && right_->currentRow() >= 0)
        rows.append(right_->currentRow());
    if (rows.isEmpty() || (step < 0 && rows.front() == 0) ||
        (step > 0 && rows.back() == right_->count() - 1))
        return;
    // Moving down needs + 2 because the target counts in the old order: for row 1 of A, B, C, D it
    // is 3, which becomes 2 once B is out and gives A, C, B, D. With + 1 the row would return to
    // its old place.
    reorderChosen(rows, step < 0 ? rows.front() - 1 : rows.back() + 2);
    const int first = rows.front() + step;
    // NoUpdate leaves the highlighting that reorderChosen() has just restored; a plain
    // setCurrentRow() would select this row alone, and a repeated key press would move only that
    // one.
    right_->setCurrentRow(first, QItemSelectionModel::NoUpdate);
}

// The drag's data: this mover, the list it comes from and the rows.
std::unique_ptr<QMimeData> Moverlists::dragData(MoverList* from) const {
    // The text is the mover's address, R or L for the list, then the rows, so rows 1 and 3 of the
    // chosen list end in ",R,1,3".
    QStringList parts{QString::number(reinterpret_cast<quintptr>(this)),
                      from == right_ ? QStringLiteral("R") : QStringLiteral("L")};
    for (int r : highlightedRows(from))
        parts.append(QString::number(r));
    auto data = std::make_unique<QMimeData>();
    data->setData(kMime, parts.join(QLatin1Char(',')).toLatin1());
    return data;
}

// Gives a result without a source list for data that is not this mover's. The address is only
// compared, never followed; it keeps out rows of another mover, whose numbers would point to
// unrelated items here.
Moverlists::Dragged Moverlists::dragged(const QMimeData* data) const {
    if (!data || !data->hasFormat(kMime))
        return {};
    const QList<QByteArray> parts = data->data(kMime).split(',');
    if (parts.size() < 2 || parts[0].toULongLong() != reinterpret_cast<quintptr>(this))
        return {};
    Dragged d;
    d.from = parts[1] == "R" ? right_ : left_;
    for (qsizetype i = 2; i < parts.size(); ++i)
        d.rows.append(parts[i].toInt());
    return d;
}

bool Moverlists::dropAccepted(const QMimeData* data, const MoverList* onto) const {
    Dragged d = dragged(data);
    // Between the two lists, and within the chosen list.
    return d.from && (d.from != onto || onto == right_);
}

// Checks the data again itself, so false means that neither list was touched.
bool Moverlists::drop(const QMimeData* data, MoverList* onto, int before) {
    if (!dropAccepted(data, onto))
        return false;
    Dragged d = dragged(data);
    if (d.from == onto)
        reorderChosen(d.rows, before);
    else
        moveRows(d.from, d.rows);
    return true;
}

void Moverlists::addHighlighted() {
    moveRows(left_, highlightedRows(left_));
}

// All rows go in one call, so listeners get a single changed().
void Moverlists::addAll() {
    QList<int> rows;
    for (int i = 0; i < left_->count(); ++i)
        rows.append(i);
    moveRows(left_, rows);
}

// Removed fields go to the end of the offered list, not back to the places they came from.
void Moverlists::removeHighlighted() {
    moveRows(right_, highlightedRows(right_));
}

void Moverlists::removeAll() {
    QList<int> rows;
    for (int i = 0; i < right_->count(); ++i)
        rows.append(i);
    moveRows(right_, rows);
}

} // namespace classes
