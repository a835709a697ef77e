-- Banks of the demo company: accounts in quetzales and dollars, cheque
-- series on several printed layouts, the kinds of bank transaction, and two
-- payments already issued (a cheque and a transfer) with their entries.

INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle, TipoCuenta, UsoDocumentos) VALUES
    ('110102003', 'BANRURAL CUENTA MONETARIA', 5, 1, 'ACTIVO', 0),
    ('110102004', 'BANCO INDUSTRIAL CUENTA EN DOLARES', 5, 1, 'ACTIVO', 0),
    ('610101004', 'COMISIONES BANCARIAS', 5, 1, 'GASTOS', 1);

INSERT INTO Bancos (IdBanco, Banco) VALUES
    (1, 'BANCO INDUSTRIAL'),
    (2, 'BANCO G&T CONTINENTAL'),
    (3, 'BANRURAL');

INSERT INTO BancosCuentas (IdBancoCuenta, IdBanco, Cuenta, Descripcion, IdMoneda, IdCuenta, PagaImpuestos) VALUES
    (1, 1, '001-123456-7', 'MONETARIA QUETZALES', 'Q', '110102001', 1),
    (2, 2, '045-0012345-6', 'MONETARIA DOLARES', 'US$', '110102002', 0),
    (3, 3, '3-099-12345-6', 'MONETARIA QUETZALES', 'Q', '110102003', 1),
    (4, 1, '001-765432-1', 'MONETARIA DOLARES', 'US$', '110102004', 0);

INSERT INTO BancosCorrelativos (IdTabla, IdBancoCuenta, Descripcion, Inicial, Final, Siguiente, IdFormato, Largo) VALUES
    (1, 1, 'CHEQUERA 1000-1499 (FORMATO 1)', 1000, 1499, 1001, 1, 11),
    (2, 1, 'CHEQUES CONTINUOS 5001-5999 (FORMATO 12)', 5001, 5999, 5001, 12, 14),
    (3, 3, 'CHEQUERA BANRURAL 20001-20500 (FORMATO 3)', 20001, 20500, 20001, 3, 11),
    (4, 2, 'CHEQUERA DOLARES 301-600 (FORMATO 7)', 301, 600, 301, 7, 11),
    (5, 4, 'CHEQUERA DOLARES 7001-7300 (FORMATO 10)', 7001, 7300, 7001, 10, 11),
    (6, 3, 'CHEQUERA LARGA 90001-90200 (FORMATO 2)', 90001, 90200, 90001, 2, 12);

INSERT INTO BancosTransacciones (IdTipoTransaccion, Descripcion, Parametro, Signo) VALUES
    (1, 'CHEQUE', 'Cheque', -1),
    (2, 'TRANSFERENCIA ELECTRONICA', 'TransferenciaE', -1),
    (3, 'TRANSFERENCIA REGULAR', 'TransferenciaR', -1),
    (4, 'CHEQUE DE CAJA ELECTRONICO', 'ChequeE', -1),
    (5, 'NOTA DE DEBITO', 'NotaDebito', -1);

-- The demo user sees every kind; the look-up user only cheques and debit notes.
INSERT INTO BancosTransaccionesUsuarios (IdTipoTransaccion, IdUsuario)
SELECT IdTipoTransaccion, 'demo' FROM BancosTransacciones
UNION ALL SELECT 1, 'consulta'
UNION ALL SELECT 5, 'consulta';

-- Two documents already paid: 651 by cheque 1000, 652 by an electronic transfer.
INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, Tasa,
                         Observaciones, CreditoFiscal, IdOrigen, NumeroOrigen, Estado, FechaPol,
                         IdUsuarioCrea, FechaCrea, IdUsuarioValida, FechaValida) VALUES
    (651, '00002', 1, 'Q', 'B', '77120', '2024-03-28 00:00:00', '2024-04-27 00:00:00', 2240, 0, 1,
     'Servicio de internet de marzo', 'S', '', 0, 'V', '2024-03-28 00:00:00',
     'demo', '2024-03-28 10:00:00', 'demo', '2024-03-28 10:20:00'),
    (652, '00003', 1, 'Q', 'F', '3390', '2024-04-02 00:00:00', '2024-05-02 00:00:00', 3500, 0, 1,
     'Papelería del primer trimestre', 'S', '', 0, 'V', '2024-04-02 00:00:00',
     'demo', '2024-04-02 11:00:00', 'demo', '2024-04-02 11:15:00');

INSERT INTO ContaDiario (IdTipoPartida, Numero, Fecha, Detalle, Origen, IdOrigen, IdUsuarioCrea, FechaCrea)
SELECT 'CP', (SELECT coalesce(max(Numero), 0) + 1 FROM ContaDiario WHERE IdTipoPartida = 'CP'),
       '2024-03-28 00:00:00', 'B-77120 TELECOMUNICACIONES DEL ISTMO', 'CXP', 651, 'demo', '2024-03-28 10:20:00';
INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, IdSucursal, IdCentroCosto, Debe, Haber)
SELECT d.IdDiario, v.Linea, v.Cuenta, v.Suc, v.Cc, v.Debe, v.Haber
FROM ContaDiario d,
     (SELECT 1 AS Linea, '610101002' AS Cuenta, '01' AS Suc, '01' AS Cc, 2000 AS Debe, 0 AS Haber
      UNION ALL SELECT 2, '110202001', '', '', 240, 0
      UNION ALL SELECT 3, '210101001', '', '', 0, 2240) v
WHERE d.Origen = 'CXP' AND d.IdOrigen = 651;
UPDATE PagosCxPEnc SET IdDiario = (SELECT IdDiario FROM ContaDiario WHERE Origen = 'CXP' AND IdOrigen = 651)
WHERE IdCxP = 651;

INSERT INTO ContaDiario (IdTipoPartida, Numero, Fecha, Detalle, Origen, IdOrigen, IdUsuarioCrea, FechaCrea)
SELECT 'CP', (SELECT coalesce(max(Numero), 0) + 1 FROM ContaDiario WHERE IdTipoPartida = 'CP'),
       '2024-04-02 00:00:00', 'F-3390 LIBRERIA Y PAPELERIA EL ANGEL', 'CXP', 652, 'demo', '2024-04-02 11:15:00';
INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, IdSucursal, IdCentroCosto, Debe, Haber)
SELECT d.IdDiario, v.Linea, v.Cuenta, v.Suc, v.Cc, v.Debe, v.Haber
FROM ContaDiario d,
     (SELECT 1 AS Linea, '610102001' AS Cuenta, '01' AS Suc, '01' AS Cc, 3125 AS Debe, 0 AS Haber
      UNION ALL SELECT 2, '110202001', '', '', 375, 0
      UNION ALL SELECT 3, '210101001', '', '', 0, 3500) v
WHERE d.Origen = 'CXP' AND d.IdOrigen = 652;
UPDATE PagosCxPEnc SET IdDiario = (SELECT IdDiario FROM ContaDiario WHERE Origen = 'CXP' AND IdOrigen = 652)
WHERE IdCxP = 652;

INSERT INTO BancosMovimientos (IdMovBanco, IdBancoCuenta, IdTipoTransaccion, Numero, IdInterno, Firma, Fecha,
                               IdProveedor, NombreChequeCuenta, NoNegociable, IdMoneda, Valor, Comision, Tasa,
                               Observaciones, Estado, IdOrigen, IdTipo, IdTablaOrigen, IdCorrelativo,
                               IdUsuarioAplica, FechaAplica) VALUES
    (1, 1, 1, '1000', 1, 'DEMO', '2024-04-26 00:00:00', '00002', 'TELECOMUNICACIONES DEL ISTMO, S.A.', 'S', 'Q',
     2240, 0, 1, 'Pago de B-77120 servicio de internet de marzo', 'E', 'P', 'D', 651, 1,
     'demo', '2024-04-26 09:30:00'),
    (2, 1, 2, '884512', 2, 'DEMO', '2024-04-30 00:00:00', '00003', 'CTA. 1-234-56789-0 BANCO INDUSTRIAL', 'N', 'Q',
     3500, 0, 1, 'Pago de F-3390 papelería del primer trimestre', 'E', 'P', 'D', 652, NULL,
     'demo', '2024-04-30 10:45:00');

INSERT INTO BancosMovimientosDet (IdMovBanco, IdCxP, Valor) VALUES (1, 651, 2240), (2, 652, 3500);

INSERT INTO ContaDiario (IdTipoPartida, Numero, Fecha, Detalle, Origen, IdOrigen, IdUsuarioCrea, FechaCrea)
SELECT 'PG', (SELECT coalesce(max(Numero), 0) + 1 FROM ContaDiario WHERE IdTipoPartida = 'PG'),
       '2024-04-26 00:00:00', 'CHEQUE 1000 TELECOMUNICACIONES DEL ISTMO', 'BAN', 1, 'demo', '2024-04-26 09:30:00';
INSERT INTO ContaDiario (IdTipoPartida, Numero, Fecha, Detalle, Origen, IdOrigen, IdUsuarioCrea, FechaCrea)
SELECT 'PG', (SELECT coalesce(max(Numero), 0) + 1 FROM ContaDiario WHERE IdTipoPartida = 'PG'),
       '2024-04-30 00:00:00', 'TRANSFERENCIA ELECTRONICA 884512 LIBRERIA Y PAPELERIA EL ANGEL', 'BAN', 2, 'demo',
       '2024-04-30 10:45:00';
INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, Debe, Haber)
SELECT d.IdDiario, v.Linea, v.Cuenta, v.Debe, v.Haber
FROM ContaDiario d
JOIN (SELECT 1 AS Mov, 1 AS Linea, '210101001' AS Cuenta, 2240 AS Debe, 0 AS Haber
      UNION ALL SELECT 1, 2, '110102001', 0, 2240
      UNION ALL SELECT 2, 1, '210101001', 3500, 0
      UNION ALL SELECT 2, 2, '110102001', 0, 3500) v ON v.Mov = d.IdOrigen
WHERE d.Origen = 'BAN';
UPDATE BancosMovimientos SET IdDiario = (SELECT IdDiario FROM ContaDiario WHERE Origen = 'BAN'
                                                                          AND IdOrigen = BancosMovimientos.IdMovBanco);
