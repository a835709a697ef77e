-- Accounts payable of the demo company: document types, the VAT account, and
-- receipts and payable documents in several states:
--   receipt 1 validated: its two documents are payable documents 1 and 2,
--     with entries 1 and 2 posted;
--   receipt 2 pending: one document with its entry validated, one without lines;
--   receipt 3 pending, without accounting lines;
--   receipt 4 annulled;
--   receipt 5 pending, in dollars;
--   payable document 3 entered directly and validated (entry 3);
--   payable document 4 entered directly, its entry not yet built.

-- A document type's account is the one its documents post against the
-- supplier: the payable account for the documents that raise the debt, the
-- purchase rebates account for the credit notes that lower it.
INSERT INTO DocumentosGastos (IdDocGasto, Descripcion, IdCuenta, Impuesto, NotaCredito, IdUsuarioCrea, FechaCrea) VALUES
    (1, 'FACTURA', '210101001', 'S', 0, 'demo', '2023-01-09 08:00:00'),
    (2, 'FACTURA PEQUEÑO CONTRIBUYENTE', '210101001', 'N', 0, 'demo', '2023-01-09 08:01:00'),
    (3, 'RECIBO', '210101001', 'N', 0, 'demo', '2023-01-09 08:02:00'),
    (4, 'NOTA DE DEBITO', '210101001', 'S', 0, 'demo', '2023-01-09 08:03:00'),
    (5, 'FACTURA DEL EXTERIOR', '210101002', 'N', 0, 'demo', '2023-01-09 08:04:00'),
    (6, 'NOTA DE CREDITO', '510102001', 'S', 1, 'demo', '2023-01-09 08:05:00');

-- The VAT of taxed values is posted to this account.
INSERT OR REPLACE INTO Parametros (Parametro, Valor) VALUES ('CuentaIVA', '110202001');

INSERT INTO PagosContrasenas (IdContrasena, IdProveedor, IdMoneda, FPago, Observaciones, Estado, FechaO, IdUsuarioCrea,
                              IdUsuarioValida, FechaValida, IdUsuarioAnula, FechaAnula, MotivoAnula) VALUES
    (1, '00001', 'Q', '2024-03-15 00:00:00', 'Factura y recibo de febrero', 'V', '2024-03-01 09:12:40', 'demo',
     'demo', '2024-03-04 10:15:00', NULL, NULL, NULL),
    (2, '00003', 'Q', '2024-04-30 00:00:00', 'Compras de papelería de abril', 'P', '2024-04-02 15:40:05', 'demo',
     NULL, NULL, NULL, NULL, NULL),
    (3, '00004', 'Q', '2024-05-06 00:00:00', '', 'P', '2024-04-05 11:02:19', 'demo',
     NULL, NULL, NULL, NULL, NULL),
    (4, '00002', 'Q', '2024-05-06 00:00:00', '', 'A', '2024-04-06 08:30:00', 'demo',
     NULL, NULL, 'demo', '2024-04-06 08:45:12', 'Factura con datos incorrectos, se emitirá una nueva contraseña'),
    (5, '00009', 'US$', '2024-04-27 00:00:00', 'Embarque de marzo', 'P', '2024-03-28 16:20:00', 'demo',
     NULL, NULL, NULL, NULL, NULL);

INSERT INTO PagosContrasenasDet (IdTabla, IdContrasena, IdDocGasto, Serie, Numero, Fecha, Valor, Validada, FechaPol,
                                 Observaciones, IdCxP) VALUES
    (1, 1, 1, 'A', '458712', '2024-02-29 00:00:00', 1120, '*', '2024-03-01 00:00:00', 'Consumo de energía de febrero', 1),
    (2, 1, 3, '', '2024-118', '2024-02-29 00:00:00', 250, '*', '2024-03-01 00:00:00', 'Cargo por reconexión', 2),
    (3, 2, 1, 'B', '10025', '2024-04-01 00:00:00', 560, '*', '2024-04-03 00:00:00', 'Papelería de oficina', NULL),
    (4, 2, 1, 'B', '10031', '2024-04-02 00:00:00', 336, '', NULL, NULL, NULL),
    (5, 3, 1, 'C', '77801', '2024-04-05 00:00:00', 448, '', NULL, NULL, NULL),
    (6, 4, 1, 'FAC', '900122', '2024-04-06 00:00:00', 392, '', NULL, NULL, NULL),
    (7, 5, 5, 'INV', '2024-0311', '2024-03-28 00:00:00', 1500, '', NULL, NULL, NULL);

