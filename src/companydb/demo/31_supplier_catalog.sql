-- Bank accounts of the demo suppliers for payments by transfer.
INSERT INTO ProveedoresCuentasBancarias (IdProveedor, Banco, Cuenta, Nombre, Detalle, FechaCrea)
SELECT v.IdProveedor, v.Banco, v.Cuenta, v.Nombre, v.Detalle, '2023-02-01 09:00:00'
FROM (SELECT '00001' AS IdProveedor, 'BANCO INDUSTRIAL' AS Banco, '000-012345-6' AS Cuenta,
             'EMPRESA ELECTRICA DE GUATEMALA, S.A.' AS Nombre, 'CUENTA MONETARIA EN QUETZALES' AS Detalle
      UNION ALL SELECT '00002', 'BANRURAL', '3099-001122-3', 'TELECOMUNICACIONES DEL ISTMO, S.A.',
             'CUENTA MONETARIA EN QUETZALES'
      UNION ALL SELECT '00003', 'BANCO G&T CONTINENTAL', '01-0045678-9', 'INVERSIONES EL ANGEL, S.A.',
             'CUENTA DE AHORRO EN QUETZALES' || char(13) || char(10) || 'ENVIAR AVISO A ventas@elangel.example'
      UNION ALL SELECT '00006', 'BAC CREDOMATIC', '90-1234567', 'O''BRIEN & ASOCIADOS, S.C.',
             'CUENTA MONETARIA EN QUETZALES'
      UNION ALL SELECT '00006', 'BANCO INDUSTRIAL', '001-998877-0', 'O''BRIEN & ASOCIADOS, S.C.',
             'CUENTA EN DOLARES'
      UNION ALL SELECT '00009', 'BANK OF AMERICA', '8981-2233-4455', 'GLOBAL IMPORT SUPPLIES, INC.',
             'ABA 026009593' || char(13) || char(10) || 'SWIFT BOFAUS3N' || char(13) || char(10)
             || '2500 NW 79TH AVE, MIAMI FL 33122'
      UNION ALL SELECT '00012', 'BANRURAL', '3445-006677-1', 'TRANSPORTES SAN JOSE, S.A.',
             'CUENTA MONETARIA EN QUETZALES') AS v
JOIN Proveedores p ON p.IdProveedor = v.IdProveedor;
