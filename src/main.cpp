// The program's entry: the application object, the guarded run, the
// composition root, the message loop.
#include <QApplication>
#include <QMessageBox>
#include <memory>

#include "platform/desktop_session.h"
#include "shell/start_up.h"
#include "shell/ui/desktop_program.h"
#include "shell/ui/platform_start.h"

namespace {

void ShowException(const char* what) {
    QMessageBox::critical(nullptr, QString::fromLatin1(burnmark::kExceptionTitle),
                          QString::fromLocal8Bit(what));
}

}  // namespace

int main(int argc, char** argv) {
    // Named before the toolkit starts, which otherwise warns about it at every start.
    burnmark::PrepareRuntimeFolder();
    // The application object first, so that a failure anywhere can be shown;
    // without a display the program says so and ends with status 1.
    const std::unique_ptr<QApplication> application = burnmark::StartApplication(argc, argv);
    return burnmark::RunGuarded(ShowException, [&application] {
        burnmark::DesktopProgram program;
        program.Show();
        return application->exec();
    });
}
