INSERT INTO GruposGastos (IdGrupoGastos, Descripcion, IdUsuarioCrea, FechaCrea) VALUES
    (1, 'COMPRAS DE MERCADERIA', 'demo', '2023-01-09 08:15:00'),
    (2, 'SERVICIOS BASICOS', 'demo', '2023-01-09 08:16:00'),
    (3, 'GASTOS DE OFICINA', 'demo', '2023-01-09 08:17:00'),
    (4, 'VEHICULOS Y TRANSPORTE', 'demo', '2023-01-09 08:18:00'),
    (5, 'HONORARIOS', 'demo', '2023-01-09 08:19:00');

INSERT INTO LibroComprasTipos (TipoLC, Descripcion, Orden) VALUES
    ('B', 'BIENES', 1),
    ('S', 'SERVICIOS', 2),
    ('C', 'COMBUSTIBLES', 3),
    ('I', 'IMPORTACIONES', 4),
    ('E', 'EXENTO', 5);

INSERT INTO Gastos (IdGasto, Descripcion, Iniciales, Tipo, IdGrupoGastos, IdCuenta, TipoLC,
                    IdUsuarioCrea, FechaCrea, IdUsuarioModifica, FechaModifica) VALUES
    (1, 'COMPRA DE MERCADERIA LOCAL', 'CML', 'O', 1, '510101001', 'B', 'demo', '2023-01-10 09:00:00', NULL, NULL),
    (2, 'IMPORTACION DE MERCADERIA', 'IMP', 'O', 1, '510101002', 'I', 'demo', '2023-01-10 09:01:00', NULL, NULL),
    (3, 'ENERGIA ELECTRICA', 'EE', 'P', 2, '610101001', 'S', 'demo', '2023-01-10 09:02:00', 'demo', '2023-06-02 15:30:00'),
    (4, 'TELEFONIA E INTERNET', 'TEL', 'P', 2, '610101002', 'S', 'demo', '2023-01-10 09:03:00', NULL, NULL),
    (5, 'AGUA POTABLE', 'AGUA', 'P', 2, '', 'E', 'demo', '2023-01-10 09:04:00', NULL, NULL),
    (6, 'PAPELERIA Y UTILES DE OFICINA', 'PAP', 'P', 3, '610102001', 'B', 'demo', '2023-01-10 09:05:00', NULL, NULL),
    (7, 'ARTICULOS DE LIMPIEZA', 'LIMP', 'O', 3, '610102001', 'B', 'demo', '2023-01-10 09:06:00', NULL, NULL),
    (8, 'COMBUSTIBLE DIESEL', 'DSL', 'P', 4, '610102002', 'C', 'demo', '2023-01-10 09:07:00', NULL, NULL),
    (9, 'GASOLINA SUPER', 'GAS', 'P', 4, '610102002', 'C', 'demo', '2023-01-10 09:08:00', NULL, NULL),
    (10, 'REPUESTOS Y REPARACION DE VEHICULOS', 'REPV', 'O', 4, '610103001', 'B', 'demo', '2023-01-10 09:09:00', NULL, NULL),
    (11, 'MANTENIMIENTO DE OFICINAS', 'MANT', 'O', 3, '610103002', 'S', 'demo', '2023-01-10 09:10:00', NULL, NULL),
    (12, 'HONORARIOS PROFESIONALES', 'HON', 'P', 5, '610101003', 'S', 'demo', '2023-01-10 09:11:00', 'demo', '2023-08-21 11:45:10'),
    (13, 'ASESORÍA LEGAL Y NOTARIAL', 'LEG', 'O', 5, '610101003', 'S', 'demo', '2023-01-10 09:12:00', NULL, NULL),
    (14, 'FLETES Y ACARREOS', 'FLT', 'O', 0, '', '', 'demo', '2023-01-10 09:13:00', NULL, NULL);
