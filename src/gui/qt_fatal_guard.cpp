#include "gui/qt_fatal_guard.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

namespace hmr {

namespace {

// Enough to name the cause; a hostile platform name cannot make the report huge.
constexpr qsizetype kMaxMessageCharacters = 2000;
constexpr std::size_t kMaxEarlierMessages = 8;

// Single-threaded start-up: only the guard of the innermost scope is active.
QtFatalGuard* active_guard = nullptr;

// Without the line breaks and spaces Qt leaves at the end.
std::string bounded_utf8(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.size() <= kMaxMessageCharacters) {
        return trimmed.toStdString();
    }
    return trimmed.left(kMaxMessageCharacters).toStdString() + "...";
}

std::string location_of(const QMessageLogContext& context) {
    if (context.file == nullptr) {
        return {};
    }
    std::string location = std::string(context.file) + ":" + std::to_string(context.line);
    if (context.function != nullptr) {
        location += " (" + std::string(context.function) + ")";
    }
    return location;
}

}  // namespace

QtFatalGuard::QtFatalGuard(Handler handler)
    : handler_(std::move(handler)), previous_guard_(active_guard) {
    active_guard = this;
    previous_handler_ = qInstallMessageHandler(&QtFatalGuard::on_message);
}

QtFatalGuard::~QtFatalGuard() {
    qInstallMessageHandler(previous_handler_);
    active_guard = previous_guard_;
}

void QtFatalGuard::on_message(QtMsgType type, const QMessageLogContext& context,
                              const QString& message) {
    QtFatalGuard* guard = active_guard;
    if (type != QtFatalMsg) {
        if (guard != nullptr && guard->earlier_.size() < kMaxEarlierMessages &&
            (type == QtWarningMsg || type == QtCriticalMsg)) {
            guard->earlier_.push_back(bounded_utf8(message));
        }
        if (guard != nullptr && guard->previous_handler_ != nullptr) {
            guard->previous_handler_(type, context, message);
        } else {
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        }
        return;
    }
    int status = 1;
    if (guard != nullptr && guard->handler_) {
        try {
            status = guard->handler_(
                QtFatal{bounded_utf8(message), location_of(context), guard->earlier_});
        } catch (const std::exception&) {
            status = 1;
        }
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // Returning would let Qt abort; exit handlers and destructors would run into the half-built
    // application object.
    std::_Exit(status == 0 ? 1 : status);
}

}  // namespace hmr
