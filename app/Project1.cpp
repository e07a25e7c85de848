#include "ui/Application.h"
#include "ui/ClipboardHandover.h"
#include "ui/ProcessEnd.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <malloc.h>

int main(int argc, char** argv) {
    // One heap for every thread. Each thread that allocates would otherwise
    // get a heap of its own, with pages of its own kept dirty for the life
    // of the program (about 75 KB for Qt's, the sound's and the timer's
    // threads), while none of them allocates often enough to contend for a
    // shared one. Set before any thread starts.
    mallopt(M_ARENA_MAX, 1);
    // The program reads no command line, and neither does Qt on its
    // behalf: -reverse, -qwindowtitle, -platform and the like would change
    // the fixed window. Qt gets the program name alone; the platform's own
    // environment variables (QT_QPA_PLATFORM, QT_SCALE_FACTOR, ...) still
    // apply. QApplication keeps both references for its whole life.
    char programName[] = "tonpara";
    char* qtArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : programName, nullptr};
    int qtArgc = 1;
    ui::prepareQtEnvironment();
    QApplication app(qtArgc, qtArgv);
    ui::prepareApplication(app);
    int exitCode = 0;
    {
        TForm1 form;
        form.show();
        exitCode = QApplication::exec();
    } // the window closes cleanly: clocks stopped, sound stream dropped
    // What the learner copied is the one thing of the program's that
    // outlives it, with a clipboard manager's help; the wait is bounded.
    ui::handOverClipboard();
    // Closing always closes: Qt's own teardown, which may wait on desktop
    // services, is not run.
    ui::endProcess(exitCode);
}
