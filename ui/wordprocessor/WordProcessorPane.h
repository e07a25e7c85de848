#pragma once
// Load and Blank of the word-processor pane. Errors are thrown (as
// std::runtime_error with the exact message) for the window's handler
// boundary to show; the editor's text is left untouched on every error.
#include <QString>
#include <functional>
#include <optional>

class QWidget;
class TRichEdit;

namespace wordprocessor {

class WordProcessorPane {
public:
    // Chooses a file: given the window to be modal to and the full name
    // chosen last (empty at first), returns the chosen full name or nothing
    // when the learner cancels.
    using FileChooser =
        std::function<std::optional<QString>(QWidget& parent, const QString& lastFileName)>;

    // Load asks through the file-open dialog, modal to `dialogParent`.
    WordProcessorPane(TRichEdit& editor, QWidget& dialogParent);
    // Load asks `chooseFile` instead.
    WordProcessorPane(TRichEdit& editor, QWidget& dialogParent, FileChooser chooseFile);

    void Button7Click();  // Load
    void Button10Click(); // Blank

private:
    TRichEdit& editor_;
    QWidget& dialogParent_;
    // The name the dialog starts with next time; kept for the program's life.
    QString lastFileName_;
    FileChooser chooseFile_;
};

} // namespace wordprocessor
