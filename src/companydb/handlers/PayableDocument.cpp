/*
 * Reads a payable document with its supplier, type and currency joined in, and builds its
 * printable label. documentLedger works out how much of the supplier's payable account, in local
 * cents, the document stands for. When no credit to that account can be found, it uses the
 * document's amount times its rate. The exchange-difference helper appends the one line that makes
 * a multi-currency entry's two sides agree, or returns why it cannot, so callers must test its
 * text before posting.
 */
#include "PayableDocument.h"
#include "HandlerKit.h"

namespace kelo::companydb {

// Serie and numero are trimmed but type is not, and a blank serie drops the dash: ("FACTURA", " ",
// "123") gives "FACTURA 123", while ("FACTURA", "A", "123") gives "FACTURA A-123".
QString documentLabel(const QString& type, const QString& serie, const QString& numero)
{
    const QString s = serie.trimmed();
    const QString n = numero.trimmed();
    return type + QLatin1Char(' ') + (s.isEmpty() ? n : s + QLatin1Char('-') + n);
}

PayableDocument readPayableDocument(CompanyDb& db, qint64 idCxP)
{
    RowSet r = query(db,
                     "SELECT x.IdCxP, x.Estado, x.IdProveedor, coalesce(p.Nombre, '') AS Nombre, x.IdMoneda, x.Valor, "
                     "       x.Saldo, coalesce(x.IdDiario, 0) AS IdDiario, x.Serie, x.Numero, x.FechaPol, "
                     "       x.Observaciones, coalesce(t.Impuesto, 'N') AS Impuesto, "
                     "       coalesce(t.Descripcion, '') AS Documento, coalesce(t.NotaCredito, 0) AS NotaCredito, "
                     "       coalesce(m.Local, 0) AS Local, coalesce(m.Tasa, 0) AS Tasa, "
                     "       coalesce(trim(p.CuentaPagos), '') AS CuentaPagos "
                     "FROM PagosCxPEnc x "
                     "LEFT JOIN Proveedores p ON p.IdProveedor = x.IdProveedor "
                     "LEFT JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto "
                     "LEFT JOIN Monedas m ON m.IdMoneda = x.IdMoneda "
                     "WHERE x.IdCxP = @Id",
                     params({{"Id", Value::number(double(idCxP))}}));
    PayableDocument doc;
    // With no row, found stays false and every other field keeps its default, so callers must test
    // found before reading the rest.
    if (r.size() == 0) return doc;
    auto col = [&](const char* name) { return r.at(0, QString::fromLatin1(name)); };
    doc.found = true;
    doc.id = col("IdCxP").toInt();
    doc.estado = col("Estado").toString();
    doc.supplier = col("IdProveedor").toString();
    doc.supplierName = col("Nombre").toString();
    doc.currency = col("IdMoneda").toString();
    doc.creditNote = col("NotaCredito").toInt() == 1;
    doc.value = cents(col("Valor").toDouble());
    doc.balance = cents(col("Saldo").toDouble());
    doc.diario = col("IdDiario").toInt();
    doc.notes = col("Observaciones").toString().trimmed();
    doc.fechaPol = col("FechaPol");
    doc.label = documentLabel(col("Documento").toString(), col("Serie").toString(), col("Numero").toString());
    doc.owner.kind = EntryOwner::PayableDocument;
    doc.owner.id = doc.id;
    doc.owner.value = doc.value;
    doc.owner.taxed = col("Impuesto").toString();
    // The rate comes from the currency table, not from the document, and a local currency always
    // gets 1.0.
    doc.owner.rate = col("Local").toInt() == 1 ? 1.0 : col("Tasa").toDouble();
    doc.owner.payable = col("CuentaPagos").toString();
    return doc;
}

DocumentLedger documentLedger(CompanyDb& db, const PayableDocument& doc)
{
    const Value id = Value::number(double(doc.id));
    DocumentLedger l;
    l.value = doc.value;
    RowSet r = query(db,
                     "SELECT coalesce(m.Local, 0), coalesce(nullif(x.Tasa, 0), m.Tasa, 0) FROM PagosCxPEnc x "
                     "LEFT JOIN Monedas m ON m.IdMoneda = x.IdMoneda WHERE x.IdCxP = @C",
                     params({{"C", id}}));
    // A missing row or a local currency returns with booked at 0, and localOf then hands balances
    // back unchanged.
    l.local = r.size() == 0 || r.at(0, 0).toInt() == 1;
    if (l.local) return l;
    qint64 credited = 0;
    // With a posted entry, the credit is summed from that entry's lines on the payable account in
    // whole cents (round(x*100) per line, haber less debe). Without one, the lines
    // entryJournalLines gives for the document's owner are summed instead.
    if (doc.diario) {
        RowSet c = query(db,
                         "SELECT coalesce(sum(round(Haber * 100)) - sum(round(Debe * 100)), 0) FROM ContaDiarioDet "
                         "WHERE IdDiario = @D AND IdCuenta = @A",
                         params({{"D", Value::number(double(doc.diario))}, {"A", Value::text(doc.owner.payable)}}));
        credited = qint64(c.at(0, 0).toDouble());
    } else {
        for (const JournalLine& line : entryJournalLines(db, doc.owner))
            if (line.account == doc.owner.payable) credited += line.haber - line.debe;
    }
    // A credit note's entry debits the payable account.
    const qint64 booked = doc.creditNote ? -credited : credited;
    // When nothing positive was credited, the amount is valued at the document's own Tasa, or at
    // the currency's rate when that is zero or missing; e.g. 10000 cents at 7.8 books 78000.
    l.booked = booked > 0 ? booked : std::llround(double(doc.value) * r.at(0, 1).toDouble());
    return l;
}

QString balanceByExchangeDifference(CompanyDb& db, std::vector<JournalLine>& lines, qint64 debit, qint64 credit,
                                    const QString& detail)
{
    // Equal sides need no line and report success with an empty string.
    if (debit == credit) return {};
    RowSet r = query(db, "SELECT trim(coalesce(Valor, '')) FROM Parametros WHERE Parametro = 'CuentaDiferencialCambiario'");
    const QString account = r.size() ? r.at(0, 0).toString() : QString();
    if (account.isEmpty())
        return QStringLiteral("No esta definida la cuenta de diferencial cambiario en los parametros "
                              "(CuentaDiferencialCambiario)");
    // The account must exist and be a detail account before anything is added, so a refusal leaves
    // the lines untouched.
    if (query(db, "SELECT 1 FROM ContaCuentas WHERE IdCuenta = @C AND Detalle = 1", params({{"C", Value::text(account)}}))
            .size() == 0)
        return QStringLiteral("La cuenta de diferencial cambiario %1 no existe o no es de detalle").arg(account);
    // Only one of the two amounts is non-zero: the difference, on the side that was short. Debit
    // 10000 against credit 10030 gives 30 and 0.
    JournalLine line{account, debit < credit ? credit - debit : 0, debit > credit ? debit - credit : 0};
    line.detail = detail;
    lines.push_back(line);
    return {};
}

} // namespace kelo::companydb
