-- Advance requests as their lists, editor, validation and emission read
-- them. The options missing below are answered in C++ (docs/calls.md says
-- where). Members of a group never show: the group stands for them until it
-- is undone.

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

-- @option 04
-- Authorised advance requests (and groups of them) waiting for their
-- accounting validation: not members of a group, not validated yet (a
-- validated one waits for emission) and not issued.
SELECT s.IdPago, s.Tipo, s.Fecha, s.IdUsuarioSolicita, p.Nombre AS Proveedor, s.IdMoneda, s.Valor, s.Observaciones
FROM PagosSolicitudes s
JOIN Proveedores p ON p.IdProveedor = s.IdProveedor
WHERE s.ESTADO = 'A' AND s.IdGrupo = 0 AND s.FechaValida IS NULL
  AND NOT EXISTS (SELECT 1 FROM BancosMovimientosDet d JOIN BancosMovimientos m ON m.IdMovBanco = d.IdMovBanco
                  WHERE d.IdPago = s.IdPago AND m.Estado = 'E')
ORDER BY s.Fecha, s.IdPago;

-- @option 12
-- Suppliers with authorised advances waiting for their accounting validation.
SELECT DISTINCT p.Nombre AS Proveedor, p.IdProveedor
FROM PagosSolicitudes s
JOIN Proveedores p ON p.IdProveedor = s.IdProveedor
WHERE s.ESTADO = 'A' AND s.IdGrupo = 0 AND s.FechaValida IS NULL
  AND NOT EXISTS (SELECT 1 FROM BancosMovimientosDet d JOIN BancosMovimientos m ON m.IdMovBanco = d.IdMovBanco
                  WHERE d.IdPago = s.IdPago AND m.Estado = 'E')
ORDER BY p.Nombre;

-- @option 13
-- The same as option 04 for one supplier.
SELECT s.IdPago, s.Tipo, s.Fecha, s.IdUsuarioSolicita, p.Nombre AS Proveedor, s.IdMoneda, s.Valor, s.Observaciones
FROM PagosSolicitudes s
JOIN Proveedores p ON p.IdProveedor = s.IdProveedor
WHERE s.ESTADO = 'A' AND s.IdGrupo = 0 AND s.FechaValida IS NULL AND s.IdProveedor = @IdProveedor
  AND NOT EXISTS (SELECT 1 FROM BancosMovimientosDet d JOIN BancosMovimientos m ON m.IdMovBanco = d.IdMovBanco
                  WHERE d.IdPago = s.IdPago AND m.Estado = 'E')
ORDER BY s.Fecha, s.IdPago;

-- @option 09
-- The names a cheque for the advance's supplier can be written to.
SELECT p.Nombre, coalesce(p.RazonSocial, '') AS RazonSocial
FROM PagosSolicitudes s
JOIN Proveedores p ON p.IdProveedor = s.IdProveedor
WHERE s.IdPago = @IdPago;

-- @option 10
-- The supplier's accounts a transfer for the advance can go to.
SELECT d.IdTabla, d.Cuenta
FROM PagosSolicitudes s
JOIN vProveedoresCuentasDestino d ON d.IdProveedor = s.IdProveedor
WHERE s.IdPago = @IdPago
ORDER BY d.Cuenta, d.IdTabla;
