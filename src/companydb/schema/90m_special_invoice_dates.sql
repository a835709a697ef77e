-- The purchase book reads the special invoices not cancelled of a range.
CREATE INDEX IF NOT EXISTS FacturaEspecial_Estado_Fecha ON FacturaEspecial (Estado, Fecha);
