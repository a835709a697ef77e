-- Payments waiting for emission in the demo: validated documents scheduled
-- with their payment data on the quetzal account of Banco Industrial (two
-- cheques, an electronic transfer, a regular transfer of a group of two
-- documents, an electronic cashier's cheque) and a transfer on the dollar
-- account of G&T.

INSERT INTO Parametros (Parametro, Valor) VALUES ('CuentaComisionBanco', '610101004');

INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, Tasa,
                         Observaciones, CreditoFiscal, IdOrigen, NumeroOrigen, Estado, FechaPol,
                         IdUsuarioCrea, FechaCrea, IdUsuarioValida, FechaValida)
SELECT v.Id, v.Prov, 1, v.Mon, v.Serie, v.Num,
       date('now', 'localtime', '-20 days') || ' 00:00:00', date('now', 'localtime', '+10 days') || ' 00:00:00',
       v.Valor, v.Valor, CASE WHEN v.Mon = 'Q' THEN 1 ELSE 7.75 END, v.Obs, 'S', '', 0, 'V',
       date('now', 'localtime', '-20 days') || ' 00:00:00', 'demo', datetime('now', 'localtime', '-20 days'),
       'demo', datetime('now', 'localtime', '-19 days')
FROM (SELECT 661 AS Id, '00001' AS Prov, 'Q' AS Mon, 'A' AS Serie, '481220' AS Num, 1344 AS Valor,
             'Energía eléctrica de la bodega' AS Obs
      UNION ALL SELECT 662, '00003', 'Q', 'F', '3512', 896, 'Útiles de oficina de mayo'
      UNION ALL SELECT 663, '00002', 'Q', 'B', '78301', 2240, 'Servicio de internet de mayo'
      UNION ALL SELECT 664, '00004', 'Q', 'C', '10021', 1500, 'Combustible, primera quincena'
      UNION ALL SELECT 665, '00004', 'Q', 'C', '10058', 1750.5, 'Combustible, segunda quincena'
      UNION ALL SELECT 666, '00006', 'Q', '', 'R-2301', 5600, 'Honorarios por asesoría legal'
      UNION ALL SELECT 667, '00009', 'US$', 'INV', '2024-118', 1250, 'Repuestos importados') v;

INSERT INTO ContaDiario (IdTipoPartida, Numero, Fecha, Detalle, Origen, IdOrigen, IdUsuarioCrea, FechaCrea)
SELECT 'CP', (SELECT coalesce(max(Numero), 0) FROM ContaDiario WHERE IdTipoPartida = 'CP') + x.IdCxP - 660,
       x.Fecha, trim(x.Serie || '-' || x.Numero, '-'), 'CXP', x.IdCxP, 'demo', x.FechaValida
FROM PagosCxPEnc x WHERE x.IdCxP BETWEEN 661 AND 667 ORDER BY x.IdCxP;
INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, IdSucursal, IdCentroCosto, Debe, Haber)
SELECT d.IdDiario, 1, '610102001', '01', '01', round(x.Valor * x.Tasa, 2), 0
FROM ContaDiario d JOIN PagosCxPEnc x ON x.IdCxP = d.IdOrigen
WHERE d.Origen = 'CXP' AND d.IdOrigen BETWEEN 661 AND 667
UNION ALL
SELECT d.IdDiario, 2, CASE WHEN x.IdMoneda = 'Q' THEN '210101001' ELSE '210101002' END, '', '', 0, round(x.Valor * x.Tasa, 2)
FROM ContaDiario d JOIN PagosCxPEnc x ON x.IdCxP = d.IdOrigen
WHERE d.Origen = 'CXP' AND d.IdOrigen BETWEEN 661 AND 667;
UPDATE PagosCxPEnc SET IdDiario = (SELECT IdDiario FROM ContaDiario WHERE Origen = 'CXP' AND IdOrigen = PagosCxPEnc.IdCxP)
WHERE IdCxP BETWEEN 661 AND 667;

INSERT INTO PagosCxPProgramacion (IdCxP, Cantidad, IdUsuarioAutoriza, FechaAutoriza, IdTipoPago, IdCuentaPago,
                                  NombreChequeCuenta, NoNegociable, IdBancoCuenta, Comision, IdGrupo, IdUsuarioDatos,
                                  FechaDatos) VALUES
    (661, 1344, 'demo', datetime('now', 'localtime', '-2 days'), 3, 0, 'EMPRESA ELECTRICA DE GUATEMALA, S.A.', 'S', 1, 0, 0,
     'demo', datetime('now', 'localtime', '-1 days')),
    (662, 896, 'demo', datetime('now', 'localtime', '-2 days'), 3, 0, 'INVERSIONES EL ANGEL, S.A.', 'N', 1, 0, 0,
     'demo', datetime('now', 'localtime', '-1 days')),
    (663, 2240, 'demo', datetime('now', 'localtime', '-2 days'), 1, 0, 'TELECOMUNICACIONES DEL ISTMO, S.A.', 'N', 1, 0, 0,
     'demo', datetime('now', 'localtime', '-1 days')),
    (664, 1500, 'demo', datetime('now', 'localtime', '-2 days'), 2, 0, 'COMBUSTIBLES DEL NORTE, S.A.', 'N', 1, 0, 66,
     'demo', datetime('now', 'localtime', '-1 days')),
    (665, 1750.5, 'demo', datetime('now', 'localtime', '-2 days'), 2, 0, 'COMBUSTIBLES DEL NORTE, S.A.', 'N', 1, 0, 66,
     'demo', datetime('now', 'localtime', '-1 days')),
    (666, 5600, 'demo', datetime('now', 'localtime', '-2 days'), 4, 0, 'BANCO INDUSTRIAL', 'N', 1, 25, 0,
     'demo', datetime('now', 'localtime', '-1 days')),
    (667, 1250, 'demo', datetime('now', 'localtime', '-2 days'), 1, 0, 'GLOBAL IMPORT SUPPLIES, INC.', 'N', 2, 0, 0,
     'demo', datetime('now', 'localtime', '-1 days'));

-- The demo's payment group 66 stays ahead of the groups the users make.
INSERT INTO Correlativos (Tipo, Ultimo) VALUES ('GRPAG', 66)
    ON CONFLICT(Tipo) DO UPDATE SET Ultimo = max(Ultimo, 66);
