#pragma once

#include <QListWidget>
#include <QStringList>
#include <QWidget>
#include <memory>

class QMimeData;

class QLabel;
class QToolButton;

namespace classes {

class Moverlists;

// One of the mover's two lists: several items may be highlighted, "?" highlights them all, a
// drag starts after the mouse moved kDragStart pixels with the button held.
class MoverList : public QListWidget {
    Q_OBJECT
public:
    MoverList(Moverlists& mover, bool chosen, QWidget* parent);

    static constexpr int kDragStart = 8;
    // Whether a drag begins after the mouse moved from `pressed` to `now`.
    static bool dragStarts(QPoint pressed, QPoint now);

    bool isChosenList() const { return chosen_; }
    // The mover is going away: nothing is reported to it any more.
    void detach() { mover_ = nullptr; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    Moverlists* mover_;
    bool chosen_;
    QPoint pressPos_;
    bool pressed_ = false;
};

// The field mover `moverlists`: the offered list (`lstLeft`) and the chosen list (`lstRight`,
// whose order the user changes by dragging) with four buttons between them: `cmdAdd` "Dodaj
// do listy", `cmdAddAll` "Dodaj wszystkie pozycje", `cmdRemove` "Usuń z listy", `cmdRemoveAll`
// "Usuń wszystkie pozycje" (Ctrl+Right, Ctrl+Shift+Right, Ctrl+Left, Ctrl+Shift+Left). A
// double click or Enter moves an item to the end of the other list; items dragged onto the
// other list move as by the buttons; Ctrl+Up and Ctrl+Down move chosen items as a drag does.
class Moverlists : public QWidget {
    Q_OBJECT
public:
    explicit Moverlists(QWidget* parent = nullptr);
    ~Moverlists() override;

    void setOffered(const QStringList& items);
    void setChosen(const QStringList& items);
    QStringList offered() const;
    QStringList chosen() const;

    MoverList* offeredList() const { return left_; }
    MoverList* chosenList() const { return right_; }

    // The buttons' moves.
    void addHighlighted();
    void addAll();
    void removeHighlighted();
    void removeAll();
    // Moves the given rows of one list to the end of the other.
    void moveRows(MoverList* from, QList<int> rows);
    // Moves rows of the chosen list so that they stand before `before` (its count: the end).
    void reorderChosen(QList<int> rows, int before);
    // Moves the highlighted rows of the chosen list (the current one when none is) one place
    // up (-1) or down (1).
    void shiftChosen(int step);

    // Drag and drop: the data of a drag of the highlighted items of a list; whether a list
    // takes it (from the other list, or within the chosen list); the drop before a row.
    std::unique_ptr<QMimeData> dragData(MoverList* from) const;
    bool dropAccepted(const QMimeData* data, const MoverList* onto) const;
    bool drop(const QMimeData* data, MoverList* onto, int before);

signals:
    // The items of the lists changed (a move or a new order).
    void changed();
    // The focus left one of the lists or one of the buttons.
    void focusLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Dragged {
        MoverList* from = nullptr;
        QList<int> rows;
    };
    Dragged dragged(const QMimeData* data) const;
    QStringList itemsOf(const QListWidget* list) const;
    QLabel* leftLabel_;
    QLabel* rightLabel_;
    MoverList* left_;
    MoverList* right_;
    QToolButton* add_;
    QToolButton* addAll_;
    QToolButton* remove_;
    QToolButton* removeAll_;
};

} // namespace classes
