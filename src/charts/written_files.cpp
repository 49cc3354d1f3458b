#include "charts/written_files.h"

#include "charts/chart_outputs.h"
#include "platform/core/documents_folder.h"
#include "platform/ui/open_for_user.h"
#include "startup/sciezka.h"

namespace charts {

std::vector<core::WrittenFolder> writtenFolders(const data::Program& program) {
    return {// Our temporary files of any name go from each folder; the names are those an earlier
            // version wrote without marking its temporary files.
            {core::keptFilesFolder(), {}},
            {ui::outputFolder(),
             {kHtmlReportName, kHtmlPictureName, QStringLiteral("charts*.docx"),
              QStringLiteral("Wykres *.xlsx")}},
            {program.mypath,
             {startup::kSciezkaTable + QStringLiteral(".dbf"),
              startup::kSciezkaTable + QStringLiteral(".fpt")}}};
}

} // namespace charts
