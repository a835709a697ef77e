#include "PayableDocument.h"
#include "HandlerKit.h"

namespace kelo::companydb {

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
    doc.owner.rate = col("Local").toInt() == 1 ? 1.0 : col("Tasa").toDouble();
    doc.owner.payable = col("CuentaPagos").toString();
    return doc;
}

} // namespace kelo::companydb
