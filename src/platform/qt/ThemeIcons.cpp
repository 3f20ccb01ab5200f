// SPDX-License-Identifier: MIT
#include "platform/qt/ThemeIcons.h"

#include "platform/qt/QtImage.h"

#include <QFileInfo>
#include <QImageReader>

namespace lorvo {

// Tries an absolute path as an image file and anything else as a theme icon name, and wraps what
// it finds in a QtImage.
std::shared_ptr<Image> loadThemeIcon(const std::string& icon) {
    if (icon.empty()) return nullptr;
    const QString value = QString::fromStdString(icon);
    if (icon.front() == '/') {
        const QFileInfo file(value);
        if (!file.isFile() || !file.isReadable()) return nullptr;
        // A QIcon made from a file that is no image need not be null, so the content is checked
        // first.
        if (!QImageReader(value).canRead()) return nullptr;
        return std::make_shared<QtImage>(QIcon(value));
    }
    // Absolute paths have returned above, so a slash here means a relative path.
    if (icon.find('/') != std::string::npos) return nullptr;
    QIcon themed = QIcon::fromTheme(value);
    if (themed.isNull()) {
        // Some entries give the icon's file name: the theme knows it without its extension.
        for (const char* extension : {".png", ".svg", ".xpm"}) {
            if (value.endsWith(QLatin1String(extension))) {
                // For example, "editor.png" is looked up again as "editor".
                themed = QIcon::fromTheme(value.chopped(static_cast<int>(qstrlen(extension))));
                break;
            }
        }
    }
    if (themed.isNull()) return nullptr;
    return std::make_shared<QtImage>(std::move(themed));
}

} // namespace lorvo
