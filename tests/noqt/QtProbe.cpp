// Must fail to compile with a Qt-free layer's flags: such a layer has no
// Qt include path.
#include <QtCore/QString>
