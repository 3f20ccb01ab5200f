// SPDX-License-Identifier: MIT
#pragma once

#include "app/ProblemReport.h"

#include <QMessageBox>

#include <memory>

namespace lorvo {

// The alert that says the problem report went to the clipboard: titled with
// the application's name, its texts plain. The caller shows it (modally).
std::unique_ptr<QMessageBox> problemReportAlertBox(const ProblemReportAlert& alert);

} // namespace lorvo
