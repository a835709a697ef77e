-- Accounts-payable reports: what the ageing, the supplier statement, the
-- payments applied and the purchase book read. Nothing here is written by the
-- reports themselves; they only read the documents, payments, credit notes
-- and transfers the other screens record.

-- The purchase-book code of a document type ("FC" invoice, "FPC" small
-- taxpayer's invoice, "ND" debit note, "FE" special invoice ...). Null: taxed
-- types are invoices ("FC") and the others stay out of the book; '' keeps the
-- type out of the book.
ALTER TABLE DocumentosGastos ADD COLUMN TD TEXT;

CREATE INDEX PagosCxPEnc_Fecha ON PagosCxPEnc (Fecha);
CREATE INDEX BancosMovimientos_Fecha ON BancosMovimientos (Fecha);
CREATE INDEX BancosMovimientosDet_Pago ON BancosMovimientosDet (IdPago);

-- Local ('L') or foreign ('E') supplier: in Guatemala or without a country.
CREATE VIEW vProveedoresTipo AS
SELECT p.IdProveedor, p.Nombre, CASE WHEN coalesce(p.IdPais, '') IN ('', 'GT') THEN 'L' ELSE 'E' END AS Tipo
FROM Proveedores p;

-- The items an ageing can show, whatever the date: validated payable
-- documents that are not credit notes (TipoTran 'C') and advances issued by a
-- bank movement (TipoTran 'A'). IdProveedorO and FechaTraslado tell who held
-- a document before it was moved to another supplier, and since when;
-- SaldoActual is a document's balance today (what paid it lowers it).
CREATE VIEW vAntiguedadPartidas AS
SELECT 'C' AS TipoTran, x.IdCxP AS Clave, x.IdProveedor, tr.IdProveedorO, tr.FechaCrea AS FechaTraslado, x.IdMoneda,
       trim(CASE WHEN trim(x.Serie) <> '' THEN trim(x.Serie) || '-' ELSE '' END || trim(x.Numero)) AS Factura,
       x.Fecha, x.Vence, x.Valor, x.Saldo AS SaldoActual, x.Observaciones AS Descripcion
FROM PagosCxPEnc x
JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto
LEFT JOIN PagosCxPTraslados tr ON tr.IdCxP = x.IdCxP
WHERE x.Estado = 'V' AND t.NotaCredito = 0
UNION ALL
SELECT 'A', d.IdPago, m.IdProveedor, NULL, NULL, m.IdMoneda, 'ANT-' || d.IdPago,
       m.Fecha, m.Fecha, d.Valor, NULL, coalesce(s.Observaciones, m.Observaciones)
FROM BancosMovimientosDet d
JOIN BancosMovimientos m ON m.IdMovBanco = d.IdMovBanco
LEFT JOIN PagosSolicitudes s ON s.IdPago = d.IdPago
WHERE d.IdPago IS NOT NULL AND m.Estado = 'E';

-- The movements of each supplier's account, in the currency of each: a
-- document charges its value; a credit note, a payment and the balance moved
-- away to another supplier pay; the balance moved in charges. A credit note
-- applied to a document of another currency pays the document and charges the
-- note back in its own. So the sum of Cargos less Abonos of a supplier and a
-- currency is what its documents still owe less what its notes still credit.
-- Orden sorts one day's movements: charges first, then what paid them.
CREATE VIEW vProveedoresMovimientos AS
SELECT coalesce(tr.IdProveedorO, x.IdProveedor) AS IdProveedor, x.IdMoneda, x.Fecha, 1 AS Orden, x.IdCxP AS Clave,
       t.Descripcion AS Transaccion, x.Serie, x.Numero, x.Observaciones AS BancoCuenta,
       CASE WHEN t.NotaCredito = 0 THEN x.Valor ELSE 0 END AS Cargos,
       CASE WHEN t.NotaCredito = 0 THEN 0 ELSE x.Valor END AS Abonos
FROM PagosCxPEnc x
JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto
LEFT JOIN PagosCxPTraslados tr ON tr.IdCxP = x.IdCxP
WHERE x.Estado = 'V'
UNION ALL
SELECT CASE WHEN tr.IdCxP IS NOT NULL AND m.FechaAplica < tr.FechaCrea THEN tr.IdProveedorO ELSE x.IdProveedor END,
       x.IdMoneda, m.Fecha, 3, d.IdTabla, bt.Descripcion, x.Serie, x.Numero,
       c.BancoCuenta || ' No. ' || m.Numero, 0, d.Valor
FROM BancosMovimientosDet d
JOIN BancosMovimientos m ON m.IdMovBanco = d.IdMovBanco
JOIN BancosTransacciones bt ON bt.IdTipoTransaccion = m.IdTipoTransaccion
JOIN vBancosCuentas c ON c.IdBancoCuenta = m.IdBancoCuenta
JOIN PagosCxPEnc x ON x.IdCxP = d.IdCxP
LEFT JOIN PagosCxPTraslados tr ON tr.IdCxP = x.IdCxP
WHERE m.Estado = 'E'
UNION ALL
SELECT tr.IdProveedorO, x.IdMoneda, date(tr.FechaCrea) || ' 00:00:00', 4, tr.IdTabla, 'TRASLADO DE SALDO', x.Serie,
       x.Numero, 'Trasladado a ' || coalesce(pd.Nombre, tr.IdProveedorD), 0, tr.Saldo
FROM PagosCxPTraslados tr
JOIN PagosCxPEnc x ON x.IdCxP = tr.IdCxP
LEFT JOIN Proveedores pd ON pd.IdProveedor = tr.IdProveedorD
UNION ALL
SELECT tr.IdProveedorD, x.IdMoneda, date(tr.FechaCrea) || ' 00:00:00', 2, tr.IdTabla, 'TRASLADO DE SALDO', x.Serie,
       x.Numero, 'Trasladado de ' || coalesce(po.Nombre, tr.IdProveedorO), tr.Saldo, 0
FROM PagosCxPTraslados tr
JOIN PagosCxPEnc x ON x.IdCxP = tr.IdCxP
LEFT JOIN Proveedores po ON po.IdProveedor = tr.IdProveedorO
UNION ALL
SELECT x.IdProveedor, x.IdMoneda, date(a.FechaCrea) || ' 00:00:00', 3, a.IdTabla, tn.Descripcion, n.Serie, n.Numero,
       'Aplicada al documento ' || trim(CASE WHEN trim(x.Serie) <> '' THEN trim(x.Serie) || '-' ELSE '' END
                                        || trim(x.Numero)), 0, a.Total
FROM PagosCxPAbonos a
JOIN PagosCxPEnc n ON n.IdCxP = a.IdCxP
JOIN DocumentosGastos tn ON tn.IdDocGasto = n.IdDocGasto
JOIN PagosCxPEnc x ON x.IdCxP = a.IdCxPAbona
WHERE n.IdMoneda <> x.IdMoneda
UNION ALL
SELECT n.IdProveedor, n.IdMoneda, date(a.FechaCrea) || ' 00:00:00', 2, a.IdTabla, tn.Descripcion, n.Serie, n.Numero,
       'Aplicada al documento ' || trim(CASE WHEN trim(x.Serie) <> '' THEN trim(x.Serie) || '-' ELSE '' END
                                        || trim(x.Numero)), a.Abono, 0
FROM PagosCxPAbonos a
JOIN PagosCxPEnc n ON n.IdCxP = a.IdCxP
JOIN DocumentosGastos tn ON tn.IdDocGasto = n.IdDocGasto
JOIN PagosCxPEnc x ON x.IdCxP = a.IdCxPAbona
WHERE n.IdMoneda <> x.IdMoneda;

-- The purchase-book lines of each document, in local currency: per expense
-- line the exempt value, the taxed base split into goods (fuel included),
-- services and imports by the line's purchase-book split (or by the
-- expense's purchase-book type when the line has none), and the VAT.
-- Imports are the base and exempt value of expenses of type 'I'.
CREATE VIEW vLibroComprasLineas AS
SELECT l.IdCxP, l.IdGrupo,
       round(l.ValorE * l.Tasa, 2) AS Exento,
       round(l.Debe - round(l.ValorE * l.Tasa, 2), 2) AS Base,
       coalesce(g.TipoLC, '') AS TipoLC,
       l.ValorG, l.vBienes + l.vCombustible AS vBienes, l.vServicios,
       coalesce((SELECT sum(i.Debe) FROM PagosCxPDet i WHERE i.IdCxP = l.IdCxP AND i.IdGrupo = l.IdGrupo AND i.Tipo = 'I'), 0)
           AS Iva
FROM PagosCxPDet l
LEFT JOIN Gastos g ON g.IdGasto = l.IdGasto
WHERE l.Tipo = 'G' AND l.IdCxP IS NOT NULL;
