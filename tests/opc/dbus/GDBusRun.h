#pragma once
// gdbus run against the test's own session bus, while this thread's event
// loop keeps running: the automation object answers on the main thread.
#include <string>

#include <QProcess>
#include <QStringList>
#include <QTest>

struct GDBusOutcome {
    bool finished = false;
    int exitCode = -1;
    std::string out; // without the trailing line end
    std::string err;
};

inline GDBusOutcome RunGDBus(const QStringList& arguments)
{
    GDBusOutcome outcome;
    QProcess gdbus;
    gdbus.start(QStringLiteral("gdbus"), arguments);
    if (!gdbus.waitForStarted(30000))
        return outcome;
    outcome.finished = QTest::qWaitFor([&] { return gdbus.state() == QProcess::NotRunning; }, 60000);
    if (!outcome.finished) {
        gdbus.kill();
        gdbus.waitForFinished(30000);
        return outcome;
    }
    outcome.exitCode = gdbus.exitCode();
    outcome.out = gdbus.readAllStandardOutput().trimmed().toStdString();
    outcome.err = gdbus.readAllStandardError().trimmed().toStdString();
    return outcome;
}

// A method call; the arguments in GVariant text ("5", "'name'", "<byte 50>").
inline GDBusOutcome CallBus(const char* destination, const char* path, const QString& method,
                            const QStringList& arguments = {})
{
    QStringList all{QStringLiteral("call"),         QStringLiteral("--session"), QStringLiteral("--dest"),
                    QString::fromLatin1(destination), QStringLiteral("--object-path"), QString::fromLatin1(path),
                    QStringLiteral("--method"),     method};
    all << arguments;
    return RunGDBus(all);
}
