// Qt ends the process with abort() as soon as its message handler returns from a fatal message
// (qFatal: no platform plugin could be loaded, no display to connect to...). That cannot be
// caught as an exception, so while a QtFatalGuard lives such a message goes to the guard's
// handler instead, and the process then ends at once with the status the handler returns,
// without returning into Qt. Other messages still reach the handler installed before.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QtGlobal>

namespace hmr {

// Qt's fatal message and what it said just before, bounded in number and length: the words
// come from outside (environment variables, plugin names).
struct QtFatal {
    std::string message;               // UTF-8, as Qt wrote it (possibly several lines)
    std::string location;              // "file:line (function)" where Qt tells it, else empty
    std::vector<std::string> earlier;  // Qt's warnings while the guard lived, oldest first
};

class QtFatalGuard final {
public:
    // Returns the process's exit status (0 becomes 1: a fatal message is never a success). It
    // runs inside Qt's message handling: it may write files and standard error, but must not
    // call back into Qt.
    using Handler = std::function<int(const QtFatal&)>;

    explicit QtFatalGuard(Handler handler);
    ~QtFatalGuard();
    QtFatalGuard(const QtFatalGuard&) = delete;
    QtFatalGuard& operator=(const QtFatalGuard&) = delete;

private:
    static void on_message(QtMsgType type, const QMessageLogContext& context,
                           const QString& message);

    Handler handler_;
    QtMessageHandler previous_handler_ = nullptr;
    QtFatalGuard* previous_guard_ = nullptr;
    std::vector<std::string> earlier_;
};

}  // namespace hmr
