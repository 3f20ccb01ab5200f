// SPDX-License-Identifier: MIT
#include "shell/ProblemReportAlertBox.h"

#include "app/BundleInfo.h"
#include "ui/kit/Alerts.h"
#include "ui/kit/LongWords.h"

namespace lorvo {

// Builds the message box from the alert's two texts and hands it over unshown, owned by the
// caller.
std::unique_ptr<QMessageBox> problemReportAlertBox(const ProblemReportAlert& alert) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Information, QString::fromStdString(appDisplayName()),
                                             QString::fromStdString(alert.message));
    // Characters such as `<` then show as typed instead of being read as markup.
    box->setTextFormat(Qt::PlainText);
    setAlertMessage(*box, alert.informativeText);
    Alerts::fitToTitle(*box);
    return box;
}

} // namespace lorvo
