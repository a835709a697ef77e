-- Adjustments in the demo company. The documents of 50_payables serve the
-- cancellation and transfer screens (validated 1, 2 and 3, pending 4); here:
--   credit note 204 of 00001 recorded, its 336.00 not yet applied: it can pay
--     documents 1 and 2 of the same supplier;
--   document 206 of 00004 annulled.

INSERT INTO ContaDiario (IdDiario, IdTipoPartida, Numero, Fecha, Detalle, Origen, IdOrigen, IdUsuarioCrea, FechaCrea) VALUES
    (204, 'NC', 1, '2024-03-20 00:00:00',
     'NOTA DE CREDITO A-77, EMPRESA ELÉCTRICA DE GUATEMALA. Crédito por interrupción del servicio',
     'CXP', 204, 'demo', '2024-03-20 16:00:00');

INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, IdSucursal, IdCentroCosto, IdSeccion, Debe, Haber) VALUES
    (204, 1, '210101001', '', '', '', 336, 0),
    (204, 2, '510102001', '', '', '', 0, 300),
    (204, 3, '110202001', '', '', '', 0, 36);

INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, Tasa,
                         Observaciones, CreditoFiscal, IdOrigen, NumeroOrigen, Estado, FechaPol, IdDiario,
                         IdUsuarioCrea, FechaCrea, IdUsuarioValida, FechaValida, IdUsuarioAnula, FechaAnula, MotivoAnula) VALUES
    (204, '00001', 6, 'Q', 'A', '77', '2024-03-20 00:00:00', '2024-03-20 00:00:00', 336, 336, 1,
     'Crédito por interrupción del servicio', 'S', '', 0, 'V', '2024-03-20 00:00:00', 204, 'demo',
     '2024-03-20 16:00:00', 'demo', '2024-03-20 16:00:00', NULL, NULL, NULL),
    (206, '00004', 3, 'Q', '', '4410', '2024-04-12 00:00:00', '2024-05-12 00:00:00', 150, 0, 1,
     'Mantenimiento de fotocopiadora', 'N', '', 0, 'A', NULL, NULL, 'demo', '2024-04-12 09:00:00', NULL, NULL,
     'demo', '2024-04-12 15:10:00', 'Anulacion de documentos');
