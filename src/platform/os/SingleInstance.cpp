/*
 * Marks this copy as running by holding a lock file named after its process id, and finds other
 * copies by trying to take each lock file in the shared folder. The held lock lives in one static
 * pointer for the whole run. anotherCopyRunning uses that pointer to skip this copy's own file, so
 * markRunning should come first.
 */
#include "SingleInstance.h"
#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>

namespace kelo {

namespace {
std::unique_ptr<QLockFile>& ownLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}
}

QString SingleInstance::folder()
{
    const QString env = qEnvironmentVariable("KELO_RUNTIME_DIR");
    if (!env.isEmpty()) return QDir::cleanPath(env);
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty()) base = QDir::tempPath();
    return QDir(base).filePath(QStringLiteral("kelo"));
}

QString SingleInstance::lockFileName(const QString& id) { return QStringLiteral("kelo-%1.lock").arg(id); }

void SingleInstance::markRunning()
{
    // A lock already held leaves nothing to do; a failed tryLock leaves the pointer as it was, so
    // a later call tries again.
    if (ownLock() && ownLock()->isLocked()) return;
    const QString dir = folder();
    QDir().mkpath(dir);
    auto lock = std::make_unique<QLockFile>(
        QDir(dir).filePath(lockFileName(QString::number(QCoreApplication::applicationPid()))));
    // Only a dead holder makes a lock stale, never its age: copies run for days.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) ownLock() = std::move(lock);
}

bool SingleInstance::anotherCopyRunning()
{
    const QDir dir(folder());
    if (!dir.exists()) return false;
    const QString own = ownLock() && ownLock()->isLocked()
        ? QDir(folder()).filePath(lockFileName(QString::number(QCoreApplication::applicationPid())))
        : QString();
    const QStringList files = dir.entryList({QStringLiteral("kelo-*.lock")}, QDir::Files);
    for (const QString& name : files) {
        const QString path = dir.filePath(name);
        if (path == own) continue;
        QLockFile probe(path);
        probe.setStaleLockTime(0);
        if (probe.tryLock(0)) {
            // Left behind by a copy that is gone: taking it clears it.
            probe.unlock();
            continue;
        }
        // Other failures, such as a file that cannot be read or created, are not taken as a
        // running copy.
        if (probe.error() == QLockFile::LockFailedError) return true;
    }
    return false;
}

void SingleInstance::release()
{
    if (ownLock()) ownLock()->unlock();
    ownLock().reset();
}

} // namespace kelo
