-- Advance requests. The writes (zebSetPagosSolicitudes) are answered by
-- handlers/PaymentRequestHandlers.cpp. Members of a group never show: the
-- group stands for them until it is undone.

-- @option 01
-- The requester's list: every request, in any state, oldest first.
SELECT s.IdPago, s.Fecha, s.IdUsuario AS Usuario, p.Nombre AS Proveedor, s.IdOc, m.Descripcion AS Moneda,
       s.Valor, s.ESTADO, s.Observaciones AS OBSERVACIONES
FROM PagosSolicitudes s
JOIN Proveedores p ON p.IdProveedor = s.IdProveedor
JOIN Monedas m ON m.IdMoneda = s.IdMoneda
WHERE s.IdGrupo = 0
ORDER BY s.IdPago;

-- @option 02
-- One request for its editor.
SELECT s.IdProveedor, p.Nombre AS Proveedor, s.IdTipoPago, t.TipoPagoSG, s.IdMoneda, m.Descripcion AS Moneda,
       s.Valor, s.Observaciones
FROM PagosSolicitudes s
JOIN Proveedores p ON p.IdProveedor = s.IdProveedor
JOIN Monedas m ON m.IdMoneda = s.IdMoneda
LEFT JOIN SEGUIMIENTOS_TP t ON t.IdTipoPagoSG = s.IdTipoPago
WHERE s.IdPago = @IdPago;

-- @option 03
-- The authoriser's list: requests sent for authorisation and those already
-- authorised (to print or ungroup them), oldest first.
SELECT s.IdPago, s.Fecha, s.IdUsuario AS Usuario, p.Nombre AS Proveedor, s.IdOc, m.Descripcion AS Moneda,
       s.Valor, s.ESTADO, s.Observaciones AS OBSERVACIONES
FROM PagosSolicitudes s
JOIN Proveedores p ON p.IdProveedor = s.IdProveedor
JOIN Monedas m ON m.IdMoneda = s.IdMoneda
WHERE s.IdGrupo = 0 AND s.ESTADO IN ('S', 'A')
ORDER BY s.IdPago;

-- @option 15
-- The authorised requests of a list of numbers ("12,15"), for their printout.
SELECT s.IdPago, s.Fecha, p.Nombre AS Proveedor, coalesce(t.TipoPagoSG, '') AS FormaPago,
       m.Descripcion AS Moneda, s.Valor, s.Observaciones,
       coalesce(s.IdUsuarioSolicita, '') AS UsuarioSolicita, coalesce(s.IdUsuarioAutoriza, '') AS UsuarioAutoriza,
       GETDATE() AS REPORTDATE
FROM PagosSolicitudes s
JOIN Proveedores p ON p.IdProveedor = s.IdProveedor
JOIN Monedas m ON m.IdMoneda = s.IdMoneda
LEFT JOIN SEGUIMIENTOS_TP t ON t.IdTipoPagoSG = s.IdTipoPago
WHERE s.ESTADO = 'A' AND s.IdGrupo = 0
  AND instr(',' || replace(coalesce(@Solicitudes, ''), ' ', '') || ',', ',' || s.IdPago || ',') > 0
ORDER BY s.IdPago;
