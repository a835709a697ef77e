-- Customs regimes of the demo company. The customs warehouse was recorded
-- without the purchase-order flag (it counts as required).
INSERT INTO PagosImpuestosRegimenes (IdRegimen, Descripcion, OC, IdUsuarioCrea, FechaCrea,
                                     IdUsuarioModifica, FechaModifica) VALUES
    (1, 'IMPORTACION DEFINITIVA', 'S', 'demo', '2023-02-01 09:10:00', NULL, NULL),
    (2, 'IMPORTACION TEMPORAL', 'N', 'demo', '2023-02-01 09:11:25', NULL, NULL),
    (3, 'ADMISION TEMPORAL PARA PERFECCIONAMIENTO ACTIVO', 'N', 'demo', '2023-02-01 09:12:40',
     'demo', '2023-08-22 17:03:09'),
    (4, 'DEPOSITO ADUANERO', NULL, 'demo', '2023-02-01 09:14:02', NULL, NULL),
    (5, 'ZONA FRANCA', 'S', 'demo', '2023-05-09 11:45:30', NULL, NULL);
