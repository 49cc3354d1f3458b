#pragma once

#include <QMenu>
#include <QPointer>

namespace classes {

// The shortcut popup `narzedzia`: the five standard edit actions on one text box (a line
// box or a multi-line box), each with its picture and the key it stands for.
class Narzedzia : public QMenu {
    Q_OBJECT
public:
    // Entry captions and keys, in their order.
    struct Entry {
        QString caption, key;
        const char* slot; // the box's own edit slot
    };
    static const std::vector<Entry>& entries();

    explicit Narzedzia(QWidget* box, QWidget* parent = nullptr);

    // Opens a popup for the box at the pointer; it deletes itself once closed.
    static Narzedzia* open(QWidget* box, const QPoint& globalPos);

private:
    QPointer<QWidget> box_;
};

} // namespace classes
