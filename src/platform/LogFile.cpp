// The program's optional text log.
#include "LogFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <memory>

namespace {

const QString logFileName = QStringLiteral("Cuewright.log");

QString logPath;             // the log file, made absolute against the folder current at start
bool logEnabled = false;     // off until LogFileInit decides; any failure switches it off for good
std::unique_ptr<QFile> logFile; // open for output after the first successful write

QString dateTimeText(const QDateTime &Value, bool OmitMidnight)
{
    const QLocale locale = QLocale::system();
    QString text = locale.toString(Value.date(), QLocale::ShortFormat);
    if (!OmitMidnight || Value.time() != QTime(0, 0))
        text += QLatin1Char(' ') + locale.toString(Value.time(), LongTimeFormat(locale));
    return text;
}

void switchOff()
{
    logEnabled = false;
    if (logFile) {
        logFile->close();
        logFile.reset();
    }
}

} // namespace

bool LogFileEnabled()
{
    return logEnabled;
}

void LogFileInit(const QStringList &Params)
{
    switchOff();
    logPath = QDir::current().absoluteFilePath(logFileName);
    logEnabled = !Params.isEmpty() && Params.first().toUpper() == QLatin1String("-LOG");
    LogWrite(QStringLiteral("---------- Log file opened ----------"));
}

void LogFileDone()
{
    LogWrite(QStringLiteral("---------- Log file closed ----------"));
    switchOff();
}

void LogWrite(const QString &Text)
{
    if (!logEnabled)
        return;
    if (!logFile) {
        // Appends to an existing file, creates a missing one; a folder of that name cannot be opened.
        auto file = std::make_unique<QFile>(logPath);
        if (QFileInfo(logPath).isDir() || !file->open(QIODevice::WriteOnly | QIODevice::Append)) {
            switchOff();
            return;
        }
        logFile = std::move(file);
    }
    const QByteArray line = (QLatin1Char('[') + dateTimeText(QDateTime::currentDateTime(), false) + QLatin1String("]: ") + Text).toUtf8() + "\r\n";
    if (logFile->write(line) != line.size() || !logFile->flush())
        switchOff();
}

QString LongTimeFormat(const QLocale &Locale)
{
    const QString format = Locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        result += c;
    }
    return result.trimmed();
}

QString DateTimeToStr(const QDateTime &Value)
{
    return dateTimeText(Value, true);
}

void LogFormat(const QString &Fmt, std::initializer_list<FormatArg> Args)
{
    if (!logEnabled)
        return;
    LogWrite(Format(Fmt, Args));
}
