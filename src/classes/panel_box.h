#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QValidator>

namespace classes {

// The text boxes of the class library's panels. Entering one puts the cursor at the start of
// its text, a right-click opens the shortcut popup `narzedzia`, and `entered`/`left` tell the
// panel that the user moved in or out. A window losing its activation (a message box, the
// popup itself) is no move and is not reported.
class PanelBox : public QLineEdit {
    Q_OBJECT
public:
    explicit PanelBox(const QString& name, QWidget* parent = nullptr);

    // Whether the user typed in the box since its text was last set; unlike isModified it
    // survives an input form that changes what is typed.
    bool typed() const { return typed_; }
    void setShown(const QString& text);

signals:
    void entered();
    void left();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool inside_ = false;
    bool typed_ = false;
};

// The multi-line remarks box, with the same behaviour.
class PanelMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit PanelMemo(const QString& name, QWidget* parent = nullptr);

signals:
    void entered();
    void left();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool inside_ = false;
};

// Input forms of the boxes: all letters upper case, or the first character only.
class CaseValidator : public QValidator {
    Q_OBJECT
public:
    enum class Form { AllUpper, FirstUpper };
    CaseValidator(Form form, QObject* parent) : QValidator(parent), form_(form) {}
    State validate(QString& input, int& pos) const override;

private:
    Form form_;
};

// A label of a panel by its control name.
QLabel* panelLabel(const QString& name, const QString& text, QWidget* parent);

// A box limited to `width` characters in one of the forms.
void setCaseForm(QLineEdit* box, CaseValidator::Form form, int width);
// A box that takes up to `width` digits.
void setDigitsForm(QLineEdit* box, int width);

} // namespace classes
