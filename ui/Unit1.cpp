#include "ui/Unit1.h"

#include "drill/ControlNames.h"
#include "ui/Application.h"
#include "ui/Colours.h"
#include "ui/DetectableAutoRepeat.h"
#include "ui/Fonts.h"
#include "ui/FormBuilder.h"
#include "ui/KeyPreview.h"
#include "ui/PlatformPorts.h"
#include "ui/StoredEvents.h"
#include "ui/StoredForm.h"
#include "ui/SvgPicture.h"
#include "ui/Utf8.h"
#include "ui/wordprocessor/RichEdit.h"
#include "ui/wordprocessor/WordProcessorPane.h"

#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

const QString kIconPath = QStringLiteral(":/artwork/tonpara.svg");

} // namespace

TForm1::TForm1()
    : TForm1(std::make_unique<ui::WavSoundPort>(), std::make_unique<ui::RandomSourcePort>()) {}

TForm1::TForm1(std::unique_ptr<ui::WavSoundPort> sound,
               std::unique_ptr<ui::RandomSourcePort> random)
    : TForm1(*sound, *random, platform::systemTimerService()) {
    ownedSound_ = std::move(sound);
    ownedRandom_ = std::move(random);
}

TForm1::TForm1(drill::SoundPort& sound, drill::RandomPort& random, platform::TimerService& timers)
    : QWidget(nullptr), boundary_([this](const QString& text) { showError(text); }),
      clocks_(*this, boundary_, timers, [this](std::size_t clock) { tick(clock); }),
      port_(controls_, clocks_, *this, palettes_), drill_(port_, sound, random) {
    setObjectName(ui::fromUtf8(ui::kFormName));
    setWindowTitle(ui::fromUtf8(ui::kStoredWindow.caption));
    setAccessibleName(windowTitle());
    if (QFile::exists(kIconPath)) {
        setWindowIcon(ui::windowIcon(kIconPath, qApp->devicePixelRatio()));
    }
    setFont(ui::layoutFont(ui::kStoredWindow.fontHeight));
    // The window itself holds the focus at start (setFocus below), so keys
    // reach only the key handlers and arrow keys move no selection until a
    // control is clicked. It never takes the focus back by a click: a click
    // on a label, picture, panel or the background bubbles up to the first
    // ancestor that accepts click focus, and the window must not be one, or
    // text typed after such a click would miss the editor.
    setFocusPolicy(Qt::NoFocus);

    buildClientArea();
    ui::bindStoredEvents(
        controls_, *this, drill_, [this]() -> wordprocessor::WordProcessorPane& { return pane(); },
        [this](std::function<void()> handler) {
            ensureActivated();
            runHandler(handler);
        });
    // BitBtn1 has no handler: its kind closes the window, and closing the
    // last window ends the program.
    connect(static_cast<QPushButton*>(&controls_.at(drill::names::BitBtn1)),
            &QPushButton::clicked, this, &QWidget::close);

    placeFrame();
    setFocus();
    installKeyPreview();
}

TForm1::~TForm1() {
    // From here on no tick may reach the drill.
    destroying_ = true;
    clocks_.stopForGood();
    delete keyPreview_;
    keyPreview_ = nullptr;
}

void TForm1::buildClientArea() {
    // The controls keep their stored places whatever the window's size; a
    // client area smaller than their extent scrolls instead.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->setWidgetResizable(true);
    layout->addWidget(scrollArea_);
    client_ = new QWidget;
    client_->setMinimumSize(ui::kStoredWindow.extentWidth, ui::kStoredWindow.extentHeight);
    client_->setAutoFillBackground(true);
    QPalette palette = client_->palette();
    palette.setColor(QPalette::Window, ui::toQColor(ui::kStoredWindow.colour));
    client_->setPalette(palette);
    scrollArea_->setWidget(client_);

    controls_ = ui::buildStoredForm(*client_, palettes_);
}

wordprocessor::WordProcessorPane& TForm1::pane() {
    if (!pane_) {
        pane_ = std::make_unique<wordprocessor::WordProcessorPane>(
            static_cast<TRichEdit&>(controls_.at(drill::names::RichEdit1)), *this);
    }
    return *pane_;
}

void TForm1::installKeyPreview() {
    // The native window must exist before its QWindow can be watched.
    winId();
    keyPreview_ = new ui::KeyPreview(
        *windowHandle(), {[this](std::uint16_t key) { keyDown(key); }, [this] { keyUp(); }},
        nullptr);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        ui::enableDetectableAutoRepeat();
    }
}

void TForm1::placeFrame() {
    // The stored size and place are those of the frame. Before the window
    // manager has framed the window its margins read zero; the first
    // activation places it again once they are known.
    const QMargins margins =
        windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    resize(ui::kStoredWindow.width - margins.left() - margins.right(),
           ui::kStoredWindow.height - margins.top() - margins.bottom());
    move(ui::kStoredWindow.left, ui::kStoredWindow.top);
    frameAdjusted_ = !margins.isNull();
    if (frameAdjusted_) {
        // A shown window's resize may settle later and shift the frame by
        // its margins; place it again once the resize has been applied.
        QTimer::singleShot(0, this,
                           [this] { move(ui::kStoredWindow.left, ui::kStoredWindow.top); });
    }
}

bool TForm1::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        if (!frameAdjusted_) {
            placeFrame();
        }
        ensureActivated();
    }
    const bool handled = QWidget::event(event);
    // The desktop's palette changed: Qt has passed it down to every control
    // that leaves roles unset; the shared palettes are built anew.
    if (event->type() == QEvent::ApplicationPaletteChange && client_ != nullptr) {
        palettes_.followApplication(*client_);
    }
    return handled;
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The sound stream opens off this thread while the learner looks at the
    // window, so the first key's sound need not wait for it.
    if (ownedSound_) {
        ownedSound_->prepare();
    }
    // Shown at start-up, the window asks for the focus; without a window
    // manager nobody else would give it, and the first activation would
    // never come. Shown minimised, it waits to be restored.
    if (!activated_ && !isMinimized()) {
        activateWindow();
    }
}

void TForm1::ensureActivated() {
    // Runs inside the first change of focus, before any key or click is
    // handled; a click on a window not yet activated activates it first.
    if (activated_ || destroying_) {
        return;
    }
    activated_ = true;
    runHandler([this] { drill_.FormActivate(); });
}

void TForm1::keyDown(std::uint16_t virtualKey) {
    ensureActivated();
    runHandler([this, virtualKey] {
        std::uint16_t key = virtualKey;
        drill_.FormKeyDown(key);
    });
}

void TForm1::keyUp() {
    ensureActivated();
    runHandler([this] { drill_.FormKeyUp(); });
}

void TForm1::tick(std::size_t clock) {
    runHandler([this, clock] {
        if (clock == 0) {
            drill_.MMTimer1Timer();
        } else {
            drill_.MMTimer2Timer();
        }
    });
}

void TForm1::runHandler(const std::function<void()>& handler) {
    if (!destroying_) {
        boundary_.run(handler);
    }
}

void TForm1::showError(const QString& text) {
    QMessageBox box(QMessageBox::Critical, ui::fromUtf8(ui::kApplicationTitle), text,
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("errorBox"));
    // A message may carry a file name, which is never markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
