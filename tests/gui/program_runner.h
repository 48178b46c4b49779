// Runs one of the built programs in a controlled environment and working directory.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace hmr {

struct ProgramRun {
    bool finished = false;
    QProcess::ExitStatus exit_status = QProcess::CrashExit;
    int exit_code = -1;
    QString error_output;

    bool succeeded() const {
        return finished && exit_status == QProcess::NormalExit && exit_code == 0;
    }
};

// `environment` replaces the caller's environment; `working_directory` empty keeps the current
// one. Gives up (and kills the program) after `timeout_ms`.
inline ProgramRun run_program(const QString& program, const QStringList& arguments,
                              const QProcessEnvironment& environment,
                              const QString& working_directory = QString(),
                              int timeout_ms = 60000) {
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!working_directory.isEmpty()) {
        process.setWorkingDirectory(working_directory);
    }
    process.start(program, arguments);
    ProgramRun run;
    run.finished = process.waitForStarted() && process.waitForFinished(timeout_ms);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.exit_status = process.exitStatus();
    run.exit_code = process.exitCode();
    run.error_output = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// The caller's environment without the variables that would change what a program does.
inline QProcessEnvironment clean_environment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"TEMP", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "DISPLAY", "WAYLAND_DISPLAY"}) {
        environment.remove(QString::fromLatin1(name));
    }
    return environment;
}

}  // namespace hmr
