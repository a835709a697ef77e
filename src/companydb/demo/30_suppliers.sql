-- Suppliers of the demo company: local ones in quetzales, foreign ones in dollars.
INSERT INTO Proveedores (IdProveedor, Nombre, RazonSocial, Direccion, ESTADO, CIUDAD, IdPais, CODIGO_POSTAL,
                         Telefonos, FAX, EMAIL, WEB_SITE, V_NOMBRE, V_TELEFONO, V_MOVIL, V_EMAIL,
                         Nit, Retenedor, ISR, PCont, IdMoneda, CuentaAnticipos, CuentaPagos, Activo,
                         IdUsuarioCrea, FechaCrea, IdUsuarioModifica, FechaModifica) VALUES
    ('00001', 'EMPRESA ELÉCTRICA DE GUATEMALA', 'EMPRESA ELECTRICA DE GUATEMALA, S.A.', '6a. Avenida 8-14 Zona 1',
     'GUATEMALA', 'GUATEMALA', 'GT', '01001', '2277-7000', NULL, 'grandesclientes@eegsa.example', NULL,
     'MARTA SOLÍS', '2277-7100', '5512-3344', 'msolis@eegsa.example',
     '3265-4', 'S', 'N', 'N', 'Q', '110201001', '210101001', 'S', 'demo', '2023-01-12 10:00:00', NULL, NULL),
    ('00002', 'TELECOMUNICACIONES DEL ISTMO', 'TELECOMUNICACIONES DEL ISTMO, S.A.', 'Boulevard Los Próceres 24-69 Zona 10',
     'GUATEMALA', 'GUATEMALA', 'GT', '01010', '2420-0000', NULL, 'empresas@telistmo.example', NULL,
     'JORGE ALDANA', '2420-0150', '4011-2233', 'jaldana@telistmo.example',
     '5498-7', 'S', 'N', 'N', 'Q', '110201001', '210101001', 'S', 'demo', '2023-01-12 10:05:00', NULL, NULL),
    ('00003', 'LIBRERÍA Y PAPELERÍA EL ÁNGEL', 'INVERSIONES EL ANGEL, S.A.', '9a. Calle 5-20 Zona 1',
     'GUATEMALA', 'GUATEMALA', 'GT', '01001', '2232-4567', '2232-4568', 'ventas@elangel.example', NULL,
     'ROSA PÉREZ', '2232-4569', '3345-6677', 'rperez@elangel.example',
     '784512-3', 'N', 'S', 'N', 'Q', '110201001', '210101001', 'S', 'demo', '2023-01-12 10:10:00', NULL, NULL),
    ('00004', 'COMBUSTIBLES DEL NORTE', 'COMBUSTIBLES DEL NORTE, S.A.', 'Km. 14.5 Carretera al Atlántico',
     'GUATEMALA', 'GUATEMALA', 'GT', '01017', '2256-1000', NULL, 'flotas@combnorte.example', NULL,
     'LUIS CHÁVEZ', '2256-1001', '5566-7788', 'lchavez@combnorte.example',
     '965874-1', 'S', 'N', 'N', 'Q', '110201001', '210101001', 'S', 'demo', '2023-01-12 10:15:00', NULL, NULL),
    ('00005', 'TALLER MECÁNICO HERMANOS GÓMEZ', 'JOSE ANTONIO GOMEZ LOPEZ', '3a. Avenida 2-45 Zona 12',
     'GUATEMALA', 'GUATEMALA', 'GT', '01012', '2471-2233', NULL, 'tallergomez@correo.example', NULL,
     'JOSÉ GÓMEZ', '2471-2233', '5123-4567', NULL,
     '1234567-8', 'N', 'N', 'S', 'Q', '110201001', '210101001', 'S', 'demo', '2023-01-12 10:20:00', NULL, NULL),
    ('00006', 'BUFETE O''BRIEN & ASOCIADOS', 'O''BRIEN & ASOCIADOS, S.C.', '12 Calle 1-25 Zona 10, Edificio Géminis',
     'GUATEMALA', 'GUATEMALA', 'GT', '01010', '2335-8899', NULL, 'contacto@obrien.example', 'www.obrien.example',
     'PATRICIA O''BRIEN', '2335-8800', '5987-6543', 'pobrien@obrien.example',
     '2587413-6', 'N', 'S', 'N', 'Q', '110201001', '210101001', 'S', 'demo', '2023-01-12 10:25:00', 'demo',
     '2023-09-04 16:40:00'),
    ('00007', 'DISTRIBUIDORA 100% NATURAL', 'ALIMENTOS NATURALES DE CENTROAMERICA, S.A.', 'Calzada Roosevelt 22-43 Zona 11',
     'GUATEMALA', 'GUATEMALA', 'GT', '01011', '2440-1122', NULL, 'pedidos@natural.example', NULL,
     'ANA LUCÍA MÉNDEZ', '2440-1123', '4455-6677', 'amendez@natural.example',
     '4561237-0', 'S', 'N', 'N', 'Q', '110201001', '210101001', 'S', 'demo', '2023-01-12 10:30:00', NULL, NULL),
    ('00008', 'FERRETERÍA LA ÑAPA', 'FERRETERIA LA ÑAPA, S.A.', '4a. Calle 7-10 Zona 3',
     'QUETZALTENANGO', 'QUETZALTENANGO', 'GT', '09001', '7761-2345', NULL, 'ventas@lanapa.example', NULL,
     'CARLOS IXCOY', '7761-2346', '5234-5678', NULL,
     '3698521-4', 'N', 'N', 'S', 'Q', '110201001', '210101001', 'N', 'demo', '2023-01-12 10:35:00', 'demo',
     '2024-02-15 09:00:00'),
    ('00009', 'GLOBAL IMPORT SUPPLIES', 'GLOBAL IMPORT SUPPLIES, INC.', '2500 NW 79th Ave',
     'FLORIDA', 'MIAMI', 'US', '33122', '+1 305 555 0142', NULL, 'orders@globalimport.example', 'www.globalimport.example',
     'MICHAEL JOHNSON', '+1 305 555 0143', NULL, 'mjohnson@globalimport.example',
     'CF', 'N', 'N', 'N', 'US$', '110201002', '210101002', 'S', 'demo', '2023-01-13 08:00:00', NULL, NULL),
    ('00010', 'MAQUINARIA INDUSTRIAL DE MÉXICO', 'MAQUINARIA INDUSTRIAL DE MEXICO, S.A. DE C.V.', 'Av. Insurgentes Sur 1602',
     'CIUDAD DE MÉXICO', 'CIUDAD DE MÉXICO', 'MX', '03940', '+52 55 5555 0199', NULL, 'ventas@mimsa.example', NULL,
     'ALEJANDRA RUIZ', '+52 55 5555 0198', NULL, 'aruiz@mimsa.example',
     'CF', 'N', 'N', 'N', 'US$', '110201002', '210101002', 'S', 'demo', '2023-01-13 08:05:00', NULL, NULL),
    ('00011', 'SHENZHEN ELECTRONICS TRADING', 'SHENZHEN ELECTRONICS TRADING CO., LTD.', 'Futian District, Shennan Road 6008',
     'GUANGDONG', 'SHENZHEN', 'CN', '518000', '+86 755 8888 0101', NULL, 'export@szet.example', NULL,
     'WANG LI', '+86 755 8888 0102', NULL, 'wangli@szet.example',
     'CF', 'N', 'N', 'N', 'US$', '110201002', '210101002', 'S', 'demo', '2023-01-13 08:10:00', NULL, NULL),
    ('00012', 'TRANSPORTES Y FLETES SAN JOSÉ', 'TRANSPORTES SAN JOSE, S.A.', 'Km. 22 Carretera al Pacífico',
     'ESCUINTLA', 'PALÍN', 'GT', '05001', '6629-4455', NULL, 'despachos@tsanjose.example', NULL,
     'ERICK MORALES', '6629-4456', '5876-1234', NULL,
     '7412589-6', 'S', 'N', 'N', 'Q', '110201001', '210101001', 'S', 'demo', '2023-01-13 08:15:00', NULL, NULL);

-- Expenses each supplier usually bills.
INSERT INTO ProveedoresGastos (IdProveedor, IdGasto)
SELECT v.IdProveedor, v.IdGasto
FROM (SELECT '00001' AS IdProveedor, 3 AS IdGasto
      UNION ALL SELECT '00002', 4
      UNION ALL SELECT '00003', 6
      UNION ALL SELECT '00003', 7
      UNION ALL SELECT '00004', 8
      UNION ALL SELECT '00004', 9
      UNION ALL SELECT '00005', 10
      UNION ALL SELECT '00006', 12
      UNION ALL SELECT '00006', 13
      UNION ALL SELECT '00009', 2
      UNION ALL SELECT '00012', 14) AS v
JOIN Gastos g ON g.IdGasto = v.IdGasto;
