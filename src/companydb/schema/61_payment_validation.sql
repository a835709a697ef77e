-- Validation of scheduled payments: the accounts a payment to a supplier can
-- be transferred to, as the payment dialogs list them and the lists of
-- scheduled payments show the one chosen ("BANCO - number - name on it").
CREATE VIEW vProveedoresCuentasDestino AS
SELECT c.IdTabla, c.IdProveedor,
       trim(c.Banco) || CASE WHEN trim(coalesce(c.Cuenta, '')) <> '' THEN ' - ' || trim(c.Cuenta) ELSE '' END
           || CASE WHEN trim(coalesce(c.Nombre, '')) <> '' THEN ' - ' || trim(c.Nombre) ELSE '' END AS Cuenta
FROM ProveedoresCuentasBancarias c;

-- Scheduled payable documents as the validation of scheduled payments sees
-- them: validated, with a balance and an amount to pay, with the payment
-- data chosen so far. Autoriza is whoever authorised the payment last: the
-- user who scheduled the amount or, when later, the one who gave it its
-- payment data.
CREATE VIEW vPagosProgramados AS
SELECT s.IdCxP, s.IdGrupo, x.IdProveedor, p.Nombre AS Proveedor,
       trim(CASE WHEN trim(x.Serie) <> '' THEN trim(x.Serie) || '-' ELSE '' END || trim(x.Numero)) AS Factura,
       x.Fecha, x.Vence, x.IdMoneda, coalesce(m.Descripcion, x.IdMoneda) AS Moneda, x.Saldo, s.Cantidad,
       CASE WHEN s.FechaDatos IS NOT NULL AND (s.FechaAutoriza IS NULL OR s.FechaDatos >= s.FechaAutoriza)
            THEN s.IdUsuarioDatos ELSE s.IdUsuarioAutoriza END AS IdUsuarioAutoriza,
       CASE WHEN s.FechaDatos IS NOT NULL AND (s.FechaAutoriza IS NULL OR s.FechaDatos >= s.FechaAutoriza)
            THEN s.FechaDatos ELSE s.FechaAutoriza END AS FechaAutoriza,
       s.IdTipoPago, coalesce(t.TipoPagoSG, '') AS TipoPago, s.IdCuentaPago, coalesce(d.Cuenta, '') AS CuentaPagar,
       s.NombreChequeCuenta, s.NoNegociable, s.IdBancoCuenta, coalesce(b.BancoCuenta, '') AS BancoPago, s.Comision
FROM PagosCxPProgramacion s
JOIN PagosCxPEnc x ON x.IdCxP = s.IdCxP
JOIN Proveedores p ON p.IdProveedor = x.IdProveedor
LEFT JOIN Monedas m ON m.IdMoneda = x.IdMoneda
LEFT JOIN SEGUIMIENTOS_TP t ON t.IdTipoPagoSG = s.IdTipoPago
LEFT JOIN vProveedoresCuentasDestino d ON d.IdTabla = s.IdCuentaPago AND d.IdProveedor = x.IdProveedor
LEFT JOIN vBancosCuentas b ON b.IdBancoCuenta = s.IdBancoCuenta
WHERE x.Estado = 'V' AND x.Saldo > 0 AND s.Cantidad > 0;
