-- Branches, their cost centres and the sections of each cost centre.
INSERT INTO ContaSucursales (IdSucursal, Sucursal) VALUES
    ('01', 'OFICINAS CENTRALES'),
    ('02', 'SUCURSAL QUETZALTENANGO'),
    ('03', 'BODEGA ZONA 12');

INSERT INTO ContaCentroCosto (IdSucursal, IdCentroCosto, CentroCosto) VALUES
    ('01', '01', 'ADMINISTRACIÓN'),
    ('01', '02', 'VENTAS'),
    ('01', '03', 'TECNOLOGÍA'),
    ('02', '01', 'ADMINISTRACIÓN'),
    ('02', '02', 'VENTAS'),
    ('03', '01', 'OPERACIONES'),
    ('03', '02', 'DISTRIBUCIÓN');

INSERT INTO ContaSecciones (IdSucursal, IdCentroCosto, IdSeccion, Seccion) VALUES
    ('01', '01', '01', 'GERENCIA GENERAL'),
    ('01', '01', '02', 'CONTABILIDAD'),
    ('01', '01', '03', 'RECURSOS HUMANOS'),
    ('01', '02', '01', 'VENTAS CORPORATIVAS'),
    ('01', '02', '02', 'MERCADEO'),
    ('01', '03', '01', 'SOPORTE'),
    ('01', '03', '02', 'DESARROLLO'),
    ('02', '01', '01', 'ADMINISTRACIÓN REGIONAL'),
    ('02', '02', '01', 'SALA DE VENTAS'),
    ('02', '02', '02', 'RUTAS OCCIDENTE'),
    ('03', '01', '01', 'RECEPCIÓN DE MERCADERÍA'),
    ('03', '01', '02', 'DESPACHO'),
    ('03', '02', '01', 'FLOTILLA');
