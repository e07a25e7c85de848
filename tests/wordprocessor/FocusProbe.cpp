// Focuses an editor, which asks the running input-method frameworks to
// switch Japanese input on, then exits. The input-method test runs it
// without a session bus, or with an IBus that never answers, and expects it
// to exit at once and in silence.
#include "ui/wordprocessor/RichEdit.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TRichEdit editor;
    editor.resize(200, 100);
    editor.show();
    editor.activateWindow();
    editor.setFocus();
    QTimer::singleShot(600, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
