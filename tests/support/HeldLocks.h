#pragma once
#include <QFile>
#include <QString>
#include <QStringList>
#include <sys/stat.h>
#include <unistd.h>

namespace kelo::test {

// Whether this process holds a lock starting at offset on a file: SQLite
// keeps some for as long as a connection is open (a database file's shared
// range, its index's "in use" byte), and a close of the file outside the
// database drops them. /proc/locks is read in pieces while other threads lock
// and unlock, so a line may show twice or not at all in one reading: a few
// are taken. 1 held, 0 not, -1 no file.
inline int lockHeldAt(const QString& path, qint64 offset)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    const QString pid = QString::number(::getpid());
    const QString inode = QString::number(st.st_ino);
    const QString start = QString::number(offset);
    for (int reading = 0; reading < 5; ++reading) {
        QFile f(QStringLiteral("/proc/locks"));
        if (!f.open(QIODevice::ReadOnly)) return -1;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QStringList w = QString::fromLatin1(line).simplified().split(QLatin1Char(' '));
            if (w.size() < 8 || w.at(1) == QLatin1String("->")) continue;
            if (w.at(4) == pid && w.at(5).section(QLatin1Char(':'), 2) == inode && w.at(6) == start) return 1;
        }
    }
    return 0;
}

// The reader's lock on a database file, held while a connection is open.
inline int locksHeldOn(const QString& path) { return lockHeldAt(path, 1073741826); }

// The "in use" lock on a database's log index (-shm), held while a connection is open.
inline int indexInUseHeld(const QString& path) { return lockHeldAt(path + QStringLiteral("-shm"), 128); }

} // namespace kelo::test
