#include "ui/Application.h"

#include "ui/Fonts.h"
#include "ui/FormBuilder.h"

#include <QApplication>
#include <QThreadPool>

namespace ui {

void prepareApplication(QApplication& app) {
    const QString title = fromUtf8(kApplicationTitle);
    app.setApplicationName(title);
    app.setApplicationDisplayName(title);
    app.setDesktopFileName(QStringLiteral("tonpara"));
    installFontSubstitutions();
    // Qt's raster engine blends a large picture (the keyboard drawing under
    // its key cells) on threads of the global pool, which would then idle
    // for half a minute holding their stacks. The window repaints such a
    // picture only when it is shown or uncovered, so each helper ends with
    // its work; nothing else of ours uses the pool.
    QThreadPool::globalInstance()->setExpiryTimeout(0);
}

} // namespace ui
