/*
 * Reads and writes single registry-style values through QSettings: the Windows registry under the
 * current user, where the backend keeps value kinds, or else a settings file where each entry is
 * text tagged with its kind. Each call opens its own store and enters the subkey's group; a write
 * syncs before the store goes away. A read returns text, a signed 32-bit number, or an empty
 * string for anything missing or of another kind.
 */
#include "Registry.h"
#include <QMetaType>
#include <QSettings>
#include <cmath>
#include <limits>
#include <memory>

namespace kelo {

namespace {

// Where there is no real registry the values live in a settings file, whose
// entries carry their kind: "sz:" text or "dword:" a 32-bit number.
const QLatin1String kTextTag("sz:");
const QLatin1String kDwordTag("dword:");

struct Store {
    std::unique_ptr<QSettings> settings;
    bool typed = false;   // the backend keeps the kinds itself (the Windows registry)
};

// "\Control Panel\International\" becomes "Control Panel/International"; an empty result means the
// store's top level.
QString groupPath(const QString& subKey)
{
    QString g = subKey;
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (g.startsWith(QLatin1Char('/'))) g.remove(0, 1);
    while (g.endsWith(QLatin1Char('/'))) g.chop(1);
    return g;
}

// The root is not consulted; KELO_REGISTRY_FILE, when set, sends every call to that INI file,
// untyped even on Windows.
Store openStore(RegistryRoot)
{
    Store s;
    const QString file = qEnvironmentVariable("KELO_REGISTRY_FILE");
    if (!file.isEmpty()) {
        s.settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
        return s;
    }
#ifdef Q_OS_WIN
    s.settings = std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER"), QSettings::NativeFormat);
    s.typed = true;
#else
    s.settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kelo"),
                                             QStringLiteral("Registry"));
#endif
    return s;
}

// Bool is not among these kinds, so a bool written with asText false still goes in as text.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar: return true;
    default: return false;
    }
}

// Blanks (spaces) at both ends go; other characters stay.
QString trimBlanks(const QString& s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s.at(a) == QLatin1Char(' ')) ++a;
    while (b > a && s.at(b - 1) == QLatin1Char(' ')) --b;
    return s.mid(a, b - a);
}

QString cutAtNul(const QString& s)
{
    const qsizetype nul = s.indexOf(QChar(0));
    return nul < 0 ? s : s.left(nul);
}

} // namespace

QVariant ReadRegistryValue(RegistryRoot root, const QString& subKey, const QString& valueName)
{
    const QVariant empty = QString();
    Store s = openStore(root);
    const QString group = groupPath(subKey);
    if (!group.isEmpty()) s.settings->beginGroup(group);
    const QVariant v = s.settings->value(valueName);
    if (!v.isValid()) return empty;
    if (s.typed) {
        if (v.typeId() == QMetaType::QString) return cutAtNul(v.toString());
        // Signed and unsigned numbers both come back as a signed 32-bit value.
        if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt) return QVariant(qint32(v.toUInt()));
        return empty;
    }
    if (v.typeId() != QMetaType::QString) return empty;
    const QString raw = v.toString();
    if (raw.startsWith(kTextTag)) return cutAtNul(raw.mid(kTextTag.size()));
    if (raw.startsWith(kDwordTag)) {
        bool ok = false;
        // The digits are hexadecimal: "dword:ffffffff" parses as 4294967295 and is returned as -1.
        const quint32 d = raw.mid(kDwordTag.size()).toUInt(&ok, 16);
        return ok ? QVariant(qint32(d)) : empty;
    }
    // An untagged entry counts as a value of another kind.
    return empty;
}

void WriteRegistryValue(RegistryRoot root, const QString& subKey, const QString& valueName, const QVariant& value,
                        bool asText)
{
    if (valueName.isEmpty()) return;
    Store s = openStore(root);
    const QString group = groupPath(subKey);
    if (!group.isEmpty()) s.settings->beginGroup(group);
    if (asText || !isNumber(value)) {
        // Only spaces are trimmed, so "  ab " is stored as "ab" while tabs stay.
        const QString text = trimBlanks(value.toString());
        s.settings->setValue(valueName, s.typed ? QVariant(text) : QVariant(kTextTag + text));
    } else {
        const double d = value.toDouble();
        // A number outside 32 bits cannot be a double-word: nothing is written.
        if (!std::isfinite(d) || d < double(std::numeric_limits<qint32>::min())
            || d > double(std::numeric_limits<qint32>::max()))
            return;
        const qint32 n = qint32(std::nearbyint(d));   // halfway to even, as whole-number conversion does
        // The untyped form stores the unsigned bit pattern as eight hexadecimal digits: 10 gives
        // "dword:0000000a", -1 gives "dword:ffffffff".
        if (s.typed)
            s.settings->setValue(valueName, QVariant(int(n)));
        else
            s.settings->setValue(valueName, QVariant(kDwordTag + QString::number(quint32(n), 16).rightJustified(8, QLatin1Char('0'))));
    }
    s.settings->sync();
}

} // namespace kelo
