-- Payments waiting for emission, as the emission screen lists them and the
-- issue and release options find them: IdOrigen 'P' a payable document alone
-- (IdTipo 'D', IdTabla its IdCxP) or a group of them (IdTipo 'G', IdTabla the
-- group) with its payment data set, 'S' an advance request validated and not
-- yet issued (IdTipo 'A', IdTabla its IdPago). TpConta is how its payment
-- form is issued; Valor the amount to pay in the payment's currency.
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
GROUP BY s.IdGrupo;
