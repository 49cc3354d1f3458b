#include "charts/written_files.h"

#include "charts/chart_outputs.h"
#include "platform/ui/open_for_user.h"
#include "startup/sciezka.h"

namespace charts {

std::vector<core::WrittenFolder> writtenFolders(const data::Program& program) {
    return {
        {ui::outputFolder(),
         {kHtmlReportName, kHtmlPictureName, kWordDocumentName, kOtherWordDocuments, kWorkbooks}},
        {program.mypath,
         {startup::kSciezkaTable + QStringLiteral(".dbf"),
          startup::kSciezkaTable + QStringLiteral(".fpt")}}};
}

} // namespace charts
