/*
 * Stores where and how scheduled payables will be paid, and manages payment groups, for the four
 * SetPagosCxP options registered at the end. Each handler opens a Transaction and reads the
 * scheduled document or group from vPagosProgramados. It answers the first broken rule through
 * answer() and commits only after its single UPDATE. Options 02 and 03 share readPaymentData,
 * which checks the request against the payment-form, supplier-account and bank-account tables, and
 * kStoreData with dataValues, which write the checked values; the two options differ only in their
 * WHERE clause. IdGrupo 0 means a document is in no group.
 */
#include "HandlerKit.h"
#include "Handlers.h"
#include "calls/ServerCalls.h"

// Validation of scheduled payments: the payment data of one scheduled
// document (option 03) or of a payment group (02), joining a document to a
// group (04) and undoing a group (05). A document with its payment data waits
// for emission (vPagosPorEmitir). A group holds documents of one supplier and
// currency that are scheduled and not yet issued. Each option runs in one
// transaction (or in the caller's) and answers an Error row; a refusal
// leaves nothing written.

namespace kelo::companydb {

namespace {

Value key(qint64 id) { return Value::number(double(id)); }

// A whole, positive id as sent; 0 when it is none.
qint64 idOf(const Params& p, const char* name)
{
    const double v = p.get(QString::fromLatin1(name)).toDouble();
    // Anything non-finite, zero, negative, fractional or above 9e15 gives 0, which every caller
    // treats as no id. The cap keeps the value below 2^53, where a double still holds each whole
    // number exactly, so the cast is exact. For example 12.0 gives 12, while 12.5 and -3 give 0.
    if (!std::isfinite(v) || v <= 0 || v != std::floor(v) || v > 9.0e15) return 0;
    return qint64(v);
}

// One row of vPagosProgramados; found stays false and the other fields stay empty when the id is
// not scheduled, id 0 included.
struct Scheduled {
    bool found = false;
    qint64 id = 0;
    qint64 group = 0;
    QString supplier;
    QString currency;
};

Scheduled scheduled(CompanyDb& db, qint64 idCxP)
{
    Scheduled s;
    RowSet r = query(db, "SELECT IdCxP, IdGrupo, IdProveedor, IdMoneda FROM vPagosProgramados WHERE IdCxP = @Id",
                     params({{"Id", key(idCxP)}}));
    if (r.size() == 0) return s;
    s.found = true;
    s.id = idCxP;
    // Group 0 means the document is paid on its own; undoGroup writes that same value to release
    // documents.
    s.group = qint64(r.at(0, 1).toDouble());
    s.supplier = r.at(0, 2).toString();
    s.currency = r.at(0, 3).toString();
    return s;
}

// The payment data as they will be stored, or why they cannot be.
struct PaymentData {
    qint64 form = 0;
    qint64 destination = 0;
    QString payee;
    QString noNegociable;
    qint64 account = 0;
    double commission = 0;
    QString user;
};

// Fills d step by step and returns the first problem as the message the caller answers, or an
// empty string when every check passes. On failure d may be partly filled and must not be stored.
// The supplier and currency come from the document or group and check the destination and paying
// accounts.
QString readPaymentData(CompanyDb& db, const Params& p, const QString& supplier, const QString& currency,
                        PaymentData& d)
{
    d.user = p.text(QStringLiteral("IdUsuario")).trimmed();
    if (d.user.isEmpty()) return QStringLiteral("El usuario es obligatorio");
    d.form = idOf(p, "IdTipoPago");
    // A missing or unknown IdTipoPago finds no row, so handling is empty and the form is refused
    // below. Only the four handling codes listed are accepted, and only Tf counts as a transfer.
    RowSet f = query(db, "SELECT TipoManejo FROM SEGUIMIENTOS_TP WHERE IdTipoPagoSG = @F", params({{"F", key(d.form)}}));
    const QString handling = f.size() ? f.at(0, 0).toString() : QString();
    const bool transfer = handling == QLatin1String("Tf");
    if (!transfer && handling != QLatin1String("Ch") && handling != QLatin1String("Cx") && handling != QLatin1String("Ck"))
        return QStringLiteral("Debe seleccionar una forma de pago valida");

    QString destinationText;
    // A transfer destination must be one of this supplier's own accounts; for other forms
    // destination stays 0 and is stored as 0.
    if (transfer) {
        d.destination = idOf(p, "IdCuentaPago");
        RowSet c = query(db, "SELECT Cuenta FROM vProveedoresCuentasDestino WHERE IdTabla = @C AND IdProveedor = @P",
                         params({{"C", key(d.destination)}, {"P", Value::text(supplier)}}));
        if (c.size() == 0) return QStringLiteral("Debe seleccionar una cuenta a donde se transferira");
        destinationText = c.at(0, 0).toString();
    }
    d.payee = p.text(QStringLiteral("NombreChequeCuenta")).trimmed();
    // A transfer names where the money goes.
    if (transfer && d.payee.isEmpty()) d.payee = destinationText;
    if (d.payee.isEmpty()) return QStringLiteral("Debe seleccionar a nombre de quien se emitira el cheque");
    // NoNegociable is forced to N for transfers and for any value other than exactly S.
    d.noNegociable = !transfer && p.text(QStringLiteral("NoNegociable")) == QLatin1String("S") ? QStringLiteral("S")
                                                                                                 : QStringLiteral("N");

    d.account = idOf(p, "IdBancoCuenta");
    RowSet a = query(db, "SELECT IdMoneda, Activa FROM BancosCuentas WHERE IdBancoCuenta = @A", params({{"A", key(d.account)}}));
    // The paying bank account must exist and be active (Activa 1), and it must also be in the
    // currency of the document or group.
    if (a.size() == 0 || a.at(0, 1).toInt() != 1) return QStringLiteral("Debe seleccionar una cuenta para pagar");
    if (a.at(0, 0).toString() != currency)
        return QStringLiteral("La cuenta para pagar no es de la moneda del documento");

    const Value commission = p.get(QStringLiteral("Comision"));
    // An absent commission counts as 0. A negative one is refused, and the rest is rounded through
    // cents() and money() so the stored amount is a whole number of cents.
    d.commission = commission.isNull() ? 0 : commission.toDouble();
    if (!std::isfinite(d.commission)) return QStringLiteral("La comision del banco debe ser un numero");
    if (cents(d.commission) < 0) return QStringLiteral("La comision del banco no puede ser negativa");
    d.commission = money(cents(d.commission));
    return {};
}

// Binds every PaymentData field under the names kStoreData uses, plus the single key its appended
// WHERE clause needs: G for a group, Id for a document.
Params dataValues(const PaymentData& d, const char* keyName, qint64 keyValue)
{
    return params({{"F", key(d.form)},
                   {"C", key(d.destination)},
                   {"N", Value::text(d.payee)},
                   {"NN", Value::text(d.noNegociable)},
                   {"A", key(d.account)},
                   {"Co", Value::number(d.commission)},
                   {"U", Value::text(d.user)},
                   {keyName, key(keyValue)}});
}

// Ends with a space so each caller can append its own WHERE clause directly.
const char* const kStoreData =
    "UPDATE PagosCxPProgramacion SET IdTipoPago = @F, IdCuentaPago = @C, NombreChequeCuenta = @N, NoNegociable = @NN, "
    "       IdBancoCuenta = @A, Comision = @Co, IdUsuarioDatos = @U, FechaDatos = GETDATE() ";

// Option 02: the payment data of every document of a group.
RowSet storeGroupData(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const qint64 group = idOf(p, "IdGrupo");
    // The fourth column counts distinct supplier|currency pairs. A group holding two suppliers, or
    // one supplier in two currencies, gives 2 and is refused. When the count is 1, min() yields
    // that single pair.
    RowSet m = query(db,
                     "SELECT count(*), min(IdProveedor), min(IdMoneda), count(DISTINCT IdProveedor || '|' || IdMoneda) "
                     "FROM vPagosProgramados WHERE IdGrupo = @G",
                     params({{"G", key(group)}}));
    if (group == 0 || m.at(0, 0).toInt() == 0) return answer(QStringLiteral("El grupo de pagos no tiene documentos programados"));
    if (m.at(0, 3).toInt() != 1)
        return answer(QStringLiteral("Un grupo de pagos solo puede tener documentos de un mismo proveedor y moneda"));
    PaymentData d;
    if (const QString problem = readPaymentData(db, p, m.at(0, 1).toString(), m.at(0, 2).toString(), d); !problem.isEmpty())
        return answer(problem);
    // Only members still in vPagosProgramados are updated, so documents of the group that have
    // left the view keep the data they had.
    db.run(QString::fromLatin1(kStoreData) + QStringLiteral("WHERE IdGrupo = @G AND IdCxP IN (SELECT IdCxP FROM vPagosProgramados)"),
           dataValues(d, "G", group));
    tx.commit();
    return answer(QString());
}

// Option 03: the payment data of one document paid on its own.
RowSet storeDocumentData(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const Scheduled s = scheduled(db, idOf(p, "IdCxP"));
    if (!s.found) return answer(QStringLiteral("El documento no esta programado para pago"));
    // A grouped document gets its data only through option 02, so it is refused here rather than
    // given data of its own.
    if (s.group != 0)
        return answer(QStringLiteral("El documento pertenece al grupo de pagos %1; sus datos de pago son los del grupo").arg(s.group));
    PaymentData d;
    if (const QString problem = readPaymentData(db, p, s.supplier, s.currency, d); !problem.isEmpty()) return answer(problem);
    db.run(QString::fromLatin1(kStoreData) + QStringLiteral("WHERE IdCxP = @Id"), dataValues(d, "Id", s.id));
    tx.commit();
    return answer(QString());
}

// Option 04: a scheduled document joins a group of its supplier and currency.
RowSet joinGroup(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const qint64 group = idOf(p, "IdGrupo");
    if (group == 0) return answer(QStringLiteral("El numero de grupo de pagos no es valido"));
    const Scheduled s = scheduled(db, idOf(p, "IdCxP"));
    if (!s.found) return answer(QStringLiteral("El documento no esta programado para pago"));
    // Joining the group the document is already in answers success without writing anything.
    if (s.group == group) return answer(QString());
    if (s.group != 0) return answer(QStringLiteral("El documento ya pertenece al grupo de pagos %1").arg(s.group));
    // An empty group number passes this check, so the first document to join sets the group's
    // supplier and currency.
    RowSet others = query(db,
                          "SELECT 1 FROM vPagosProgramados WHERE IdGrupo = @G AND (IdProveedor <> @P OR IdMoneda <> @M) LIMIT 1",
                          params({{"G", key(group)}, {"P", Value::text(s.supplier)}, {"M", Value::text(s.currency)}}));
    if (others.size())
        return answer(QStringLiteral("Un grupo de pagos solo puede tener documentos de un mismo proveedor y moneda"));
    query(db, "UPDATE PagosCxPProgramacion SET IdGrupo = @G WHERE IdCxP = @Id", params({{"G", key(group)}, {"Id", key(s.id)}}));
    tx.commit();
    return answer(QString());
}

// Option 05: each document of the group is paid on its own again, with the
// payment data it had in the group.
RowSet undoGroup(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const qint64 group = idOf(p, "IdGrupo");
    // Counts rows of PagosCxPProgramacion itself, not the view, so members no longer in
    // vPagosProgramados also count and are released by the update below.
    RowSet m = query(db, "SELECT count(*) FROM PagosCxPProgramacion WHERE IdGrupo = @G", params({{"G", key(group)}}));
    if (group == 0 || m.at(0, 0).toInt() == 0) return answer(QStringLiteral("El grupo de pagos no existe"));
    query(db, "UPDATE PagosCxPProgramacion SET IdGrupo = 0 WHERE IdGrupo = @G", params({{"G", key(group)}}));
    tx.commit();
    return answer(QString());
}

} // namespace

// Binds each of the four SetPagosCxP options to its handler.
void registerPaymentValidationHandlers()
{
    CompanyDb::registerHandler(calls::SetPagosCxP::StoreGroupPaymentData, storeGroupData);
    CompanyDb::registerHandler(calls::SetPagosCxP::StorePaymentData, storeDocumentData);
    CompanyDb::registerHandler(calls::SetPagosCxP::JoinGroup, joinGroup);
    CompanyDb::registerHandler(calls::SetPagosCxP::UndoGroup, undoGroup);
}

KELO_HANDLERS(registerPaymentValidationHandlers)

} // namespace kelo::companydb
