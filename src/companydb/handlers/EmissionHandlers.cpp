#include "Advance.h"
#include "HandlerKit.h"
#include "Handlers.h"
#include "PayableDocument.h"
#include "Posting.h"
#include "calls/ServerCalls.h"

// Issue of the payments waiting for emission: a printed cheque (option 06)
// or a transfer / electronic cashier's cheque (option 07) becomes one bank
// movement with its journal entry, lowers the balances of the documents it
// pays (or marks the advance issued) and leaves the waiting list; option 08
// sends a waiting payment back to payment selection. Each option runs in one
// transaction: a refusal leaves nothing written.

namespace kelo::companydb {

namespace {

Value key(qint64 id) { return Value::number(double(id)); }

RowSet issued(const QString& error, qint64 movement = 0)
{
    return answer(error, {{"IdMovBanco", error.isEmpty() ? key(movement) : Value()}});
}

// The payment as the waiting list gives it.
struct Waiting {
    bool found = false;
    QString origin, type;
    qint64 id = 0;
    QString supplier, supplierName, currency, tpConta, payee, noNegociable;
    qint64 value = 0;       // cents, payment currency
    qint64 commission = 0;  // cents
    qint64 account = 0;
};

Waiting waiting(CompanyDb& db, const Params& p)
{
    Waiting w;
    RowSet r = query(db,
                     "SELECT IdOrigen, IdTipo, IdTabla, IdProveedor, Proveedor, IdMoneda, Valor, IdBancoCuenta, TpConta, "
                     "       NombreChequeCuenta, NoNegociable, Comision "
                     "FROM vPagosPorEmitir WHERE IdOrigen = @O AND IdTipo = @T AND IdTabla = @Id",
                     params({{"O", Value::text(p.text(QStringLiteral("IdOrigen")))},
                             {"T", Value::text(p.text(QStringLiteral("IdTipo")))},
                             {"Id", p.get(QStringLiteral("IdTabla"))}}));
    if (r.size() == 0) return w;
    w.found = true;
    w.origin = r.at(0, QStringLiteral("IdOrigen")).toString();
    w.type = r.at(0, QStringLiteral("IdTipo")).toString();
    w.id = r.at(0, QStringLiteral("IdTabla")).toInt();
    w.supplier = r.at(0, QStringLiteral("IdProveedor")).toString();
    w.supplierName = r.at(0, QStringLiteral("Proveedor")).toString();
    w.currency = r.at(0, QStringLiteral("IdMoneda")).toString();
    w.value = cents(r.at(0, QStringLiteral("Valor")).toDouble());
    w.account = r.at(0, QStringLiteral("IdBancoCuenta")).toInt();
    w.tpConta = r.at(0, QStringLiteral("TpConta")).toString();
    w.payee = r.at(0, QStringLiteral("NombreChequeCuenta")).toString();
    w.noNegociable = r.at(0, QStringLiteral("NoNegociable")).toString() == QLatin1String("S") ? QStringLiteral("S")
                                                                                                : QStringLiteral("N");
    w.commission = cents(r.at(0, QStringLiteral("Comision")).toDouble());
    return w;
}

// What a payment pays: its documents with the amount of each (document
// currency), or the advance.
struct PaidItem {
    qint64 idCxP = 0;
    qint64 idPago = 0;
    qint64 amount = 0;   // cents
    QString account;     // ledger account debited
    QString reference;
};

// The documents of a payment; an advance's item and entry come from its validation.
QString paidItemsProblem(CompanyDb& db, const Waiting& w, std::vector<PaidItem>& items)
{
    RowSet r = query(db,
                     "SELECT x.IdCxP, s.Cantidad, x.Saldo, x.Serie, x.Numero, "
                     "       coalesce(nullif(p.CuentaPagos, ''), t.IdCuenta, '') AS Cuenta "
                     "FROM PagosCxPProgramacion s JOIN PagosCxPEnc x ON x.IdCxP = s.IdCxP "
                     "JOIN Proveedores p ON p.IdProveedor = x.IdProveedor "
                     "LEFT JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto "
                     "WHERE (@T = 'D' AND s.IdCxP = @Id AND s.IdGrupo = 0) OR (@T = 'G' AND s.IdGrupo = @Id) "
                     "ORDER BY x.IdCxP",
                     params({{"T", Value::text(w.type)}, {"Id", key(w.id)}}));
    for (int i = 0; i < r.size(); ++i) {
        PaidItem item;
        item.idCxP = r.at(i, QStringLiteral("IdCxP")).toInt();
        item.amount = cents(r.at(i, QStringLiteral("Cantidad")).toDouble());
        item.account = r.at(i, QStringLiteral("Cuenta")).toString();
        const QString serie = r.at(i, QStringLiteral("Serie")).toString().trimmed();
        item.reference = (serie.isEmpty() ? QString() : serie + QLatin1Char('-')) + r.at(i, QStringLiteral("Numero")).toString();
        if (item.amount > cents(r.at(i, QStringLiteral("Saldo")).toDouble()))
            return QStringLiteral("El saldo del documento %1 es menor que el valor a pagar.").arg(item.reference);
        if (item.account.isEmpty())
            return QStringLiteral("El proveedor %1 no tiene cuenta contable por pagar.").arg(w.supplierName);
        if (item.amount > 0) items.push_back(item);
    }
    if (items.empty()) return QStringLiteral("El pago ya no esta pendiente de emision.");
    return {};
}

// A payment that passed every check of its issue, with what the movement
// takes from the request, the bank account and the transaction kind.
struct IssueOrder {
    QString problem;        // why it cannot be issued; "" when it can
    bool cheque = true;     // option 06; 07 is a transfer or an electronic cheque
    Waiting w;
    QString user;
    qint64 number = 0;      // cheque or transaction number
    QString numberText;
    QString date;           // the movement's day
    QString bankAccount;    // ledger account of the paying account
    double rate = 1;        // local currency per unit of the account's currency
    qint64 kindId = 0;      // IdTipoTransaccion
    QString kindName;
};

IssueOrder refused(const QString& problem)
{
    IssueOrder o;
    o.problem = problem;
    return o;
}

// The checks of options 06 and 07: the payment still waits, in the form asked
// for and at the value shown; the number is new in its account; the account
// is active and of the payment's currency; the date is a date.
IssueOrder checkIssue(CompanyDb& db, const Params& p, bool cheque)
{
    IssueOrder o;
    o.cheque = cheque;
    o.user = p.text(QStringLiteral("IdUsuario")).trimmed();
    o.w = waiting(db, p);
    const Waiting& w = o.w;
    if (!w.found) return refused(QStringLiteral("El pago ya no esta pendiente de emision; actualice la lista."));

    // The form asked for must be the payment's own.
    QString parameter = QStringLiteral("Cheque");
    if (!cheque) {
        parameter = p.text(QStringLiteral("Parametro"));
        const QString expected = parameter == QLatin1String("TransferenciaR")   ? QStringLiteral("R")
                                 : parameter == QLatin1String("TransferenciaE") ? QStringLiteral("T")
                                 : parameter == QLatin1String("ChequeE")        ? QStringLiteral("M")
                                                                                : QString();
        if (expected.isEmpty() || expected != w.tpConta)
            return refused(QStringLiteral("La forma de pago no corresponde a la del pago."));
    } else if (w.tpConta != QLatin1String("B")) {
        return refused(QStringLiteral("La forma de pago no corresponde a la del pago."));
    }
    if (cents(p.get(QStringLiteral("Valor")).toDouble()) != w.value)
        return refused(QStringLiteral("El valor del pago cambio; actualice la lista."));

    const double numberValue = p.get(QStringLiteral("NumChe")).toDouble();
    if (!(numberValue > 0) || numberValue != std::floor(numberValue) || numberValue > 2147483647.0)
        return refused(cheque ? QStringLiteral("El numero de cheque debe ser un numero entero mayor a cero.")
                              : QStringLiteral("El numero de transaccion debe ser un numero entero mayor a cero."));
    o.number = qint64(numberValue);
    o.numberText = QString::number(o.number);

    RowSet acc = query(db,
                       "SELECT c.IdCuenta, c.IdMoneda, c.Activa, c.Cuenta, m.Tasa, m.Local FROM BancosCuentas c "
                       "JOIN Monedas m ON m.IdMoneda = c.IdMoneda WHERE c.IdBancoCuenta = @A",
                       params({{"A", key(w.account)}}));
    if (acc.size() == 0 || acc.at(0, QStringLiteral("Activa")).toInt() != 1)
        return refused(QStringLiteral("La cuenta bancaria del pago no existe o no esta activa."));
    if (acc.at(0, QStringLiteral("IdMoneda")).toString() != w.currency)
        return refused(QStringLiteral("La moneda de la cuenta bancaria no es la del pago."));
    o.bankAccount = acc.at(0, QStringLiteral("IdCuenta")).toString();
    o.rate = acc.at(0, QStringLiteral("Local")).toInt() == 1 ? 1.0 : acc.at(0, QStringLiteral("Tasa")).toDouble();

    RowSet kind = query(db, "SELECT IdTipoTransaccion, Descripcion FROM BancosTransacciones WHERE Parametro = @P",
                        params({{"P", Value::text(parameter)}}));
    if (kind.size() == 0) return refused(QStringLiteral("No existe el tipo de transaccion bancaria %1.").arg(parameter));
    o.kindId = kind.at(0, 0).toInt();
    o.kindName = kind.at(0, 1).toString();
    if (query(db,
              "SELECT 1 FROM BancosMovimientos WHERE IdBancoCuenta = @A AND IdTipoTransaccion = @K AND Numero = @N",
              params({{"A", key(w.account)}, {"K", key(o.kindId)}, {"N", Value::text(o.numberText)}}))
            .size())
        return refused(QStringLiteral("El numero %1 ya fue emitido en la cuenta %2.")
                           .arg(o.numberText, acc.at(0, QStringLiteral("Cuenta")).toString()));

    const Value sentDate = p.get(QStringLiteral("Fecha"));
    if (!sentDate.isNull() && !sentDate.toString().trimmed().isEmpty()) {
        o.date = dayValue(sentDate).toString();
        if (o.date.isEmpty()) return refused(QStringLiteral("La fecha del pago no es valida."));
    } else if (cheque) {
        return refused(QStringLiteral("La fecha del cheque no es valida."));
    } else {
        o.date = todayText();
    }
    return o;
}

// What a checked payment pays and the entry of its movement.
struct IssueEntry {
    QString problem;        // why the entry cannot be built; "" when it can
    std::vector<PaidItem> items;
    double rate = 1;        // the movement's rate
    JournalEntry entry;     // all but its origin, the movement not written yet
};

// Entry: the supplier's accounts and the commission to the debit, the bank
// account for the whole to the credit, what the documents were booked at and
// the movement's rate differ by to the exchange-difference account. An
// advance pays what its validation provisioned, at the rate fixed then.
IssueEntry buildIssueEntry(CompanyDb& db, const IssueOrder& o)
{
    const Waiting& w = o.w;
    IssueEntry out;
    out.rate = o.rate;
    const auto refusedEntry = [](const QString& problem) {
        IssueEntry e;
        e.problem = problem;
        return e;
    };
    std::vector<JournalLine> lines;
    if (w.origin == QLatin1String("S")) {
        const Advance a = readAdvance(db, w.id);
        if (!a.validated || a.issued)
            return refusedEntry(QStringLiteral("El pago ya no esta pendiente de emision; actualice la lista."));
        AdvanceEntry e = advancePaymentEntry(db, a);
        if (!e.problem.isEmpty()) return refusedEntry(e.problem);
        out.rate = a.rate;
        lines = std::move(e.lines);
        out.items.push_back({0, a.id, a.value, a.payableAccount, QStringLiteral("anticipo No. %1").arg(a.id)});
    } else {
        if (const QString problem = paidItemsProblem(db, w, out.items); !problem.isEmpty()) return refusedEntry(problem);
        QString commissionAccount;
        if (w.commission > 0) {
            commissionAccount = bankCommissionAccount(db);
            if (commissionAccount.isEmpty())
                return refusedEntry(QStringLiteral("No esta definida la cuenta contable de comisiones bancarias."));
        }
        // Each document's payable is debited with what its own entry
        // credited for the part paid; the bank pays at the movement's rate.
        qint64 debit = 0;
        qint64 paid = 0;
        for (const PaidItem& item : out.items) {
            PayableDocument doc = readPayableDocument(db, item.idCxP);
            doc.owner.payable = item.account;
            const qint64 local = documentLedger(db, doc).localTaken(doc.balance, item.amount);
            lines.push_back({item.account, local, 0});
            debit += local;
            paid += std::llround(double(item.amount) * out.rate);
        }
        if (w.commission > 0) {
            const qint64 local = std::llround(double(w.commission) * out.rate);
            lines.push_back({commissionAccount, local, 0});
            debit += local;
            paid += local;
        }
        lines.push_back({o.bankAccount, 0, paid});
        if (const QString problem = balanceByExchangeDifference(db, lines, debit, paid, w.supplierName); !problem.isEmpty())
            return refusedEntry(problem);
    }

    out.entry.kind = QStringLiteral("PG");
    out.entry.date = Value::text(o.date);
    out.entry.detail = o.kindName + QLatin1Char(' ') + o.numberText + QLatin1Char(' ') + w.supplierName;
    out.entry.origin = QStringLiteral("BAN");
    out.entry.user = o.user;
    out.entry.lines = std::move(lines);
    return out;
}

// Writes the bank movement and posts its entry, lowers the balances of what
// it paid and uses the cheque number; returns the movement (IdMovBanco).
// Runs inside the caller's transaction.
qint64 applyIssue(CompanyDb& db, const IssueOrder& o, IssueEntry& built)
{
    const Waiting& w = o.w;
    // The series the number came from, when it is one of the account's.
    RowSet series = query(db,
                          "SELECT s.IdTabla FROM BancosCorrelativos s WHERE s.IdBancoCuenta = @A AND @N BETWEEN s.Inicial AND s.Final "
                          "ORDER BY EXISTS (SELECT 1 FROM BancosCorrelativosNumeros n WHERE n.IdCorrelativo = s.IdTabla "
                          "                 AND n.Numero = @N) DESC, s.IdTabla LIMIT 1",
                          params({{"A", key(w.account)}, {"N", key(o.number)}}));
    const Value seriesId = o.cheque && series.size() ? series.at(0, 0) : Value();

    QStringList refs;
    for (const PaidItem& item : built.items) refs << item.reference;
    const QString remarks = QStringLiteral("Pago de ") + refs.join(QStringLiteral(", "));
    query(db,
          "INSERT INTO BancosMovimientos (IdBancoCuenta, IdTipoTransaccion, Numero, IdInterno, Firma, Fecha, IdProveedor, "
          "  NombreChequeCuenta, NoNegociable, IdMoneda, Valor, Comision, Tasa, Observaciones, Estado, IdOrigen, IdTipo, "
          "  IdTablaOrigen, IdCorrelativo, IdUsuarioAplica, FechaAplica) "
          "VALUES (@A, @K, @N, (SELECT coalesce(max(IdInterno), 0) + 1 FROM BancosMovimientos WHERE IdBancoCuenta = @A), "
          "  upper(@U), @F, @P, @NC, @NN, @Mo, @V, @Co, @Ta, @Ob, 'E', @O, @T, @Id, @S, @U, GETDATE())",
          params({{"A", key(w.account)},
                  {"K", key(o.kindId)},
                  {"N", Value::text(o.numberText)},
                  {"U", Value::text(o.user)},
                  {"F", Value::text(o.date)},
                  {"P", Value::text(w.supplier)},
                  {"NC", Value::text(w.payee)},
                  {"NN", Value::text(w.noNegociable)},
                  {"Mo", Value::text(w.currency)},
                  {"V", Value::number(money(w.value))},
                  {"Co", Value::number(money(w.commission))},
                  {"Ta", Value::number(built.rate)},
                  {"Ob", Value::text(remarks)},
                  {"O", Value::text(w.origin)},
                  {"T", Value::text(w.type)},
                  {"Id", key(w.id)},
                  {"S", seriesId}}));
    const qint64 movement = query(db, "SELECT last_insert_rowid()").at(0, 0).toInt();

    built.entry.originId = key(movement);
    const PostedEntry posted = postJournalEntry(db, built.entry);
    query(db, "UPDATE BancosMovimientos SET IdDiario = @D WHERE IdMovBanco = @M",
          params({{"D", key(posted.id)}, {"M", key(movement)}}));

    // What it paid: balances lowered, the schedule consumed, the advance issued.
    for (const PaidItem& item : built.items) {
        query(db, "INSERT INTO BancosMovimientosDet (IdMovBanco, IdCxP, IdPago, Valor) VALUES (@M, @C, @P, @V)",
              params({{"M", key(movement)},
                      {"C", item.idCxP ? key(item.idCxP) : Value()},
                      {"P", item.idPago ? key(item.idPago) : Value()},
                      {"V", Value::number(money(item.amount))}}));
        if (item.idCxP) {
            query(db, "UPDATE PagosCxPEnc SET Saldo = round(Saldo - @V, 2) WHERE IdCxP = @C",
                  params({{"V", Value::number(money(item.amount))}, {"C", key(item.idCxP)}}));
            query(db,
                  "UPDATE PagosCxPProgramacion SET Cantidad = 0, IdTipoPago = 0, IdCuentaPago = 0, NombreChequeCuenta = '', "
                  "  NoNegociable = 'N', IdBancoCuenta = 0, Comision = 0, IdGrupo = 0 WHERE IdCxP = @C",
                  params({{"C", key(item.idCxP)}}));
        }
    }

    // The cheque number is used: off the reserved numbers, past the running one.
    if (o.cheque && !seriesId.isNull()) {
        query(db, "DELETE FROM BancosCorrelativosNumeros WHERE IdCorrelativo = @S AND Numero = @N",
              params({{"S", seriesId}, {"N", key(o.number)}}));
        query(db, "UPDATE BancosCorrelativos SET Siguiente = @N + 1 WHERE IdTabla = @S AND Siguiente = @N",
              params({{"S", seriesId}, {"N", key(o.number)}}));
    }
    return movement;
}

// Options 06 and 07: checked, its entry built, then written in one go.
RowSet issue(CompanyDb& db, const Params& p, bool cheque)
{
    Transaction tx(db);
    const IssueOrder order = checkIssue(db, p, cheque);
    if (!order.problem.isEmpty()) return issued(order.problem);
    IssueEntry built = buildIssueEntry(db, order);
    if (!built.problem.isEmpty()) return issued(built.problem);
    const qint64 movement = applyIssue(db, order, built);
    tx.commit();
    return issued(QString(), movement);
}

RowSet issueCheque(CompanyDb& db, const Params& p) { return issue(db, p, true); }
RowSet issueOther(CompanyDb& db, const Params& p) { return issue(db, p, false); }

// Option 08: the payment goes back to payment selection, without its payment
// data; an advance goes back to its accounting validation (its provision
// reversed), keeping its payment data.
RowSet release(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const Waiting w = waiting(db, p);
    if (!w.found) return answer(QStringLiteral("El pago ya no esta pendiente de emision; actualice la lista."));
    if (w.origin == QLatin1String("S")) {
        releaseAdvanceValidation(db, readAdvance(db, w.id));
        tx.commit();
        return answer(QString());
    }
    if (w.origin != QLatin1String("P"))
        return answer(QStringLiteral("Este pago no puede liberarse desde la emision."));
    query(db,
          "UPDATE PagosCxPProgramacion SET IdTipoPago = 0, IdCuentaPago = 0, NombreChequeCuenta = '', NoNegociable = 'N', "
          "  IdBancoCuenta = 0, Comision = 0 "
          "WHERE (@T = 'D' AND IdCxP = @Id AND IdGrupo = 0) OR (@T = 'G' AND IdGrupo = @Id)",
          params({{"T", Value::text(w.type)}, {"Id", key(w.id)}}));
    tx.commit();
    return answer(QString());
}

// Option 07 of the requests: the payments of one account and form waiting for emission.
RowSet waitingList(CompanyDb& db, const Params& p)
{
    return query(db,
                 "SELECT IdOrigen, IdTipo, IdTabla, Proveedor, Valor FROM vPagosPorEmitir "
                 "WHERE IdBancoCuenta = @IdBancoCuenta AND TpConta = @TpConta ORDER BY Proveedor, IdTabla",
                 p);
}

} // namespace

void registerEmissionHandlers()
{
    CompanyDb::registerHandler(calls::SetPagosCxP::IssueCheque, issueCheque);
    CompanyDb::registerHandler(calls::SetPagosCxP::IssueOther, issueOther);
    CompanyDb::registerHandler(calls::SetPagosCxP::Release, release);
    CompanyDb::registerHandler(calls::GetPagosSolicitudes::AwaitingEmission, waitingList);
}

KELO_HANDLERS(registerEmissionHandlers)

} // namespace kelo::companydb
