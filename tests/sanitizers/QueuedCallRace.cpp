// A data race ThreadSanitizer must report, in the shape of the window's
// clock ticks: a std::thread posts a queued call to a window of ours
// through Qt's event loop, then writes a plain int that the posted call
// reads. The tsan preset expects the report naming both functions below.
// Its stacks pass through QtCore, QtWidgets (the window's own event(), as
// TForm1 has one) and the standard library's thread start, so if an option
// or a suppression ever hides races whose stacks merely pass through those
// libraries, this program exits cleanly and the suite goes red.
#include <QApplication>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

int unguarded = 0; // the race: neither locked nor atomic

// A relaxed atomic orders the two accesses in time but gives ThreadSanitizer
// no happens-before edge, so the write always comes first and the report
// comes on every run, not on lucky timing.
std::atomic<bool> written{false};

// The writer then waits, blocked rather than spinning, until the read is
// done: a thread exit could hand its history over before the read, and a
// spin would push the write's stack out of the history the report quotes.
std::mutex readMutex;
std::condition_variable readChanged;
bool readDone = false;

void markRead() {
    {
        const std::lock_guard lock(readMutex);
        readDone = true;
    }
    readChanged.notify_one();
}

[[gnu::noinline]] void deliverRacyTick(QApplication& app) {
    while (!written.load(std::memory_order_relaxed)) {
        std::this_thread::yield();
    }
    std::printf("tick read %d\n", unguarded);
    markRead();
    app.quit();
}

// Its own event(), as TForm1 has, brings QtWidgets' dispatch into the
// reading stack.
class Window : public QWidget {
protected:
    bool event(QEvent* event) override { return QWidget::event(event); }
};

[[gnu::noinline]] void postRacyTick(QWidget& window, QApplication& app) {
    QMetaObject::invokeMethod(
        &window, [&app] { deliverRacyTick(app); }, Qt::QueuedConnection);
    ++unguarded;
    written.store(true, std::memory_order_relaxed);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window;
    std::thread timer([&] {
        postRacyTick(window, app);
        std::unique_lock lock(readMutex);
        readChanged.wait(lock, [] { return readDone; });
    });
    QTimer::singleShot(30'000, &app, [&app] {
        std::puts("the posted call never ran");
        app.exit(2);
    });
    const int status = QApplication::exec();
    markRead();
    timer.join();
    std::printf("no race reported; exit status %d\n", status);
    return status;
}
