INSERT INTO SYSDATA (NOMCORP, IVA, LOGO_INDEX, IdAgencia, IdCentral, ConCentral, ContaFormatoCuentas,
                     DIR1, DIR2, TEL, FAX, WEB, ConLogo, IdCliente, KLVER)
VALUES ('COMERCIAL DEMO, S.A.', 12, 3, 'GT', 'GT', 'file:demo.db', '#-#-##-##-###',
        '6a. Avenida 12-34 Zona 10', 'Ciudad de Guatemala', '2345-6789', '2345-6780', 'www.comercialdemo.com.gt',
        3, 1, '1.0.1.325');
