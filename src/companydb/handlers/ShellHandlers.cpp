#include "Handlers.h"
#include "HandlerKit.h"
#include "calls/ServerCalls.h"
#include <QCryptographicHash>

// The login check. It reads only, so a login never waits for another copy
// that is writing; a password still kept under the older hash is hashed
// again (a write) once it has been proved right. An unknown user and a wrong
// password get one answer, after the same work, so that nobody learns from
// it which users exist: an unknown name is checked against the salt of a
// stored user picked by the name, and every refusal then does what its check
// left undone of one older hash and PBKDF2 of the current count, so that a
// user still on the older hash is not told apart by the time either.

namespace kelo::companydb {

namespace {

// The salt an unknown name is checked against: one of the stored ones,
// always the same for the same name; a fresh one when there are no users.
QString throwawaySalt(CompanyDb& db, const Value& name)
{
    const qint64 users = query(db, "SELECT COUNT(*) AS N FROM Usuarios", {}).at(0, QStringLiteral("N")).toInt();
    if (users <= 0) return CompanyDb::newSalt();
    const QByteArray h = QCryptographicHash::hash(name.toString().toUtf8(), QCryptographicHash::Sha256);
    const quint32 pick = (quint32(quint8(h[0])) << 24) | (quint32(quint8(h[1])) << 16) | (quint32(quint8(h[2])) << 8) | quint8(h[3]);
    const RowSet s = query(db, "SELECT Salt FROM Usuarios ORDER BY IdUsuario LIMIT 1 OFFSET @N",
                           params({{"N", Value::number(double(pick % quint64(users)))}}));
    return s.size() ? s.at(0, QStringLiteral("Salt")).toString() : CompanyDb::newSalt();
}

RowSet checkLogin(CompanyDb& db, const Params& p)
{
    RowSet u = query(db, "SELECT IdUsuario, Nombre, Activo, ResetPassword, Salt, Clave FROM Usuarios WHERE IdUsuario = @Id",
                     params({{"Id", p.get(QStringLiteral("IdUsuario"))}}));
    RowSet out;
    out.setColumns({QStringLiteral("Error"), QStringLiteral("Usuario"), QStringLiteral("ResetPassword")});
    auto refuse = [&](const char* error) {
        out.appendRow({Value::text(QString::fromUtf8(error)), Value(), Value::number(0)});
        return out;
    };
    const Value password = p.get(QStringLiteral("Contrasena"));
    if (u.size() == 0) {
        const QString salt = throwawaySalt(db, p.get(QStringLiteral("IdUsuario")));
        CompanyDb::checkPassword(password.toString(), salt, QString());
        CompanyDb::evenOutRefusal(password.toString(), salt);
        return refuse("USUARIO O CONTRASEÑA INCORRECTOS");
    }
    const QString salt = u.at(0, QStringLiteral("Salt")).toString();
    const QString stored = u.at(0, QStringLiteral("Clave")).toString();
    const bool matches = CompanyDb::checkPassword(password.toString(), salt, stored);
    if (password.isNull() || !matches || u.at(0, QStringLiteral("Activo")).toInt() != 1) {
        CompanyDb::evenOutRefusal(password.toString(), salt);
        return refuse(password.isNull() || !matches ? "USUARIO O CONTRASEÑA INCORRECTOS" : "USUARIO INACTIVO");
    }

    if (CompanyDb::passwordNeedsRehash(salt)) {
        // A file that cannot be written keeps the older hash; the login goes on.
        try {
            Transaction tx(db);
            const QString fresh = CompanyDb::newSalt();
            query(db, "UPDATE Usuarios SET Salt = @S, Clave = @C WHERE IdUsuario = @Id AND Clave = @Old",
                  params({{"S", Value::text(fresh)},
                          {"C", Value::text(CompanyDb::hashPassword(password.toString(), fresh))},
                          {"Id", u.at(0, QStringLiteral("IdUsuario"))},
                          {"Old", Value::text(stored)}}));
            tx.commit();
        } catch (const DbError&) {
        }
    }
    out.appendRow({Value::text(QString()), u.at(0, QStringLiteral("Nombre")), u.at(0, QStringLiteral("ResetPassword"))});
    return out;
}

} // namespace

void registerShellHandlers()
{
    CompanyDb::registerHandler(calls::GetUsuarios::CheckLogin, checkLogin);
}

KELO_HANDLERS(registerShellHandlers)

} // namespace kelo::companydb
