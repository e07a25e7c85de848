#pragma once
// Form1: the main window. It builds every control from the stored form and
// composes what serves the drill: its window port, its clocks, the key
// preview and the one handler boundary that shows escaping errors.
#include "drill/Drill.h"
#include "drill/Ports.h"
#include "platform/timers/TimerService.h"
#include "ui/ControlMap.h"
#include "ui/FormClocks.h"
#include "ui/FormWindowPort.h"
#include "ui/HandlerBoundary.h"
#include "ui/SharedPalettes.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

class QScrollArea;

namespace ui {
class KeyPreview;
class RandomSourcePort;
class WavSoundPort;
} // namespace ui

namespace wordprocessor {
class WordProcessorPane;
} // namespace wordprocessor

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // The real sound, random source and timer service.
    TForm1();
    // Ports supplied by the caller, who keeps them alive beyond the window.
    TForm1(drill::SoundPort& sound, drill::RandomPort& random, platform::TimerService& timers);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    TForm1(std::unique_ptr<ui::WavSoundPort> sound, std::unique_ptr<ui::RandomSourcePort> random);

    void buildClientArea();
    wordprocessor::WordProcessorPane& pane();
    void installKeyPreview();
    void placeFrame();
    void showError(const QString& text);

    // Handler entry points, on the window's thread.
    void ensureActivated();
    void keyDown(std::uint16_t virtualKey);
    void keyUp();
    void tick(std::size_t clock);
    void runHandler(const std::function<void()>& handler);

    // The real sound and random source, when the window made them itself.
    std::unique_ptr<ui::WavSoundPort> ownedSound_;
    std::unique_ptr<ui::RandomSourcePort> ownedRandom_;

    QScrollArea* scrollArea_ = nullptr;
    QWidget* client_ = nullptr;
    // Declared before the controls' owner is built and the port that
    // recolours them.
    ui::SharedPalettes palettes_;
    ui::ControlMap controls_;
    // Declared before the clocks: a tick held back while a handler is under
    // way waits in the boundary.
    ui::HandlerBoundary boundary_;
    ui::FormClocks clocks_;
    ui::FormWindowPort port_;
    drill::Drill drill_;

    // Made with the editor, when the word processor is first used.
    std::unique_ptr<wordprocessor::WordProcessorPane> pane_;
    ui::KeyPreview* keyPreview_ = nullptr;
    bool activated_ = false;
    bool frameAdjusted_ = false;
    bool destroying_ = false;
};
