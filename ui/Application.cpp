#include "ui/Application.h"

#include "ui/Fonts.h"
#include "ui/Utf8.h"

#include <QApplication>
#include <QPixmapCache>
#include <QThreadPool>

namespace ui {

void prepareQtEnvironment() {
    // Qt 6.6 and later share a long fill out among threads of a pool of the
    // GUI module's own rather than the global one below. Those threads idle
    // half a minute after the last paint, holding their stacks, and that
    // pool has no public handle to shorten it. Without the pool Qt fills on
    // the window's thread; the fills of this window take microseconds.
    // Older Qt reads nothing of this.
    if (!qEnvironmentVariableIsSet("QT_NO_GUI_THREADPOOL")) {
        qputenv("QT_NO_GUI_THREADPOOL", "1");
    }
}

void prepareApplication(QApplication& app) {
    const QString title = fromUtf8(kApplicationTitle);
    app.setApplicationName(title);
    app.setApplicationDisplayName(title);
    app.setDesktopFileName(QStringLiteral("tonpara"));
    installFontSubstitutions();
    // Qt's raster engine shares a long fill or stroke out among threads of
    // the global pool (the style's button outlines on a screen of twice the
    // density), which would then idle for half a minute holding their
    // stacks. Each helper ends with its work; nothing else of ours uses the
    // pool.
    QThreadPool::globalInstance()->setExpiryTimeout(0);
    // The style draws each button's face into a picture and would keep one
    // for every size and state it has drawn (five for this window, 30 KB)
    // to copy at the next paint. Drawing a face afresh takes microseconds,
    // and faces are drawn again only on hover, press or focus, so none is
    // kept; the pixels are the same either way.
    QPixmapCache::setCacheLimit(0);
}

} // namespace ui
