#include "ui/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace ui {
namespace {

// First the face that matches the layout's metrics, then the closest
// proportional Japanese Gothic faces a Debian desktop may have.
const QStringList& substitutes() {
    static const QStringList faces{
        QStringLiteral("IPAPGothic"),       QStringLiteral("IPAexGothic"),
        QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic"),
        QStringLiteral("TakaoPGothic"),
    };
    return faces;
}

} // namespace

QString layoutFaceName() {
    return QString::fromUtf8("ＭＳ Ｐゴシック");
}

void installFontSubstitutions() {
    if (QFont::substitutes(layoutFaceName()) != substitutes()) {
        QFont::removeSubstitutions(layoutFaceName());
        QFont::insertSubstitutions(layoutFaceName(), substitutes());
    }
}

QString windowFace() {
    // Asked for by the layout's name, which no installed font carries, each
    // size and each script of text first fails to match, then has fontconfig
    // sort every font for fallbacks twice (for the name and for the
    // substitute found): the costliest part of building the window. The
    // first installed substitute is the face Qt would end up with; asked
    // for directly, it matches at once, and fontconfig is consulted only
    // for a character the face lacks. The installed fonts do not change
    // while the program runs, so the answer is kept.
    // Looked up among the installed families rather than with hasFamily(),
    // which first has fontconfig substitute each name.
    static const QString face = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString& family : substitutes()) {
            if (installed.contains(family, Qt::CaseInsensitive)) {
                return family;
            }
        }
        return layoutFaceName();
    }();
    return face;
}

QFont layoutFont(int charHeight) {
    QFont font(windowFace());
    font.setPixelSize(charHeight);
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

} // namespace ui
