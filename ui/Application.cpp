#include "ui/Application.h"

#include "ui/Fonts.h"
#include "ui/FormBuilder.h"

#include <QApplication>
#include <QPixmapCache>
#include <QThreadPool>

namespace ui {

void prepareApplication(QApplication& app) {
    const QString title = fromUtf8(kApplicationTitle);
    app.setApplicationName(title);
    app.setApplicationDisplayName(title);
    app.setDesktopFileName(QStringLiteral("tonpara"));
    installFontSubstitutions();
    // Qt's raster engine blends a large picture cut by other controls on
    // threads of the global pool, which would then idle for half a minute
    // holding their stacks. The window draws its pictures whole, but a
    // window partly covered by another still has them cut; each helper ends
    // with its work. Nothing else of ours uses the pool.
    QThreadPool::globalInstance()->setExpiryTimeout(0);
    // The style draws each button's face into a picture and would keep one
    // for every size and state it has drawn (five for this window, 30 KB)
    // to copy at the next paint. Drawing a face afresh takes microseconds,
    // and faces are drawn again only on hover, press or focus, so none is
    // kept; the pixels are the same either way.
    QPixmapCache::setCacheLimit(0);
}

} // namespace ui
