#pragma once

#include "classes/client_panel.h"
#include "classes/kalen.h"
#include "classes/znizki.h"
#include "data/commission.h"
#include "data/edited_record.h"
#include "data/postcodes.h"
#include "platform/ui/widgets/widget_dialogs.h"
#include "tools/panel-demo/demo_agency.h"

#include <QTabWidget>
#include <memory>

class QLabel;

namespace demo {

// One window with a tab per panel of the class library, over the host's tables.
class DemoWindow : public QTabWidget {
    Q_OBJECT
public:
    explicit DemoWindow(DemoAgency agency, QWidget* parent = nullptr);
    ~DemoWindow() override;

    // Each tab with the name its picture is saved under.
    std::vector<std::pair<QString, QWidget*>> pages() const;

private:
    QWidget* clientPage(bool reduced);
    QWidget* doubPage();
    QWidget* znizkiPage();
    QWidget* moWspPage();
    QWidget* szukPage();
    QWidget* kalenPage();
    QWidget* wstepPage();
    QWidget* infoPage();
    void showValues();

    DemoAgency agency_;
    ui::WidgetDialogs dialogs_;
    std::unique_ptr<data::PostcodeBook> book_;
    data::EditedRecord kl_, kl2_;
    classes::ClientValues clientValues_;
    data::Commission commission_;
    classes::ZnizkiValues znizkiValues_;
    classes::KalenValues kalenValues_;
    std::vector<classes::ClientPanel*> clientPanels_;
    QLabel* valuesLabel_ = nullptr;
};

} // namespace demo
