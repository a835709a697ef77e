-- Payable documents entered directly, in the states the document register and
-- the batch validation show:
--   101 direct entry, its entry complete and balanced, waiting for validation;
--   102 direct entry, without accounting lines yet;
--   103 of the petty-cash fund 1, its entry complete, waiting for validation;
--   104 direct entry, annulled.
INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, Tasa,
                         Observaciones, CreditoFiscal, IdOrigen, NumeroOrigen, Estado, FechaPol,
                         IdUsuarioCrea, FechaCrea, IdUsuarioAnula, FechaAnula, MotivoAnula) VALUES
    (101, '00006', 3, 'Q', '', 'R-2207', '2024-04-22 00:00:00', '2024-05-22 00:00:00', 300, 0, 1,
     'Honorarios por revisión de contratos', 'N', '', 0, 'P', '2024-04-22 00:00:00',
     'demo', '2024-04-22 10:05:00', NULL, NULL, NULL),
    (102, '00005', 1, 'Q', 'C', '9981', '2024-04-24 00:00:00', '2024-05-24 00:00:00', 1120, 0, 1,
     'Llantas para el camión P-123BCD', 'S', '', 0, 'P', NULL,
     'demo', '2024-04-24 15:30:00', NULL, NULL, NULL),
    (103, '00005', 3, 'Q', '', '5521', '2024-04-25 00:00:00', '2024-04-25 00:00:00', 75, 0, 1,
     'Parqueo y peajes de la semana', 'N', 'C', 1, 'P', '2024-04-25 00:00:00',
     'demo', '2024-04-25 17:02:11', NULL, NULL, NULL),
    (104, '00006', 1, 'Q', 'A', '1198', '2024-03-05 00:00:00', '2024-04-04 00:00:00', 560, 0, 1,
     'Documento ingresado dos veces', 'S', '', 0, 'A', NULL,
     'demo', '2024-03-05 09:00:00', 'demo', '2024-03-05 09:20:00', 'Duplicado del documento A-1205');

INSERT INTO PagosCxPDet (IdTabla, IdCxP, IdContrasenaDet, IdGrupo, Tipo, IdGasto, IdCuenta, IdSucursal, IdCentroCosto,
                         IdSeccion, Debe, Haber, Tasa, ValorE, ValorG, vBienes, vServicios, vCombustible) VALUES
    (101, 101, NULL, 101, 'G', 0, '610101001', '01', '01', '', 300, 0, 1, 300, 0, 0, 0, 0),
    (102, 101, NULL, 101, 'P', 0, '210101001', '', '', '', 0, 300, 1, 0, 0, 0, 0, 0),
    (103, 103, NULL, 103, 'G', 0, '610101001', '01', '01', '', 75, 0, 1, 75, 0, 0, 0, 0),
    (104, 103, NULL, 103, 'P', 0, '210101001', '', '', '', 0, 75, 1, 0, 0, 0, 0, 0);
