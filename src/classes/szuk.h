#pragma once

#include <QWidget>

class QLineEdit;

namespace classes {

// The search prompt `szuk`: what to look for in `xszuk` and "Anuluj"; the search and the
// cancel are the host's.
class Szuk : public QWidget {
    Q_OBJECT
public:
    explicit Szuk(QWidget* parent = nullptr);
    QLineEdit* xszuk() const { return xszuk_; }

signals:
    // The text as the user types it, and when Enter is pressed.
    void searchEdited(const QString& text);
    void searchRequested(const QString& text);
    void cancelRequested();

private:
    QLineEdit* xszuk_;
};

} // namespace classes
