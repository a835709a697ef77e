-- Petty-cash funds of the demo company and the users who may operate them.
-- The sales fund has no account yet.
INSERT INTO CajasChicas (IdCajaChica, Descripcion, IdMoneda, IdCuenta, Monto, Activo,
                         IdUsuarioCrea, FechaCrea, IdUsuarioModifica, FechaModifica) VALUES
    (1, 'CAJA CHICA OFICINAS CENTRALES', 'Q', '110101002', 5000, 1, 'demo', '2023-01-16 08:30:00',
     'demo', '2023-11-03 15:12:40'),
    (2, 'CAJA CHICA BODEGA', 'Q', '110101003', 2500, 1, 'demo', '2023-01-16 08:32:15', NULL, NULL),
    (3, 'CAJA CHICA VENTAS', 'Q', '', 1500, 1, 'demo', '2023-04-20 10:05:00', NULL, NULL);

INSERT INTO CajasChicasUsuarios (IdCajaChica, IdUsuario, FechaCrea) VALUES
    (1, 'demo', '2023-01-16 08:35:00'),
    (2, 'demo', '2023-01-16 08:35:20'),
    (2, 'consulta', '2023-02-01 09:00:00');
