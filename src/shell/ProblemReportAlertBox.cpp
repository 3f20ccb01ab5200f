#include "shell/ProblemReportAlertBox.h"

#include "app/BundleInfo.h"

namespace lorvo {

std::unique_ptr<QMessageBox> problemReportAlertBox(const ProblemReportAlert& alert) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Information, QString::fromStdString(appDisplayName()),
                                             QString::fromStdString(alert.message));
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(QString::fromStdString(alert.informativeText));
    return box;
}

} // namespace lorvo
