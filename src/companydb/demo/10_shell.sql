INSERT INTO SYSDATA (NOMCORP, IVA, LOGO_INDEX, IdAgencia, IdCentral, ConCentral, ContaFormatoCuentas,
                     DIR1, DIR2, TEL, FAX, WEB, ConLogo, IdCliente, KLVER)
VALUES ('COMERCIAL DEMO, S.A.', 12, 3, 'GT', 'GT', 'file:demo.db', '#-#-##-##-###',
        '6a. Avenida 12-34 Zona 10', 'Ciudad de Guatemala', '2345-6789', '2345-6780', 'www.comercialdemo.com.gt',
        3, 1, '1.0.1.325');

-- Named parameters. The electronic-invoice values are placeholders of the demo,
-- not credentials of any certifier.
INSERT INTO Parametros (Parametro, Valor) VALUES
    ('FEL', 'S'),
    ('Contabiliza', 'S'),
    ('FelFormatoFE', '01'),
    ('FelAdendas', '0'),
    ('FelUsuario1', 'DEMO_USUARIO'),
    ('FelUsuario2', 'DEMO_ALIAS'),
    ('FelPassword1', 'DEMO-LLAVE-NO-VALIDA'),
    ('FelPassword2', 'DEMO-FIRMA-NO-VALIDA'),
    ('FelMail1', 'facturacion@comercialdemo.com.gt'),
    ('corpNIT', '1234567K'),
    ('BloqueoContrasenas', '');

INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES
    ('Q', 'QUETZALES', 'Q', 1, 1),
    ('US$', 'DOLARES', 'US$', 7.75, 0);

-- Menu of the module KL: groups, then their options.
INSERT INTO Menus (IdModulo, IdMenu, IdPadre, Nombre, Orden, EsGrupo) VALUES
    ('KL', 'AA', NULL, 'Catálogos', 1, 1),
    ('KL', 'AB', NULL, 'Documentos por Pagar', 2, 1),
    ('KL', 'AD', NULL, 'Pagos', 3, 1),
    ('KL', 'AF', NULL, 'Liquidaciones y Caja Chica', 4, 1),
    ('KL', 'AG', NULL, 'Facturación Electrónica', 5, 1),
    ('KL', 'AR', NULL, 'Reportes', 6, 1);

INSERT INTO Menus (IdModulo, IdMenu, IdPadre, Nombre, Orden, EsGrupo) VALUES
    ('KL', 'AC00', 'AA', 'Grupos de Gastos', 1, 0),
    ('KL', 'AC01', 'AA', 'Gastos', 2, 0),
    ('KL', 'AC03', 'AA', 'Tipos de Documento', 3, 0),
    ('KL', 'IC3', 'AA', 'Proveedores', 4, 0),
    ('KL', 'AC04', 'AA', 'Cajas Chicas', 5, 0),

    ('KL', 'AM01', 'AB', 'Contraseñas de Pago', 1, 0),
    ('KL', 'AM08', 'AB', 'Validación de Contraseñas', 2, 0),
    ('KL', 'AM00', 'AB', 'Ingreso de Documentos', 3, 0),
    ('KL', 'AM15', 'AB', 'Validación de Documentos', 4, 0),
    ('KL', 'AM11', 'AB', 'Notas de Crédito', 5, 0),
    ('KL', 'AM10', 'AB', 'Traslado de Saldos', 6, 0),
    ('KL', 'AM13', 'AB', 'Anulación y Cambio de Vencimientos', 7, 0),
    ('KL', 'AN00', 'AB', 'Consulta de Anulaciones', 8, 0),

    ('KL', 'AM02', 'AD', 'Solicitud de Anticipos', 1, 0),
    ('KL', 'AM03', 'AD', 'Autorización de Anticipos', 2, 0),
    ('KL', 'AM04', 'AD', 'Programación de Pagos', 3, 0),
    ('KL', 'AM09', 'AD', 'Validación de Pagos Programados', 4, 0),
    ('KL', 'AM05', 'AD', 'Validación y Emisión de Pagos', 5, 0),
    ('KL', 'AM12', 'AD', 'Pago de Impuestos', 6, 0),
    ('KL', 'BN00', 'AD', 'Consulta de Documentos Bancarios', 7, 0),

    ('KL', 'AM06', 'AF', 'Liquidación de Anticipos', 1, 0),
    ('KL', 'AM14', 'AF', 'Liquidaciones', 2, 0),
    ('KL', 'AM16', 'AF', 'Documentos de Caja Chica', 3, 0),

    ('KL', 'AM07', 'AG', 'Factura Especial', 1, 0),

    ('KL', 'AR00', 'AR', 'Detalle de Abonos', 1, 0),
    ('KL', 'AR01', 'AR', 'Antigüedad de Saldos', 2, 0),
    ('KL', 'AR02', 'AR', 'Libro de Compras', 3, 0),
    ('KL', 'AR03', 'AR', 'Estado de Cuenta de Proveedores', 4, 0);

-- Users: demo / demo holds every right; consulta / consulta is refused the
-- receipts, the emission of payments, the petty-cash catalog and the special rights.
-- Each password is hashed with a salt of its own.
WITH s AS MATERIALIZED (SELECT kelo_newsalt() AS Sal)
INSERT INTO Usuarios (IdUsuario, Nombre, Salt, Clave, ResetPassword, Activo)
SELECT 'demo', 'USUARIO DEMO', Sal, kelo_pwhash('demo', Sal), 0, 1 FROM s;

WITH s AS MATERIALIZED (SELECT kelo_newsalt() AS Sal)
INSERT INTO Usuarios (IdUsuario, Nombre, Salt, Clave, ResetPassword, Activo)
SELECT 'consulta', 'USUARIO DE CONSULTA', Sal, kelo_pwhash('consulta', Sal), 0, 1 FROM s;

INSERT INTO Permisos (IdUsuario, IdMenu)
SELECT 'demo', IdMenu FROM Menus WHERE IdModulo = 'KL' AND EsGrupo = 0
UNION SELECT 'demo', 'AE01'
UNION SELECT 'demo', 'AE02';

INSERT INTO Permisos (IdUsuario, IdMenu)
SELECT 'consulta', IdMenu FROM Menus
WHERE IdModulo = 'KL' AND EsGrupo = 0 AND IdMenu NOT IN ('AM01', 'AM05', 'AC04');

INSERT INTO MenuFavoritos (IdUsuario, IdTabla)
SELECT 'demo', IdTabla FROM Menus
WHERE IdModulo = 'KL' AND EsGrupo = 0 AND IdMenu IN ('AM01', 'AM05', 'AR01')
ORDER BY Orden;

INSERT INTO ModulosVersiones (IdModulo, Version, Activa, Timer) VALUES
    ('KL', '1.0.1.300', 0, 600000),
    ('KL', '1.0.1.325', 1, 600000);
