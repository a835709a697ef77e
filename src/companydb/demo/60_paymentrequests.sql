-- Payment forms, advance requests in every state and open documents to
-- schedule. Dates of the open documents are set from the day the demo
-- company is created, so that every ageing bucket holds some.

INSERT INTO SEGUIMIENTOS_TP (IdTipoPagoSG, TipoPagoSG, TipoManejo, TpConta) VALUES
    (1, 'TRANSFERENCIA ELECTRONICA', 'Tf', 'T'),
    (2, 'TRANSFERENCIA REGULAR', 'Tf', 'R'),
    (3, 'CHEQUE AL PROVEEDOR', 'Ch', 'B'),
    (4, 'CHEQUE DE CAJA ELECTRONICO', 'Cx', 'M'),
    (5, 'CHEQUE A NOMBRE DE LA EMPRESA', 'Ck', 'B'),
    (6, 'TARJETA CORPORATIVA', 'Cc', NULL),
    (7, 'COMPENSACION DE CREDITO', 'Cr', NULL);

-- Requests: 1 entered, 2 sent, 3 and 4 authorised, 5 rejected, 6 and 7 sent
-- and similar (same supplier and currency, to be grouped), 8 and 9 from the
-- imports module (purchase order OC-1045), 10 authorised in dollars.
INSERT INTO PagosSolicitudes (IdPago, Tipo, Fecha, IdProveedor, IdMoneda, IdTipoPago, Valor, Observaciones, ESTADO, IdOc,
                              IdUsuario, FechaCrea, IdUsuarioSolicita, FechaSolicita, IdUsuarioAutoriza, FechaAutoriza,
                              IdUsuarioRechaza, FechaRechaza) VALUES
    (1, 'A', '2024-05-02 00:00:00', '00005', 'Q', 3, 1500, 'Anticipo para repuestos del camión P-123BCD', 'P', '0',
     'demo', '2024-05-02 09:10:00', NULL, NULL, NULL, NULL, NULL, NULL),
    (2, 'A', '2024-05-03 00:00:00', '00003', 'Q', 1, 2750.5, 'Anticipo de útiles de oficina del segundo semestre', 'S', '0',
     'demo', '2024-05-03 11:00:00', 'demo', '2024-05-03 11:05:00', NULL, NULL, NULL, NULL),
    (3, 'A', '2024-05-06 00:00:00', '00006', 'Q', 3, 4000, 'Anticipo de honorarios por el juicio laboral', 'A', '0',
     'demo', '2024-05-06 08:30:00', 'demo', '2024-05-06 08:31:00', 'consulta', '2024-05-06 15:00:00', NULL, NULL),
    (4, 'A', '2024-05-07 00:00:00', '00004', 'Q', 4, 8200, 'Anticipo de combustible de mayo', 'A', '0',
     'demo', '2024-05-07 10:00:00', 'demo', '2024-05-07 10:02:00', 'demo', '2024-05-07 16:40:00', NULL, NULL),
    (5, 'A', '2024-05-08 00:00:00', '00008', 'Q', 3, 990, 'Anticipo de herramientas (duplicado)', 'R', '0',
     'demo', '2024-05-08 09:00:00', 'demo', '2024-05-08 09:01:00', NULL, NULL, 'demo', '2024-05-08 12:00:00'),
    (6, 'A', '2024-05-09 00:00:00', '00007', 'Q', 1, 600, 'Anticipo de agua purificada, oficinas centrales', 'S', '0',
     'demo', '2024-05-09 08:00:00', 'demo', '2024-05-09 08:05:00', NULL, NULL, NULL, NULL),
    (7, 'A', '2024-05-09 00:00:00', '00007', 'Q', 1, 350, 'Anticipo de agua purificada, bodega', 'S', '0',
     'demo', '2024-05-09 08:20:00', 'demo', '2024-05-09 08:21:00', NULL, NULL, NULL, NULL),
    (8, 'A', '2024-05-10 00:00:00', '00009', 'US$', 2, 12500, 'Anticipo de la orden de compra OC-1045', 'P', 'OC-1045',
     'demo', '2024-05-10 10:00:00', NULL, NULL, NULL, NULL, NULL, NULL),
    (9, 'A', '2024-05-10 00:00:00', '00009', 'US$', 2, 3100, 'Flete de la orden de compra OC-1045', 'S', 'OC-1045',
     'demo', '2024-05-10 10:05:00', 'demo', '2024-05-10 10:06:00', NULL, NULL, NULL, NULL),
    (10, 'A', '2024-05-13 00:00:00', '00009', 'US$', 1, 2200, 'Anticipo de repuestos importados', 'A', '0',
     'demo', '2024-05-13 09:00:00', 'demo', '2024-05-13 09:01:00', 'demo', '2024-05-13 17:30:00', NULL, NULL);

