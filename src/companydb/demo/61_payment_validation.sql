-- Validation of scheduled payments in the demo: three scheduled documents of
-- the stationery supplier 00003 to be paid together, and the workshop 00005
-- with a group of two documents already validated by cheque (to undo or
-- issue). 302 of 00002, scheduled in full, can go by transfer to its account.
-- Group numbers go on after the ones the demo uses.

INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, Tasa,
                         Observaciones, CreditoFiscal, IdOrigen, NumeroOrigen, Estado, FechaPol,
                         IdUsuarioCrea, FechaCrea, IdUsuarioValida, FechaValida)
SELECT v.Id, v.Prov, 1, 'Q', v.Serie, v.Num,
       date('now', 'localtime', v.Emitido || ' days') || ' 00:00:00',
       date('now', 'localtime', (v.Emitido + 30) || ' days') || ' 00:00:00',
       v.Valor, v.Valor, 1, v.Obs, 'S', '', 0, 'V',
       date('now', 'localtime', v.Emitido || ' days') || ' 00:00:00',
       'demo', date('now', 'localtime', v.Emitido || ' days') || ' 10:00:00',
       'demo', date('now', 'localtime', v.Emitido || ' days') || ' 11:00:00'
FROM (SELECT 611 AS Id, '00003' AS Prov, 'A' AS Serie, '3601' AS Num, -35 AS Emitido, 412.8 AS Valor,
             'Archivos y folders' AS Obs
      UNION ALL SELECT 612, '00003', 'A', '3644', -28, 1175.25, 'Papel bond carta y oficio'
      UNION ALL SELECT 613, '00003', 'A', '3690', -21, 268.9, 'Tinta para sellos y marcadores'
      UNION ALL SELECT 614, '00005', '', 'T-0981', -40, 2350, 'Servicio mayor del camión P-123BCD'
      UNION ALL SELECT 615, '00005', '', 'T-0995', -33, 780, 'Cambio de frenos del pick-up') AS v;

INSERT INTO ContaDiario (IdTipoPartida, Numero, Fecha, Detalle, Origen, IdOrigen, IdUsuarioCrea, FechaCrea)
SELECT 'CP', (SELECT coalesce(max(Numero), 0) FROM ContaDiario WHERE IdTipoPartida = 'CP') + x.IdCxP - 610,
       x.FechaPol, trim(x.Serie || '-' || x.Numero, '-'), 'CXP', x.IdCxP, 'demo', x.FechaValida
FROM PagosCxPEnc x WHERE x.IdCxP BETWEEN 611 AND 615 ORDER BY x.IdCxP;
INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, IdSucursal, IdCentroCosto, Debe, Haber)
SELECT d.IdDiario, 1, CASE WHEN x.IdProveedor = '00003' THEN '610102001' ELSE '610103001' END, '01', '01', x.Valor, 0
FROM ContaDiario d JOIN PagosCxPEnc x ON x.IdCxP = d.IdOrigen
WHERE d.Origen = 'CXP' AND d.IdOrigen BETWEEN 611 AND 615
UNION ALL
SELECT d.IdDiario, 2, '210101001', '', '', 0, x.Valor
FROM ContaDiario d JOIN PagosCxPEnc x ON x.IdCxP = d.IdOrigen
WHERE d.Origen = 'CXP' AND d.IdOrigen BETWEEN 611 AND 615;
UPDATE PagosCxPEnc SET IdDiario = (SELECT IdDiario FROM ContaDiario WHERE Origen = 'CXP' AND IdOrigen = PagosCxPEnc.IdCxP)
WHERE IdCxP BETWEEN 611 AND 615;

INSERT INTO PagosCxPProgramacion (IdCxP, Cantidad, IdUsuarioAutoriza, FechaAutoriza, IdTipoPago, IdCuentaPago,
                                  NombreChequeCuenta, NoNegociable, IdBancoCuenta, Comision, IdGrupo, IdUsuarioDatos,
                                  FechaDatos) VALUES
    (611, 412.8, 'demo', datetime('now', 'localtime', '-3 days'), 0, 0, '', 'N', 0, 0, 0, NULL, NULL),
    (612, 1175.25, 'demo', datetime('now', 'localtime', '-3 days'), 0, 0, '', 'N', 0, 0, 0, NULL, NULL),
    (613, 268.9, 'demo', datetime('now', 'localtime', '-3 days'), 0, 0, '', 'N', 0, 0, 0, NULL, NULL),
    (614, 2350, 'demo', datetime('now', 'localtime', '-3 days'), 3, 0, 'TALLER MECANICO HERMANOS GOMEZ', 'S', 3, 0, 61,
     'demo', datetime('now', 'localtime', '-2 days')),
    (615, 780, 'demo', datetime('now', 'localtime', '-3 days'), 3, 0, 'TALLER MECANICO HERMANOS GOMEZ', 'S', 3, 0, 61,
     'demo', datetime('now', 'localtime', '-2 days'));

INSERT INTO Correlativos (Tipo, Ultimo) VALUES ('GRPAG', 100)
    ON CONFLICT (Tipo) DO UPDATE SET Ultimo = max(Ultimo, 100);
