#include <QApplication>
#include <cstdlib>
#include <string>

#include "winsys/open_window_system.h"
#include "winsys/qt/qt_window_system.h"

namespace plexore {

namespace {

// Qt reads its arguments for the whole life of the application; ours are the product's name only,
// so no user argument is taken for a toolkit option.
int applicationArgumentCount = 1;
char applicationName[] = "plexore";
char* applicationArguments[] = {applicationName, nullptr};

WindowStartFailure fatalStartFailure = nullptr;

bool hasEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// While the application starts, a fatal toolkit message (no platform plugin, a display that cannot
// be reached) would abort the process; it ends the start cleanly instead.
void startUpMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        return;  // the toolkit's warnings while starting are not the user's business
    }
    const std::string reason = message.toLocal8Bit().toStdString();
    if (fatalStartFailure != nullptr) {
        fatalStartFailure(reason);
    }
    std::_Exit(0);
}

}  // namespace

std::unique_ptr<WindowSystem> openWindowSystem(std::string& reason, WindowStartFailure onFatalStartFailure) {
    if (!hasEnvironment("QT_QPA_PLATFORM") && !hasEnvironment("DISPLAY") &&
        !hasEnvironment("WAYLAND_DISPLAY")) {
        reason = "no display";
        return nullptr;
    }
    fatalStartFailure = onFatalStartFailure;
    const QtMessageHandler previous = qInstallMessageHandler(startUpMessageHandler);
    auto application = std::make_unique<QApplication>(applicationArgumentCount, applicationArguments);
    qInstallMessageHandler(previous);
    QApplication::setQuitOnLastWindowClosed(false);
    return std::make_unique<QtWindowSystem>(std::move(application));
}

}  // namespace plexore
