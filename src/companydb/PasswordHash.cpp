#include "CompanyDb.h"
#include "platform/data/DbError.h"
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <atomic>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace kelo::companydb {

namespace {

const QLatin1String kPbkdf2Tag("pbkdf2-sha256$");
int g_passwordIterations = CompanyDb::kPasswordIterations;
std::atomic<int> g_olderRuns{0};
std::atomic<int> g_pbkdf2Runs{0};
std::atomic<int> g_lastIterations{0};
std::atomic<qint64> g_iterations{0};

// The hash kept before passwords went through PBKDF2; only read, to let
// those users log in once more and have theirs replaced.
QByteArray legacyHash(const QString& password, const QString& salt)
{
    ++g_olderRuns;
    QByteArray h = (salt + QLatin1Char(':') + password).toUtf8();
    for (int i = 0; i < 20000; ++i) h = QCryptographicHash::hash(h + salt.toUtf8(), QCryptographicHash::Sha256);
    return h.toHex();
}

QByteArray pbkdf2(const QString& password, const QString& salt, int iterations)
{
    ++g_pbkdf2Runs;
    g_lastIterations = iterations;
    g_iterations += iterations;
    const QByteArray p = password.toUtf8();
    const QByteArray s = salt.toUtf8();
    QByteArray out(32, '\0');
    if (PKCS5_PBKDF2_HMAC(p.constData(), int(p.size()), reinterpret_cast<const unsigned char*>(s.constData()),
                          int(s.size()), iterations, EVP_sha256(), int(out.size()),
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw DbError(QStringLiteral("No se pudo calcular la clave del usuario"));
    return out.toHex();
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

} // namespace

// The salt tells how its password is hashed: "pbkdf2-sha256$ITERATIONS$RANDOM"
// for PBKDF2-HMAC-SHA256 (the count travels with it, so it can be raised
// later), a bare random text for the older iterated hash.
QString CompanyDb::hashPassword(const QString& password, const QString& salt)
{
    if (salt.startsWith(kPbkdf2Tag)) {
        const QStringList parts = salt.mid(kPbkdf2Tag.size()).split(QLatin1Char('$'));
        bool ok = false;
        const int n = parts.size() == 2 ? parts[0].toInt(&ok) : 0;
        if (!ok || n < 1) throw DbError(QStringLiteral("La clave del usuario tiene un formato desconocido"));
        return QString::fromLatin1(pbkdf2(password, parts[1], n));
    }
    return QString::fromLatin1(legacyHash(password, salt));
}

bool CompanyDb::checkPassword(const QString& password, const QString& salt, const QString& stored)
{
    try {
        return sameBytes(hashPassword(password, salt).toLatin1(), stored.toLatin1());
    } catch (const DbError&) {
        return false;
    }
}

// A refusal costs one older hash and PBKDF2 of the current count (or of the
// salt's, when higher), whichever way the salt that was checked is of: what
// the check did is counted in, the rest is done here. A user still on the
// older hash, one on a lower count and a name that is nobody's are refused
// after the same work.
void CompanyDb::evenOutRefusal(const QString& password, const QString& salt)
{
    int done = 0;   // PBKDF2 iterations the check ran
    bool older = false;
    if (salt.startsWith(kPbkdf2Tag)) {
        const QStringList parts = salt.mid(kPbkdf2Tag.size()).split(QLatin1Char('$'));
        bool ok = false;
        const int n = parts.size() == 2 ? parts[0].toInt(&ok) : 0;
        if (ok && n >= 1) done = n;   // an unknown format ran nothing
    } else {
        older = true;
    }
    const QString filler = QStringLiteral("0123456789abcdef");
    if (!older) legacyHash(password, filler);
    if (done < g_passwordIterations) pbkdf2(password, filler, g_passwordIterations - done);
}

bool CompanyDb::passwordNeedsRehash(const QString& salt)
{
    if (!salt.startsWith(kPbkdf2Tag)) return true;
    return salt.mid(kPbkdf2Tag.size()).section(QLatin1Char('$'), 0, 0).toInt() < g_passwordIterations;
}

void CompanyDb::setPasswordIterations(int iterations) { g_passwordIterations = iterations > 0 ? iterations : kPasswordIterations; }

int CompanyDb::passwordIterations() { return g_passwordIterations; }

CompanyDb::PasswordHashRuns CompanyDb::passwordHashRuns() { return {g_olderRuns.load(), g_pbkdf2Runs.load(), g_lastIterations.load(), g_iterations.load()}; }

QString CompanyDb::newSalt()
{
    quint32 buf[4];
    QRandomGenerator::system()->fillRange(buf);
    return kPbkdf2Tag + QString::number(g_passwordIterations) + QLatin1Char('$') +
           QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(buf), sizeof buf).toHex());
}

} // namespace kelo::companydb
