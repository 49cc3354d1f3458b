#pragma once

#include <QWidget>

class QPushButton;

namespace classes {

class GrdSearch;

// The picker container `rodzaje`: the search grid `Grd_search1` over the list, and the button
// group `Commandgroup1` with `Command1` (confirm) and `Command2` "\<Anuluj".
class Rodzaje : public QWidget {
    Q_OBJECT
public:
    explicit Rodzaje(QWidget* parent = nullptr);

    GrdSearch* grid() const { return grid_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }

    static inline const QString kConfirmCaption = QStringLiteral("\\<Zatwierdź (lub ENTER)");
    static inline const QString kCancelCaption = QStringLiteral("\\<Anuluj");

private:
    GrdSearch* grid_;
    QPushButton* confirm_;
    QPushButton* cancel_;
};

} // namespace classes
