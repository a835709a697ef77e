/*
 * Keeps idle SQLite connections to company files between uses, keyed by the name each was opened
 * by and checked against the file's device and inode. take hands back a matching one, give keeps
 * one after rolling back any open transaction, and release closes a file's connections before it
 * is replaced. One mutex guards the list, and pool() holds the program's single instance.
 */
#include "ConnectionPool.h"
#include <QFile>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelo::companydb {

bool identityOf(const QString& path, FileIdentity* out, bool* writable)
{
    struct stat st {};
    const QByteArray p = QFile::encodeName(path);
    // A failed stat or a directory returns false and leaves out untouched.
    if (::stat(p.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out->device = st.st_dev;
    out->inode = st.st_ino;
    // A file without any write permission is read only, even for an administrator.
    if (writable) *writable = (st.st_mode & 0222) != 0 && ::access(p.constData(), W_OK) == 0;
    return true;
}

ConnectionPool::~ConnectionPool()
{
    for (auto& k : m_idle) sqlite3_close_v2(k.db);
}

sqlite3* ConnectionPool::take(const QString& given, const FileIdentity& id, QString* path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    sqlite3* found = nullptr;
    for (auto it = m_idle.begin(); it != m_idle.end();) {
        if (it->given != given) {
            ++it;
        } else if (!(it->id == id)) {
            // The name now leads to another file: its log and index files,
            // if any, are not this connection's to remove.
            int keepLog = 1;
            sqlite3_file_control(it->db, "main", SQLITE_FCNTL_PERSIST_WAL, &keepLog);
            sqlite3_close_v2(it->db);
            it = m_idle.erase(it);
        } else if (!found) {
            found = it->db;
            *path = it->path;
            it = m_idle.erase(it);
        } else {
            ++it;
        }
    }
    return found;
}

void ConnectionPool::give(const QString& given, const QString& path, const FileIdentity& id, sqlite3* db)
{
    // Whatever the last user left open is undone.
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    std::lock_guard<std::mutex> lock(m_mutex);
    int sameFile = 0;
    for (const auto& k : m_idle)
        if (k.id == id) ++sameFile;
    // With two idle connections to this file already kept, the returned one is closed instead.
    if (sameFile >= kPerFile) {
        sqlite3_close_v2(db);
        return;
    }
    // Newest goes first, so the trimming loop below closes the oldest, at the back.
    m_idle.insert(m_idle.begin(), {given, path, id, db});
    while (m_idle.size() > kTotal) {
        sqlite3_close_v2(m_idle.back().db);
        m_idle.pop_back();
    }
}

void ConnectionPool::release(const QString& path)
{
    FileIdentity id;
    // When the path no longer names a regular file, only name and path matches are closed.
    const bool there = identityOf(path, &id);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_idle.begin(); it != m_idle.end();) {
        if (it->given == path || it->path == path || (there && it->id == id)) {
            sqlite3_close_v2(it->db);
            it = m_idle.erase(it);
        } else {
            ++it;
        }
    }
}

ConnectionPool& pool()
{
    static ConnectionPool p;
    return p;
}

} // namespace kelo::companydb
