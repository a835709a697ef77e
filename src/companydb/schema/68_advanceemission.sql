-- Payments waiting for emission, with validated advances: IdOrigen 'P' a
-- payable document alone (IdTipo 'D', IdTabla its IdCxP) or a group of them
-- (IdTipo 'G', IdTabla the group) with its payment data set; 'S' an advance
-- request (or a group of them) validated and not yet issued (IdTipo 'A',
-- IdTabla its IdPago). TpConta is how its payment form is issued; Valor the
-- amount to pay in the payment's currency. The payee of an advance paid by
-- transfer is its destination account.
DROP VIEW IF EXISTS vPagosPorEmitir;
CREATE VIEW vPagosPorEmitir AS
SELECT 'P' AS IdOrigen, 'D' AS IdTipo, s.IdCxP AS IdTabla, x.IdProveedor, p.Nombre AS Proveedor, x.IdMoneda,
       s.Cantidad AS Valor, s.IdBancoCuenta, t.TpConta, s.NombreChequeCuenta, s.NoNegociable, s.Comision
FROM PagosCxPProgramacion s
JOIN PagosCxPEnc x ON x.IdCxP = s.IdCxP
JOIN Proveedores p ON p.IdProveedor = x.IdProveedor
JOIN SEGUIMIENTOS_TP t ON t.IdTipoPagoSG = s.IdTipoPago
WHERE s.IdGrupo = 0 AND s.IdBancoCuenta <> 0 AND s.Cantidad > 0 AND x.Estado = 'V' AND t.TpConta IS NOT NULL
UNION ALL
SELECT 'P', 'G', s.IdGrupo, min(x.IdProveedor), min(p.Nombre), min(x.IdMoneda),
       round(sum(s.Cantidad), 2), min(s.IdBancoCuenta), min(t.TpConta), min(s.NombreChequeCuenta), min(s.NoNegociable),
       max(s.Comision)
FROM PagosCxPProgramacion s
JOIN PagosCxPEnc x ON x.IdCxP = s.IdCxP
JOIN Proveedores p ON p.IdProveedor = x.IdProveedor
JOIN SEGUIMIENTOS_TP t ON t.IdTipoPagoSG = s.IdTipoPago
WHERE s.IdGrupo <> 0 AND s.IdBancoCuenta <> 0 AND s.Cantidad > 0 AND x.Estado = 'V' AND t.TpConta IS NOT NULL
GROUP BY s.IdGrupo
UNION ALL
SELECT 'S', 'A', s.IdPago, s.IdProveedor, p.Nombre, s.IdMoneda, s.Valor, s.IdBancoCuenta, t.TpConta,
       CASE WHEN trim(s.NombreChequeCuenta) <> '' THEN s.NombreChequeCuenta
            ELSE coalesce((SELECT trim(c.Banco)
                                  || CASE WHEN trim(coalesce(c.Cuenta, '')) <> '' THEN ' - ' || trim(c.Cuenta) ELSE '' END
                                  || CASE WHEN trim(coalesce(c.Nombre, '')) <> '' THEN ' - ' || trim(c.Nombre) ELSE '' END
                           FROM ProveedoresCuentasBancarias c
                           WHERE c.IdTabla = s.IdCuentaPago AND c.IdProveedor = s.IdProveedor), p.Nombre) END,
       s.NoNegociable, s.Comision
FROM PagosSolicitudes s
JOIN Proveedores p ON p.IdProveedor = s.IdProveedor
JOIN SEGUIMIENTOS_TP t ON t.IdTipoPagoSG = s.IdTipoPago
WHERE s.ESTADO = 'A' AND s.IdGrupo = 0 AND s.FechaValida IS NOT NULL AND s.IdBancoCuenta <> 0 AND t.TpConta IS NOT NULL
  AND NOT EXISTS (SELECT 1 FROM BancosMovimientosDet d JOIN BancosMovimientos m ON m.IdMovBanco = d.IdMovBanco
                  WHERE d.IdPago = s.IdPago AND m.Estado = 'E');