-- Open documents, validated with their entries, due at different distances
-- from today: in quetzales for local suppliers 00002, 00003 and 00004, in
-- dollars for the foreign supplier 00009 and the local supplier 00002.
INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, Tasa,
                         Observaciones, CreditoFiscal, IdOrigen, NumeroOrigen, Estado, FechaPol,
                         IdUsuarioCrea, FechaCrea, IdUsuarioValida, FechaValida)
SELECT v.Id, v.Prov, v.Tipo, v.Mon, v.Serie, v.Num,
       date('now', 'localtime', v.Emitido || ' days') || ' 00:00:00',
       date('now', 'localtime', v.Vence || ' days') || ' 00:00:00',
       v.Valor, v.Saldo, CASE WHEN v.Mon = 'Q' THEN 1 ELSE 7.75 END, v.Obs, 'N', '', 0, 'V',
       date('now', 'localtime', v.Emitido || ' days') || ' 00:00:00',
       'demo', date('now', 'localtime', v.Emitido || ' days') || ' 10:00:00',
       'demo', date('now', 'localtime', v.Emitido || ' days') || ' 11:00:00'
FROM (SELECT 301 AS Id, '00002' AS Prov, 1 AS Tipo, 'Q' AS Mon, 'F' AS Serie, '77810' AS Num, -20 AS Emitido,
             10 AS Vence, 1890.4 AS Valor, 1890.4 AS Saldo, 'Enlace de datos, mes en curso' AS Obs
      UNION ALL SELECT 302, '00002', 1, 'Q', 'F', '76542', -45, -15, 1890.4, 1890.4, 'Enlace de datos, mes anterior'
      UNION ALL SELECT 303, '00003', 1, 'Q', 'A', '3310', -70, -40, 845.75, 845.75, 'Papelería de la gerencia'
      UNION ALL SELECT 304, '00003', 1, 'Q', 'A', '3122', -110, -75, 1230, 1230, 'Tóner y resmas'
      UNION ALL SELECT 305, '00004', 1, 'Q', 'B', '55120', -150, -120, 6200, 6200, 'Diésel del primer trimestre'
      UNION ALL SELECT 306, '00004', 1, 'Q', 'B', '56007', -5, 25, 3100, 3100, 'Diésel de la semana'
      UNION ALL SELECT 307, '00009', 5, 'US$', 'INV', '2024-0311', -40, -10, 4500, 4500, 'Repuestos importados'
      UNION ALL SELECT 308, '00009', 5, 'US$', 'INV', '2024-0190', -100, -70, 1800, 1800, 'Filtros y empaques'
      UNION ALL SELECT 309, '00002', 1, 'US$', 'FX', '1022', -10, 20, 950, 950, 'Licencias de software') AS v;

INSERT INTO ContaDiario (IdTipoPartida, Numero, Fecha, Detalle, Origen, IdOrigen, IdUsuarioCrea, FechaCrea)
SELECT 'CP', (SELECT coalesce(max(Numero), 0) FROM ContaDiario WHERE IdTipoPartida = 'CP') + x.IdCxP - 300,
       x.FechaPol, 'Documento No. ' || x.IdCxP || ', ' || x.Serie || '-' || x.Numero || ', ' || p.Nombre,
       'CXP', x.IdCxP, 'demo', x.FechaValida
FROM PagosCxPEnc x JOIN Proveedores p ON p.IdProveedor = x.IdProveedor
WHERE x.IdCxP BETWEEN 301 AND 309;
UPDATE PagosCxPEnc SET IdDiario = (SELECT d.IdDiario FROM ContaDiario d WHERE d.Origen = 'CXP' AND d.IdOrigen = PagosCxPEnc.IdCxP)
WHERE IdCxP BETWEEN 301 AND 309;
INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, IdSucursal, IdCentroCosto, Debe, Haber)
SELECT x.IdDiario, 1, '610101001', '01', '01', round(x.Valor * x.Tasa, 2), 0
FROM PagosCxPEnc x WHERE x.IdCxP BETWEEN 301 AND 309
UNION ALL
SELECT x.IdDiario, 2, CASE WHEN x.IdMoneda = 'Q' THEN '210101001' ELSE '210101002' END, '', '', 0, round(x.Valor * x.Tasa, 2)
FROM PagosCxPEnc x WHERE x.IdCxP BETWEEN 301 AND 309;

-- Scheduled already: all of 302, part of 305 and of 307.
INSERT INTO PagosCxPProgramacion (IdCxP, Cantidad, IdUsuarioAutoriza, FechaAutoriza) VALUES
    (302, 1890.4, 'demo', datetime('now', 'localtime', '-1 days')),
    (305, 3000, 'demo', datetime('now', 'localtime', '-1 days')),
    (307, 2000, 'demo', datetime('now', 'localtime', '-2 days'));
