// A check shared by the framework's and the product's tests: the shipped language files against the English texts.
#pragma once

#include <QDir>
#include <QRegularExpression>
#include <QtTest>
#include <span>

#include "MendoUtils.h"
#include "text/IniReader.h"
#include "text/MendoStrings.h"

// Every shipped file holds every text, each keeping the English placeholders in order, at most one
// accelerator, and, for the elapsed-time patterns, an unquoted part of time letters only.
inline void CheckShippedTranslations(std::span<const mendo::TextEntry> entries, const QString& folder)
{
    static const QRegularExpression placeholder(QStringLiteral("%(\\.0n|[sdu%])"));
    auto placeholders = [](const QString& text) {
        QStringList found;
        for (auto it = placeholder.globalMatch(text); it.hasNext();)
            found << it.next().captured();
        return found;
    };
    static const QStringList patterns = {QStringLiteral("SConsumedTimeLabel"), QStringLiteral("SConsumedTime"),
                                         QStringLiteral("SBatchConsumedTime")};
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.ini")});
    QVERIFY2(files.size() >= 11, qPrintable(folder));
    for (const QString& file : files) {
        const mendo::IniReader reader(folder + '/' + file);
        for (const mendo::TextEntry& e : entries) {
            const QString key = QString::fromLatin1(e.key);
            const QString english = QString::fromUtf8(e.english);
            static const QString missing = QStringLiteral("\x01missing");
            const QString text = reader.ReadString(QString::fromLatin1(e.section), key, missing);
            const QString where = file + ' ' + key + ": " + text;
            QVERIFY2(text != missing, qPrintable(where));
            QVERIFY2(placeholders(text) == placeholders(english), qPrintable(where));
            QVERIFY2(QString(text).remove(QStringLiteral("&&")).count('&') <= 1, qPrintable(where));
            if (patterns.contains(key)) {
                QString unquoted = text;
                unquoted.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"|'[^']*'")));
                QVERIFY2(QRegularExpression(QStringLiteral("^[hnsz\\s]*$")).match(unquoted).hasMatch(), qPrintable(where));
            }
        }
    }
}
