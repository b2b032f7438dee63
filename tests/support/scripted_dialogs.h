#pragma once
// Message boxes and open dialogs for tests: records every text and answers the open
// dialogs from a queue.
#include "platform/dialogs.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace dlg {

struct ShownBox {
    BoxKind kind;
    std::string title;
    std::string text;
};

class ScriptedDialogs : public Dialogs {
public:
    void MessageBox(BoxKind kind, const std::string& title, const std::string& text) override;
    std::optional<std::string> OpenFile(const std::string& filter, const std::string& initialDir) override;

    // Answers for the next open dialogs; an empty optional means Cancel. With no
    // answer queued, the dialog is cancelled.
    std::deque<std::optional<std::string>> openAnswers;
    std::vector<ShownBox> boxes;
    struct OpenCall {
        std::string filter, initialDir;
    };
    std::vector<OpenCall> openCalls;
};

} // namespace dlg
