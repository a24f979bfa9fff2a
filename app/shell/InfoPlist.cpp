/*
 * Looks texts up by key in a table parsed from the embedded string resource. The table is read on
 * the first lookup and kept, so later calls do not touch the resource.
 */
#include "app/shell/InfoPlist.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace {

// Lines of the form "key" = "value"; with \" and \\ escapes; anything else is a comment or blank.
QHash<QString, QString> readTable() {
    QHash<QString, QString> table;
    QFile file(QStringLiteral(":/InfoPlist.strings"));
    // Without the resource the table stays empty, and lookups then give an empty string.
    if (!file.open(QIODevice::ReadOnly))
        return table;
    // The closing semicolon is required; a pair lacking it is passed over as a comment.
    static const QRegularExpression line(
        QStringLiteral(R"re(^\s*"((?:[^"\\]|\\.)*)"\s*=\s*"((?:[^"\\]|\\.)*)"\s*;)re"));
    auto unescape = [](QString text) {
        text.replace(QStringLiteral("\\\""), QStringLiteral("\""));
        text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        text.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        return text;
    };
    for (const QString &text : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        auto match = line.match(text);
        if (match.hasMatch())
            table.insert(unescape(match.captured(1)), unescape(match.captured(2)));
    }
    return table;
}

} // namespace

QString localizedString(const QString &key) {
    static const QHash<QString, QString> table = readTable();
    return table.value(key);
}
