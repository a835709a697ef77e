-- @option 01
-- Whether a supplier's document may be received: the same type, series and
-- number (blind to case and outer blanks) must not be a live payable
-- document of the supplier nor a document of a pending receipt.
WITH q AS MATERIALIZED (
    SELECT coalesce(@IdProveedor, '') AS prov,
           upper(trim(coalesce(@Serie, ''))) AS serie,
           upper(trim(coalesce(@Numero, ''))) AS num,
           @IdDocGasto AS tipo
),
cxp AS (
    SELECT min(x.IdCxP) AS IdCxP
    FROM q
    JOIN PagosCxPEnc x ON x.IdProveedor = q.prov AND x.IdDocGasto = q.tipo
    WHERE x.Estado <> 'A' AND upper(trim(x.Serie)) = q.serie AND upper(trim(x.Numero)) = q.num
),
rec AS (
    SELECT min(c.IdContrasena) AS IdContrasena
    FROM q
    JOIN PagosContrasenas c ON c.IdProveedor = q.prov AND c.Estado = 'P'
    JOIN PagosContrasenasDet d ON d.IdContrasena = c.IdContrasena AND d.IdDocGasto = q.tipo
    WHERE upper(trim(d.Serie)) = q.serie AND upper(trim(d.Numero)) = q.num
)
SELECT CASE
           WHEN (SELECT IdCxP FROM cxp) IS NOT NULL
               THEN 'El documento ya esta registrado en las cuentas por pagar del proveedor'
           WHEN (SELECT IdContrasena FROM rec) IS NOT NULL
               THEN 'El documento ya fue ingresado en la contraseña No. ' || (SELECT IdContrasena FROM rec)
           ELSE ''
       END AS Error;

-- @option 31
-- One payable document with the journal entry its validation posted: one
-- row per entry line (amounts in local currency), each with the document's
-- and the entry's columns. A document not yet posted has no rows.
SELECT v.IdCuenta, v.Cuenta, v.CentroDeCosto, v.Debe, v.Haber,
       x.Fecha, coalesce(t.Descripcion, '') AS Documento, x.Serie, x.Numero, x.IdProveedor, p.Nombre,
       x.IdMoneda, x.Valor, x.Vence, x.IdUsuarioCrea, x.Observaciones,
       v.TipoPartida, v.Numero AS IdPartida, v.Fecha AS FechaPartida, x.IdDiario, GETDATE() AS REPORTDATE
FROM PagosCxPEnc x
JOIN Proveedores p ON p.IdProveedor = x.IdProveedor
LEFT JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto
JOIN vContaDiario v ON v.IdDiario = x.IdDiario
WHERE x.IdCxP = @IdCxP
ORDER BY v.Linea;
