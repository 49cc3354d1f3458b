// The PESEL check digit and the question asked about a wrong number.

#include "data/pesel.h"
#include "platform/ui/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace {

// The pesel text goes to the check exactly as written, blanks included; why is only printed when
// the verdict differs from passes.
struct CheckCase {
    const char* pesel;
    bool passes;
    const char* why;
};

TEST(Pesel, CheckDigitOverTheFirstTenPositions) {
    // Weights 1, 3, 7, 9, 1, 3, 7, 9, 1, 3 give 4405140135 the sum 101, and 10 less its last digit
    // 1 is check digit 9. With x in position nine the 3 there drops out: the sum is 98 and the
    // check digit 2, so 44051401x52 passes and 44051401352 does not.
    const CheckCase cases[] = {
        {"44051401359", true, "published example"},
        {"44051401358", false, "last digit one off"},
        {"02070803628", true, "born in 2002, month shifted by 20"},
        {"80010100000", true, "check digit 0"},
        {"80010100001", false, "check digit 0 expected"},
        {"  44051401359 ", true, "blanks around the number"},
        {"4405140135", false, "digit 11 missing counts 0, check is 9"},
        {"8001010000", true, "digit 11 missing counts 0, check is 0"},
        {"44051401x52", true, "a position without a digit counts 0"},
        {"44051401352", false, "the same with the digit there"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(data::peselCheckPasses(QString::fromLatin1(c.pesel)), c.passes)
            << c.pesel << ": " << c.why;
    EXPECT_EQ(data::peselCheckDigit(u"4405140135"), 9);
    // A sum of 0 gives check digit 0, not 10.
    EXPECT_EQ(data::peselCheckDigit(u""), 0);
}

struct LeaveCase {
    const char* pesel;
    bool person;
    std::optional<ui::Answer> answer; // nothing: no question expected
    data::PeselAnswer outcome;
};

TEST(Pesel, LeavingTheBoxAsksAboutAWrongNumberOfAPersonOnly) {
    using data::PeselAnswer;
    // 12345 is asked about because its sum 1 + 6 + 21 + 36 + 5 = 69 gives check digit 1, while the
    // missing digit 11 counts 0.
    const LeaveCase cases[] = {
        {"44051401359", true, std::nullopt, PeselAnswer::None},
        {"44051401358", true, ui::Answer::Yes, PeselAnswer::Keep},
        {"44051401358", true, ui::Answer::No, PeselAnswer::Correct},
        {"12345", true, ui::Answer::No, PeselAnswer::Correct},
        {"", true, std::nullopt, PeselAnswer::None},
        {"   ", true, std::nullopt, PeselAnswer::None},
        {"44051401358", false, std::nullopt, PeselAnswer::None},
        {"12345", false, std::nullopt, PeselAnswer::None},
    };
    for (const auto& c : cases) {
        // Fresh dialogs for each case, so the messages counted below come from this call alone.
        ui::ScriptedDialogs dialogs;
        // The answer has to be queued before the call, which asks its question while it runs.
        if (c.answer)
            dialogs.answerNext(*c.answer);
        EXPECT_EQ(data::checkPeselOnLeave(QString::fromLatin1(c.pesel), c.person, dialogs),
                  c.outcome)
            << c.pesel << (c.person ? " person" : " company");
        const auto boxes = dialogs.messages();
        // This must stay an ASSERT: it ends the test on a wrong count, before boxes[0] could be
        // read from an empty list.
        ASSERT_EQ(boxes.size(), c.answer ? 1u : 0u) << c.pesel;
        if (c.answer) {
            EXPECT_EQ(boxes[0].text,
                      QStringLiteral("Niepoprawny Nr PESEL\t\n\rMimo to kontynuować ?\t"));
            EXPECT_EQ(boxes[0].title, QStringLiteral("Uwaga"));
            EXPECT_EQ(boxes[0].icon, ui::Icon::Question);
            EXPECT_EQ(boxes[0].buttons, ui::Buttons::YesNo);
            EXPECT_EQ(ui::preselected(boxes[0]), ui::Answer::No);
        }
    }
}

} // namespace
