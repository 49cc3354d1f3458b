#pragma once

#include "classes/key_seek.h"

#include <QTableView>
#include <functional>

namespace classes {

// The grid with incremental search (`grd_search`): whole rows selected, the current row
// highlighted even without the focus, lines between cells, a vertical scroll bar only.
// Typed characters seek a row through `seeker`; Enter and Space ask for a toggle, Esc for the
// close. Any other move to a row, and leaving the grid, empties the search text.
class GrdSearch : public QTableView {
    Q_OBJECT
public:
    explicit GrdSearch(QWidget* parent = nullptr);

    // Looks the search text up as a prefix and gives the model row found, or -1.
    void setSeeker(std::function<int(const QString&)> seeker) { seeker_ = std::move(seeker); }
    // The clock of the pauses, in milliseconds (tests set their own).
    void setClock(std::function<qint64()> clock) { clock_ = std::move(clock); }

    const QString& searchText() const { return seek_.text(); }

    static constexpr int kHeaderHeight = 24;
    static constexpr int kRowHeight = 19;

signals:
    void toggleRequested(int row);
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    KeySeek seek_;
    std::function<int(const QString&)> seeker_;
    std::function<qint64()> clock_;
    bool seeking_ = false;
};

} // namespace classes
