// Small steps that the text command classes share: the stay-on-top pause, message texts and
// firing a hook that may be empty.
#pragma once

#include "dialogs/NamedStrings.h"
#include "platform/CharTables.h"
#include "platform/CommandState.h"

#include <QString>
#include <functional>
#include <string>

namespace CommandSteps {

using ::TTopMostPause;

inline QString Text(const TSomeStrings& strings, const char* key) {
    return strings.Lookup(QString::fromLatin1(key));
}

// The named text with its "%s" filled with a file name (bytes, shown as the system spells them).
inline QString TextWithName(const TSomeStrings& strings, const char* key,
                            const std::string& fileName) {
    return Text(strings, key)
        .replace(QStringLiteral("%s"),
                 QString::fromLocal8Bit(fileName.data(), static_cast<qsizetype>(fileName.size())));
}

// What was typed into a message dialog's input box, as the bytes of the editor's texts.
inline std::string Typed(const QString& text) {
    return CharTables::BytesFromUnicode(text);
}

inline void Fire(const std::function<void()>& hook) {
    if (hook)
        hook();
}

} // namespace CommandSteps
