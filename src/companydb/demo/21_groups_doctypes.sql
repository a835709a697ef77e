-- Expense groups and movement types of the demo company beside those of the
-- expenses and the payable documents: two groups no expense uses yet, a
-- group and a type that have been changed since they were created.
INSERT INTO GruposGastos (IdGrupoGastos, Descripcion, IdUsuarioCrea, FechaCrea, IdUsuarioModifica, FechaModifica) VALUES
    (6, 'IMPUESTOS Y ARBITRIOS', 'demo', '2023-02-14 10:20:00', NULL, NULL),
    (7, 'SEGUROS Y FIANZAS', 'demo', '2023-02-14 10:21:30', 'demo', '2023-09-05 16:42:11');

UPDATE GruposGastos
SET IdUsuarioModifica = 'demo', FechaModifica = '2023-07-18 09:05:47'
WHERE IdGrupoGastos = 3;

INSERT INTO DocumentosGastos (IdDocGasto, Descripcion, IdCuenta, Impuesto, NotaCredito,
                              IdUsuarioCrea, FechaCrea, IdUsuarioModifica, FechaModifica) VALUES
    (10, 'FACTURA ESPECIAL', '210101001', 'S', 0, 'demo', '2023-03-01 11:00:00', NULL, NULL),
    (11, 'POLIZA DE IMPORTACION (DUCA)', '210301001', 'S', 0, 'demo', '2023-03-01 11:02:10',
     'demo', '2023-10-12 14:31:05');
