/*
 * Prepares authorised advance requests for payment, working through two columns of
 * PagosSolicitudes: FechaDatos marks payment data as saved and FechaValida marks the request as
 * validated. readAdvance loads everything in one joined query, and the other functions work only
 * on that Advance: they check it, build its provision and payment lines, or release it. A request
 * must have its payment data saved before validateAdvance will accept it. Validation fixes the
 * rate on the row and records the provision entry id; after that, readAdvance returns the fixed
 * rate instead of the currency's current one. releaseAdvanceValidation clears those fields and
 * reverses the provision, so a later read again uses the current rate.
 */
#include "Advance.h"
#include "HandlerKit.h"
#include "Handlers.h"
#include "calls/ServerCalls.h"

// The accounting validation of an authorised advance: the request with its
// payment data (zebGetPagosSolicitudes 05), the preview of its two entries
// (06), the save of its payment data (zebSetPagosSolicitudes 06) and the
// validation that fixes its rate, posts the provision and puts it in the
// emission list (07). Writes run in one transaction and answer an Error row.

namespace kelo::companydb {

namespace {

// Ids are bound as double-valued numbers.
Value key(qint64 id) { return Value::number(double(id)); }

// The handling codes that paymentDataRefusal accepts for a payment form. There, "Tf" takes a
// destination account and the other codes take a payee name.
bool issuable(const QString& handling)
{
    return handling == QLatin1String("Tf") || handling == QLatin1String("Ch") || handling == QLatin1String("Cx") ||
           handling == QLatin1String("Ck");
}

} // namespace

QString bankCommissionAccount(CompanyDb& db)
{
    // Only the first Parametros row is read, and its value is trimmed. No row, or a blank value,
    // gives an empty account.
    RowSet c = query(db, "SELECT Valor FROM Parametros WHERE Parametro = 'CuentaComisionBanco'");
    return c.size() ? c.at(0, 0).toString().trimmed() : QString();
}

Advance readAdvance(CompanyDb& db, qint64 idPago)
{
    Advance a;
    // A zero or negative id returns a not-found Advance without running the query.
    if (idPago <= 0) return a;
    // Tasa is the stored rate once the request is validated, 1 for the local currency, and
    // otherwise the currency's current rate. The bank account text and ledger come back NULL
    // unless the paying account is active and in the advance's currency, so an empty bankLedger
    // stands for all of those cases.
    RowSet r = query(db,
                     "SELECT s.IdPago, s.ESTADO, s.EsGrupo, s.IdGrupo, s.IdProveedor, p.Nombre, s.IdMoneda, "
                     "       coalesce(m.Descripcion, s.IdMoneda) AS Moneda, "
                     "       CASE WHEN s.FechaValida IS NOT NULL THEN s.Tasa WHEN m.Local = 1 THEN 1 ELSE m.Tasa END AS Tasa, "
                     "       s.Valor, s.IdTipoPago, coalesce(t.TipoPagoSG, '') AS TipoPago, coalesce(t.TipoManejo, '') AS TipoManejo, "
                     "       coalesce(t.TpConta, '') AS TpConta, s.IdCuentaPago, "
                     "       coalesce((SELECT d.Cuenta FROM vProveedoresCuentasDestino d "
                     "                 WHERE d.IdTabla = s.IdCuentaPago AND d.IdProveedor = s.IdProveedor), '') AS CuentaPago, "
                     "       s.NombreChequeCuenta, s.NoNegociable, s.IdBancoCuenta, "
                     "       CASE WHEN b.IdMoneda = s.IdMoneda AND b.Activa = 1 THEN b.BancoCuenta END AS BancoCuenta, "
                     "       CASE WHEN b.IdMoneda = s.IdMoneda AND b.Activa = 1 THEN b.IdCuenta END AS CuentaBanco, "
                     "       s.Comision, s.FechaDatos IS NOT NULL AS Grabada, s.FechaValida IS NOT NULL AS Validada, coalesce(s.IdDiarioProvision, 0) AS Provision, "
                     "       EXISTS (SELECT 1 FROM BancosMovimientosDet d JOIN BancosMovimientos x ON x.IdMovBanco = d.IdMovBanco "
                     "               WHERE d.IdPago = s.IdPago AND x.Estado = 'E') AS Emitida, "
                     "       coalesce(trim(p.CuentaAnticipos), '') AS CuentaAnticipos, coalesce(trim(p.CuentaPagos), '') AS CuentaPagos "
                     "FROM PagosSolicitudes s "
                     "JOIN Proveedores p ON p.IdProveedor = s.IdProveedor "
                     "LEFT JOIN Monedas m ON m.IdMoneda = s.IdMoneda "
                     "LEFT JOIN SEGUIMIENTOS_TP t ON t.IdTipoPagoSG = s.IdTipoPago "
                     "LEFT JOIN vBancosCuentas b ON b.IdBancoCuenta = s.IdBancoCuenta "
                     "WHERE s.IdPago = @Id",
                     params({{"Id", key(idPago)}}));
    // found stays false when no row comes back, for example when the request id or its supplier is
    // missing.
    if (r.size() == 0) return a;
    auto text = [&](const char* c) { return r.at(0, QString::fromLatin1(c)).toString(); };
    auto number = [&](const char* c) { return r.at(0, QString::fromLatin1(c)).toDouble(); };
    a.found = true;
    a.id = qint64(number("IdPago"));
    a.estado = text("ESTADO");
    a.isGroup = number("EsGrupo") != 0;
    a.group = qint64(number("IdGrupo"));
    a.supplier = text("IdProveedor");
    a.supplierName = text("Nombre");
    a.currency = text("IdMoneda");
    a.currencyName = text("Moneda");
    // A rate that is not positive becomes 1, so local() never multiplies by 0.
    a.rate = number("Tasa") > 0 ? number("Tasa") : 1.0;
    a.value = cents(number("Valor"));
    a.idTipoPago = qint64(number("IdTipoPago"));
    a.formName = text("TipoPago");
    a.handling = text("TipoManejo");
    a.tpConta = text("TpConta");
    a.idCuentaPago = qint64(number("IdCuentaPago"));
    a.destination = text("CuentaPago");
    a.payee = text("NombreChequeCuenta");
    // Anything other than "S" is normalised to "N".
    a.noNegociable = text("NoNegociable") == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N");
    a.idBancoCuenta = qint64(number("IdBancoCuenta"));
    a.bankAccountText = text("BancoCuenta");
    a.bankLedger = text("CuentaBanco").trimmed();
    a.commission = cents(number("Comision"));
    a.dataSaved = number("Grabada") != 0;
    a.validated = number("Validada") != 0;
    // coalesce in the query makes this 0 while no provision has been posted.
    a.provisionEntry = qint64(number("Provision"));
    // True once any bank movement detail for this request belongs to a movement in state 'E'.
    a.issued = number("Emitida") != 0;
    a.advancesAccount = text("CuentaAnticipos");
    a.payableAccount = text("CuentaPagos");
    return a;
}

QString advanceValidationRefusal(const Advance& a)
{
    // The checks run in a fixed order and the first one that fails is returned. A member of a
    // group is refused before its payment or validation state is looked at.
    if (!a.found) return QStringLiteral("La solicitud no existe");
    if (a.group != 0) return QStringLiteral("La solicitud forma parte del grupo %1").arg(a.group);
    if (a.issued) return QStringLiteral("El anticipo ya fue pagado");
    if (a.validated) return QStringLiteral("El anticipo ya fue validado contablemente");
    // Only a request in state "A" can be validated.
    if (a.estado != QLatin1String("A")) return QStringLiteral("La solicitud no esta autorizada");
    if (a.advancesAccount.isEmpty())
        return QStringLiteral("El proveedor %1 no tiene cuenta contable de anticipos.").arg(a.supplierName);
    if (a.payableAccount.isEmpty())
        return QStringLiteral("El proveedor %1 no tiene cuenta contable por pagar.").arg(a.supplierName);
    return {};
}

// The two account checks are repeated here so that this function can be called on its own, as
// entryPreview does.
AdvanceEntry advanceProvisionEntry(const Advance& a)
{
    AdvanceEntry e;
    if (a.advancesAccount.isEmpty())
        e.problem = QStringLiteral("El proveedor %1 no tiene cuenta contable de anticipos.").arg(a.supplierName);
    else if (a.payableAccount.isEmpty())
        e.problem = QStringLiteral("El proveedor %1 no tiene cuenta contable por pagar.").arg(a.supplierName);
    if (!e.problem.isEmpty()) return e;
    const QString detail = QStringLiteral("Anticipo No. %1").arg(a.id);
    // At rate 7.5, an advance of 1000.00 (100000 cents) books 750000 cents on both lines.
    const qint64 total = a.local(a.value);
    // Debits the advances account and credits the payable account. The payment entry later clears
    // that payable credit.
    e.lines.push_back({a.advancesAccount, total, 0, {}, {}, {}, detail});
    e.lines.push_back({a.payableAccount, 0, total, {}, {}, {}, detail});
    return e;
}

AdvanceEntry advancePaymentEntry(CompanyDb& db, const Advance& a)
{
    AdvanceEntry e;
    // The conditions are checked in order: a chosen paying account, its ledger account (which
    // readAdvance leaves empty when the account is inactive or in another currency), then the
    // supplier's payable account.
    if (a.idBancoCuenta == 0) {
        e.problem = QStringLiteral("Debe seleccionar una cuenta para pagar");
        return e;
    }
    if (a.bankLedger.isEmpty()) {
        e.problem = QStringLiteral("La cuenta bancaria del pago no existe, no esta activa o no es de la moneda del anticipo.");
        return e;
    }
    if (a.payableAccount.isEmpty()) {
        e.problem = QStringLiteral("El proveedor %1 no tiene cuenta contable por pagar.").arg(a.supplierName);
        return e;
    }
    QString commissionAccount;
    // The commission account is needed only when there is a commission to book.
    if (a.commission > 0) {
        commissionAccount = bankCommissionAccount(db);
        if (commissionAccount.isEmpty()) {
            e.problem = QStringLiteral("No esta definida la cuenta contable de comisiones bancarias.");
            return e;
        }
    }
    const QString detail = QStringLiteral("Anticipo No. %1").arg(a.id);
    // The amount and the commission are converted to local currency separately, each rounded on
    // its own.
    const qint64 total = a.local(a.value);
    const qint64 commission = a.local(a.commission);
    e.lines.push_back({a.payableAccount, total, 0, {}, {}, {}, detail});
    if (commission > 0) e.lines.push_back({commissionAccount, commission, 0, {}, {}, {}, detail});
    // At rate 7.5, a value of 100.00 with a commission of 2.00 gives payable 75000 + commission
    // 1500 on the debit side against bank 76500 on the credit side.
    e.lines.push_back({a.bankLedger, 0, total + commission, {}, {}, {}, detail});
    return e;
}

void releaseAdvanceValidation(CompanyDb& db, const Advance& a)
{
    // With no provision on record, only the validation fields are cleared.
    if (a.provisionEntry != 0) {
        JournalEntry reversal;
        reversal.kind = QStringLiteral("CP");
        reversal.date = Value::text(todayText());
        reversal.detail = QStringLiteral("Anulacion de la provision del anticipo No. %1, %2 (liberado)").arg(a.id).arg(a.supplierName);
        reversal.origin = QStringLiteral("SOL");
        reversal.originId = key(a.id);
        // Each line of the posted provision is copied with its sides swapped, so the reversal
        // cancels the provision exactly as it was booked.
        for (JournalLine l : journalEntryLines(db, a.provisionEntry)) {
            std::swap(l.debe, l.haber);
            reversal.lines.push_back(l);
        }
        // A provision whose lines cannot be read back posts no reversal.
        if (!reversal.lines.empty()) postJournalEntry(db, reversal);
    }
    // Clearing Tasa and FechaValida makes readAdvance fall back to the currency's current rate.
    // The payment data columns and FechaDatos stay as they are.
    query(db,
          "UPDATE PagosSolicitudes SET Tasa = NULL, IdDiarioProvision = NULL, IdUsuarioValida = NULL, FechaValida = NULL "
          "WHERE IdPago = @Id",
          params({{"Id", key(a.id)}}));
}

namespace {

// IdPago is read as a double and then truncated, matching how the other ids in this file are read.
qint64 idOf(const Params& p) { return qint64(p.get(QStringLiteral("IdPago")).toDouble()); }

// --- zebGetPagosSolicitudes 05: the request and its saved payment data ------------

RowSet requestForValidation(CompanyDb& db, const Params& p)
{
    // The refusal is computed for every request, including ones that can be shown, so the caller
    // sees why a found request cannot be validated.
    const Advance a = readAdvance(db, idOf(p));
    RowSet out;
    // The order of these columns must match the order of the values in appendRow below.
    out.setColumns({"Error", "Proveedor", "IdMoneda", "Moneda", "Valor", "Tasa", "Total", "IdCuentaPago", "CuentaPago",
                    "NombreChequeCuenta", "NoNegociable", "IdBancoCuenta", "BancoCuenta", "Comision", "IdTipoPago",
                    "TipoPago"});
    const QString error = advanceValidationRefusal(a);
    // When the request is not found, the row is all nulls except Error.
    if (!a.found) {
        std::vector<Value> row(size_t(out.columnCount()));
        row[0] = Value::text(error);
        out.appendRow(std::move(row));
        return out;
    }
    // Total is the advance's value converted to local currency at a.rate.
    out.appendRow({Value::text(error), Value::text(a.supplierName), Value::text(a.currency), Value::text(a.currencyName),
                   Value::number(money(a.value)), Value::number(a.rate), Value::number(money(a.local(a.value))),
                   key(a.idCuentaPago), Value::text(a.destination), Value::text(a.payee), Value::text(a.noNegociable),
                   key(a.idBancoCuenta), Value::text(a.bankAccountText), Value::number(money(a.commission)),
                   key(a.idTipoPago), Value::text(a.formName)});
    return out;
}

// --- zebGetPagosSolicitudes 06: the entry the server would post -------------------

// 1 the payment (issue), 2 the provision (validation); once validated, the
// provision is the entry posted. No lines while the entry cannot be built.
RowSet entryPreview(CompanyDb& db, const Params& p)
{
    const Advance a = readAdvance(db, idOf(p));
    // Kinds other than 1 and 2 produce no lines, only the column header.
    const int kind = int(p.get(QStringLiteral("IdPoliza")).toDouble());
    std::vector<JournalLine> lines;
    if (a.found) {
        // Once a provision has been posted, the preview shows the stored entry instead of one
        // rebuilt at today's data.
        if (kind == 2 && a.provisionEntry != 0) {
            lines = journalEntryLines(db, a.provisionEntry);
        } else if (kind == 1 || kind == 2) {
            const AdvanceEntry e = kind == 1 ? advancePaymentEntry(db, a) : advanceProvisionEntry(a);
            // When an entry cannot be built, the preview has no rows; the reason is not returned
            // here.
            if (e.problem.isEmpty()) lines = e.lines;
        }
    }
    RowSet out;
    out.setColumns({"IdTabla", "IdSucursal", "Sucursal", "IdCentroCosto", "CentroCosto", "IdSeccion", "Seccion", "IdCuenta",
                    "Cuenta", "CentroDeCosto", "Debe", "Haber"});
    int n = 0;
    for (const JournalLine& l : lines) {
        // Looks up the account, branch, cost centre and section names for each line. An unknown
        // code gives an empty name.
        RowSet names = query(db,
                             "SELECT coalesce((SELECT Cuenta FROM ContaCuentas WHERE IdCuenta = @C), ''), "
                             "       coalesce((SELECT Sucursal FROM ContaSucursales WHERE IdSucursal = @S), ''), "
                             "       coalesce((SELECT CentroCosto FROM ContaCentroCosto WHERE IdSucursal = @S "
                             "                 AND IdCentroCosto = @CC), ''), "
                             "       coalesce((SELECT Seccion FROM ContaSecciones WHERE IdSucursal = @S "
                             "                 AND IdCentroCosto = @CC AND IdSeccion = @SE), '')",
                             params({{"C", Value::text(l.account)},
                                     {"S", Value::text(l.branch)},
                                     {"CC", Value::text(l.centre)},
                                     {"SE", Value::text(l.section)}}));
        // CentroDeCosto joins the non-empty dimensions with "-", for example "01-A" when there is
        // no section.
        QStringList dims;
        for (const QString& d : {l.branch, l.centre, l.section})
            if (!d.isEmpty()) dims << d;
        out.appendRow({key(++n), Value::text(l.branch), names.at(0, 1), Value::text(l.centre), names.at(0, 2),
                       Value::text(l.section), names.at(0, 3), Value::text(l.account), names.at(0, 0),
                       Value::text(dims.join(QLatin1Char('-'))), Value::number(money(l.debe)),
                       Value::number(money(l.haber))});
    }
    return out;
}

// --- zebSetPagosSolicitudes 06 / 07 ---------------------------------------------------

struct PaymentData {
    // The IdTipoPago of the payment form.
    qint64 form = 0;
    // The supplier's destination account (IdCuentaPago); set to 0 for cheques.
    qint64 destination = 0;
    QString payee;
    QString noNegociable;
    qint64 bankAccount = 0;
    // Kept as a Value so that paymentDataRefusal can reject a non-finite number before converting
    // it to cents.
    Value commission;
};

// Why the payment data cannot be the advance's; empty when they can. Under a
// transfer the payee and the non-negotiable mark do not apply; under a cheque
// the destination account does not.
QString paymentDataRefusal(CompanyDb& db, const Advance& a, PaymentData& d)
{
    // Looks up the chosen payment form's handling and accounting type.
    RowSet form = query(db, "SELECT TipoManejo, coalesce(TpConta, '') FROM SEGUIMIENTOS_TP WHERE IdTipoPagoSG = @T",
                        params({{"T", key(d.form)}}));
    const QString handling = form.size() ? form.at(0, 0).toString() : QString();
    // When the form is not found, handling is empty and issuable() is false. The || therefore
    // stops before form.at(0, 1) is read from an empty RowSet.
    if (!issuable(handling) || form.at(0, 1).toString().isEmpty())
        return QStringLiteral("Debe seleccionar una forma de pago valida");
    if (handling == QLatin1String("Tf")) {
        // The destination account must belong to the advance's own supplier.
        if (d.destination <= 0 ||
            query(db, "SELECT 1 FROM ProveedoresCuentasBancarias WHERE IdTabla = @C AND IdProveedor = @P",
                  params({{"C", key(d.destination)}, {"P", Value::text(a.supplier)}}))
                    .size() == 0)
            return QStringLiteral("Debe seleccionar una cuenta a donde se transferira");
        // Rewrites the data in place: a transfer stores no payee and is never marked
        // non-negotiable.
        d.payee.clear();
        d.noNegociable = QStringLiteral("N");
    } else {
        // A cheque stores no destination account and keeps the payee trimmed.
        d.destination = 0;
        d.payee = d.payee.trimmed();
        if (d.payee.isEmpty()) return QStringLiteral("Debe seleccionar a nombre de quien se emitira el cheque");
    }
    RowSet bank = query(db, "SELECT IdMoneda, Activa FROM BancosCuentas WHERE IdBancoCuenta = @B",
                        params({{"B", key(d.bankAccount)}}));
    // The paying bank account must exist, be active (Activa = 1) and hold the advance's currency.
    if (bank.size() == 0 || bank.at(0, 1).toInt() != 1) return QStringLiteral("Debe seleccionar una cuenta para pagar");
    if (bank.at(0, 0).toString() != a.currency)
        return QStringLiteral("La cuenta bancaria de pago no es de la moneda del anticipo");
    const double commission = d.commission.toDouble();
    // A negative or non-finite commission is refused.
    if (!std::isfinite(commission) || cents(commission) < 0) return QStringLiteral("La comision no es valida");
    // A positive commission requires the commission account, since advancePaymentEntry will need
    // it.
    if (cents(commission) > 0 && bankCommissionAccount(db).isEmpty())
        return QStringLiteral("No esta definida la cuenta contable de comisiones bancarias.");
    return {};
}

RowSet savePaymentData(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const Advance a = readAdvance(db, idOf(p));
    // Each check runs only while no earlier one has failed, so the first problem found is the one
    // returned.
    QString problem = advanceValidationRefusal(a);
    const QString user = p.text(QStringLiteral("IdUsuario")).trimmed();
    if (problem.isEmpty() && user.isEmpty()) problem = QStringLiteral("El usuario es obligatorio");
    PaymentData d;
    d.form = qint64(p.get(QStringLiteral("IdTipoPago")).toDouble());
    d.destination = qint64(p.get(QStringLiteral("IdCuentaPago")).toDouble());
    d.payee = p.text(QStringLiteral("NombreChequeCuenta"));
    d.noNegociable = p.text(QStringLiteral("NoNegociable")).trimmed() == QLatin1String("S") ? QStringLiteral("S")
                                                                                           : QStringLiteral("N");
    d.bankAccount = qint64(p.get(QStringLiteral("IdBancoCuenta")).toDouble());
    d.commission = p.get(QStringLiteral("Comision"));
    // paymentDataRefusal may adjust d (clear the payee or the destination), and the UPDATE writes
    // the adjusted values.
    if (problem.isEmpty()) problem = paymentDataRefusal(db, a, d);
    if (!problem.isEmpty()) return answer(problem);
    // Setting FechaDatos marks the data as saved, which validateAdvance requires. The rate is not
    // fixed here.
    query(db,
          "UPDATE PagosSolicitudes SET IdTipoPago = @T, IdCuentaPago = @C, NombreChequeCuenta = @N, NoNegociable = @NN, "
          "       IdBancoCuenta = @B, Comision = @Co, IdUsuarioDatos = @U, FechaDatos = GETDATE() "
          "WHERE IdPago = @Id",
          params({{"T", key(d.form)},
                  {"C", key(d.destination)},
                  {"N", Value::text(d.payee)},
                  {"NN", Value::text(d.noNegociable)},
                  {"B", key(d.bankAccount)},
                  {"Co", Value::number(money(cents(d.commission.toDouble())))},
                  {"U", Value::text(user)},
                  {"Id", key(a.id)}}));
    tx.commit();
    return answer(QString());
}

// The rate is fixed and the provision posted; the advance then waits for
// emission on its bank account and payment form.
RowSet validateAdvance(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const Advance a = readAdvance(db, idOf(p));
    QString problem = advanceValidationRefusal(a);
    const QString user = p.text(QStringLiteral("IdUsuario")).trimmed();
    if (problem.isEmpty() && user.isEmpty()) problem = QStringLiteral("El usuario es obligatorio");
    // Payment data must be saved before validation.
    if (problem.isEmpty() && !a.dataSaved)
        problem = QStringLiteral("Grabe los datos de pago del anticipo antes de validarlo");
    if (problem.isEmpty()) {
        // The saved data may no longer hold (an account closed since, ...).
        PaymentData saved{a.idTipoPago, a.idCuentaPago, a.payee, a.noNegociable, a.idBancoCuenta,
                          Value::number(money(a.commission))};
        // The saved data are checked again at validation time. The copy may be adjusted, but only
        // the check result is used.
        problem = paymentDataRefusal(db, a, saved);
    }
    // The payment entry is built only to confirm it can be built; nothing of it is posted here.
    if (problem.isEmpty()) problem = advancePaymentEntry(db, a).problem;
    const AdvanceEntry provision = advanceProvisionEntry(a);
    if (problem.isEmpty()) problem = provision.problem;
    if (!problem.isEmpty()) return answer(problem);

    // The provision is posted with origin "SOL" and the request id. releaseAdvanceValidation posts
    // its reversal under the same origin.
    JournalEntry entry;
    entry.kind = QStringLiteral("CP");
    entry.date = Value::text(todayText());
    entry.detail = QStringLiteral("Provision del anticipo No. %1, %2").arg(a.id).arg(a.supplierName);
    entry.origin = QStringLiteral("SOL");
    entry.originId = key(a.id);
    entry.user = user;
    entry.lines = provision.lines;
    const PostedEntry posted = postJournalEntry(db, entry);
    // Stores a.rate, which is still the currency's current rate because the request was not yet
    // validated. From now on readAdvance returns this fixed rate.
    query(db,
          "UPDATE PagosSolicitudes SET Tasa = @R, IdDiarioProvision = @D, IdUsuarioValida = @U, FechaValida = GETDATE() "
          "WHERE IdPago = @Id",
          params({{"R", Value::number(a.rate)}, {"D", key(posted.id)}, {"U", Value::text(user)}, {"Id", key(a.id)}}));
    tx.commit();
    // Returns the new provision entry's IdDiario with an empty Error.
    return answer(QString(), {{"IdDiario", key(posted.id)}});
}

} // namespace

// Maps each call code to its handler through CompanyDb::registerHandler.
void registerAdvanceHandlers()
{
    CompanyDb::registerHandler(calls::GetPagosSolicitudes::ForValidation, requestForValidation);
    CompanyDb::registerHandler(calls::GetPagosSolicitudes::EntryPreview, entryPreview);
    CompanyDb::registerHandler(calls::SetPagosSolicitudes::SavePaymentData, savePaymentData);
    CompanyDb::registerHandler(calls::SetPagosSolicitudes::Validate, validateAdvance);
}

// Passes the registration function to the KELO_HANDLERS macro.
KELO_HANDLERS(registerAdvanceHandlers)

} // namespace kelo::companydb
