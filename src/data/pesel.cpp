/*
 * Checks a PESEL number by its weighted digit sum and, for a person's number that fails, turns the
 * user's reply into a PeselAnswer.
 */
#include "data/pesel.h"

namespace data {

namespace {

int digitAt(QStringView s, qsizetype i) {
    if (i >= s.size())
        return 0;
    const QChar c = s[i];
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : 0;
}

} // namespace

int peselCheckDigit(QStringView pesel) {
    static constexpr int kWeights[10] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += digitAt(pesel, i) * kWeights[i];
    // The digits 1234567890 give the sum 217, so the check digit is 10 - 7 = 3. The outer
    // remainder turns the 10 of a sum such as 220 into 0.
    return (10 - sum % 10) % 10;
}

bool peselCheckPasses(QStringView pesel) {
    const QStringView s = pesel.trimmed();
    return peselCheckDigit(s) == digitAt(s, 10);
}

ui::Message wrongPeselQuestion() {
    ui::Message m;
    m.text = QStringLiteral("Niepoprawny Nr PESEL\t\n\rMimo to kontynuować ?\t");
    m.title = QStringLiteral("Uwaga");
    m.icon = ui::Icon::Question;
    m.buttons = ui::Buttons::YesNo;
    m.defaultButton = 1; // No: Enter goes back to correct the number
    return m;
}

PeselAnswer checkPeselOnLeave(QStringView pesel, bool person, ui::Dialogs& dialogs) {
    if (!person || pesel.trimmed().isEmpty() || peselCheckPasses(pesel))
        return PeselAnswer::None;
    // Any answer other than Yes sends the user back to the box.
    return dialogs.message(wrongPeselQuestion()) == ui::Answer::Yes ? PeselAnswer::Keep
                                                                    : PeselAnswer::Correct;
}

} // namespace data
