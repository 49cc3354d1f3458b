/*
 * Text boxes here track whether the user is inside them and report entering and leaving. Each
 * focus event passes through isMove together with the box's inside_ flag, and left is sent only
 * after an entered. The functions at the end limit what a line box accepts by length and
 * validator.
 */
#include "classes/panel_box.h"

#include "classes/narzedzia.h"

#include <QContextMenuEvent>
#include <QRegularExpressionValidator>
#include <QTextCursor>

namespace classes {

namespace {

// Focus that goes to another window (a message box, a popup) and comes back is not the user
// moving between boxes; the first focus of a window that opens is.
bool isMove(const QFocusEvent* event, bool inside) {
    const Qt::FocusReason r = event->reason();
    if (r == Qt::PopupFocusReason || r == Qt::MenuBarFocusReason)
        return false;
    // Window activation counts only when a box gains the focus and is not yet inside. After a
    // message box closes, inside_ is still true, so the returning focus is no move.
    return r != Qt::ActiveWindowFocusReason || (event->gotFocus() && !inside);
}

} // namespace

PanelBox::PanelBox(const QString& name, QWidget* parent) : QLineEdit(parent) {
    setObjectName(name);
    connect(this, &QLineEdit::textEdited, this, [this] { typed_ = true; });
}

// setText does not emit textEdited, so a text set by the program never counts as typed; the reset
// clears what was typed before.
void PanelBox::setShown(const QString& text) {
    setText(text);
    typed_ = false;
    setCursorPosition(0);
}

void PanelBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (!isMove(event, inside_))
        return;
    inside_ = true;
    // Qt selects the whole text when a line box is entered by Tab; this undoes it, so it must
    // follow the base handler.
    deselect();
    setCursorPosition(0);
    emit entered();
}

void PanelBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (!isMove(event, inside_) || !inside_)
        return;
    inside_ = false;
    emit left();
}

void PanelBox::contextMenuEvent(QContextMenuEvent* event) {
    Narzedzia::open(this, event->globalPos());
}

PanelMemo::PanelMemo(const QString& name, QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(name);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void PanelMemo::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    if (!isMove(event, inside_))
        return;
    inside_ = true;
    moveCursor(QTextCursor::Start);
    emit entered();
}

void PanelMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (!isMove(event, inside_) || !inside_)
        return;
    inside_ = false;
    emit left();
}

void PanelMemo::contextMenuEvent(QContextMenuEvent* event) {
    Narzedzia::open(this, event->globalPos());
}

// Rewrites the input in place and never rejects it: under FirstUpper "nowa ulica" becomes "Nowa
// ulica", and the later letters stay as typed.
QValidator::State CaseValidator::validate(QString& input, int&) const {
    if (form_ == Form::AllUpper)
        input = input.toUpper();
    else if (!input.isEmpty() && input[0].isLower())
        input[0] = input[0].toUpper();
    return Acceptable;
}

QLabel* panelLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

void setCaseForm(QLineEdit* box, CaseValidator::Form form, int width) {
    box->setMaxLength(width);
    // The box is the validator's parent and so deletes it.
    box->setValidator(new CaseValidator(form, box));
}

// A width of 4 gives the pattern [0-9]{0,4}, which also lets the box be empty.
void setDigitsForm(QLineEdit* box, int width) {
    box->setMaxLength(width);
    box->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(width)), box));
}

} // namespace classes
