// The listing window's output choice and its run.
#include "listings/windows/form1.h"
#include "listings/windows/rap_uzyt4b.h"
#include "platform/core/user_error.h"

#include <QDir>
#include <QTableWidget>

namespace listings {

// The id is an index into windowOptions(), so the buttons must be numbered in that order. An id
// outside it, such as -1, changes no choice.
void RapUzyt4b::outputChosen(int id) {
    const std::vector<const ListingOutput*> choices = windowOptions();
    if (id >= 0 && id < static_cast<int>(choices.size()))
        state_->chooseOption(choices[static_cast<size_t>(id)]->kind);
    applyEnablingRules();
}

// The callbacks capture this window, so the host must not outlive it. printReport stays empty when
// the window has no report_ function.
OutputHost RapUzyt4b::host() {
    OutputHost host;
    host.opener = opener_;
    host.chooseDocument = [this](data::Program& p, const MergeFields& fields) {
        chooseDocument_(p, fields, this);
    };
    if (report_)
        host.printReport = [this](ListingState& s, const data::Program& p) { report_(s, p, this); };
    host.preview = [this](ListingState& s) {
        Form1 preview(s, program_, dialogs_, *opener_, chooseDocument_, this);
        preview.exec();
    };
    return host;
}

void RapUzyt4b::setOnTop(bool on) {
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    // Changing a window flag hides a shown window, so its visibility is read first and show()
    // brings it back.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        show();
}

void RapUzyt4b::generate() {
    try {
        run(*state_, program_, dialogs_,
            runOutput(state_->outputKind(), ChoosingIn::Window, program_, dialogs_, host()));
    } catch (const UserError& e) {
        dialogs_.clearStatus();
        dialogs_.message({e.message(), QStringLiteral("Błąd"), ui::Icon::Stop, ui::Buttons::Ok, 0});
    }
    // A UserError is handled above, so these closing steps follow a failed run as well as a good
    // one.
    QDir::setCurrent(program_.mypath);
    setOnTop(state_->onTop());
    refreshCriteria();
    if (state_->takeFocus() == Focus::CriteriaGrid)
        grid1_->setFocus();
}

} // namespace listings