INSERT INTO ContaDiario (IdDiario, IdTipoPartida, Numero, Fecha, Detalle, Origen, IdOrigen, IdUsuarioCrea, FechaCrea) VALUES
    (1, 'CP', 1, '2024-03-01 00:00:00',
     'Contraseña No. 1, FACTURA A-458712, EMPRESA ELÉCTRICA DE GUATEMALA. Consumo de energía de febrero',
     'CXP', 1, 'demo', '2024-03-04 10:15:00'),
    (2, 'CP', 2, '2024-03-01 00:00:00',
     'Contraseña No. 1, RECIBO 2024-118, EMPRESA ELÉCTRICA DE GUATEMALA. Cargo por reconexión',
     'CXP', 2, 'demo', '2024-03-04 10:15:00'),
    (3, 'CP', 3, '2024-03-20 00:00:00',
     'FACTURA A-1205, BUFETE O''BRIEN & ASOCIADOS. Honorarios por asesoría legal de marzo',
     'CXP', 3, 'demo', '2024-03-20 14:05:33');

INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, IdSucursal, IdCentroCosto, IdSeccion, Debe, Haber) VALUES
    (1, 1, '610101001', '01', '01', '', 1000, 0),
    (1, 2, '110202001', '', '', '', 120, 0),
    (1, 3, '210101001', '', '', '', 0, 1120),
    (2, 1, '610101001', '01', '01', '', 250, 0),
    (2, 2, '210101001', '', '', '', 0, 250),
    (3, 1, '610101003', '01', '01', '02', 5000, 0),
    (3, 2, '110202001', '', '', '', 600, 0),
    (3, 3, '210101001', '', '', '', 0, 5600);

INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, Tasa,
                         Observaciones, CreditoFiscal, IdOrigen, NumeroOrigen, IdContrasena, IdContrasenaDet, Estado,
                         FechaPol, IdDiario, IdUsuarioCrea, FechaCrea, IdUsuarioValida, FechaValida) VALUES
    (1, '00001', 1, 'Q', 'A', '458712', '2024-02-29 00:00:00', '2024-03-15 00:00:00', 1120, 1120, 1,
     'Consumo de energía de febrero', 'S', 'R', 1, 1, 1, 'V', '2024-03-01 00:00:00', 1,
     'demo', '2024-03-04 10:15:00', 'demo', '2024-03-04 10:15:00'),
    (2, '00001', 3, 'Q', '', '2024-118', '2024-02-29 00:00:00', '2024-03-15 00:00:00', 250, 250, 1,
     'Cargo por reconexión', 'N', 'R', 1, 1, 2, 'V', '2024-03-01 00:00:00', 2,
     'demo', '2024-03-04 10:15:00', 'demo', '2024-03-04 10:15:00'),
    (3, '00006', 1, 'Q', 'A', '1205', '2024-03-18 00:00:00', '2024-04-17 00:00:00', 5600, 5600, 1,
     'Honorarios por asesoría legal de marzo', 'S', '', 0, NULL, NULL, 'V', '2024-03-20 00:00:00', 3,
     'demo', '2024-03-19 09:30:00', 'demo', '2024-03-20 14:05:33'),
    (4, '00005', 2, 'Q', '', '3345', '2024-04-08 00:00:00', '2024-05-08 00:00:00', 850, 0, 1,
     'Reparación de frenos del camión P-123BCD', 'N', '', 0, NULL, NULL, 'P', NULL, NULL,
     'demo', '2024-04-08 16:12:50', NULL, NULL);

INSERT INTO PagosCxPDet (IdTabla, IdCxP, IdContrasenaDet, IdGrupo, Tipo, IdGasto, IdCuenta, IdSucursal, IdCentroCosto,
                         IdSeccion, Debe, Haber, Tasa, ValorE, ValorG, vBienes, vServicios, vCombustible) VALUES
    (1, 1, 1, 1, 'G', 3, '610101001', '01', '01', '', 1000, 0, 1, 0, 1120, 0, 1120, 0),
    (2, 1, 1, 1, 'I', 0, '110202001', '', '', '', 120, 0, 1, 0, 0, 0, 0, 0),
    (3, 1, 1, 1, 'P', 0, '210101001', '', '', '', 0, 1120, 1, 0, 0, 0, 0, 0),
    (4, 2, 2, 4, 'G', 0, '610101001', '01', '01', '', 250, 0, 1, 250, 0, 0, 0, 0),
    (5, 2, 2, 4, 'P', 0, '210101001', '', '', '', 0, 250, 1, 0, 0, 0, 0, 0),
    (6, NULL, 3, 6, 'G', 6, '610102001', '01', '01', '', 500, 0, 1, 0, 560, 560, 0, 0),
    (7, NULL, 3, 6, 'I', 0, '110202001', '', '', '', 60, 0, 1, 0, 0, 0, 0, 0),
    (8, NULL, 3, 6, 'P', 0, '210101001', '', '', '', 0, 560, 1, 0, 0, 0, 0, 0),
    (9, 3, NULL, 9, 'G', 12, '610101003', '01', '01', '02', 5000, 0, 1, 0, 5600, 0, 5600, 0),
    (10, 3, NULL, 9, 'I', 0, '110202001', '', '', '', 600, 0, 1, 0, 0, 0, 0, 0),
    (11, 3, NULL, 9, 'P', 0, '210101001', '', '', '', 0, 5600, 1, 0, 0, 0, 0, 0);
