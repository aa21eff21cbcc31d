#include "shell/ui/platform_start.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/start_up.h"

namespace burnmark {

namespace {

// What the toolkit says while it starts, held back: when it cannot start, one
// line of ours says why instead; a start that succeeds passes it on.
struct HeldMessage {
    QtMsgType type;
    QString text;
};
std::vector<HeldMessage> held;

void WhileStarting(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtFatalMsg) {
        held.push_back({type, text});
        return;
    }
    const std::string line = NoDisplayText(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                           std::getenv("QT_QPA_PLATFORM"));
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

std::unique_ptr<QApplication> StartApplication(int& argc, char** argv) {
    const QtMessageHandler toolkit = qInstallMessageHandler(WhileStarting);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(toolkit);
    for (const HeldMessage& m : held) qt_message_output(m.type, QMessageLogContext(), m.text);
    held.clear();
    return app;
}

}  // namespace burnmark
