#pragma once
#include "support/TestCompany.h"
#include "platform/data/RowSet.h"
#include <initializer_list>
#include <utility>

namespace kelo::test {

// The company's FEL issuer data, a special-invoice series, an individual
// supplier and special invoices FE-1 (500 by Descontar) and FE-2 (589.48 by
// Absorber), both active and not certified.
inline void addSpecialInvoices(TestCompany& c)
{
    c.sql(QStringLiteral(
        "INSERT INTO EmisorFEL (Id, Establecimiento, EMail, Nit, NombreComercial, RazonSocial, Direccion, CodigoPostal,"
        " Municipio, Departamento, Tel) VALUES (1, '1', 'fel@empresa.com.gt', '1234567K', 'LA EMPRESA',"
        " 'LA EMPRESA, S.A.', '6a. Avenida 1-23 Zona 4', '01004', 'GUATEMALA', 'GUATEMALA', '2200-0000');"
        "INSERT INTO Series_FEspecial (Serie, Descripcion, Estado, UltimoNumero) VALUES ('FE', 'SERIE FE', 'A', 2);"
        "INSERT INTO Proveedores (IdProveedor, Nombre, RazonSocial, Direccion, Telefonos) VALUES"
        " ('00020', 'PEDRO AJQUI TZOC', 'PEDRO AJQUI TZOC', 'Aldea Los Pinos, Chimaltenango', '5566-1122');"
        "INSERT INTO FacturaEspecial (Serie, Numero, IdProveedor, Identidad, TipoCalculo, TipoCompra, IdGasto, Total,"
        " IVA, ISR, Valor, Cantidad, Descripcion, IdMoneda, Fecha, Estado, IdUsuarioCrea, FechaCrea) VALUES"
        " ('FE', 1, '00020', '2546789010101', 'D', 'B', 1, 500, 53.57, 22.32, 424.11, 1, 'COMPRA DE MAIZ', 'GTQ',"
        "  '2021-02-04 15:07:09', 'A', 'ana', '2021-02-04 15:07:09'),"
        " ('FE', 2, '00020', '2546789010101', 'A', 'S', 1, 589.48, 63.16, 26.32, 500, 1, 'LIMPIEZA DE BODEGA', 'GTQ',"
        "  '2021-02-05 09:00:00', 'A', 'ana', '2021-02-05 09:00:00');"));
}

// A data set of one row from name/value pairs (texts and numbers).
inline RowSet oneRow(std::initializer_list<std::pair<const char*, Value>> cells)
{
    RowSet rs;
    QStringList cols;
    std::vector<Value> row;
    for (const auto& [n, v] : cells) {
        cols << QString::fromLatin1(n);
        row.push_back(v);
    }
    rs.setColumns(cols);
    rs.appendRow(std::move(row));
    return rs;
}

inline Value T(const char* s) { return Value::text(QString::fromUtf8(s)); }
inline Value N(double d) { return Value::number(d); }

} // namespace kelo::test
