/*
 * Works advance requests in PagosSolicitudes through their states. They are inserted or edited as
 * entered ('P'), sent ('S'), then authorised ('A') or rejected ('R'); they can be deleted while
 * not authorised, or grouped into a new request that holds their sum. Each handler loads the row
 * through request() and runs its refusals in a fixed order, so the first one found is the answer,
 * and only then writes. Grouping links members to the group row through IdGrupo, and ungrouping
 * copies the group's state back to them. scheduleDocument stores the amount to pay of one payable
 * document in PagosCxPProgramacion, one row per document.
 */
#include "HandlerKit.h"
#include "Handlers.h"
#include "PayableDocument.h"
#include "calls/ServerCalls.h"
#include <QRegularExpression>

// Advance requests (their life from entry to authorisation, grouping) and
// the amount to pay of each open payable document. Each option runs in one
// transaction and answers an Error row; a refusal leaves nothing written.

namespace kelo::companydb {

namespace {

// Returned by each handler that would change a request whose IdOc marks it as coming from imports.
const QString kImports =
    QStringLiteral("Esta solicitud se origino en importaciones, debe de ser administrada en ese modulo");

// Ids go into parameters as numbers built from doubles.
Value key(qint64 id) { return Value::number(double(id)); }

struct Request {
    bool found = false;
    qint64 id = 0;
    QString estado;
    QString idOc;
    QString supplier;
    QString currency;
    bool isGroup = false;
    // 0 when the request belongs to no group; groupRequests sets it to the group's IdPago and
    // ungroupRequest puts it back to 0.
    qint64 group = 0;   // the group it is a member of
    // True when FechaValida is set.
    bool validated = false;   // its accounting validation is done (it waits for emission or was paid)
};

Request request(CompanyDb& db, const Value& id)
{
    Request r;
    const double n = id.toDouble();
    // Zero, negative or NaN ids report not found without a query, since !(n > 0) is also true for
    // NaN.
    if (!(n > 0)) return r;
    RowSet rs = query(db,
                      "SELECT IdPago, ESTADO, IdOc, IdProveedor, IdMoneda, EsGrupo, IdGrupo, FechaValida IS NOT NULL "
                      "FROM PagosSolicitudes WHERE IdPago = @Id",
                      params({{"Id", Value::number(n)}}));
    if (rs.size() == 0) return r;
    r.found = true;
    // Columns are read by position, in the order of the select list above.
    r.id = qint64(rs.at(0, 0).toDouble());
    r.estado = rs.at(0, 1).toString();
    r.idOc = rs.at(0, 2).toString().trimmed();
    r.supplier = rs.at(0, 3).toString();
    r.currency = rs.at(0, 4).toString();
    r.isGroup = rs.at(0, 5).toInt() != 0;
    r.group = qint64(rs.at(0, 6).toDouble());
    r.validated = rs.at(0, 7).toInt() != 0;
    return r;
}

// Requests entered here store IdOc '0', so only rows with another non-empty IdOc count as coming
// from imports.
bool fromImports(const Request& r) { return !r.idOc.isEmpty() && r.idOc != QLatin1String("0"); }

// Why a request cannot be worked on here at all; empty when it can.
QString reachRefusal(const Request& r)
{
    if (!r.found) return QStringLiteral("La solicitud no existe");
    // The group number is given so the user knows which request to act on instead.
    if (r.group != 0) return QStringLiteral("La solicitud forma parte del grupo %1").arg(r.group);
    return {};
}

QString userOf(const Params& p) { return p.text(QStringLiteral("IdUsuario")).trimmed(); }

// --- 09 / 10: the request itself ---------------------------------------------------

QString inputRefusal(CompanyDb& db, const Params& p)
{
    const QString supplier = p.text(QStringLiteral("IdProveedor")).trimmed();
    // An empty supplier and an unknown one give the same message.
    if (supplier.isEmpty() ||
        query(db, "SELECT 1 FROM Proveedores WHERE IdProveedor = @P", params({{"P", Value::text(supplier)}})).size() == 0)
        return QStringLiteral("El proveedor es un campo obligatorio");
    RowSet form = query(db, "SELECT TipoManejo FROM SEGUIMIENTOS_TP WHERE IdTipoPagoSG = @T",
                        params({{"T", Value::number(p.get(QStringLiteral("IdTipoPago")).toDouble())}}));
    if (form.size() == 0) return QStringLiteral("Seleccione una forma de pago");
    // 'Cr' is the only handling refused; any other form of payment that is found is accepted.
    const QString handling = form.at(0, 0).toString();
    // A request proposes its form; the emission sets an issuable one before it pays.
    if (handling == QLatin1String("Cr"))
        return QStringLiteral("La forma de pago no se puede usar en un anticipo");
    const QString currency = p.text(QStringLiteral("IdMoneda")).trimmed();
    if (query(db, "SELECT 1 FROM Monedas WHERE IdMoneda = @M", params({{"M", Value::text(currency)}})).size() == 0)
        return QStringLiteral("Seleccione la moneda del pago");
    const double value = p.get(QStringLiteral("Valor")).toDouble();
    // The value is checked after conversion to cents, the same conversion requestValues stores, so
    // what passes is what gets written.
    if (!(cents(value) > 0)) return QStringLiteral("Ingrese un Valor Válido");
    if (p.text(QStringLiteral("Observaciones")).trimmed().isEmpty())
        return QStringLiteral("La descripcion es un campo obligatorio");
    if (userOf(p).isEmpty()) return QStringLiteral("El usuario es obligatorio");
    return {};
}

// Shared by insert and update, so the stored values match what inputRefusal checked: supplier,
// currency and notes trimmed, and the value converted to cents and back.
Params requestValues(const Params& p)
{
    return params({{"P", Value::text(p.text(QStringLiteral("IdProveedor")).trimmed())},
                   {"M", Value::text(p.text(QStringLiteral("IdMoneda")).trimmed())},
                   {"T", Value::number(p.get(QStringLiteral("IdTipoPago")).toDouble())},
                   {"V", Value::number(money(cents(p.get(QStringLiteral("Valor")).toDouble())))},
                   {"O", Value::text(p.text(QStringLiteral("Observaciones")).trimmed())},
                   {"U", Value::text(userOf(p))},
                   {"Id", Value::number(p.get(QStringLiteral("IdPago")).toDouble())}});
}

RowSet insertRequest(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const QString problem = inputRefusal(db, p);
    if (!problem.isEmpty()) return answer(problem, {{"IdPago", Value()}});
    // New requests are advances (Tipo 'A'), dated at midnight of today, entered ('P') and not from
    // imports (IdOc '0').
    query(db,
          "INSERT INTO PagosSolicitudes (Tipo, Fecha, IdProveedor, IdMoneda, IdTipoPago, Valor, Observaciones, ESTADO, "
          "                              IdOc, IdUsuario, FechaCrea) "
          "VALUES ('A', date(GETDATE()) || ' 00:00:00', @P, @M, @T, @V, @O, 'P', '0', @U, GETDATE())",
          requestValues(p));
    const qint64 id = sqlite3_last_insert_rowid(db.handle());
    tx.commit();
    return answer(QString(), {{"IdPago", key(id)}});
}

// A change voids any authorisation: the request is entered again ('P').
RowSet updateRequest(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const Request r = request(db, p.get(QStringLiteral("IdPago")));
    QString problem = reachRefusal(r);
    if (problem.isEmpty() && fromImports(r)) problem = kImports;
    if (problem.isEmpty() && r.validated)
        problem = QStringLiteral("El anticipo ya fue validado contablemente; liberelo en la emision de pagos para modificarlo");
    if (problem.isEmpty() && r.isGroup)
        problem = QStringLiteral("La solicitud agrupa otras solicitudes; desagrupela para modificarla");
    // The input is checked last, so a request that cannot be changed at all is refused for that
    // reason even when the new values are also wrong.
    if (problem.isEmpty()) problem = inputRefusal(db, p);
    if (!problem.isEmpty()) return answer(problem);
    // SET expressions see the row as it was, so the CASE tests compare old against new. The bank
    // account survives only when the currency stays, and the payment account only when the
    // supplier stays; every sign-off is cleared.
    query(db,
          "UPDATE PagosSolicitudes SET IdProveedor = @P, IdMoneda = @M, IdTipoPago = @T, Valor = @V, "
          "       Observaciones = @O, ESTADO = 'P', IdUsuarioModifica = @U, FechaModifica = GETDATE(), "
          "       IdBancoCuenta = CASE WHEN IdMoneda = @M THEN IdBancoCuenta ELSE 0 END, "
          "       IdCuentaPago = CASE WHEN IdProveedor = @P THEN IdCuentaPago ELSE 0 END, "
          "       IdUsuarioSolicita = NULL, FechaSolicita = NULL, IdUsuarioAutoriza = NULL, FechaAutoriza = NULL, "
          "       IdUsuarioRechaza = NULL, FechaRechaza = NULL "
          "WHERE IdPago = @Id",
          requestValues(p));
    tx.commit();
    return answer(QString());
}

// --- 03 / 04 / 05: the state changes ----------------------------------------------

RowSet changeState(CompanyDb& db, const Params& p, const QString& from, const char* sql, const QString& wrongState)
{
    // Shared by send, authorise and reject. The request must be exactly in the from state, and sql
    // receives the user as @U and the id as @Id.
    Transaction tx(db);
    const Request r = request(db, p.get(QStringLiteral("IdPago")));
    QString problem = reachRefusal(r);
    if (problem.isEmpty() && fromImports(r)) problem = kImports;
    if (problem.isEmpty() && r.estado != from) problem = wrongState;
    if (problem.isEmpty() && userOf(p).isEmpty()) problem = QStringLiteral("El usuario es obligatorio");
    if (!problem.isEmpty()) return answer(problem);
    query(db, sql, params({{"U", Value::text(userOf(p))}, {"Id", key(r.id)}}));
    tx.commit();
    return answer(QString());
}

// Moves an entered request ('P') to sent ('S').
RowSet sendRequest(CompanyDb& db, const Params& p)
{
    return changeState(db, p, QStringLiteral("P"),
                       "UPDATE PagosSolicitudes SET ESTADO = 'S', IdUsuarioSolicita = @U, FechaSolicita = GETDATE() "
                       "WHERE IdPago = @Id",
                       QStringLiteral("Solo una solicitud ingresada se puede enviar a autorizacion"));
}

// Moves a sent request ('S') to authorised ('A').
RowSet authoriseRequest(CompanyDb& db, const Params& p)
{
    return changeState(db, p, QStringLiteral("S"),
                       "UPDATE PagosSolicitudes SET ESTADO = 'A', IdUsuarioAutoriza = @U, FechaAutoriza = GETDATE() "
                       "WHERE IdPago = @Id",
                       QStringLiteral("Solo una solicitud enviada a autorizacion se puede autorizar"));
}

// Moves a sent request ('S') to rejected ('R'). A rejected request returns to 'P' only through
// updateRequest, which checks no state.
RowSet rejectRequest(CompanyDb& db, const Params& p)
{
    return changeState(db, p, QStringLiteral("S"),
                       "UPDATE PagosSolicitudes SET ESTADO = 'R', IdUsuarioRechaza = @U, FechaRechaza = GETDATE() "
                       "WHERE IdPago = @Id",
                       QStringLiteral("Solo una solicitud enviada a autorizacion se puede rechazar"));
}

// --- 08: delete ---------------------------------------------------------------------

RowSet deleteRequest(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const Request r = request(db, p.get(QStringLiteral("IdPago")));
    QString problem = reachRefusal(r);
    if (problem.isEmpty() && fromImports(r)) problem = kImports;
    // Entered, sent and rejected requests can be deleted; only authorised ones are kept.
    if (problem.isEmpty() && r.estado == QLatin1String("A"))
        problem = QStringLiteral("La solicitud ya fue autorizada; no se puede eliminar");
    if (problem.isEmpty() && r.isGroup)
        problem = QStringLiteral("La solicitud agrupa otras solicitudes; desagrupela para eliminarla");
    if (!problem.isEmpty()) return answer(problem);
    query(db, "DELETE FROM PagosSolicitudes WHERE IdPago = @Id", params({{"Id", key(r.id)}}));
    tx.commit();
    return answer(QString());
}

// --- 11 / 12: grouping -------------------------------------------------------------

// "12,15,18": the request numbers of a list, in order, without repeats;
// empty when the list holds anything else.
QList<qint64> numberList(const QString& text)
{
    QList<qint64> out;
    // The pattern admits only digits separated by commas, with optional spaces, so every split
    // part parses. "12, 15,12" gives 12 and 15, and a part of 0 is dropped.
    static const QRegularExpression shape(QStringLiteral("^\\s*\\d+(\\s*,\\s*\\d+)*\\s*$"));
    if (!shape.match(text).hasMatch()) return out;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const qint64 n = part.trimmed().toLongLong();
        if (n > 0 && !out.contains(n)) out << n;
    }
    return out;
}

// The requests become members of a new request, the group, with their summed
// value: same supplier, currency, state and origin; none already a member.
RowSet refuseGroup(const QString& error) { return answer(error, {{"IdPago", Value()}}); }

RowSet groupRequests(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const QList<qint64> ids = numberList(p.text(QStringLiteral("Sls")));
    // Counted after repeats are removed, so "5,5" is refused as a single request.
    if (ids.size() < 2) return refuseGroup(QStringLiteral("Para agrupar debe seleccionar al menos 2 solicitudes"));
    if (userOf(p).isEmpty()) return refuseGroup(QStringLiteral("El usuario es obligatorio"));
    QList<Request> members;
    for (qint64 id : ids) {
        const Request r = request(db, key(id));
        QString problem = reachRefusal(r);
        // A request already validated in accounting is refused and named by its number.
        if (problem.isEmpty() && r.validated) problem = QStringLiteral("el anticipo ya fue validado contablemente");
        if (!problem.isEmpty()) return refuseGroup(QStringLiteral("Solicitud %1: %2").arg(id).arg(problem));
        members << r;
    }
    const Request& first = members.first();
    // Each request is compared with the first, which is enough to make all of them agree with each
    // other.
    for (const Request& r : members) {
        if (r.supplier != first.supplier || r.currency != first.currency)
            return refuseGroup(QStringLiteral("Solo se pueden agrupar solicitudes del mismo proveedor y moneda"));
        if (r.estado != first.estado)
            return refuseGroup(QStringLiteral("Solo se pueden agrupar solicitudes en el mismo estado"));
        if (fromImports(r) != fromImports(first))
            return refuseGroup(QStringLiteral("No se pueden agrupar solicitudes de importaciones con solicitudes de anticipo"));
    }
    QStringList list;
    for (qint64 id : ids) list << QString::number(id);
    // Commas at both ends let instr test membership exactly: with ",12,15," request 1 looks for
    // ",1," and is matched by neither 12 nor 15.
    const Params values = params({{"L", Value::text(QLatin1Char(',') + list.join(QLatin1Char(',')) + QLatin1Char(','))},
                                  {"F", key(first.id)},
                                  {"U", Value::text(userOf(p))}});
    // The group takes the first request's form and people, the members' sum and notes.
    query(db,
          "INSERT INTO PagosSolicitudes (Tipo, Fecha, IdProveedor, IdMoneda, IdTipoPago, Valor, Observaciones, ESTADO, "
          "       IdOc, EsGrupo, IdUsuario, FechaCrea, IdUsuarioSolicita, FechaSolicita, IdUsuarioAutoriza, "
          "       FechaAutoriza, IdUsuarioAgrupa, FechaAgrupa) "
          "SELECT f.Tipo, date(GETDATE()) || ' 00:00:00', f.IdProveedor, f.IdMoneda, f.IdTipoPago, "
          "       (SELECT round(sum(Valor), 2) FROM PagosSolicitudes WHERE instr(@L, ',' || IdPago || ',') > 0), "
          "       (SELECT group_concat(Observaciones, '; ') FROM (SELECT Observaciones FROM PagosSolicitudes "
          "                  WHERE instr(@L, ',' || IdPago || ',') > 0 ORDER BY IdPago)), "
          "       f.ESTADO, f.IdOc, 1, @U, GETDATE(), f.IdUsuarioSolicita, f.FechaSolicita, f.IdUsuarioAutoriza, "
          "       f.FechaAutoriza, @U, GETDATE() "
          "FROM PagosSolicitudes f WHERE f.IdPago = @F",
          values);
    // The group's key, read before commit, becomes each member's IdGrupo. Members keep their own
    // rows, while the group's value is their sum rounded to 2 decimals and its notes are theirs
    // joined with '; ' in IdPago order.
    const qint64 group = sqlite3_last_insert_rowid(db.handle());
    query(db, "UPDATE PagosSolicitudes SET IdGrupo = @G WHERE instr(@L, ',' || IdPago || ',') > 0",
          params({{"G", key(group)}, {"L", values.get(QStringLiteral("L"))}}));
    tx.commit();
    return answer(QString(), {{"IdPago", key(group)}});
}

// A group gives its members back, each in the state the group reached; a
// request that is no group has nothing to undo.
RowSet ungroupRequest(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const Request r = request(db, p.get(QStringLiteral("IdPago")));
    if (!r.found) return answer(QStringLiteral("La solicitud no existe"));
    // A request that is no group answers success with nothing written.
    if (!r.isGroup) return answer(QString());
    if (r.validated)
        return answer(QStringLiteral("El anticipo ya fue validado contablemente; liberelo en la emision de pagos para desagruparlo"));
    // Members take back the group's state and its send, authorise and reject sign-offs, so a group
    // authorised as one leaves each member authorised.
    query(db,
          "UPDATE PagosSolicitudes SET IdGrupo = 0, ESTADO = g.ESTADO, "
          "       IdUsuarioSolicita = g.IdUsuarioSolicita, FechaSolicita = g.FechaSolicita, "
          "       IdUsuarioAutoriza = g.IdUsuarioAutoriza, FechaAutoriza = g.FechaAutoriza, "
          "       IdUsuarioRechaza = g.IdUsuarioRechaza, FechaRechaza = g.FechaRechaza "
          "FROM (SELECT * FROM PagosSolicitudes WHERE IdPago = @Id) AS g "
          "WHERE PagosSolicitudes.IdGrupo = @Id",
          params({{"Id", key(r.id)}}));
    // The group row is deleted only after the update, which reads it for the values it copies.
    query(db, "DELETE FROM PagosSolicitudes WHERE IdPago = @Id", params({{"Id", key(r.id)}}));
    tx.commit();
    return answer(QString());
}

// --- zebSetPagosCxP 01: the amount to pay of one document --------------------------

// Never below zero nor above the open balance, checked against the balance
// as it is now, so that no copy of the program stores more than is owed.
RowSet scheduleDocument(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const PayableDocument doc = readPayableDocument(db, qint64(p.get(QStringLiteral("IdCxP")).toDouble()));
    if (!doc.found) return answer(QStringLiteral("El documento no existe"));
    // Only validated documents that are not credit notes and still have a positive balance can be
    // scheduled.
    if (doc.estado != QLatin1String("V") || doc.creditNote || !(doc.balance > 0))
        return answer(QStringLiteral("El documento no tiene saldo pendiente de pago"));
    const Value id = key(doc.id);
    const Value amount = p.get(QStringLiteral("Cantidad"));
    // A missing, infinite or NaN amount is refused before conversion to cents.
    if (amount.isNull() || !std::isfinite(amount.toDouble()))
        return answer(QStringLiteral("El monto a pagar no es valido"));
    const qint64 c = cents(amount.toDouble());
    if (c < 0) return answer(QStringLiteral("El monto a pagar no puede ser negativo"));
    // Compared in cents against the balance read in this transaction: with a balance of 50000
    // cents, 500.00 passes and 500.01 (50001) is refused; 0 is allowed.
    if (c > doc.balance)
        return answer(QStringLiteral("El monto a pagar no puede ser mayor al saldo del documento"));
    const QString user = userOf(p);
    if (user.isEmpty()) return answer(QStringLiteral("El usuario es obligatorio"));
    // ON CONFLICT on IdCxP keeps one row per document, and a later amount replaces the earlier one
    // along with its user and time.
    query(db,
          "INSERT INTO PagosCxPProgramacion (IdCxP, Cantidad, IdUsuarioAutoriza, FechaAutoriza) "
          "VALUES (@Id, @C, @U, GETDATE()) "
          "ON CONFLICT (IdCxP) DO UPDATE SET Cantidad = excluded.Cantidad, "
          "       IdUsuarioAutoriza = excluded.IdUsuarioAutoriza, FechaAutoriza = excluded.FechaAutoriza",
          params({{"Id", id}, {"C", Value::number(money(c))}, {"U", Value::text(user)}}));
    tx.commit();
    return answer(QString());
}

} // namespace

// Binds each request option, and the schedule option of the payable documents, to its handler.
void registerPaymentRequestHandlers()
{
    CompanyDb::registerHandler(calls::SetPagosSolicitudes::Send, sendRequest);
    CompanyDb::registerHandler(calls::SetPagosSolicitudes::Authorise, authoriseRequest);
    CompanyDb::registerHandler(calls::SetPagosSolicitudes::Reject, rejectRequest);
    CompanyDb::registerHandler(calls::SetPagosSolicitudes::Delete, deleteRequest);
    CompanyDb::registerHandler(calls::SetPagosSolicitudes::Insert, insertRequest);
    CompanyDb::registerHandler(calls::SetPagosSolicitudes::Update, updateRequest);
    CompanyDb::registerHandler(calls::SetPagosSolicitudes::Group, groupRequests);
    CompanyDb::registerHandler(calls::SetPagosSolicitudes::Ungroup, ungroupRequest);
    CompanyDb::registerHandler(calls::SetPagosCxP::Schedule, scheduleDocument);
}

KELO_HANDLERS(registerPaymentRequestHandlers)

} // namespace kelo::companydb
